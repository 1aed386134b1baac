// Route tables that loop, walks that can not start, a missing current Poly,
// and "Walk To Object" naming no room object: the walk ends where the Ego
// stands, as an arrival, so that a waiting script goes on, and a warning
// says what was wrong.
#include <algorithm>
#include <functional>
#include <string>

#include "authoring/writers/game_writers.h"
#include "tests/walking/walk_test_room.h"
#include "walking/route_finding.h"
#include "walking/walking_motion.h"

namespace pointclick {
namespace {

using testing::BuildThreePolyFloor;
using testing::NewWorld;
using testing::PlaceEgo;
using testing::SetRoute;
using testing::StderrCapture;

// One row of the guard tables: the change setUp makes, the target of the walk and the state it
// must end in. setUp runs after the Ego is placed, so a case may place it again elsewhere.
struct GuardCase {
  const char* name;
  std::function<void(Engine&)> setUp;  // on the three-Poly floor, Ego at (50, 120)
  int toX, toY;
  int passes;  // WalkStep calls until the walk ends (0: it ends inside WalkEgoTo)
  int endX, endY, endPoly;
  std::vector<std::string> warning;  // parts the warning must hold
};

// Runs one case from planning to arrival. A leg takes its longer axis distance plus one pass,
// because the first WalkStep of a leg still stands on its start: (50, 120) to (100, 120) takes 50
// + 1 = 51.
void RunGuardCase(const GuardCase& c) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  PlaceEgo(e, 50, 120, 1);
  c.setUp(e);
  // Facing 0 gives the standing frame 1 (direction + 1) checked below, also for a walk that ends
  // before a leg could set a facing.
  e.actor(kEgo).direction = 0;
  e.actor(kEgo).x = 7;  // the figure is somewhere else until the walk ends
  // Slot 3 stands for a script waiting for the arrival. A walk that is given up must clear this
  // mark too, or the script would wait forever.
  e.slot(3).walkWait = -1;

  StderrCapture capture;
  WalkEgoTo(e, static_cast<float>(c.toX), static_cast<float>(c.toY));
  // walking is -1 while a walk runs. If WalkEgoTo has already ended it, there is nothing to step
  // and the count is 0.
  const int passes = e.state.walking == -1 ? testing::WalkToEnd(e, 3000) : 0;
  const std::string warnings = capture.Take();

  EXPECT_EQ(passes, c.passes) << c.name;
  EXPECT_EQ(e.state.walking, 0) << c.name;
  EXPECT_EQ(e.walk.egoX, c.endX) << c.name;
  EXPECT_EQ(e.walk.egoY, c.endY) << c.name;
  EXPECT_EQ(e.walk.currentPoly, c.endPoly) << c.name;
  const Actor& ego = e.actor(kEgo);
  // The 7 set before the walk shows that ending it copies the walking position to the figure, even
  // when no step was taken.
  EXPECT_EQ(ego.x, c.endX) << c.name << ": the figure stands where the walk ended";
  EXPECT_EQ(ego.y, c.endY) << c.name;
  EXPECT_EQ(ego.frameSet, 2) << c.name << ": standing";
  EXPECT_EQ(ego.frame, 1) << c.name << ": standing, facing right";
  EXPECT_EQ(e.slot(3).walkWait, 0) << c.name << ": the waiting script goes on";
  for (const std::string& part : c.warning) {
    EXPECT_NE(warnings.find(part), std::string::npos) << c.name << ": warning lacks \"" << part << "\"\n"
                                                      << warnings;
  }
  // An empty list asks for silence; it does not skip the check.
  if (c.warning.empty()) {
    EXPECT_EQ(warnings, "") << c.name;
  }
}

// Two kinds of loop are stopped here: gates at the Ego's own position, which cost no step and
// would keep planning busy without end, and legs that do move but outnumber the Polys of the room.
TEST(RouteGuards, LoopingTablesEndTheWalkWhereTheEgoStands) {
  const GuardCase cases[] = {
      {.name = "gates of two Polys lead back and forth through one point",
       .setUp =
           [](Engine& e) {
             // The Ego already stands on the gate into Poly 2, and from there the route to Poly 3
             // leads back into Poly 1 through a gate at the same point. No movement lies between
             // the two, hence 0 passes.
             PlaceEgo(e, 100, 120, 1);
             SetRoute(e, 1, 3, 2, {100, 120});
             // The gate (0, 0) plays no part: the way from Poly 2 into Poly 1 uses the gate of
             // entry (2, 1), set on the next line.
             SetRoute(e, 2, 3, 1, {0, 0});
             SetRoute(e, 2, 1, 1, {100, 120});
           },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 100,
       .endY = 120,
       .endPoly = 1,
       .warning = {"warning: Level 7: ", "gate from Poly 1 into Poly 2 at (100, 120)", "Poly 3",
                   "where the Ego stands"}},
      {.name = "the Ego stands on the gate of its own Poly on a final leg",
       .setUp =
           [](Engine& e) {
             PlaceEgo(e, 30, 120, 1);
             // The target lies in the Ego's own Poly, so just the final leg is left, yet entry (1,
             // 1) has a gate right under the Ego that leads into the same Poly. Passing it changes
             // nothing, so it could be passed again and again.
             SetRoute(e, 1, 1, 1, {30, 120});
           },
       .toX = 60,
       .toY = 130,
       .passes = 0,
       .endX = 30,
       .endY = 120,
       .endPoly = 1,
       .warning = {"Level 7: ", "gate from Poly 1 into Poly 1 at (30, 120)"}},
      {.name = "a route with more legs than the room has Polys",
       .setUp =
           [](Engine& e) {
             SetRoute(e, 1, 3, 2, {100, 120});
             SetRoute(e, 2, 3, 1, {0, 0});
             // This gate lies ten rows below the one into Poly 2, so each leg moves and the check
             // for a gate underfoot does not catch the loop; the number of legs has to.
             SetRoute(e, 2, 1, 1, {100, 130});
           },
       // 1 -> (100, 120) -> 2 -> (100, 130) -> 1 -> (100, 120) -> 2: a fourth leg is refused.
       .toX = 250,
       .toY = 130,
       .passes = 51 + 11 + 11,
       .endX = 100,
       .endY = 120,
       .endPoly = 2,
       .warning = {"Level 7: ", "route to Poly 3", "3 Polys", "now in Poly 2"}},
  };
  for (const GuardCase& c : cases) RunGuardCase(c);
}

// A route that can not be followed ends the walk at the Ego's position. The current Poly is left
// as it is, even when it is 0 or 99, and is not replaced by some valid number.
TEST(RouteGuards, WalksThatCanNotStartEndAtOnce) {
  const GuardCase cases[] = {
      {.name = "a room with no Polys",
       .setUp = [](Engine& e) { e.walkAreas.polyCount = 0; },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 120,
       .endPoly = 1,
       .warning = {"Level 7: ", "no Polys"}},
      {.name = "NextPoly names a Poly above the count",
       .setUp =
           [](Engine& e) {
             // 7 would fit the table of 20 Polys but not this room: the limit is the room's own
             // count, 3.
             SetRoute(e, 1, 3, 7, {100, 120});
           },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 120,
       .endPoly = 1,
       .warning = {"Level 7: ", "NextPoly(1, 3) names Poly 7", "Polys 1..3"}},
      {.name = "NextPoly names Poly 0",
       .setUp =
           [](Engine& e) {
             SetRoute(e, 1, 3, 0, {100, 120});
           },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 120,
       .endPoly = 1,
       .warning = {"NextPoly(1, 3) names Poly 0"}},
      {.name = "NextPoly 3.5 rounds to 4, above the count",
       .setUp =
           [](Engine& e) {
             // The entry is a float and is rounded before the range check. 3.5 goes to 4, above
             // the count; cutting off the fraction would give a valid 3.
             SetRoute(e, 1, 3, 3.5f, {100, 120});
           },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 120,
       .endPoly = 1,
       .warning = {"NextPoly(1, 3) names Poly 4"}},
      {.name = "NextPoly out of range at the second Poly of the route",
       .setUp =
           [](Engine& e) {
             // Entry (2, 3) does not matter until the Ego has crossed into Poly 2, so the first
             // leg runs in full and the walk ends on the gate.
             SetRoute(e, 2, 3, -1, {200, 125});
           },
       .toX = 250,
       .toY = 130,
       .passes = 51,
       .endX = 100,
       .endY = 120,
       .endPoly = 2,
       .warning = {"NextPoly(2, 3) names Poly -1"}},
      {.name = "current Poly 0 and the Ego in no Poly",
       .setUp = [](Engine& e) { PlaceEgo(e, 50, 50, 0); },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 50,
       .endPoly = 0,
       .warning = {"Level 7: ", "from Poly 0", "stands in none"}},
      {.name = "a current Poly beyond the table",
       .setUp = [](Engine& e) { PlaceEgo(e, 50, 50, 99); },
       .toX = 250,
       .toY = 130,
       .passes = 0,
       .endX = 50,
       .endY = 50,
       .endPoly = 99,
       .warning = {"from Poly 99"}},
  };
  for (const GuardCase& c : cases) RunGuardCase(c);
}

// An unusable current Poly does not stop the walk while the Ego stands in a Poly of the room: that
// one is used and the route runs to its end, with a warning. In the second case, (150, 120) to the
// gate (200, 125) and on to (250, 130) are two legs of 50 steps, each plus one pass.
TEST(RouteGuards, CurrentPolyZeroTakesThePolyUnderTheEgo) {
  const GuardCase cases[] = {
      {.name = "current Poly 0, the Ego in Poly 1",
       .setUp = [](Engine& e) { e.walk.currentPoly = 0; },
       .toX = 250,
       .toY = 130,
       .passes = 51 + 101 + 51,
       .endX = 250,
       .endY = 130,
       .endPoly = 3,
       .warning = {"Level 7: ", "from Poly 0", "stands in Poly 1, which is taken instead"}},
      {.name = "current Poly above the count, the Ego in Poly 2",
       .setUp = [](Engine& e) { PlaceEgo(e, 150, 120, 5); },
       .toX = 250,
       .toY = 130,
       .passes = 51 + 51,
       .endX = 250,
       .endY = 130,
       .endPoly = 3,
       .warning = {"from Poly 5"}},
  };
  for (const GuardCase& c : cases) RunGuardCase(c);
}

// The current Poly can change in the middle of a leg, so checking it at planning is not enough.
// After 20 of the 51 passes the Ego is at x 69. The walk goes on to x 99 at pass 50, and pass 51,
// which would enter Poly 2 at x 100, meets Poly 99 and ends the walk.
TEST(RouteGuards, ACurrentPolySetBeyondTheTableDuringAGateLegEndsTheWalkThere) {
  auto world = NewWorld();
  Engine& e = world->e;
  BuildThreePolyFloor(e);
  PlaceEgo(e, 50, 120, 1);
  WalkEgoTo(e, 250, 130);
  for (int pass = 0; pass < 20; ++pass) WalkStep(e);
  e.walk.currentPoly = 99;  // "Set Current Poly" 99 while the Ego walks to the gate
  StderrCapture capture;
  EXPECT_EQ(testing::WalkToEnd(e), 51 - 20);
  const std::string warnings = capture.Take();
  EXPECT_NE(warnings.find("Level 7: "), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("from Poly 99 into Poly 2"), std::string::npos) << warnings;
  EXPECT_EQ(e.walk.egoX, 99) << "the walk ends at the last walking position";
  EXPECT_EQ(e.actor(kEgo).x, 99);
}

// A walk that starts leaves the running slot waiting for the arrival. When no object matches, the
// wait has to be cleared on the spot, since no arrival will come to clear it.
TEST(WalkToObject, WalksToTheObjectsWalkToPointOrStartsNoWalk) {
  // Room objects are found by their number; records above the count are left
  // over from an earlier Level.
  auto setUpRoom = [](Engine& e) {
    BuildThreePolyFloor(e);
    PlaceEgo(e, 50, 120, 1);
    // Records count from 1 and the lookup goes by number, not by index: object 12 is record 2.
    // Record 3 lies above the count, so 77 must not be found although its data is there.
    e.room.objectCount = 2;
    e.room.objects[1] = RoomObject{.number = 11, .walkToX = 250, .walkToY = 130};
    e.room.objects[2] = RoomObject{.number = 12, .walkToX = 60, .walkToY = 110};
    e.room.objects[3] = RoomObject{.number = 77, .walkToX = 150, .walkToY = 130};
  };
  // The running command, as the interpreter leaves it: "Walk To Object" and
  // its two items read from the Level's script file.
  authoring::ScriptFile script;
  // Item 4 is the object number, replaced for each case below.
  script.scripts.push_back({authoring::Item::Text("Wait"), authoring::Item::Number(1),
                            authoring::Item::Text("Walk To Object"), authoring::Item::Number(1),
                            authoring::Item::Number(0)});
  struct Case {
    const char* name;
    int object;
    bool walks;
    int destX, destY;
  } cases[] = {
      {.name = "object 12", .object = 12, .walks = true, .destX = 60, .destY = 110},
      {.name = "object 11", .object = 11, .walks = true, .destX = 250, .destY = 130},
      {.name = "a record above the object count", .object = 77, .walks = false, .destX = 0, .destY = 0},
      {.name = "no such object", .object = 5, .walks = false, .destX = 0, .destY = 0},
  };
  for (const Case& c : cases) {
    auto world = NewWorld();
    Engine& e = world->e;
    setUpRoom(e);
    script.scripts[0][4] = authoring::Item::Number(c.object);
    const std::string text = authoring::WriteScriptFile(script);
    e.scriptChannel.OpenBytes("Scripts/7.scr", std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::size_t command = text.find("Walk To Object");
    ASSERT_NE(command, std::string::npos);
    e.scriptChannel.Seek(static_cast<std::int32_t>(command) + 1);
    // Reading the name and both numbers leaves the channel just behind the command; the warning
    // must still give the line the command is on.
    e.scriptChannel.ReadText();
    e.scriptChannel.ReadFloat();
    e.scriptChannel.ReadFloat();
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + command, '\r'));
    // WalkToObject gets no slot number. It acts for the running slot, whose wait is cleared and
    // whose number the warning gives.
    e.runningSlot = 2;
    e.slot(2).script = 1;
    e.slot(2).walkWait = -1;  // set by the command before the walk starts

    StderrCapture capture;
    EXPECT_EQ(WalkToObject(e, c.object), c.walks) << c.name;
    const std::string warnings = capture.Take();
    if (c.walks) {
      EXPECT_EQ(e.state.walking, -1) << c.name;
      EXPECT_EQ(e.walk.destX, c.destX) << c.name;
      EXPECT_EQ(e.walk.destY, c.destY) << c.name;
      EXPECT_EQ(e.slot(2).walkWait, -1) << c.name << ": waits for the arrival";
      EXPECT_EQ(warnings, "") << c.name;
    } else {
      EXPECT_EQ(e.state.walking, 0) << c.name << ": no walk starts";
      EXPECT_EQ(e.walk.egoX, 50) << c.name;
      EXPECT_EQ(e.slot(2).walkWait, 0) << c.name << ": the slot does not wait";
      const std::string position = "warning: Scripts/7.scr:" + std::to_string(line) + ":";
      // With start 0, rfind can match at index 0 alone, so this asks that the output begins with
      // the position.
      EXPECT_EQ(warnings.rfind(position, 0), 0u) << c.name << ": names the script position\n" << warnings;
      EXPECT_NE(warnings.find("object " + std::to_string(c.object)), std::string::npos) << c.name;
      EXPECT_NE(warnings.find("slot 2"), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace pointclick
