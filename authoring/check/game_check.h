// `pointclick check`: reads every file of a game directory the way the
// engine would, without running it, and reports what would go wrong.
#pragma once

#include <filesystem>
#include <string>

#include "authoring/shared/findings.h"

namespace pointclick::authoring {

// Adds a finding for every fault of the game in `dir`. Never throws for bad
// data: a file that cannot be read on is reported and the next one checked.
void CheckGame(const std::filesystem::path& dir, Findings& findings);

// For a folder that holds a game source (game.toml) and no game, the line
// that tells to build it first; "" otherwise.
std::string SourceNotGame(const std::filesystem::path& dir);

}  // namespace pointclick::authoring
