// Every script command: the items it reads (a skipped command reads the
// same ones) and what it does, as one table of cases.
#include <gtest/gtest.h>

#include <functional>

#include "script/actor_drawing.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/script_fixture.h"

namespace pointclick::testing {
namespace {

// One row of the table, run by two tests. The skip test uses the command's items without the tail,
// while the effect test appends the tail so that a block such as Say finds its end. An empty setup
// is passed over, and an empty check makes the effect test skip itself. The checks look at slot 1,
// where the script under test runs.
struct CommandCase {
  const char* name;
  Script command;                      // keyword and items: what a skip consumes
  std::function<void(Engine&)> setup;  // before the script starts (may be empty)
  std::function<void(Engine&)> check;  // after the command ran
  Script tail = {};                    // items that end a block (Say)
  int actor = 2;                       // the slot's actor
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CommandCase. Failures then print the case's name instead of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The common starting state, set before a case's own setup so that the setup can override parts of
// it. Actor 1 is the Ego, and its position is held twice, in the actor and in e.walk, so both must
// start at (50, 120). Actors 2 and 3 share one spot on purpose: the case "Actor Face Actor on one
// spot" needs a difference of zero.
void SetUpRoom(Engine& e) {
  e.actorTable.actorCount = 3;
  e.actor(1).x = 50;
  e.actor(1).y = 120;
  e.actor(2).x = 100;
  e.actor(2).y = 120;
  e.actor(3).x = 100;
  e.actor(3).y = 120;
  // The floor spans x 0 to 319 and y 100 to 143. The walk targets of the cases, (200, 120) and
  // (210, 125), lie inside it.
  Poly floor;
  floor.corners = {PolyCorner{0, 100}, PolyCorner{319, 100}, PolyCorner{319, 143}, PolyCorner{0, 143}};
  e.walkAreas.polyCount = 1;
  e.walkAreas.polys[1] = floor;
  e.walkAreas.nextPoly[1][1] = 1;
  e.walk.currentPoly = 1;
  e.walk.egoX = 50;
  e.walk.egoY = 120;
  // An odd limit shows the order of steps in Set TopX: 250 ends at 201, so the clamped value is
  // not rounded again. Below the limit an odd value moves up to the next even one, 101 to 102 and
  // -3 to -2, while 100 stays. The result -2 also shows that nothing clamps at zero.
  e.state.maxTopX = 201;
  // 2.5 is exact in a float, so the cases can compare with EXPECT_EQ. INC and DEC give 3.5 and
  // 1.5, and BinVar Status reports 2. Compared with 2.5 itself, Equals and LE hold and Less fails,
  // which pins down the boundary. The skip tests need this value to differ from -7, so a setup
  // must leave BinVar 4 alone.
  WriteBinVar(e, 4, 2.5f);
}

Script S(std::initializer_list<Item> items) { return Script(items); }

// Flags in these checks are -1 for set and 0 for clear. For the IF commands, skipNext 0 means the
// condition held and -1 means the following command will be skipped. A new row gets both tests
// without further code.
const CommandCase kCases[] =
    {
        {.name = "Update Palette",
         .command = S({K("Update Palette")}),
         .setup =
             [](Engine& e) {
               // The colour goes into the engine's palette alone. The check reads the platform's
               // palette, so it passes when the command has copied the entry across.
               e.palette[5] = {10, 20, 30};
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.platform.ReadPaletteEntry(5), (PaletteEntry{10, 20, 30}));
             }},
        {.name = "End Dialogue",
         .command = S({K("End Dialogue")}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).script, 1); }},
        {.name = "Wait",
         .command = S({K("Wait"), N(2.5)}),
         .setup = {},
         .check =
             [](Engine& e) {
               // Wait does not block inside the command: it marks the slot as waiting and stores
               // the time in delay, and the pass returns.
               EXPECT_EQ(e.slot(1).waiting, -1);
               EXPECT_EQ(e.slot(1).delay, 2.5);
             }},
        {.name = "Ego Animating",
         .command = S({K("Ego Animating"), N(-1)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.state.egoAnimating, -1); }},
        {.name = "Fade In",
         .command = S({K("Fade In")}),
         .setup =
             [](Engine& e) {
               e.palette[7] = {63, 0, 0};
             },
         .check =
             [](Engine& e) {
               // The check runs after a single pass, so the fade has to be complete within the
               // command, with the entry at its full value of 63.
               EXPECT_EQ(e.platform.ReadPaletteEntry(7).r, 63);
               EXPECT_EQ(e.state.paletteFadedOut, 0.0f);
             }},
        {.name = "Fade Out",
         .command = S({K("Fade Out")}),
         .setup =
             [](Engine& e) {
               e.palette[7] = {63, 0, 0};
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.platform.ReadPaletteEntry(7).r, 0);
               EXPECT_EQ(e.state.paletteFadedOut, -1.0f);
             }},
        {.name = "Actor Walk To",
         .command = S({K("Actor Walk To"), N(2), N(200), N(120)}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.slot(1).walkWait, -1);
               // The items name actor 2, yet the flag and the destination that change are those of
               // the one shared walk state.
               EXPECT_EQ(e.state.walking, -1) << "the walk is the Ego's";
               EXPECT_EQ(e.walk.destX, 200);
             }},
        {.name = "Walk To Object",
         .command = S({K("Walk To Object"), N(2), N(17)}),
         .setup =
             [](Engine& e) {
               e.room.objectCount = 1;
               // The object sits at index 1 but carries number 17, so the command must search by
               // number. Using the item as an index would miss it.
               e.room.objects[1].number = 17;
               e.room.objects[1].walkToX = 210;
               e.room.objects[1].walkToY = 125;
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.slot(1).walkWait, -1);
               EXPECT_EQ(e.walk.destX, 210);
               EXPECT_EQ(e.walk.destY, 125);
             }},
        {.name = "Set ZIndex",
         .command = S({K("Set ZIndex"), N(3), N(12)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.actor(3).zIndex, 12); }},
        {.name = "Set Direction",
         .command = S({K("Set Direction"), N(3), N(1)}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(3).direction, 1);
               EXPECT_EQ(e.actor(3).headDirection, 1);
               // Facing uses frame set 2 with frame = direction + 1, here 1 + 1 = 2. The same rule
               // gives frame 1 for direction 0 and frame 4 for direction 3 in later cases.
               EXPECT_EQ(e.actor(3).frameSet, 2);
               EXPECT_EQ(e.actor(3).frame, 2);
             }},
        {.name = "Set Head Direction",
         .command = S({K("Set Head Direction"), N(3), N(2)}),
         .setup = [](Engine& e) { e.actor(3).direction = 1; },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(3).headDirection, 2);
               // The body was set to direction 1 beforehand, so this shows that turning the head
               // leaves the body where it was.
               EXPECT_EQ(e.actor(3).direction, 1);
             }},
        {.name = "INC BV",
         .command = S({K("INC BV"), N(4)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(ReadBinVar(e, 4), 3.5f); }},
        {.name = "DEC BV",
         .command = S({K("DEC BV"), N(4)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(ReadBinVar(e, 4), 1.5f); }},
        {.name = "IF BV Equals holds",
         .command = S({K("IF BV Equals"), N(4), N(2.5)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, 0); }},
        {.name = "IF BV Less fails",
         .command = S({K("IF BV Less"), N(4), N(2.5)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, -1); }},
        {.name = "IF BV Greater 5, 2 with 2 fails",
         .command = S({K("IF BV Greater"), N(5), N(2)}),
         .setup = [](Engine& e) { WriteBinVar(e, 5, 2); },
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, -1); }},
        {.name = "IF BV Greater 5, 2 with 3 holds",
         .command = S({K("IF BV Greater"), N(5), N(2)}),
         .setup = [](Engine& e) { WriteBinVar(e, 5, 3); },
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, 0); }},
        {.name = "IF BV LE holds",
         .command = S({K("IF BV LE"), N(4), N(2.5)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, 0); }},
        {.name = "IF BV GE fails",
         .command = S({K("IF BV GE"), N(4), N(3)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).skipNext, -1); }},
        {.name = "Close Files",
         .command = S({K("Close Files")}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_FALSE(e.scriptChannel.IsOpen()); }},
        {.name = "Set Current Poly",
         .command = S({K("Set Current Poly"), N(2), N(3)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.walk.currentPoly, 3); }},
        {.name = "Add To Inventory",
         .command = S({K("Add To Inventory"), N(4001)}),
         .setup =
             [](Engine& e) {
               e.inventory.itemKinds = 2;
               e.inventory.itemNames[1] = "key";
               e.inventory.itemNames[2] = "rope";
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.state.inventoryCount, 1);
               // The first item added takes position 1, since positions count from 1, and the
               // number is stored there as a float.
               EXPECT_EQ(e.inventory.positions[1], 4001.0f);
             }},
        {.name = "Change BinVar",
         .command = S({K("Change BinVar"), N(4), N(8)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(ReadBinVar(e, 4), 8.0f); }},
        {.name = "Choose Actor",
         .command = S({K("Choose Actor"), N(3)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).actor, 3); }},
        {.name = "Place Actor",
         .command = S({K("Place Actor"), N(140), N(110)}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(2).x, 140);
               EXPECT_EQ(e.actor(2).y, 110);
               EXPECT_EQ(e.walk.egoX, 50) << "only the Ego's placing moves the walking position";
               // Placing an actor presents one frame at once, without waiting for a later redraw.
               EXPECT_EQ(e.framesPresented, 1u);
             }},
        {.name = "Place Actor of the Ego",
         .command = S({K("Place Actor"), N(140), N(110)}),
         .setup = {},
         .check =
             [](Engine& e) {
               // The command has no actor item and acts on the slot's actor. This case therefore
               // differs from the one before it just by running the script for actor 1.
               EXPECT_EQ(e.actor(1).x, 140);
               EXPECT_EQ(e.walk.egoX, 140);
               EXPECT_EQ(e.walk.egoY, 110);
             },
         .tail = {},
         .actor = 1},
        {.name = "Set TopX 101",
         .command = S({K("Set TopX"), N(101)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.state.TopX, 102.0f); }},
        {.name = "Set TopX 100",
         .command = S({K("Set TopX"), N(100)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.state.TopX, 100.0f); }},
        {.name = "Set TopX above maxTopX",
         .command = S({K("Set TopX"), N(250)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.state.TopX, 201.0f); }},
        {.name = "Set TopX -3",
         .command = S({K("Set TopX"), N(-3)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.state.TopX, -2.0f); }},
        {.name = "Load Costume",
         .command = S({K("Load Costume"), N(2), N(5), N(6)}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(2).costume, 2);
               EXPECT_EQ(e.actor(2).frameSet, 5);
               EXPECT_EQ(e.actor(2).frame, 6);
             }},
        {.name = "Set Frames",
         .command = S({K("Set Frames"), N(2), N(7), N(4), N(1)}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(2).costume, 2);
               EXPECT_EQ(e.actor(2).frameSet, 7);
               // The third item becomes both the actor's current frame and the slot's first frame,
               // so the actor shows the start of the range before any animation runs.
               EXPECT_EQ(e.actor(2).frame, 4);
               EXPECT_EQ(e.slot(1).firstFrame, 4);
               EXPECT_EQ(e.slot(1).lastFrame, 1);
             }},
        {.name = "Do Animation falling",
         .command = S({K("Do Animation"), N(1)}),
         .setup =
             [](Engine& e) {
               e.slot(1).firstFrame = 4;
               e.slot(1).lastFrame = 1;
             },
         .check =
             [](Engine& e) {
               // The step follows from the range: 4 down to 1 gives -1. The item of the command
               // goes to animMode and does not affect the direction.
               EXPECT_EQ(e.slot(1).frameStep, -1);
               EXPECT_EQ(e.slot(1).animMode, 1);
               EXPECT_EQ(e.slot(1).animating, -1);
               EXPECT_EQ(e.actor(2).frame, 4);
               EXPECT_EQ(e.state.egoAnimating, 0);
             }},
        {.name = "Do Animation of the Ego, first = last",
         .command = S({K("Do Animation"), N(2)}),
         .setup =
             [](Engine& e) {
               e.slot(1).firstFrame = 3;
               e.slot(1).lastFrame = 3;
             },
         .check =
             [](Engine& e) {
               // A range of one frame counts as rising, so the step is 1 and not 0 or -1.
               EXPECT_EQ(e.slot(1).frameStep, 1);
               EXPECT_EQ(e.state.egoAnimating, -1);
             },
         .tail = {},
         .actor = 1},
        {.name = "Stop Animation",
         .command = S({K("Stop Animation")}),
         .setup =
             [](Engine& e) {
               // Direction 3 and frame 9 disagree on purpose. Stopping must bring back the
               // standing frame 3 + 1 = 4 of frame set 2.
               e.actor(2).direction = 3;
               e.actor(2).frame = 9;
               e.state.egoAnimating = -1;
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.slot(1).animating, 0);
               EXPECT_EQ(e.actor(2).frameSet, 2);
               EXPECT_EQ(e.actor(2).frame, 4);
               EXPECT_EQ(e.state.egoAnimating, -1) << "only the Ego's animation releases the lock";
             }},
        {.name = "Stop Animation on a prop",
         .command = S({K("Stop Animation")}),
         .setup =
             [](Engine& e) {
               // With kind -1 an actor has no standing pose to return to, so its frame set and
               // frame must survive the stop.
               e.actor(2).kind = -1;
               e.actor(2).frameSet = 7;
               e.actor(2).frame = 9;
             },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(2).frameSet, 7);
               EXPECT_EQ(e.actor(2).frame, 9);
             }},
        {.name = "Set Delay",
         .command = S({K("Set Delay"), N(0.25)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).delay, 0.25); }},
        {.name = "BinVar Status",
         .command = S({K("BinVar Status"), N(4)}),
         .setup = {},
         .check = [](Engine& e) { EXPECT_EQ(e.slot(1).status, 2); }},
        {.name = "Load Script",
         .command = S({K("Load Script"), N(3), N(2)}),
         .setup = {},
         .check =
             [](Engine& e) {
               // Slot 1 is taken by the running script, so the new one goes to slot 2. The link is
               // kept on both sides, slot to actor and actor to slot. Script 2 is the long Wait
               // that Start supplies.
               EXPECT_EQ(e.slot(2).script, 2);
               EXPECT_EQ(e.slot(2).actor, 3);
               EXPECT_EQ(e.actor(3).scriptSlot, 2);
             }},
        {.name = "Ego Face Actor",
         .command = S({K("Ego Face Actor"), N(2)}),
         .setup = [](Engine& e) { e.actor(1).direction = 1; },
         .check =
             [](Engine& e) {
               // Both stand at y 120, so the slope is 0 and the facing is horizontal. Actor 2 is
               // to the right, which is direction 0. The setup starts from 1 so that the change
               // can be seen.
               EXPECT_EQ(e.actor(1).direction, 0);
               EXPECT_EQ(e.actor(1).frame, 1);
               EXPECT_EQ(e.walk.walkSlope, 0.0f);
             }},
        {.name = "Ego Face Camera",
         .command = S({K("Ego Face Camera")}),
         .setup = {},
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.actor(1).frameSet, 2);
               EXPECT_EQ(e.actor(1).frame, 3);
               // Direction 2 is the facing towards the viewer, the same one FaceActor picks for a
               // target further down the screen.
               EXPECT_EQ(e.actor(1).direction, 2);
               EXPECT_EQ(e.actor(1).headDirection, 2);
             }},
        {.name = "Actor Face Ego",
         .command = S({K("Actor Face Ego"), N(2)}),
         .setup =
             [](Engine& e) {
               e.actor(1).y = 150;  // slope (120 - 150) / (100 - 50) = -0.6
               e.actor(2).headDirection = 2;
             },
         .check =
             [](Engine& e) {
               // The slope -0.6 lies within -1 to 1, so the facing is horizontal, and the Ego at x
               // 50 is left of the actor at 100, which gives direction 1.
               EXPECT_EQ(e.actor(2).direction, 1);
               EXPECT_EQ(e.actor(2).frameSet, 2);
               EXPECT_EQ(e.actor(2).headDirection, 2) << "the head is left as it was";
               EXPECT_FLOAT_EQ(e.walk.walkSlope, -0.6f);
             }},
        {.name = "Actor Face Ego takes the Ego minus the actor, also where a difference wraps",
         .command = S({K("Actor Face Ego"), N(2)}),
         .setup =
             [](Engine& e) {
               e.actor(1).x = 16384;  // 16384 - -16384 wraps to -32768 in 16 bits, and so does the reverse
               e.actor(1).y = 110;
               e.actor(2).x = -16384;
             },
         .check =
             [](Engine& e) {
               // The sign reveals the order of subtraction. Ego minus actor is 110 - 120 = -10
               // over -32768, a small positive slope. The reverse order would give 10 over -32768,
               // which is negative.
               EXPECT_FLOAT_EQ(e.walk.walkSlope, -10.0f / -32768.0f);
               // The side is chosen by comparing the positions, 16384 against -16384, and not by
               // the sign of the wrapped difference, which would turn the actor to the left.
               EXPECT_EQ(e.actor(2).direction, 0);
             }},
        {.name = "Actor Face Actor on one spot",
         .command = S({K("Actor Face Actor"), N(2), N(3)}),
         .setup = {},
         .check =
             [](Engine& e) {
               // With no horizontal distance there is nothing to divide by, and 9000 stands in as
               // a steep slope. The facing is then vertical, and equal y values fall to direction
               // 3.
               EXPECT_EQ(e.walk.walkSlope, 9000.0f);
               EXPECT_EQ(e.actor(2).direction, 3);
             }},
        {.name = "Say",
         .command = S({K("Say"), N(1), K("Hi there")}),
         .setup = {},
         .check =
             [](Engine& e) {
               // The single pass covers the whole speech, from showing the text to clearing it,
               // because Say goes on reading its block up to End Dialogue. Both flags are
               // therefore already back at 0.
               EXPECT_EQ(e.state.speechShowing, 0);
               EXPECT_EQ(e.actor(1).talking, 0);
               EXPECT_EQ(e.slot(1).script, 1) << "End Dialogue lets the script go on";
               EXPECT_GE(e.framesPresented, 50u) << "0.8 s of redrawn frames";
             },
         .tail = S({K("End Dialogue")})},
        {.name = "Say ended by End Script",
         .command = S({K("Say"), N(1), K("Hi")}),
         .setup = [](Engine& e) { e.state.runToEnd = -1.0f; },
         .check =
             [](Engine& e) {
               // End Script inside the block ends the speech and the script together. The second
               // End Script that the effect test appends is not reached.
               EXPECT_EQ(e.slot(1).script, 0);
               EXPECT_EQ(e.state.runToEnd, 0.0f) << "as End Script does";
             },
         .tail = S({K("End Script")})},
        {.name = "End Script",
         .command = S({K("End Script")}),
         .setup = [](Engine& e) { e.state.runToEnd = -1.0f; },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.slot(1).script, 0);
               EXPECT_EQ(e.slot(1).active, 0);
               EXPECT_EQ(e.actor(2).scriptSlot, 0);
               EXPECT_EQ(e.state.runToEnd, 0.0f);
             }},
        {.name = "Close Script",
         .command = S({K("Close Script")}),
         .setup = [](Engine& e) { e.state.runToEnd = -1.0f; },
         .check =
             [](Engine& e) {
               EXPECT_EQ(e.slot(1).script, 0);
               EXPECT_EQ(e.slot(1).filePos, 1);
               // Here the actor still points at slot 1, whereas End Script clears the link to 0.
               // Keep the two commands apart on this point.
               EXPECT_EQ(e.actor(2).scriptSlot, 1);
               EXPECT_FALSE(e.scriptChannel.IsOpen());
             }},
        {.name = "Load Level (skip only)", .command = S({K("Load Level"), N(3)}), .setup = {}, .check = {}},
};

// Joins the script fixture with the table: GetParam returns the row under test, and each TEST_P
// below runs once per row.
class Commands : public ScriptTest, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // The order matters. The case's setup comes after the room so that it can change it, and before
  // StartScript, so values such as firstFrame and lastFrame must outlive the start of the script.
  // The second script gives Load Script something to load that stays busy.
  void Start(const Script& script) {
    const CommandCase& c = GetParam();
    SetUpRoom(e());
    if (c.setup) c.setup(e());
    UseScripts({script, {K("Wait"), N(100)}});
    StartScript(e(), static_cast<float>(c.actor), 1);
  }
};

TEST_P(Commands, SkipReadsExactlyTheCommandsItems) {
  const CommandCase& c = GetParam();
  // BinVar 4 holds 2.5, so the comparison with -7 fails and the command under test is skipped.
  Script script = {K("IF BV Equals"), N(4), N(-7)};
  script.insert(script.end(), c.command.begin(), c.command.end());
  // INC BV 9 is the probe. If the skip read an item too few, the leftover would be taken for the
  // next command; an item too many would swallow part of the INC.
  script.insert(script.end(), {K("INC BV"), N(9), K("End Script")});
  Start(script);
  // This has to follow Start, since the setups of the script-ending cases put -1 here.
  e().state.runToEnd = 0.0f;  // one pass per call here
  // One pass each for the failing IF, the skip and the INC. The closing End Script would need a
  // fourth.
  Passes(3);
  EXPECT_EQ(Bv(9), 1.0f) << c.name << ": the next command runs right after the skip";
  // Still 1 means that a skipped End Script or Close Script had no effect, and that the script's
  // own ending has not been reached.
  EXPECT_EQ(e().slot(1).script, 1) << c.name;
}

TEST_P(Commands, Effect) {
  const CommandCase& c = GetParam();
  // This must come before Start, and before the call to c.check, because calling an empty
  // std::function throws.
  if (!c.check) GTEST_SKIP() << c.name << ": only the skip is tested here, the effect has tests of its own";
  Script script = c.command;
  script.insert(script.end(), c.tail.begin(), c.tail.end());
  script.push_back(K("End Script"));
  Start(script);
  // One pass runs the command and stops before the End Script added above. The End Dialogue case
  // relies on this when it expects slot 1 to hold its script still.
  Passes(1);
  SCOPED_TRACE(c.name);
  c.check(e());
}

// GoogleTest requires the generated names to be unique within the suite, so give a new row a name
// of its own.
INSTANTIATE_TEST_SUITE_P(AllCommands, Commands, ::testing::ValuesIn(kCases), NamedByCase());

// Every entry of the command table, skipped: the command reads exactly its
// items, each as its type (16777217 reads as 16777216 into a 32-bit float
// and stays 16777217 in a 64-bit one), and the next command runs after it.
TEST_F(ScriptTest, EveryCommandOfTheTableSkippedReadsExactlyItsItemsByType) {
  // One engine serves all the entries, so whatever a round changes has to be reset before the next
  // one. The test reads the same table as the interpreter's commands are listed in, so a new entry
  // is covered without a new case.
  for (const CommandEntry& entry : kCommands) {
    SCOPED_TRACE(std::string(entry.keyword));
    Script script = {K("IF BV Equals"), N(4), N(-7), K(std::string(entry.keyword))};
    // Builds the item list as the trace should print it: a space before the first item and a comma
    // with a space before later ones. A kNum followed by a kInt gives " 16777216, 7", and no items
    // leave it empty.
    std::string traced;
    for (const CommandItem& item : entry.items) {
      traced += traced.empty() ? " " : ", ";
      switch (item.type) {
        case ItemType::kNum:
          // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold. It rounds to
          // 16777216, so the printed digits tell which width the item was read in.
          script.push_back(N(16777217));
          traced += "16777216";
          break;
        case ItemType::kDbl:
          script.push_back(N(16777217));
          traced += "16777217";
          break;
        case ItemType::kInt:
          script.push_back(N(7));
          traced += "7";
          break;
        case ItemType::kStr:
          // The comma inside the quotes checks that a string is read as one item and not split at
          // the separator.
          script.push_back(K("a, text"));
          traced += "\"a, text\"";
          break;
      }
    }
    script.insert(script.end(), {K("INC BV"), N(9), K("End Script")});
    // Slots count from 1. Clearing them removes the script that the previous round left unfinished
    // in slot 1.
    for (int i = 1; i <= kMaxScriptSlots; ++i) e().slot(i) = ScriptSlot{};
    // The previous round left 1 here, and without the reset the final check would see 2.
    WriteBinVar(e(), 9, 0);
    UseScripts({script});
    StartScript(e(), 2, 1);
    // Tracing is switched on just around the passes, so the captured text holds what the three
    // passes print.
    e().options.trace = true;
    ::testing::internal::CaptureStderr();
    Passes(3);
    const std::string trace = ::testing::internal::GetCapturedStderr();
    e().options.trace = false;
    // The closing newline belongs to the search text: without it, a command that read extra items
    // would still match.
    EXPECT_NE(trace.find(": skipped \"" + std::string(entry.keyword) + '"' + traced + '\n'),
              std::string::npos)
        << trace;
    EXPECT_EQ(Bv(9), 1.0f) << "the command after the skipped one runs";
  }
}

// Tests the rule directly, with the slope passed in. Slopes from -1 to 1, both ends included, face
// sideways: 0 when the target is to the right, 1 when it is to the left. Steeper ones face 2 when
// the target has the larger y, and 3 otherwise.
TEST(FacingRule, SlopesChooseHorizontalOrVerticalFacing) {
  // The slope need not match the positions, since the positions just choose the side. The pair wx,
  // wy places the actor that turns, and tx, ty places its target.
  struct Case {
    float slope;
    std::int16_t wx, wy, tx, ty;
    std::int16_t direction;
  } cases[] = {
      {.slope = 0.5f, .wx = 10, .wy = 10, .tx = 20, .ty = 10, .direction = 0},
      {.slope = -0.5f, .wx = 30, .wy = 10, .tx = 20, .ty = 10, .direction = 1},
      {.slope = 1.0f, .wx = 30, .wy = 10, .tx = 20, .ty = 10, .direction = 1},
      {.slope = -1.0f, .wx = 10, .wy = 10, .tx = 20, .ty = 10, .direction = 0},
      {.slope = 1.01f, .wx = 10, .wy = 10, .tx = 20, .ty = 30, .direction = 2},
      {.slope = -5.0f, .wx = 10, .wy = 40, .tx = 20, .ty = 30, .direction = 3},
      {.slope = 9000.0f, .wx = 10, .wy = 10, .tx = 10, .ty = 10, .direction = 3},
      {.slope = -9000.0f, .wx = 10, .wy = 5, .tx = 10, .ty = 10, .direction = 2},
  };
  HeadlessPlatform p;
  Engine e(p);
  for (const Case& c : cases) {
    // A fresh actor keeps the direction and frame of the previous case from passing for a result
    // of this one.
    e.actor(2) = Actor{};
    e.actor(2).x = c.wx;
    e.actor(2).y = c.wy;
    e.actor(3).x = c.tx;
    e.actor(3).y = c.ty;
    FaceActor(e, 2, 3, c.slope);
    EXPECT_EQ(e.actor(2).direction, c.direction) << "slope " << c.slope;
    EXPECT_EQ(e.actor(2).frameSet, 2);
    EXPECT_EQ(e.actor(2).frame, c.direction + 1) << "slope " << c.slope;
  }
}

}  // namespace
}  // namespace pointclick::testing
