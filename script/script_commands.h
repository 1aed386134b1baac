// The 40 script commands.
#pragma once

#include <string>

namespace pointclick {

struct Engine;

// Executes one command whose keyword was just read (skip = read its items only).
// Returns false after "Load Level", "Close Files" and "Close Script", when the
// slot's file position is not to be recorded.
bool ExecuteCommand(Engine& e, int slot, const std::string& keyword, bool skip);

}  // namespace pointclick
