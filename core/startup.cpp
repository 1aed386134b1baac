// Not built yet.
#include "core/frame.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void StartUp(Engine&) {}

}  // namespace pointclick
