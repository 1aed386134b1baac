// The authoring subcommands of the program: writing a starter game source,
// building a game from its sources, checking a game directory, and
// converting images, exporting a Level's palette. Each returns
// the program's exit status.
#pragma once

#include <string>

#include "authoring/build/game_build.h"

namespace pointclick {

int RunNewCommand(const std::string& dir);
int RunBuildCommand(const std::string& src, const std::string& out,
                    const authoring::BuildOptions& options = {});
int RunCheckCommand(const std::string& dir);
int RunImageImport(const std::string& png, const std::string& bs2);
int RunImageExport(const std::string& bs2, const std::string& png);
// `palette export`: a Level's palette for pixel editors (.gpl or .pal).
int RunPaletteExport(const std::string& srcOrGame, int level, const std::string& out);

}  // namespace pointclick
