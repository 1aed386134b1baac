// The authoring subcommands of the program: writing a starter game source,
// building a game from its sources, checking a game directory, and
// converting images. Each returns
// the program's exit status.
#pragma once

#include <string>

namespace pointclick {

int RunNewCommand(const std::string& dir);
int RunBuildCommand(const std::string& src, const std::string& out, bool keepInterfaceColours = false);
int RunCheckCommand(const std::string& dir);
int RunImageImport(const std::string& png, const std::string& bs2);
int RunImageExport(const std::string& bs2, const std::string& png);

}  // namespace pointclick
