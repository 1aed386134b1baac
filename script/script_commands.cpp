// Not built yet.
#include "script/script_slots.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

bool ExecuteCommand(Engine&, int, const std::string&, bool) { return true; }

}  // namespace pointclick
