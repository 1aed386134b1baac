// The scrolling camera: the target a walk arms and the two-pixel step of
// each main-loop pass.
#pragma once

#include <cstdint>

namespace pointclick {

struct Engine;

// Camera margins and step.
inline constexpr int kCameraLeftMargin = 79;
inline constexpr int kCameraRightTargetMargin = 239;
inline constexpr int kCameraRightStartMargin = 279;
inline constexpr int kCameraCentreLow = 150;
inline constexpr int kCameraCentreHigh = 170;
inline constexpr int kCameraStep = 2;

void SetCameraTargetForWalk(Engine& e, std::int32_t x);
void CameraStep(Engine& e);

}  // namespace pointclick
