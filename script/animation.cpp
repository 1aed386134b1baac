// Not built yet.
#include "script/script_slots.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void StepAnimations(Engine&) {}

}  // namespace pointclick
