// The sections of the Level file check, in the order the Level loader reads
// them. Each reads its items from `r` and reports what it finds; one that
// returns false found a fault after which the rest of the file can not be
// read in step with the engine.
#pragma once

#include <string>

#include "authoring/check/check_internal.h"

namespace pointclick::authoring::check {

// "(a, b)", for points and table entries in messages.
inline std::string Pair(int a, int b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }

// Polys, the NextPoly and the PolyGate tables.
bool CheckLevelPolys(CheckedReader& r, LevelInfo& level);
// The palette and the palette effects.
bool CheckLevelPalette(CheckedReader& r, LevelInfo& level);
// The picture and depth panes of the room's width.
void CheckLevelPanes(CheckedReader& r, const LevelInfo& level);
// The room objects and their images.
bool CheckLevelObjects(CheckedReader& r, LevelInfo& level, int objectCount);

}  // namespace pointclick::authoring::check
