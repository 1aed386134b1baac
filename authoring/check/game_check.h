// `pointclick check`: reads every file of a game directory the way the
// engine would, without running it, and reports what would go wrong.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/shared/findings.h"

namespace pointclick::authoring {

// Adds a finding for every fault of the game in `dir`. Never throws for bad
// data: a file that cannot be read on is reported and the next one checked.
void CheckGame(const std::filesystem::path& dir, Findings& findings);

// The files of the game in `dir` that the engine and the program read, found
// as the check finds them: the pictures, the items, each Level's files, the
// build's source map and the program's files (game.info, icon.png,
// names.info), as far as they exist. Each is named relative to
// `dir` as it is on disk ('/' between the parts), in name order. A file that
// a link outside the game stands for is none of them.
std::vector<std::string> FilesOfGame(const std::filesystem::path& dir);

// For a folder that holds a game source (game.toml) and no game, the line
// that tells to build it first; "" otherwise.
std::string SourceNotGame(const std::filesystem::path& dir);

}  // namespace pointclick::authoring
