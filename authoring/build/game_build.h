// `pointclick build`: turns a game source (TOML manifests, indexed PNGs and
// script text, described in docs/authoring/sources.md) into a game directory.
#pragma once

#include <filesystem>

#include "authoring/build/art_colours.h"
#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

struct BuildOptions {
  // How art is mapped to each Level's palette, and whether the room
  // pictures' colours move off the entries the interface keeps for itself.
  ArtOptions art;
};

// Reads the source, writes the game into a fresh folder beside `outDir`,
// checks it, and only then puts it in place of `outDir`. On any error
// `outDir` is left as it was. Returns whether the build succeeded.
bool BuildGame(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir,
               Findings& findings, const BuildOptions& options = {});

}  // namespace pointclick::authoring
