// One pass of the main loop: keys, click detection, the command click with
// the panel's hit rectangles, the deferred command and the spoken line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"

namespace pointclick {
namespace {

using authoring::GameFiles;
using authoring::Item;
using testing::Cmd;
using testing::Commands;

// BinVars the test scripts set.
constexpr float kLookedAtBox = 7;      // script 2, Look at the box
constexpr float kUsedKeyWithRope = 8;  // script 4, Use key with rope
constexpr float kEscPresses = 9;       // script 3, Esc on Level 0

// Screen points.
constexpr int kGiveX = 20, kGiveY = 160;
constexpr int kLookAtX = 70, kLookAtY = 175;
constexpr int kDownArrowX = 150, kDownArrowY = 187;
constexpr int kUpArrowX = 150, kUpArrowY = 165;
constexpr int kFirstCellX = 178, kSecondCellX = 218, kCellY = 165;
constexpr int kBoxX = 260, kBoxY = 110;
constexpr int kFloorX = 100, kFloorY = 120;
constexpr int kPanelGapX = 150, kPanelGapY = 150;  // in the panel, in no rectangle

// The minimal game with a room object "box" (number 5) whose Look at runs
// script 2, an inventory of "key" and "rope" whose Use runs script 4, and
// script 3 (Esc on Level 0) counting its runs.
GameFiles LoopGame() {
  // Starts from the minimal game and changes only what these tests need. Scripts are numbered from
  // 1 but stored from 0, so script 2 is scripts[1], and script 4 is appended after the three
  // already there.
  GameFiles g = testing::MinimalGame();
  authoring::LevelFiles& lv = g.levels.at(0);
  authoring::LevelObject box;
  box.record.number = 5;
  box.record.x = 250;
  box.record.y = 100;
  box.record.width = 20;
  box.record.height = 20;
  box.record.walkToX = 260;
  box.record.walkToY = 125;
  box.name = "box";
  // 20 x 20 pixels of one colour, 400 in all, matching the size in the record.
  box.images = {authoring::Bitmap{20, 20, std::vector<std::uint8_t>(400, 50)}};
  lv.level.objects = {box};

  auto& script1 = lv.scripts.scripts[0];
  // The closing command is taken off and added again after the new ones, because commands behind
  // it would not be reached.
  script1.erase(script1.end() - 1);  // before "End Script"
  for (const auto& c :
       {Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("End Script")}) {
    script1.insert(script1.end(), c.begin(), c.end());
  }
  lv.scripts.scripts[1] = Commands({Cmd("Change BinVar", {kLookedAtBox, 1}), Cmd("End Script")});
  lv.scripts.scripts[2] = Commands({Cmd("INC BV", {kEscPresses}), Cmd("End Script")});
  lv.scripts.scripts.push_back(Commands({Cmd("Change BinVar", {kUsedKeyWithRope, 1}), Cmd("End Script")}));

  // Verb sections start at verb 2: Look at (5) is index 3.
  lv.verbs.sections[3].entries = {authoring::VerbEntry{5, 0, 0, "", 2, 0}, authoring::VerbEntry{}};
  // IVerb sections start at verb 1: Use (7) is index 6.
  lv.iverbs.sections[6].entries = {authoring::IVerbEntry{4001, 4002, 0, 0, "", 4}, authoring::IVerbEntry{}};
  return g;
}

class MainLoop : public ::testing::Test {
 protected:
  // Declared before the references below, which are bound to it in declaration order; moving it
  // after them would bind them to an object not yet built.
  testing::StartedGame game{LoopGame()};
  Engine& e = *game.engine;
  EngineState& s = e.state;

  // A press in one pass and the release in the next: the click is seen in
  // the second pass, at the pointer position read then.
  void Click(int x, int y, int button = 1) {
    game.Pass(x, y, button);
    game.Pass(x, y, 0);
  }
  void Key(char c) {
    // The key is queued first and read in the pass that follows. The pointer rests in the panel
    // gap, so the pass selects nothing by position.
    game.platform.PressKey(KeyPress{static_cast<std::uint8_t>(c), 0});
    game.Pass(kPanelGapX, kPanelGapY);
  }
  float BinVar(float n) { return ReadBinVar(e, n); }
};

TEST_F(MainLoop, StartsWithTheInventoryOfTheOpeningScript) {
  ASSERT_EQ(s.inventoryCount, 2);
  // Positions count from 1; entry 0 is not used for an item.
  EXPECT_EQ(e.inventory.positions[1], 4001.0f);
  EXPECT_EQ(e.inventory.positions[2], 4002.0f);
}

TEST_F(MainLoop, AHeldButtonClicksOncePerPress) {
  struct Case {
    const char* name;
    int buttons;
    std::vector<int> clickStates;
  };
  // Held 4 passes, released 2, pressed again 2; the reading of a pass turns
  // into a click in the next pass.
  const std::vector<int> pattern{1, 1, 1, 1, 0, 0, 1, 1};
  // clickState is positive in the one pass that sees a new press and negative while the press goes
  // on. The fifth pass still shows -1 although the button is up by then, because it works on the
  // reading of the fourth.
  const Case cases[] = {
      {.name = "left", .buttons = 1, .clickStates = {0, 1, -1, -1, -1, 0, 0, 1}},
      {.name = "right", .buttons = 2, .clickStates = {0, 2, -2, -2, -2, 0, 0, 2}},
      {.name = "both buttons read as none", .buttons = 3, .clickStates = {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    for (int down : pattern) {
      game.Pass(kPanelGapX, kPanelGapY, down ? c.buttons : 0);
      seen.push_back(s.clickState);
    }
    EXPECT_EQ(seen, c.clickStates) << c.name;
    // Two passes with no button bring clickState back to 0, as the reading of one pass only takes
    // effect in the next.
    game.Pass(kPanelGapX, kPanelGapY);
    game.Pass(kPanelGapX, kPanelGapY);
  }
}

TEST_F(MainLoop, VerbAreaClicks) {
  struct Case {
    const char* name;
    int x, y;
    float verbBefore, previousBefore;
    float verbAfter, previousAfter;
    bool firstObjectCleared;
  };
  // The first object is cleared exactly when the verb after the click differs from previousVerb. A
  // border click keeps the verb, so normally nothing changes: 2 against 2. After a verb key it
  // compares 5 with 0 and clears.
  const Case cases[] = {
      {.name = "Give button",
       .x = kGiveX,
       .y = kGiveY,
       .verbBefore = 0,
       .previousBefore = 0,
       .verbAfter = 1,
       .previousAfter = 1,
       .firstObjectCleared = true},
      {.name = "Pull button",
       .x = 120,
       .y = 190,
       .verbBefore = 0,
       .previousBefore = 0,
       .verbAfter = 9,
       .previousAfter = 9,
       .firstObjectCleared = true},
      {.name = "column x 41 between Give and Pick up",
       .x = 41,
       .y = 160,
       .verbBefore = 2,
       .previousBefore = 2,
       .verbAfter = 2,
       .previousAfter = 2,
       .firstObjectCleared = false},
      {.name = "row y 169 between Give and Open",
       .x = 20,
       .y = 169,
       .verbBefore = 3,
       .previousBefore = 3,
       .verbAfter = 3,
       .previousAfter = 3,
       .firstObjectCleared = false},
      {.name = "row y 183 between Open and Close",
       .x = 20,
       .y = 183,
       .verbBefore = 3,
       .previousBefore = 3,
       .verbAfter = 3,
       .previousAfter = 3,
       .firstObjectCleared = false},
      // A verb key changed currentVerb without touching previousVerb: a
      // border click then still redraws and clears.
      {.name = "border after a verb key",
       .x = 41,
       .y = 160,
       .verbBefore = 5,
       .previousBefore = 0,
       .verbAfter = 5,
       .previousAfter = 5,
       .firstObjectCleared = true},
      {.name = "same verb again",
       .x = kLookAtX,
       .y = kLookAtY,
       .verbBefore = 5,
       .previousBefore = 5,
       .verbAfter = 5,
       .previousAfter = 5,
       .firstObjectCleared = false},
  };
  for (const Case& c : cases) {
    s.currentVerb = c.verbBefore;
    s.previousVerb = c.previousBefore;
    // Left-over values from an earlier command, so the checks below show whether the click really
    // replaced them.
    s.firstObjectName = "key";
    s.targetObject = 3;
    s.targetActorId = 3002;
    Click(c.x, c.y);
    EXPECT_EQ(s.currentVerb, c.verbAfter) << c.name;
    EXPECT_EQ(s.previousVerb, c.previousAfter) << c.name;
    EXPECT_EQ(s.firstObjectName.empty(), c.firstObjectCleared) << c.name;
    // Every command click latches the targets: nothing is hovered here.
    EXPECT_EQ(s.targetObject, 0) << c.name;
    EXPECT_EQ(s.targetActorId, 0) << c.name;
  }
}

TEST_F(MainLoop, VerbKeysInBothCasesLeavePreviousVerb) {
  // The letters stand in verb order, lower case and then upper case, so i % 9 + 1 is the verb: 'l'
  // at index 4 and 'L' at index 13 both give 5, Look at.
  const std::string keys = "gocpltusyGOCPLTUSY";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    s.currentVerb = 0;
    s.previousVerb = 0;
    Key(keys[i]);
    EXPECT_EQ(s.currentVerb, static_cast<float>(i % 9 + 1)) << "key " << keys[i];
    // Unlike a click, a key leaves previousVerb alone, which is what makes the border click after
    // a verb key clear the first object.
    EXPECT_EQ(s.previousVerb, 0) << "key " << keys[i];
  }
  s.currentVerb = 4;
  Key('x');
  EXPECT_EQ(s.currentVerb, 4) << "a key without a meaning is dropped";
}

TEST_F(MainLoop, EscStartsScriptThreeOnlyOnLevelZero) {
  struct Case {
    const char* name;
    std::int16_t level;
    int presses;
    float runs;
  };
  const Case cases[] = {{.name = "Level 0, once", .level = 0, .presses = 1, .runs = 1},
                        {.name = "Level 0, twice", .level = 0, .presses = 2, .runs = 2},
                        {.name = "Level 1", .level = 1, .presses = 2, .runs = 0}};
  for (const Case& c : cases) {
    WriteBinVar(e, kEscPresses, 0);
    // Only the number in the state is changed; the loaded level and its scripts stay, so a
    // difference in the count comes from the level check.
    s.levelNumber = c.level;
    for (int i = 0; i < c.presses; ++i) Key(27);
    // One more pass, so that a script started by the last key has had its turn before the count is
    // read.
    game.Pass(kPanelGapX, kPanelGapY);
    EXPECT_EQ(BinVar(kEscPresses), c.runs) << c.name;
  }
}

TEST_F(MainLoop, DownArrowScrollsOnlyWhenARowIsHidden) {
  struct Case {
    const char* name;
    std::int16_t items;
    std::int16_t afterFirst, afterSecond;
  };
  // Eight entries are visible and a scroll moves by four. Nine items leave one hidden, so the
  // first click goes from 1 to 5; entries 5 to 12 then cover the ninth, and the second click does
  // nothing.
  const Case cases[] = {{.name = "8 items", .items = 8, .afterFirst = 1, .afterSecond = 1},
                        {.name = "9 items", .items = 9, .afterFirst = 5, .afterSecond = 5}};
  for (const Case& c : cases) {
    s.firstVisibleEntry = 1;
    s.inventoryCount = c.items;
    // The same item may fill every position, as only the count matters here.
    for (int i = 1; i <= c.items; ++i) e.inventory.positions[static_cast<std::size_t>(i)] = 4001;
    Click(kDownArrowX, kDownArrowY);
    EXPECT_EQ(s.firstVisibleEntry, c.afterFirst) << c.name;
    Click(kDownArrowX, kDownArrowY);
    EXPECT_EQ(s.firstVisibleEntry, c.afterSecond) << c.name;
    Click(kUpArrowX, kUpArrowY);
    EXPECT_EQ(s.firstVisibleEntry, 1) << c.name << ": the up arrow goes back";
  }
}

TEST_F(MainLoop, UseItemWithItemRunsTheItemCommandInTheSecondClicksPass) {
  Click(120, 160);  // Use
  ASSERT_EQ(s.currentVerb, 7);
  Click(kFirstCellX, kCellY);
  EXPECT_EQ(s.selectedItem, 4001);
  // Flags are -1 when set, not 1. While this one is set, the next item clicked completes the
  // sentence instead of starting a new one.
  EXPECT_EQ(s.awaitingSecondObject, -1);
  EXPECT_EQ(s.firstObjectName, "key");
  EXPECT_EQ(BinVar(kUsedKeyWithRope), 0) << "the first item alone runs nothing";

  // Click is written out as its two passes, so the state between press and click can be checked.
  game.Pass(kSecondCellX, kCellY, 1);
  EXPECT_EQ(BinVar(kUsedKeyWithRope), 0);
  game.Pass(kSecondCellX, kCellY, 0);  // the click
  EXPECT_EQ(BinVar(kUsedKeyWithRope), 1) << "the command and its script ran in the click's pass";
  EXPECT_EQ(s.awaitingSecondObject, 0);
  EXPECT_EQ(s.selectedItem, 0);
  EXPECT_EQ(s.firstObjectName, "");
  EXPECT_EQ(s.targetEntry, 0);
}

TEST_F(MainLoop, AClickOnEmptyFloorDropsAHalfBuiltSentence) {
  Click(120, 160);  // Use
  Click(kFirstCellX, kCellY);
  ASSERT_EQ(s.awaitingSecondObject, -1);
  Click(kFloorX, kFloorY);
  EXPECT_EQ(s.selectedItem, 0);
  EXPECT_EQ(s.firstObjectName, "");
  // With the flag also gone, the next item clicked starts a new sentence instead of completing the
  // dropped one.
  EXPECT_EQ(s.awaitingSecondObject, 0);
  EXPECT_EQ(s.walking, -1) << "the Ego walks to the clicked point";
}

TEST_F(MainLoop, AClickOnAnObjectRunsItsVerbWhenTheWalkEnds) {
  Key('l');
  Click(kBoxX, kBoxY);
  ASSERT_EQ(s.walking, -1);
  // This is the object's place in the room's list, counted from 1, not its number 5.
  EXPECT_EQ(s.targetObject, 1);
  EXPECT_EQ(BinVar(kLookedAtBox), 0) << "not at the click";

  int passes = 0;
  // The limit keeps a walk that never ends from hanging the test; the assertion after the loop
  // then fails.
  while (s.walking == -1 && passes < 1000) {
    // Checked before each pass, so the script can only have run in the pass that ended the walk.
    EXPECT_EQ(BinVar(kLookedAtBox), 0) << "not while walking, pass " << passes;
    game.Pass(kBoxX, kBoxY);
    ++passes;
  }
  ASSERT_EQ(s.walking, 0);
  EXPECT_EQ(BinVar(kLookedAtBox), 1) << "in the pass in which the walk ended";
  // The walk ends at the box's walk-to point from its record, not at the clicked pixel (260, 110).
  EXPECT_EQ(e.actor(1).x, 260);
  EXPECT_EQ(e.actor(1).y, 125);
  EXPECT_EQ(s.targetObject, 0) << "the command runs once";
}

TEST_F(MainLoop, AClickWhileTheEgoAnimatesIsLost) {
  // Puts the pointer at a known place, so that mouseX shows below whether a later pass read the
  // mouse.
  game.Pass(kPanelGapX, kPanelGapY);
  s.egoAnimating = -1;
  // Press, hold and release all happen while the Ego animates, so none of the three readings may
  // be kept.
  game.Pass(kFloorX, kFloorY, 1);
  game.Pass(kFloorX, kFloorY, 1);
  game.Pass(kFloorX, kFloorY, 0);
  EXPECT_EQ(s.clickState, 0);
  EXPECT_EQ(s.mouseX, kPanelGapX) << "the mouse is not even read";
  s.egoAnimating = 0;
  // A remembered press would come out as a click in one of these two passes and send the Ego
  // walking.
  game.Pass(kFloorX, kFloorY, 0);
  game.Pass(kFloorX, kFloorY, 0);
  EXPECT_EQ(s.walking, 0);
  EXPECT_EQ(s.clickState, 0);
}

TEST_F(MainLoop, ClicksWhileALineIsSpoken) {
  struct Case {
    const char* name;
    bool egoTalks;
    int button;
    float verbBefore, verbAfter;
  };
  const Case cases[] = {
      {.name = "another actor talks: a verb click works",
       .egoTalks = false,
       .button = 1,
       .verbBefore = 0,
       .verbAfter = 1},
      {.name = "the Ego talks: a left click is ignored",
       .egoTalks = true,
       .button = 1,
       .verbBefore = 0,
       .verbAfter = 0},
      {.name = "the Ego talks: a right click resets the verb",
       .egoTalks = true,
       .button = 2,
       .verbBefore = 5,
       .verbAfter = 0},
  };
  for (const Case& c : cases) {
    WriteBinVar(e, kEscPresses, 0);
    // Sets up a spoken line directly in the state. The duration of 100 is far longer than the
    // click takes, so the line cannot run out by itself; talking decides whether the Ego is the
    // speaker.
    s.speechShowing = -1;
    s.speechStart = Clock(e);
    s.speechDuration = 100;
    s.speechText = "Hello there";
    s.speechActor = 1;
    e.actor(1).talking = c.egoTalks ? -1 : 0;
    s.currentVerb = c.verbBefore;
    StartScript(e, 0, 3);  // counts in BinVar 9 at its first command
    // Speech does not stop the pointer and click handling, only what a click may do: with the Ego
    // speaking, the left button is ignored while the right one still clears the verb.
    Click(kGiveX, kGiveY, c.button);
    EXPECT_EQ(s.currentVerb, c.verbAfter) << c.name;
    EXPECT_EQ(BinVar(kEscPresses), 0) << c.name << ": no script advances while the line shows";
    EXPECT_EQ(s.mouseX, kGiveX) << c.name << ": the pointer is read";

    // Moving the start back 200 against a duration of 100 ends the line without waiting.
    s.speechStart = Clock(e) - 200;  // time is up: the line goes, scripts run
    game.Pass(kPanelGapX, kPanelGapY);
    EXPECT_EQ(s.speechShowing, 0) << c.name;
    EXPECT_EQ(e.actor(1).talking, 0) << c.name;
    // The script started before the click takes its first step in the same pass that removes the
    // line: it was held up, not dropped.
    EXPECT_EQ(BinVar(kEscPresses), 1) << c.name;
    game.Pass(kPanelGapX, kPanelGapY);
  }
}

}  // namespace
}  // namespace pointclick
