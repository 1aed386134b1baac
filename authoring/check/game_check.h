// `pointclick check`: reads every file of a game directory the way the
// engine would, without running it, and reports what would go wrong.
#pragma once

#include <filesystem>

#include "authoring/shared/findings.h"

namespace pointclick::authoring {

// Adds a finding for every fault of the game in `dir`. Never throws for bad
// data: a file that cannot be read on is reported and the next one checked.
void CheckGame(const std::filesystem::path& dir, Findings& findings);

}  // namespace pointclick::authoring
