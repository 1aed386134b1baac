// The 40 script commands.
#pragma once

#include <cstdint>
#include <string>

namespace pointclick {

struct Engine;

// Executes one command whose keyword was just read (skip = read its items only).
// Returns false after "Load Level", "Close Files" and "Close Script", when the
// slot's file position is not to be recorded.
bool ExecuteCommand(Engine& e, int slot, const std::string& keyword, bool skip);

// What "Load Level" does: ends an open dialogue, closes the data files,
// empties the verb and every script slot, and enters the Level (its script 1
// under a run to the end). The BinVars, the inventory and the actors' table
// stay as they are.
void ChangeLevel(Engine& e, std::int16_t level);

}  // namespace pointclick
