// Routes through the NextPoly and PolyGate tables, the gate the Ego already
// stands on, walks that end at once, new walks replacing old ones, and the
// nearest outline point for targets outside every Poly.
#include <vector>

#include "tests/walking/walk_test_room.h"
#include "walking/route_finding.h"
#include "walking/walking_motion.h"

namespace pointclick {
namespace {

using testing::BuildThreePolyFloor;
using testing::NewWorld;
using testing::PlaceEgo;
using testing::Rect;
using testing::SetPoly;
using testing::SetRoute;

// A walking position with its Poly. The defaulted comparison lets a test check all three values,
// or a whole list of gates, at once.
struct Waypoint {
  int x, y, poly;
  bool operator==(const Waypoint&) const = default;
};

// GoogleTest prints a Waypoint through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Waypoint& w) {
  return os << "(" << w.x << ", " << w.y << ") into Poly " << w.poly;
}

// Each case is walked pass by pass, and the position is noted whenever the current Poly changes.
// That checks the order of the Polys and the exact points of crossing, not just the end of the
// walk.
TEST(WalkEgoTo, RoutesThroughNextPolyAndGates) {
  struct Case {
    const char* name;
    Waypoint ego;
    int toX, toY;
    int polyAfterPlan;            // currentPoly right after WalkEgoTo
    std::vector<Waypoint> gates;  // where the walking position enters each Poly
    Waypoint end;
    int passes;  // WalkStep calls until walking is 0
  } cases[] = {
      {.name = "1 to 3 through 2",
       .ego = {50, 120, 1},
       .toX = 250,
       .toY = 130,
       .polyAfterPlan = 1,
       .gates = {{100, 120, 2}, {200, 125, 3}},
       .end = {250, 130, 3},
       .passes = 51 + 101 + 51},
      {.name = "3 back to 1 through 2",
       .ego = {250, 130, 3},
       .toX = 50,
       .toY = 110,
       .polyAfterPlan = 3,
       .gates = {{200, 125, 2}, {100, 120, 1}},
       .end = {50, 110, 1},
       .passes = 51 + 101 + 51},
      {.name = "inside one Poly",
       .ego = {20, 120, 1},
       .toX = 80,
       .toY = 140,
       .polyAfterPlan = 1,
       .gates = {},
       .end = {80, 140, 1},
       .passes = 61},
      {.name = "standing on the gate out of the Poly: no leg to it",
       .ego = {100, 120, 1},
       .toX = 150,
       .toY = 110,
       .polyAfterPlan = 2,
       .gates = {},
       .end = {150, 110, 2},
       .passes = 51},
      {.name = "to the Ego's own position: arrival without movement",
       .ego = {50, 120, 1},
       .toX = 50,
       .toY = 120,
       .polyAfterPlan = 1,
       .gates = {},
       .end = {50, 120, 1},
       .passes = 0},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildThreePolyFloor(e);
    PlaceEgo(e, static_cast<std::int16_t>(c.ego.x), static_cast<std::int16_t>(c.ego.y),
             static_cast<std::int16_t>(c.ego.poly));
    e.actor(kEgo).direction = 1;
    e.slot(4).walkWait = -1;  // a script waiting as after "Actor Walk To"

    WalkEgoTo(e, static_cast<float>(c.toX), static_cast<float>(c.toY));
    // Normally planning leaves the current Poly alone until the Ego reaches a gate. An Ego already
    // on the gate at (100, 120) enters Poly 2 here, before the first pass, so that case expects 2
    // and no gates from the loop.
    EXPECT_EQ(e.walk.currentPoly, c.polyAfterPlan) << c.name;
    std::vector<Waypoint> gates;
    int passes = 0;
    // The limit turns a walk that does not end into a failed pass count instead of a hanging test.
    while (e.state.walking == -1 && passes < 2000) {
      const int before = e.walk.currentPoly;
      WalkStep(e);
      ++passes;
      // From 1 to 3 the Poly changes at pass 51, at (100, 120), and at pass 51 + 101 = 152, at
      // (200, 125). The pass that ends the walk is left out, as walking is 0 by then.
      if (e.state.walking == -1 && e.walk.currentPoly != before) {
        gates.push_back({e.walk.egoX, e.walk.egoY, e.walk.currentPoly});
      }
    }
    EXPECT_EQ(gates, c.gates) << c.name;
    EXPECT_EQ(passes, c.passes) << c.name;
    const Actor& ego = e.actor(kEgo);
    // The outer parentheses are needed: the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ((Waypoint{e.walk.egoX, e.walk.egoY, e.walk.currentPoly}), c.end)
        << c.name << ": walking position";
    EXPECT_EQ((Waypoint{ego.x, ego.y, ego.walkArea}), c.end) << c.name << ": the figure stands there";
    EXPECT_EQ(ego.frameSet, 2) << c.name << ": standing";
    // Compared with the facing the walk left behind, so the check holds for both standing frames
    // whichever way the last leg ran.
    EXPECT_EQ(ego.frame, ego.direction + 1) << c.name << ": standing frame";
    EXPECT_EQ(e.slot(4).walkWait, 0) << c.name << ": the waiting script goes on";
  }
}

TEST(WalkEgoTo, NextPolyIsRoundedHalfToEven) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  // 2.5 tells the rounding rules apart: rounding halves up would give 3 and send the Ego straight
  // to Poly 3.
  SetRoute(e, 1, 3, 2.5f, {100, 120});  // 2.5 rounds to 2
  PlaceEgo(e, 50, 120, 1);
  WalkEgoTo(e, 250.4f, 129.5f);  // (250, 130): halves to even
  EXPECT_EQ(e.walk.nextPoly, 2);
  EXPECT_EQ(e.walk.destX, 250);
  EXPECT_EQ(e.walk.destY, 130);
  EXPECT_EQ(e.walk.targetPoly, 3);
}

// A walk started in the middle of a leg must forget the old gate and plan from the present walking
// position, not from where the old leg began.
TEST(WalkEgoTo, ANewWalkReplacesTheOldAtOnce) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  PlaceEgo(e, 50, 120, 1);
  WalkEgoTo(e, 250, 130);
  for (int pass = 0; pass < 30; ++pass) WalkStep(e);
  // 30 passes make 29 steps, as the first pass stays on the start: 50 + 29 = 79.
  ASSERT_EQ(e.walk.egoX, 79);
  ASSERT_EQ(e.state.walking, -1);

  WalkEgoTo(e, 20, 130);
  EXPECT_EQ(e.state.walking, -1) << "the new route starts at once";
  EXPECT_EQ(e.walk.targetPoly, 1);
  // The new target lies in the Ego's own Poly, so the first leg is already the last one.
  EXPECT_EQ(e.walk.finalLeg, -1);
  EXPECT_EQ(e.walk.legFrame, 0);
  EXPECT_EQ(e.walk.legX, 79.0f) << "from the present walking position";
  EXPECT_EQ(e.walk.legY, 120.0f);
  // The longer axis gives the steps: 79 - 20 = 59 columns against 10 rows. With the pass on the
  // start that makes 60 passes.
  EXPECT_EQ(e.walk.legSteps, 59.0f);
  EXPECT_EQ(testing::WalkToEnd(e), 60);
  EXPECT_EQ(e.walk.egoX, 20);
  EXPECT_EQ(e.walk.egoY, 130);
  EXPECT_EQ(e.walk.currentPoly, 1);
}

// Corners and the points where two probe lines cross the outlines compete as candidates. For (300,
// 20) both probes miss the floor, so its nearest corner (250, 100) wins. In the tie, x 100 and x
// 200 are both 50 columns from x 150, and the Poly with the lower number keeps the win.
TEST(WalkToNearestEdge, NearestOutlinePoint) {
  const std::array<PolyCorner, 4> floor = Rect(50, 100, 250, 143);
  // Corners 0 and 2 are equal, as are 1 and 3, so this Poly is a mere segment on row 60. FindPoly
  // skips such a Poly, but its corner (150, 60) is 20 rows from the point (150, 40) and beats the
  // floor's edge at 60 rows.
  const std::array<PolyCorner, 4> emptyAbove = {PolyCorner{150, 60}, {160, 60}, {150, 60}, {160, 60}};
  struct Case {
    const char* name;
    std::vector<std::array<PolyCorner, 4>> polys;
    float topX;
    std::int16_t px, py;
    int poly;
    int x, y;
  } cases[] = {
      // Candidate 1 at measure sqrt 60 beats the corners at sqrt 160.
      {.name = "above a top edge: crossing with the vertical probe",
       .polys = {floor},
       .topX = 0,
       .px = 150,
       .py = 40,
       .poly = 1,
       .x = 150,
       .y = 100},
      {.name = "left of a vertical edge: crossing with the horizontal probe",
       .polys = {floor},
       .topX = 0,
       .px = 20,
       .py = 120,
       .poly = 1,
       .x = 50,
       .y = 120},
      {.name = "the horizontal probe starts at TopX",
       .polys = {floor},
       .topX = 640,
       .px = 20,
       .py = 120,
       .poly = 1,
       .x = 50,
       .y = 118},
      {.name = "beyond a corner: the corner",
       .polys = {floor},
       .topX = 0,
       .px = 300,
       .py = 20,
       .poly = 1,
       .x = 250,
       .y = 100},
      {.name = "a tie keeps the first candidate",
       .polys = {Rect(50, 100, 100, 143), Rect(200, 100, 250, 143)},
       .topX = 0,
       .px = 150,
       .py = 100,
       .poly = 1,
       .x = 100,
       .y = 100},
      {.name = "empty Polys take part",
       .polys = {emptyAbove, floor},
       .topX = 0,
       .px = 150,
       .py = 40,
       .poly = 1,
       .x = 150,
       .y = 60},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    const int n = static_cast<int>(c.polys.size());
    e.walkAreas.polyCount = static_cast<std::int16_t>(n);
    for (int p = 1; p <= n; ++p) {
      SetPoly(e, p, c.polys[static_cast<std::size_t>(p - 1)]);
      // Each Poly leads directly to each other one, so the tables do not interfere with the walk.
      // The gates at (-50, -50) are kept away from the Ego, because a gate under its feet would
      // count as reached.
      for (int q = 1; q <= n; ++q) SetRoute(e, p, q, static_cast<float>(q), {-50, -50});
    }
    e.state.TopX = c.topX;
    // The Ego's place does not affect the outline point, which is measured from (px, py). Its Poly
    // is the expected target Poly, so the walk is a single final leg.
    PlaceEgo(e, 0, 0, static_cast<std::int16_t>(c.poly));

    WalkToNearestEdge(e, c.px, c.py);
    EXPECT_EQ(e.walk.targetPoly, c.poly) << c.name;
    EXPECT_EQ(e.walk.destX, c.x) << c.name;
    EXPECT_EQ(e.walk.destY, c.y) << c.name;
    EXPECT_EQ(e.walk.finalLeg, -1) << c.name << ": the walk to it has started";
    EXPECT_EQ(e.state.walking, -1) << c.name;
  }
}

// The same search, reached through WalkEgoTo: (150, 40) lies in no Poly, so the target becomes
// (150, 100) on the top edge. From (100, 120) that is 50 columns and 20 rows, hence 51 passes.
TEST(WalkEgoTo, ATargetInNoPolyWalksToTheNearestOutlinePoint) {
  auto world = NewWorld();
  Engine& e = world->e;
  e.walkAreas.polyCount = 1;
  SetPoly(e, 1, Rect(50, 100, 250, 143));
  SetRoute(e, 1, 1, 1, {-50, -50});
  PlaceEgo(e, 100, 120, 1);
  // Facing 1 differs from the expected 0, so the check below proves that the leg turned the Ego.
  e.actor(kEgo).direction = 1;
  WalkEgoTo(e, 150, 40);
  EXPECT_EQ(e.walk.destX, 150);
  EXPECT_EQ(e.walk.destY, 100);
  EXPECT_EQ(e.walk.faceOnStart, 0) << "the first leg set the facing";
  EXPECT_EQ(e.actor(kEgo).direction, 0) << "the leg runs right, flatter than 45 degrees";
  EXPECT_EQ(testing::WalkToEnd(e), 51);
  EXPECT_EQ(e.actor(kEgo).x, 150);
  EXPECT_EQ(e.actor(kEgo).y, 100);
}

// Needs SetCameraTargetForWalk of the camera (core/camera.cpp): fails while
// that is still a stub.
TEST(WalkEgoToCamera, SetsTheCameraTargetFromTheClickedPoint) {
  // The target is the clicked x less 160, half the screen width, made even: 300 gives 140, and 401
  // gives 241, which goes up to 242.
  struct Case {
    const char* name;
    float x, y;
    int cameraTarget;
  } cases[] = {
      {.name = "a target right of TopX + 239", .x = 300, .y = 120, .cameraTarget = 140},
      {.name = "an odd x", .x = 401, .y = 120, .cameraTarget = 242},
      {.name = "a target in no Poly: the clicked x, not the outline point",
       .x = 300,
       .y = 20,
       .cameraTarget = 140},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    e.walkAreas.polyCount = 1;
    SetPoly(e, 1, Rect(0, 100, 600, 143));
    SetRoute(e, 1, 1, 1, {-50, -50});
    PlaceEgo(e, 50, 120, 1);
    // Cleared first, so that the -1 below must come from WalkEgoTo.
    e.state.cameraFollow = 0.0f;
    WalkEgoTo(e, c.x, c.y);
    EXPECT_EQ(e.state.cameraTarget, c.cameraTarget) << c.name;
    EXPECT_EQ(e.state.cameraFollow, -1.0f) << c.name;
  }
}

}  // namespace
}  // namespace pointclick
