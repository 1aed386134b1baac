// Frame presentation, the camera, start-up, the main loop, and the title,
// menu and pause screens.
#pragma once

#include <cstdint>

namespace pointclick {

struct Engine;

void PresentFrame(Engine& e);
void DrawRoomObjects(Engine& e);
void LoadCursorImage(Engine& e);
// Rebuilds the room window and the depth window at TopX (steps of the
// background rebuild that start-up, "Load Level" and the pause screen use).
void RebuildRoomWindows(Engine& e);

// Camera margins and step.
inline constexpr int kCameraLeftMargin = 79;
inline constexpr int kCameraRightTargetMargin = 239;
inline constexpr int kCameraRightStartMargin = 279;
inline constexpr int kCameraCentreLow = 150;
inline constexpr int kCameraCentreHigh = 170;
inline constexpr int kCameraStep = 2;

void SetCameraTargetForWalk(Engine& e, std::int32_t x);
void CameraStep(Engine& e);

void StartUp(Engine& e);
[[noreturn]] void RunMainLoop(Engine& e);
// One pass of the main loop (the loop repeats it for ever).
void MainLoopPass(Engine& e);

void TitleSequence(Engine& e);
void TitleMenu(Engine& e);
void PauseScreen(Engine& e);
[[noreturn]] void QuitProgram(Engine& e);

}  // namespace pointclick
