// Not built yet.
#include "resources/room.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void LoadFullScreenImage(Engine&, const std::string&) {}

}  // namespace pointclick
