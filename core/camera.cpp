// Not built yet.
#include "core/frame.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void SetCameraTargetForWalk(Engine&, std::int32_t) {}
void CameraStep(Engine&) {}

}  // namespace pointclick
