// The camera: when a walk arms a target, when a scroll starts, how far it
// goes, and which stops leave it armed.
#include "core/camera.h"

#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"

namespace pointclick {
namespace {

struct TargetCase {
  const char* name;
  float topX;
  int walkX;
  std::int16_t target;  // expected; 999: unchanged
  float follow;
};

TEST(CameraTarget, ArmsOnlyForWalksOutsideTheMargins) {
  const TargetCase cases[] = {
      {.name = "right of TopX + 239, even", .topX = 0, .walkX = 400, .target = 240, .follow = -1.0f},
      {.name = "odd destination", .topX = 0, .walkX = 401, .target = 242, .follow = -1.0f},
      {.name = "left of TopX + 79", .topX = 0, .walkX = 50, .target = -110, .follow = -1.0f},
      {.name = "at the right margin", .topX = 0, .walkX = 239, .target = 999, .follow = 0.0f},
      {.name = "at the left margin", .topX = 0, .walkX = 79, .target = 999, .follow = 0.0f},
      {.name = "inside, scrolled", .topX = 200, .walkX = 300, .target = 999, .follow = 0.0f},
      {.name = "left of a scrolled window", .topX = 200, .walkX = 278, .target = 118, .follow = -1.0f},
  };
  for (const TargetCase& c : cases) {
    HeadlessPlatform p;
    Engine e(p);
    e.state.TopX = c.topX;
    e.state.cameraTarget = 999;
    e.state.cameraFollow = 0.0f;
    SetCameraTargetForWalk(e, c.walkX);
    EXPECT_EQ(e.state.cameraTarget, c.target) << c.name;
    EXPECT_EQ(e.state.cameraFollow, c.follow) << c.name;
  }
}

// Runs CameraStep once per pass while the Ego walks from egoX by egoStep per
// pass; returns the TopX of every pass.
struct CameraRun {
  std::vector<float> topX;
  std::int16_t scrolling = 0;
  float follow = 0;
};

CameraRun Walk(int roomWidth, float topX, int walkX, int egoX, int egoStep, int passes) {
  HeadlessPlatform p;
  Engine e(p);
  e.state.maxTopX = static_cast<std::int16_t>(roomWidth - 320);
  e.state.TopX = topX;
  SetCameraTargetForWalk(e, walkX);
  CameraRun run;
  for (int k = 0; k < passes; ++k) {
    e.actor(kEgo).x = static_cast<std::int16_t>(egoX + egoStep * k);
    if (e.state.cameraFollow == -1.0f) CameraStep(e);
    run.topX.push_back(e.state.TopX);
  }
  run.scrolling = e.state.scrolling;
  run.follow = e.state.cameraFollow;
  return run;
}

TEST(CameraStep, ANarrowRoomNeverScrolls) {
  // Target 140, but the room edge stops the scroll at once.
  const CameraRun run = Walk(320, 0, 300, 270, 1, 30);
  for (float t : run.topX) EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(run.scrolling, 0);
  EXPECT_EQ(run.follow, -1.0f) << "stays armed";
}

TEST(CameraStep, StartsPastTheRightMarginAndStopsInTheCentreBand) {
  // The Ego walks right one pixel per pass from 270; the camera waits until
  // it passes 279, then moves 2 per pass until the Ego is within 150..170.
  const CameraRun run = Walk(640, 0, 400, 270, 1, 200);
  int firstMove = -1;
  for (int k = 0; k < static_cast<int>(run.topX.size()); ++k) {
    if (run.topX[static_cast<std::size_t>(k)] != 0.0f) {
      firstMove = k;
      break;
    }
  }
  EXPECT_EQ(firstMove, 10) << "first pass with the Ego at 280";
  EXPECT_EQ(run.topX[10], 2.0f);
  EXPECT_EQ(run.topX[11], 4.0f);
  // The Ego at 270 + k, TopX at 2(k - 9): the Ego is at TopX + 170 when
  // 270 + k = 2(k - 9) + 170, so k = 118, TopX = 218; then the camera rests.
  EXPECT_EQ(run.topX[118], 218.0f);
  EXPECT_EQ(run.topX[119], 218.0f);
  EXPECT_EQ(run.follow, -1.0f);
}

TEST(CameraStep, EndsFollowingOnlyWhenItLandsOnTheTarget) {
  // The Ego runs ahead by 3 per pass, so the centre band never catches it.
  const CameraRun run = Walk(640, 0, 400, 280, 3, 200);
  EXPECT_EQ(run.topX.back(), 240.0f);
  EXPECT_EQ(run.follow, 0.0f);
  EXPECT_EQ(run.scrolling, 0);
}

TEST(CameraStep, ATargetLeftOfTheRoomStopsAtTheEdgeAndStaysArmed) {
  const CameraRun run = Walk(640, 0, 50, 78, -1, 20);
  for (float t : run.topX) EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(run.follow, -1.0f);
}

TEST(CameraStep, ScrollsLeftTwoPixelsAPass) {
  const CameraRun run = Walk(960, 640, 700, 718, 0, 5);
  EXPECT_EQ(run.topX[0], 638.0f);
  EXPECT_EQ(run.topX[4], 630.0f);
}

}  // namespace
}  // namespace pointclick
