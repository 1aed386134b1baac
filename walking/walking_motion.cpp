// Not built yet.
#include "walking/walk_areas.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void WalkStep(Engine&) {}
void FaceBySlope(Engine&) {}

}  // namespace pointclick
