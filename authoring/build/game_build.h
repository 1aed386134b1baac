// `pointclick build`: turns a game source (TOML manifests, indexed PNGs and
// script text, described in authoring/README.md) into a game directory.
#pragma once

#include <filesystem>

#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

struct BuildOptions {
  // Gives every room palette the Font picture's colours at the entries the
  // interface draws with (authoring/shared/interface_colours.h).
  bool keepInterfaceColours = false;
};

// Reads the source, writes the game into a fresh folder beside `outDir`,
// checks it, and only then puts it in place of `outDir`. On any error
// `outDir` is left as it was. Returns whether the build succeeded.
bool BuildGame(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir,
               Findings& findings, const BuildOptions& options = {});

// The Font picture's colours at the entries the interface draws with, put
// into every room palette of `game`.
void KeepInterfaceColours(GameFiles& game);

}  // namespace pointclick::authoring
