// Not built yet.
#include "resources/room.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void LoadInventoryIcons(Engine&) {}

}  // namespace pointclick
