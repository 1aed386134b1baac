// Not built yet.
#include "resources/room.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void LoadCostumes(Engine&) {}

}  // namespace pointclick
