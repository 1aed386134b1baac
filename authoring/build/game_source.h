// Reading a game source: game.toml (the full-screen images, the items, the
// BinVar names and the Level list) and every Level it lists.
#pragma once

#include <filesystem>
#include <optional>

#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

// Reads the whole source below `sourceDir` (its game.toml and the Level
// manifests it lists). Returns nothing when there are errors.
std::optional<GameFiles> ReadGameSource(const std::filesystem::path& sourceDir, Findings& findings);

}  // namespace pointclick::authoring
