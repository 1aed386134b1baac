// The cooperative script interpreter: slots started for actors, one command
// per ready slot and pass, and the BinVars they read and write.
#pragma once

namespace pointclick {

struct Engine;

void RunScripts(Engine& e);
void StartScript(Engine& e, float actor, float script);
float ReadBinVar(Engine& e, float n);
void WriteBinVar(Engine& e, float n, float value);

}  // namespace pointclick
