// Test rooms for the walking tests: Poly tables set up directly in a headless
// engine, and a driver that walks like the main loop does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "core/camera.h"
#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "walking/walk_areas.h"
#include "walking/walking_motion.h"

namespace pointclick::testing {

// A headless engine of its own for every case.
struct WalkWorld {
  HeadlessPlatform platform;
  Engine e{platform};
};

inline std::unique_ptr<WalkWorld> NewWorld() {
  auto w = std::make_unique<WalkWorld>();
  w->e.state.levelName = "7";
  w->e.state.levelNumber = 7;
  w->e.walk.walkPhase = 1;  // as after start-up
  w->e.actor(kEgo).turnDirection = -1;
  return w;
}

inline void SetPoly(Engine& e, int p, std::array<PolyCorner, 4> corners, std::int16_t zIndex = 0) {
  Poly& poly = e.walkAreas.polys[static_cast<std::size_t>(p)];
  poly.corners = corners;
  poly.zIndex = zIndex;
}

// A rectangle from (x1, y1) to (x2, y2), corners clockwise on screen.
inline std::array<PolyCorner, 4> Rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return {PolyCorner{x1, y1}, PolyCorner{x2, y1}, PolyCorner{x2, y2}, PolyCorner{x1, y2}};
}

inline void SetRoute(Engine& e, int from, int to, float next, PolyCorner gate) {
  e.walkAreas.nextPoly[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] = next;
  e.walkAreas.polyGate[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] = gate;
}

// Three Polys side by side on the floor y 100..143: 1 is x 0..100, 2 is
// x 100..200, 3 is x 200..300. Gates (100, 120) between 1 and 2 and
// (200, 125) between 2 and 3; zIndex = Poly number.
inline void BuildThreePolyFloor(Engine& e) {
  e.walkAreas.polyCount = 3;
  SetPoly(e, 1, Rect(0, 100, 100, 143), 1);
  SetPoly(e, 2, Rect(100, 100, 200, 143), 2);
  SetPoly(e, 3, Rect(200, 100, 300, 143), 3);
  SetRoute(e, 1, 2, 2, {100, 120});
  SetRoute(e, 1, 3, 2, {100, 120});
  SetRoute(e, 2, 1, 1, {100, 120});
  SetRoute(e, 2, 3, 3, {200, 125});
  SetRoute(e, 3, 1, 2, {200, 125});
  SetRoute(e, 3, 2, 2, {200, 125});
  // Gates of a Poly into itself are never used; keep them away from the floor.
  for (int p = 1; p <= 3; ++p) SetRoute(e, p, p, static_cast<float>(p), {-50, -50});
}

// The Ego standing at (x, y) in Poly `poly`, as "Place Actor" and "Set Current
// Poly" leave it.
inline void PlaceEgo(Engine& e, std::int16_t x, std::int16_t y, std::int16_t poly) {
  e.walk.egoX = x;
  e.walk.egoY = y;
  e.walk.currentPoly = poly;
  Actor& ego = e.actor(kEgo);
  ego.x = x;
  ego.y = y;
}

// One pass of walking and camera as the main loop makes it: the camera
// step first, then the walking step.
inline void WalkPass(Engine& e) {
  if (e.state.cameraFollow == -1.0f) CameraStep(e);
  if (e.state.walking == -1) WalkStep(e);
}

// Walks until the walk ends; the number of passes, or -1 after maxPasses.
inline int WalkToEnd(Engine& e, int maxPasses = 5000) {
  for (int pass = 1; pass <= maxPasses; ++pass) {
    WalkStep(e);
    if (e.state.walking == 0) return pass;
  }
  return -1;
}

// Captures what the engine writes on stderr (its warnings) while alive.
class StderrCapture {
 public:
  StderrCapture() { ::testing::internal::CaptureStderr(); }
  ~StderrCapture() {
    if (!taken_) ::testing::internal::GetCapturedStderr();
  }
  std::string Take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

}  // namespace pointclick::testing
