// The walk pass by pass: leg set-up, the walking position along a leg, the
// strides of the figure, gates, arrival, and the facing chosen by slope.
#include "walking/walking_motion.h"

#include <vector>

#include "tests/walking/walk_test_room.h"
#include "walking/route_finding.h"

namespace pointclick {
namespace {

using testing::BuildThreePolyFloor;
using testing::NewWorld;
using testing::PlaceEgo;
using testing::Rect;
using testing::SetPoly;
using testing::SetRoute;

// One Poly over most of the room, zIndex 5.
void BuildOpenFloor(Engine& e) {
  e.walkAreas.polyCount = 1;
  SetPoly(e, 1, Rect(0, 0, 600, 143), 5);
  // The gate of Poly 1 into itself is kept off the floor. A start position equal to that gate
  // could otherwise trip the guard against meeting a gate twice, which ends the walk with a
  // warning.
  SetRoute(e, 1, 1, 1, {-50, -50});
}

// StartLeg is called directly here. It takes the longer of the two distances as the number of
// steps and divides both distances by it: (10, 10) to (13, 20) gives max(3, 10) = 10 steps of
// (0.3, 1). The slope is y distance over x distance, 10/3 here. A vertical leg has no such
// quotient and gets 9000, positive even when it leads up.
TEST(StartLeg, SetsUpStepsAndSlope) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    // The expected fractions are written as 32-bit divisions, so they can be compared exactly with
    // floats that come from the same division. A rounded decimal or a double could differ in the
    // last bit.
    float steps, stepX, stepY, slope;
    // -1 asks StartLeg to turn the Ego at once, 0 leaves the facing alone. Either way the field is
    // 0 afterwards, so a request holds for one leg.
    std::int16_t faceOnStart;
    int direction;  // the Ego faced right before
  } cases[] = {
      {.name = "steep down-right",
       .x0 = 10,
       .y0 = 10,
       .x1 = 13,
       .y1 = 20,
       .steps = 10,
       .stepX = 3.0f / 10.0f,
       .stepY = 1,
       .slope = 10.0f / 3.0f,
       .faceOnStart = -1,
       .direction = 2},
      {.name = "left, flat",
       .x0 = 50,
       .y0 = 10,
       .x1 = 40,
       .y1 = 10,
       .steps = 10,
       .stepX = -1,
       .stepY = 0,
       .slope = 0,
       .faceOnStart = -1,
       .direction = 1},
      {.name = "straight up",
       .x0 = 5,
       .y0 = 5,
       .x1 = 5,
       .y1 = 0,
       .steps = 5,
       .stepX = 0,
       .stepY = -1,
       .slope = 9000,
       .faceOnStart = -1,
       .direction = 3},
      {.name = "45 degrees down-left",
       .x0 = 0,
       .y0 = 0,
       .x1 = -7,
       .y1 = 7,
       .steps = 7,
       .stepX = -1,
       .stepY = 1,
       .slope = -1,
       .faceOnStart = -1,
       .direction = 1},
      {.name = "no facing without faceOnStart",
       .x0 = 10,
       .y0 = 10,
       .x1 = 13,
       .y1 = 20,
       .steps = 10,
       .stepX = 3.0f / 10.0f,
       .stepY = 1,
       .slope = 10.0f / 3.0f,
       .faceOnStart = 0,
       .direction = 0},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildOpenFloor(e);
    PlaceEgo(e, static_cast<std::int16_t>(c.x0), static_cast<std::int16_t>(c.y0), 1);
    // No route finding runs in this test, so the route fields that belong to a single final leg
    // inside Poly 1 are filled in by hand.
    e.walk.nextPoly = 1;
    e.walk.targetPoly = 1;
    e.walk.finalLeg = -1;
    e.walk.faceOnStart = c.faceOnStart;
    // Direction 0 is the known start. The cases that turn expect 1, 2 or 3, so a missing turn
    // shows, and the case without faceOnStart expects this 0 to survive.
    e.actor(kEgo).direction = 0;

    StartLeg(e, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(e.state.walking, -1) << c.name;
    EXPECT_EQ(e.walk.legSteps, c.steps) << c.name;
    EXPECT_EQ(e.walk.legStepX, c.stepX) << c.name;
    EXPECT_EQ(e.walk.legStepY, c.stepY) << c.name;
    EXPECT_EQ(e.walk.walkSlope, c.slope) << c.name;
    // The leg position still equals the start: setting up a leg makes no step.
    EXPECT_EQ(e.walk.legX, c.x0) << c.name;
    EXPECT_EQ(e.walk.legY, c.y0) << c.name;
    EXPECT_EQ(e.walk.faceOnStart, 0) << c.name;
    EXPECT_EQ(e.actor(kEgo).direction, c.direction) << c.name;
  }
}

// Pass k shows the start plus k - 1 steps, rounded down, because the first pass still shows the
// start itself. From x 10 in steps of 0.3, pass 4 shows 10.9 as 10 and pass 5 shows 11.2 as 11. A
// leg of 10 steps therefore reaches its end in pass 11.
TEST(WalkStep, WalkingPositionIsTheFloorOfThe32BitSum) {
  struct Point {
    int pass, x, y;
  };
  struct Case {
    const char* name;
    std::int16_t x0, y0, x1, y1;
    // The passes must ascend, since one walk runs through the whole list, and the last entry must
    // be the arrival pass, since the walk is expected to be over after it.
    std::vector<Point> points;
  } cases[] = {
      {.name = "(10, 10) to (13, 20) in steps of (0.3, 1)",
       .x0 = 10,
       .y0 = 10,
       .x1 = 13,
       .y1 = 20,
       .points = {{1, 10, 10}, {4, 10, 13}, {5, 11, 14}, {8, 12, 17}, {10, 12, 19}, {11, 13, 20}}},
      // Twelve additions of 2/24 in 32-bit floats give 0.99999988, not 1.
      {.name = "(0, 0) to (2, 24): 32-bit accumulation",
       .x0 = 0,
       .y0 = 0,
       .x1 = 2,
       .y1 = 24,
       .points = {{12, 0, 11}, {13, 0, 12}, {14, 1, 13}, {24, 1, 23}, {25, 2, 24}}},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildOpenFloor(e);
    PlaceEgo(e, c.x0, c.y0, 1);
    WalkEgoTo(e, c.x1, c.y1);
    int pass = 0;
    for (const Point& p : c.points) {
      while (pass < p.pass) {
        // A walk that ended early would leave the position standing still, and the later
        // comparisons would then mislead, so the test stops here.
        ASSERT_EQ(e.state.walking, -1) << c.name << ": walk ended before pass " << p.pass;
        WalkStep(e);
        ++pass;
      }
      EXPECT_EQ(e.walk.egoX, p.x) << c.name << ", pass " << p.pass;
      EXPECT_EQ(e.walk.egoY, p.y) << c.name << ", pass " << p.pass;
    }
    EXPECT_EQ(e.state.walking, 0) << c.name << ": arrived in the pass after the last step";
  }
}

// A stride comes when the pass counter reaches walkPace cut to an integer: 9.75 gives strides in
// passes 9 and 18, 1.95 gives one in every pass. At pace 9.75 the stride of pass 9 shows the
// walking position of pass 8, 10 + 7 = 17. Frames run 1, 2, 3, 4 and back to 1.
TEST(WalkStep, StridesEveryIntWalkPacePasses) {
  struct Stride {
    int pass, x, frame;
  };
  struct Case {
    const char* name;
    float walkPace;
    std::vector<Stride> strides;  // the figure after these passes
  } cases[] = {
      // The figure shows the walking position of the pass before: 13 pixels a
      // stride, a new frame every stride, four frames in 52 passes.
      {.name = "pace 13",
       .walkPace = 13,
       .strides = {{12, 10, 1}, {13, 21, 2}, {25, 21, 2}, {26, 34, 3}, {39, 47, 4}, {52, 60, 1}}},
      {.name = "pace 9.75", .walkPace = 9.75f, .strides = {{8, 10, 1}, {9, 17, 2}, {17, 17, 2}, {18, 26, 3}}},
      {.name = "pace 1.95: a stride every pass",
       .walkPace = 1.95f,
       .strides = {{1, 10, 2}, {2, 10, 3}, {3, 11, 4}, {4, 12, 1}}},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildOpenFloor(e);
    PlaceEgo(e, 10, 100, 1);
    e.actorTable.walkPace = c.walkPace;
    // The 60 steps put the arrival in pass 61, beyond the last pass checked (52), so the standing
    // frame cannot mix with the walking frames.
    WalkEgoTo(e, 70, 100);
    int pass = 0;
    for (const Stride& s : c.strides) {
      while (pass < s.pass) {
        WalkStep(e);
        ++pass;
      }
      const Actor& ego = e.actor(kEgo);
      EXPECT_EQ(ego.x, s.x) << c.name << ", pass " << s.pass;
      EXPECT_EQ(ego.y, 100) << c.name << ", pass " << s.pass;
      EXPECT_EQ(ego.frameSet, 1) << c.name << ", pass " << s.pass;
      EXPECT_EQ(ego.frame, s.frame) << c.name << ", pass " << s.pass;
      // This also holds in the entries before the first stride, so the figure has the zIndex from
      // the start of the walk.
      EXPECT_EQ(ego.zIndex, 5) << c.name << ": the zIndex of the Poly";
    }
  }
}

// The stride test asks for equality with the pace, not for "at least". In the last case the
// counter stands at 10 when the pace falls to 8, so it has already passed the new value and no
// stride follows, not even in pass 13. The arrival alone moves the figure.
TEST(WalkStep, FigureHoldsStillUntilTheArrival) {
  struct Case {
    const char* name;
    std::int16_t toX;
    int paceDropPass;  // after this pass walkPace becomes 8 (0: never)
    // The distance in pixels plus one: 5 + 1, 4 + 1 and 30 + 1.
    int arrivalPass;
    // The standing frame is the direction plus one: 1 facing right (0), 2 facing left (1).
    int standingFrame;
  } cases[] = {
      {.name = "a leg shorter than a stride",
       .toX = 15,
       .paceDropPass = 0,
       .arrivalPass = 6,
       .standingFrame = 1},
      {.name = "a short leg to the left: standing frame of direction 1",
       .toX = 6,
       .paceDropPass = 0,
       .arrivalPass = 5,
       .standingFrame = 2},
      {.name = "the pace falls below the counter during the leg",
       .toX = 40,
       .paceDropPass = 10,
       .arrivalPass = 31,
       .standingFrame = 1},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildOpenFloor(e);
    PlaceEgo(e, 10, 100, 1);
    // -1 marks a slot as waiting for the end of the walk. Two slots far apart show that the
    // arrival releases more than one.
    e.slot(1).walkWait = -1;
    e.slot(25).walkWait = -1;
    WalkEgoTo(e, c.toX, 100);
    for (int pass = 1; pass < c.arrivalPass; ++pass) {
      WalkStep(e);
      // The pace changes after the step, so pass 11 is the first to see it. Passes count from 1,
      // so a paceDropPass of 0 matches none.
      if (pass == c.paceDropPass) e.actorTable.walkPace = 8;
      ASSERT_EQ(e.state.walking, -1) << c.name << ", pass " << pass;
      EXPECT_EQ(e.actor(kEgo).x, 10) << c.name << ", pass " << pass;
      EXPECT_EQ(e.actor(kEgo).frameSet, 1) << c.name << ", pass " << pass;
    }
    // One pass before the arrival the script must still be waiting.
    EXPECT_EQ(e.slot(1).walkWait, -1) << c.name;
    // The arrival puts the figure on the target whatever the stride counter says, switches to the
    // standing frames and clears the counter for the next walk.
    WalkStep(e);
    const Actor& ego = e.actor(kEgo);
    EXPECT_EQ(e.state.walking, 0) << c.name;
    EXPECT_EQ(ego.x, c.toX) << c.name;
    EXPECT_EQ(ego.frameSet, 2) << c.name << ": standing";
    EXPECT_EQ(ego.frame, c.standingFrame) << c.name;
    EXPECT_EQ(ego.walkArea, 1) << c.name;
    EXPECT_EQ(e.walk.walkTick, 0) << c.name;
    EXPECT_EQ(e.slot(1).walkWait, 0) << c.name << ": slot 1 released";
    EXPECT_EQ(e.slot(25).walkWait, 0) << c.name << ": slot 25 released";
  }
}

TEST(WalkStep, PassingAGateRestartsTheStrideCount) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  PlaceEgo(e, 80, 120, 1);
  WalkEgoTo(e, 150, 120);  // 20 passes to the gate (100, 120), the gate in pass 21
  for (int pass = 1; pass <= 13; ++pass) WalkStep(e);
  ASSERT_EQ(e.actor(kEgo).x, 91);
  for (int pass = 14; pass <= 21; ++pass) WalkStep(e);
  ASSERT_EQ(e.walk.currentPoly, 2);
  EXPECT_EQ(e.walk.walkTick, 0);
  EXPECT_EQ(e.actor(kEgo).x, 91) << "passing a gate moves only the walking position";
  // Without the restart, pass 26 would bring a stride and move the figure to 103, the walking
  // position of pass 25. With it, the count runs from pass 22 to 34, and the figure takes the
  // position of pass 33, 100 + 11 = 111.
  for (int pass = 22; pass <= 33; ++pass) WalkStep(e);
  EXPECT_EQ(e.actor(kEgo).x, 91) << "no stride 13 passes after the last one";
  WalkStep(e);  // pass 34: 13 passes after the gate
  EXPECT_EQ(e.actor(kEgo).x, 111);
  EXPECT_EQ(e.actor(kEgo).walkArea, 2);
  EXPECT_EQ(e.actor(kEgo).zIndex, 2) << "the zIndex of the new Poly";
}

// The end of a gate leg looks up the gate by the current Poly and the next one, and puts the
// walking position there. With the current Poly at 0 that is an entry of row 0, still (0, 0), so
// the Ego jumps to the origin but the route goes on from Poly 2.
TEST(WalkStep, AGateLegEndingWithoutACurrentPolyTakesTheGateOfRowZero) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  PlaceEgo(e, 50, 120, 1);
  WalkEgoTo(e, 250, 130);  // to the gate (100, 120) in 50 steps, its end in pass 51
  e.slot(4).walkWait = -1;
  for (int pass = 1; pass <= 20; ++pass) WalkStep(e);
  e.walk.currentPoly = 0;  // "Set Current Poly" 0 while the Ego walks to the gate

  // The capture has to begin before the leg ends, so that a warning from the gate or from the new
  // leg would be caught.
  testing::StderrCapture capture;
  for (int pass = 21; pass <= 51; ++pass) WalkStep(e);
  EXPECT_EQ(e.walk.currentPoly, 2) << "the next Poly is entered";
  EXPECT_EQ(e.walk.egoX, 0) << "the gate of row 0, which no Level loads";
  EXPECT_EQ(e.walk.egoY, 0);
  // Each remaining leg takes its steps plus one pass for its end: max(200, 125) + 1 = 201 to the
  // gate and max(50, 5) + 1 = 51 to the target.
  EXPECT_EQ(e.state.walking, -1) << "the next leg starts at once";
  EXPECT_EQ(e.walk.nextPoly, 3);

  // From (0, 0) to the gate (200, 125) in 200 steps, then 50 to the target.
  EXPECT_EQ(testing::WalkToEnd(e), 201 + 51);
  EXPECT_EQ(capture.Take(), "");
  EXPECT_EQ(e.walk.egoX, 250);
  EXPECT_EQ(e.walk.egoY, 130);
  EXPECT_EQ(e.walk.currentPoly, 3);
  EXPECT_EQ(e.actor(kEgo).x, 250);
  EXPECT_EQ(e.slot(4).walkWait, 0) << "the waiting script goes on at the arrival";
}

// A gate leg ending without a current Poly puts the walking position on (0, 0);
// when the Poly entered there is the target, the final leg starts from its gate
// to itself. Where that gate is (0, 0) too, the Ego stands on it, and the guard
// of a gate met twice ends the walk.
TEST(WalkStep, AGateLegFromRowZeroIntoTheTargetGoesOnUnlessTheTargetsOwnGateIsTheOrigin) {
  struct Case {
    const char* name;
    PolyCorner ownGate;
    std::int16_t endX, endY;
    const char* warning;
  };
  const Case cases[] = {
      {.name = "own gate away from the floor",
       .ownGate = {-50, -50},
       .endX = 150,
       .endY = 130,
       .warning = ""},
      {.name = "own gate at (0, 0)",
       .ownGate = {0, 0},
       .endX = 0,
       .endY = 0,
       .warning = "the gate from Poly 2 into Poly 2 at (0, 0) is met twice on the way to Poly 2"},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildThreePolyFloor(e);
    // This must follow BuildThreePolyFloor, which sets the same entry to (-50, -50).
    SetRoute(e, 2, 2, 2.0f, c.ownGate);
    PlaceEgo(e, 50, 120, 1);
    WalkEgoTo(e, 150, 130);  // to the gate (100, 120) in 50 steps, its end in pass 51
    for (int pass = 1; pass <= 20; ++pass) WalkStep(e);
    e.walk.currentPoly = 0;
    testing::StderrCapture capture;
    // The return value is not needed: walking is checked below, and the pass limit of WalkToEnd
    // keeps a walk that does not end from hanging the test.
    testing::WalkToEnd(e);
    const std::string warnings = capture.Take();
    EXPECT_EQ(e.walk.egoX, c.endX) << c.name;
    EXPECT_EQ(e.walk.egoY, c.endY) << c.name;
    EXPECT_EQ(e.walk.currentPoly, 2) << c.name;
    EXPECT_EQ(e.state.walking, 0) << c.name << ": the walk has ended";
    // An empty text is found in any string, so the case without a warning needs an exact
    // comparison instead of a search.
    if (*c.warning == 0) {
      EXPECT_EQ(warnings, "") << c.name;
    } else {
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.name << ": " << warnings;
    }
  }
}

// Turning round between right and left shows direction 2 in between. Its first frame, 2 * 4 + 1 =
// 9, is used whatever the walk phase is, and the phase itself is kept for the next stride.
TEST(WalkStep, ReversingShowsTheTurningFrameForOneStride) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildOpenFloor(e);
  PlaceEgo(e, 100, 100, 1);
  WalkEgoTo(e, 200, 100);
  for (int pass = 1; pass <= 20; ++pass) WalkStep(e);  // a stride in pass 13: phase 2
  ASSERT_EQ(e.actor(kEgo).frame, 2);

  // The new walk begins at the walking position, not at the figure, and does not reset walkTick:
  // 20 passes with a stride in pass 13 leave it at 7.
  WalkEgoTo(e, 50, 100);
  // A reference, so the checks after later steps see the figure as it is then.
  const Actor& ego = e.actor(kEgo);
  EXPECT_EQ(ego.frameSet, 1);
  EXPECT_EQ(ego.frame, 9) << "turning frame of direction 2 at once";
  EXPECT_EQ(ego.direction, 1);
  EXPECT_EQ(ego.headDirection, 1);
  EXPECT_EQ(ego.turnDirection, -1);
  for (int pass = 1; pass <= 5; ++pass) WalkStep(e);
  EXPECT_EQ(ego.frame, 9) << "until the next stride";
  WalkStep(e);  // walkTick was 7 when the new walk began: stride in its pass 6
  EXPECT_EQ(ego.frame, 7) << "left-walking frame, phase 3";
  // A full count of 13 this time, which brings phase 4: left frames are 4 plus the phase.
  for (int pass = 1; pass <= 13; ++pass) WalkStep(e);
  EXPECT_EQ(ego.frame, 8);
}

// A slope from -1 to 1 faces sideways by the sign of vx, a steeper one up to 9000 faces up or down
// by the sign of vy. The frame is direction * 4 + walkPhase, so direction 2 in phase 3 gives 11. A
// turning frame is the first of its direction, turn * 4 + 1. Reversals between 2 and 3 pass
// through 0 or 1, frames 1 and 5.
TEST(FaceBySlope, DirectionAndTurningFrameBySlope) {
  struct Case {
    const char* name;
    float slope, vx, vy;
    // A turn of -1 means that no turning frame is pending. Otherwise it is the direction whose
    // first frame shows next: 2 gives frame 9.
    int direction, turn;      // before
    int newDirection, frame;  // after (walkPhase 3)
  } cases[] = {
      {.name = "slope exactly 1 faces right",
       .slope = 1,
       .vx = 1,
       .vy = 1,
       .direction = 2,
       .turn = -1,
       .newDirection = 0,
       .frame = 3},
      {.name = "slope 1.01 faces the viewer",
       .slope = 1.01f,
       .vx = 1,
       .vy = 1.01f,
       .direction = 0,
       .turn = -1,
       .newDirection = 2,
       .frame = 11},
      {.name = "slope exactly -1 to the left, reversing from right",
       .slope = -1,
       .vx = -1,
       .vy = 1,
       .direction = 0,
       .turn = -1,
       .newDirection = 1,
       .frame = 9},
      {.name = "slope -1.01 up-right: away, reversing from towards",
       .slope = -1.01f,
       .vx = 1,
       .vy = -1.01f,
       .direction = 2,
       .turn = -1,
       .newDirection = 3,
       .frame = 1},
      {.name = "steep up-left: away, reversing from towards",
       .slope = 5,
       .vx = -0.2f,
       .vy = -1,
       .direction = 2,
       .turn = -1,
       .newDirection = 3,
       .frame = 5},
      {.name = "straight down, reversing from away",
       .slope = 9000,
       .vx = 0,
       .vy = 1,
       .direction = 3,
       .turn = -1,
       .newDirection = 2,
       .frame = 1},
      {.name = "straight up, reversing from towards",
       .slope = -9000,
       .vx = 0,
       .vy = -1,
       .direction = 2,
       .turn = -1,
       .newDirection = 3,
       .frame = 5},
      {.name = "left to right shows direction 2",
       .slope = 0,
       .vx = 1,
       .vy = 0,
       .direction = 1,
       .turn = -1,
       .newDirection = 0,
       .frame = 9},
      {.name = "a sign test of 0 keeps the facing",
       .slope = 0,
       .vx = 0,
       .vy = 0,
       .direction = 3,
       .turn = -1,
       .newDirection = 3,
       .frame = 15},
      {.name = "a slope beyond 9000 keeps the facing",
       .slope = 9500,
       .vx = 1,
       .vy = 1,
       .direction = 1,
       .turn = -1,
       .newDirection = 1,
       .frame = 7},
      {.name = "on in the same direction",
       .slope = 0.5f,
       .vx = 1,
       .vy = 0.5f,
       .direction = 0,
       .turn = -1,
       .newDirection = 0,
       .frame = 3},
      {.name = "a pending turning frame shows once",
       .slope = 0.5f,
       .vx = 1,
       .vy = 0.5f,
       .direction = 0,
       .turn = 2,
       .newDirection = 0,
       .frame = 9},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    BuildThreePolyFloor(e);
    // The floor gives each Poly its own number as zIndex. The 9 tells a zIndex read from the Poly
    // apart from the Poly number 2.
    e.walkAreas.polys[2].zIndex = 9;
    e.walk.currentPoly = 2;
    e.walk.walkPhase = 3;
    // Slope and steps are set separately, so pairs that StartLeg would not produce can be tried,
    // such as -9000 for straight up. They show that the sign of the step, not that of the slope,
    // decides between up and down.
    e.walk.walkSlope = c.slope;
    e.walk.legStepX = c.vx;
    e.walk.legStepY = c.vy;
    Actor& ego = e.actor(kEgo);
    ego.direction = static_cast<std::int16_t>(c.direction);
    ego.turnDirection = static_cast<std::int16_t>(c.turn);
    // The figure starts in the standing set, so the 1 expected below proves that FaceBySlope
    // switches to the walking frames.
    ego.frameSet = 2;

    FaceBySlope(e);
    EXPECT_EQ(ego.direction, c.newDirection) << c.name;
    EXPECT_EQ(ego.headDirection, c.newDirection) << c.name;
    EXPECT_EQ(ego.frame, c.frame) << c.name;
    EXPECT_EQ(ego.turnDirection, -1) << c.name << ": a turning frame shows for one step only";
    EXPECT_EQ(ego.frameSet, 1) << c.name;
    EXPECT_EQ(ego.zIndex, 9) << c.name << ": the zIndex of the current Poly";
  }
}

}  // namespace
}  // namespace pointclick
