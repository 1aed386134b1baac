// The program: its command line and the choice of platform (the run itself
// is app/run_engine.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pointclick {

// The bundled demo game, built next to the program (demo-game) or installed
// beside it (../share/pointclick/demo), when it is there to play.
std::optional<std::filesystem::path> FindBundledGame();

// The game to run when none is named and no launcher opens: the current
// directory when it shows any sign of a game (its missing files are then
// reported), otherwise the bundled demo game, otherwise the current directory.
std::filesystem::path FindDefaultGameDirectory();

// The whole program; returns the exit status (2 for a bad command line).
int RunProgram(int argc, char** argv, const char* version);

}  // namespace pointclick
