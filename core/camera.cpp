// The scrolling camera. A walk towards an edge of the window arms a target;
// the camera starts moving only once the Ego itself comes near that edge,
// moves two pixels per main-loop pass, and stops at the centre band, at the
// room edge, or on its target. TopX is a 32-bit float compared directly with
// the integer positions.
#include "core/camera.h"

#include <cstdint>

#include "core/engine.h"
#include "core/numeric.h"

namespace pointclick {

void SetCameraTargetForWalk(Engine& e, std::int32_t x) {
  EngineState& s = e.state;
  const float fx = static_cast<float>(x);
  if (fx > s.TopX + kCameraRightTargetMargin || fx < s.TopX + kCameraLeftMargin) {
    // Centre the destination; odd destinations give the even target below.
    // (In 64 bits, so that a destination at the end of the int range wraps
    // as a 16-bit field does.)
    s.cameraTarget = wrap16(static_cast<std::int32_t>(std::int64_t{x} - (x % 2 == 0 ? 160 : 159)));
    s.cameraFollow = kOnF;
  }
}

void CameraStep(Engine& e) {
  EngineState& s = e.state;
  const float egoX = static_cast<float>(e.actor(kEgo).x);
  const float target = static_cast<float>(s.cameraTarget);
  if (s.scrolling == 0) {
    if (target < s.TopX && egoX < s.TopX + kCameraLeftMargin) {
      s.scrolling = kOn;
      s.scrollDirection = 1;
    }
    if (target > s.TopX && egoX > s.TopX + kCameraRightStartMargin) {
      s.scrolling = kOn;
      s.scrollDirection = 0;
    }
  }
  if (s.scrolling != kOn) return;
  auto centred = [&] { return s.TopX + kCameraCentreLow <= egoX && egoX <= s.TopX + kCameraCentreHigh; };
  if (s.scrollDirection == 1) {
    if (s.TopX > 0.0f) {
      s.TopX -= kCameraStep;
    } else {
      s.scrolling = 0;
    }
    if (centred()) s.scrolling = 0;
  } else if (s.scrollDirection == 0) {
    if (s.TopX < static_cast<float>(s.maxTopX)) {
      s.TopX += kCameraStep;
    } else {
      s.scrolling = 0;
    }
    if (centred()) s.scrolling = 0;
  }
  // Only landing on the target ends the follow; other stops leave it armed.
  if (s.TopX == target) {
    s.scrolling = 0;
    s.cameraFollow = kOffF;
  }
}

}  // namespace pointclick
