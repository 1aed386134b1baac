// The program: its command line and the choice of platform (the run itself
// is app/run_engine.h).
#pragma once

#include <filesystem>
#include <string>

namespace pointclick {

// The game to run when none is named: the current directory when it shows
// any sign of a game (its missing files are then reported), otherwise the
// bundled demo game, built next to the program (demo-game) or installed
// beside it (../share/pointclick/demo), otherwise the current directory.
std::filesystem::path FindDefaultGameDirectory();

// The whole program; returns the exit status (2 for a bad command line).
int RunProgram(int argc, char** argv, const char* version);

}  // namespace pointclick
