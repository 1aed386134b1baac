// Not built yet.
#include "script/script_slots.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void RunScripts(Engine&) {}
void StartScript(Engine&, float, float) {}
float ReadBinVar(Engine&, float) { return 0; }
void WriteBinVar(Engine&, float, float) {}

}  // namespace pointclick
