// The cooperative script interpreter: slots started for actors, one command
// per ready slot and pass, and the BinVars they read and write.
#pragma once

namespace pointclick {

struct Engine;

void RunScripts(Engine& e);
void StartScript(Engine& e, float actor, float script);
float ReadBinVar(Engine& e, float n);
// A BinVar's value read straight from the store, for the port's looks (the
// hint, the watch, the music): ReadBinVar counts a store copy, and a look
// must leave the engine's state as it was. 0 while the store is not
// allocated or for a number outside 0..kMaxBinVar.
float PeekBinVar(Engine& e, int number);
void WriteBinVar(Engine& e, float n, float value);

}  // namespace pointclick
