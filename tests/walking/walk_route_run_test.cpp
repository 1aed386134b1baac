// A whole walk through a three-Poly room of 640 columns, pass by pass as the
// main loop makes it (camera step, then walking step). The expected values
// follow from the rules by hand:
//   legs (100,120) -> gate (200,120) -> gate (400,120) -> (500,120) of 100,
//   200 and 100 pixels: the gates in passes 101 and 302, the arrival in 403;
//   in pass k of a leg starting at x0 the walking position is x0 + k - 1;
//   strides every 13 passes, counted afresh from each gate, show the walking
//   position of the pass before: passes 13j (x 98 + 13j), 101 + 13j
//   (x 198 + 13j) and 302 + 13j (x 398 + 13j);
//   the walk to 500 sets cameraTarget 340; the figure first stands beyond
//   TopX + 279 after the stride of pass 192 (x 289), so the camera scrolls
//   2 pixels a pass from pass 193 (TopX = 2 (pass - 192)) until the figure
//   (x 393 from pass 296 on) lies in TopX + 150..170: pass 304, TopX 224.
#include <vector>

#include "tests/walking/walk_test_room.h"
#include "walking/route_finding.h"

namespace pointclick {
namespace {

using testing::NewWorld;
using testing::PlaceEgo;
using testing::Rect;
using testing::SetPoly;
using testing::SetRoute;

struct Snapshot {
  int egoX, egoY, figureX, figureY, currentPoly, walking, frameSet, frame, walkArea, zIndex;
  float topX;
  int scrolling;
  float cameraFollow;
};

std::vector<Snapshot> RunWalk() {
  auto world = NewWorld();
  Engine& e = world->e;
  e.room.width = 640;
  e.state.maxTopX = 320;
  e.walkAreas.polyCount = 3;
  SetPoly(e, 1, Rect(0, 100, 200, 143), 10);
  SetPoly(e, 2, Rect(200, 100, 400, 143), 20);
  SetPoly(e, 3, Rect(400, 100, 600, 143), 30);
  for (int from = 1; from <= 3; ++from) {
    for (int to = 1; to <= 3; ++to) {
      const int next = from == to ? from : (to > from ? from + 1 : from - 1);
      const std::int16_t gateX = static_cast<std::int16_t>(next > from ? from * 200 : next * 200);
      SetRoute(e, from, to, static_cast<float>(next), {from == to ? std::int16_t{-50} : gateX, 120});
    }
  }
  PlaceEgo(e, 100, 120, 1);
  e.actor(kEgo).frameSet = 2;
  e.actor(kEgo).frame = 1;

  std::vector<Snapshot> passes;
  auto snap = [&] {
    const Actor& ego = e.actor(kEgo);
    passes.push_back({e.walk.egoX, e.walk.egoY, ego.x, ego.y, e.walk.currentPoly, e.state.walking,
                      ego.frameSet, ego.frame, ego.walkArea, ego.zIndex, e.state.TopX, e.state.scrolling,
                      e.state.cameraFollow});
  };
  WalkEgoTo(e, 500, 120);
  snap();  // "pass 0": right after the click
  for (int pass = 1; pass <= 420; ++pass) {
    testing::WalkPass(e);
    snap();
  }
  return passes;
}

TEST(WalkRouteRun, PositionsAlongTheRoute) {
  const std::vector<Snapshot> run = RunWalk();
  struct Expect {
    int pass, egoX, figureX, currentPoly, walking, frameSet, frame;
  } expected[] = {
      {0, 100, 100, 1, -1, 1, 1},    // the first leg faces right at once
      {12, 111, 100, 1, -1, 1, 1},   // before the first stride
      {13, 112, 111, 1, -1, 1, 2},   // first stride
      {100, 199, 189, 1, -1, 1, 4},  // stride 7 was in pass 91
      {101, 200, 189, 2, -1, 1, 4},  // at the gate: walking position only
      {113, 211, 189, 2, -1, 1, 4},  // no stride 13 passes after the last one
      {114, 212, 211, 2, -1, 1, 1},  // 13 passes after the gate
      {192, 290, 289, 2, -1, 1, 3},  // the stride that starts the scroll
      {302, 400, 393, 3, -1, 1, 3},  // the second gate
      {315, 412, 411, 3, -1, 1, 4},  // 13 passes after it
      {402, 499, 489, 3, -1, 1, 2},  // the last step
      {403, 500, 500, 3, 0, 2, 1},   // arrival: standing, facing right
      {420, 500, 500, 3, 0, 2, 1},   // and stays
  };
  for (const Expect& x : expected) {
    const Snapshot& s = run[static_cast<std::size_t>(x.pass)];
    EXPECT_EQ(s.egoX, x.egoX) << "pass " << x.pass << ": walking position";
    EXPECT_EQ(s.egoY, 120) << "pass " << x.pass;
    EXPECT_EQ(s.figureX, x.figureX) << "pass " << x.pass << ": the figure";
    EXPECT_EQ(s.figureY, 120) << "pass " << x.pass;
    EXPECT_EQ(s.currentPoly, x.currentPoly) << "pass " << x.pass;
    EXPECT_EQ(s.walking, x.walking) << "pass " << x.pass;
    EXPECT_EQ(s.frameSet, x.frameSet) << "pass " << x.pass;
    EXPECT_EQ(s.frame, x.frame) << "pass " << x.pass;
  }
  EXPECT_EQ(run[114].walkArea, 2) << "the figure's area follows at the stride";
  EXPECT_EQ(run[114].zIndex, 20);
  EXPECT_EQ(run[403].walkArea, 3);
}

// Needs SetCameraTargetForWalk and CameraStep of the camera (core/camera.cpp):
// fails while those are still stubs.
TEST(WalkRouteRunCamera, TopXFollowsTheFigure) {
  const std::vector<Snapshot> run = RunWalk();
  struct Expect {
    int pass;
    float topX;
    int scrolling;
  } expected[] = {
      {0, 0, 0}, {192, 0, 0}, {193, 2, -1}, {250, 116, -1}, {303, 222, -1}, {304, 224, 0}, {420, 224, 0},
  };
  for (const Expect& x : expected) {
    const Snapshot& s = run[static_cast<std::size_t>(x.pass)];
    EXPECT_EQ(s.topX, x.topX) << "pass " << x.pass;
    EXPECT_EQ(s.scrolling, x.scrolling) << "pass " << x.pass;
    EXPECT_EQ(s.cameraFollow, -1.0f) << "pass " << x.pass << ": the target 340 is never reached";
  }
}

}  // namespace
}  // namespace pointclick
