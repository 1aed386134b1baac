// Commands answered from the Level's verb and IVerb files: which entry
// matches, what the Ego says, which script starts and for whom, dialogues.
#include "interface/verb_responses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interface/verb_panel.h"
#include "resources/inventory_icons.h"
#include "tests/fixtures/verbs_fixture.h"

namespace pointclick::testing {
namespace {

using authoring::Item;
using authoring::IVerbEntry;
using authoring::VerbEntry;

// Section indexes of the writers' tables.
constexpr int kOpen = 0, kLookAt = 3, kTalkTo = 4, kPush = 6, kWalkTo = 8;  // verb file
// A section index follows from the verb number the tests put into currentVerb: two less in the
// verb file (Look at is verb 5, so index 3) and one less in the IVerb file (index 4). Walk to,
// verb 0, breaks the pattern: it sits at index 8 in the verb file, the "section 10" of the case
// names, and has no section in the IVerb file.
constexpr int kIGive = 0, kILookAt = 4, kIUse = 6, kIPush = 7;              // IVerb file

constexpr float kDoor = 1;  // object index 1, number 50, cursor kind 0
constexpr float kGate = 2;  // object index 2, number 60, cursor kind 2
// Actors are named by this id in both files, so an entry that means the guard starts or continues
// with 3002.
constexpr float kGuard = 3002;

// Scripts 4, 5 and 6 wait, so a started one is still in its slot afterwards.
authoring::GameFiles CommandGame() {
  // The loop variable only counts three appends. The new scripts get the numbers 4 to 6 because
  // MinimalGame already brings three, so a change there shifts the script numbers expected in the
  // tables below.
  authoring::GameFiles g = MinimalGame();
  auto& lv = g.levels[0];
  std::vector<Item> wait = {Item::Text("Wait"), Item::Number(100), Item::Text("End Script")};
  for (int k = 4; k <= 6; ++k) lv.scripts.scripts.push_back(wait);
  auto object = [](std::int16_t number, std::int16_t cursor, std::int16_t x, const char* name) {
    authoring::LevelObject o;
    o.record.number = number;
    o.record.cursor = cursor;
    o.record.x = x;
    o.record.y = 20;
    o.record.width = 10;
    o.record.height = 10;
    o.record.walkToX = 100;
    o.record.walkToY = 120;
    o.name = name;
    return o;
  };
  // Position in this list gives the object index, counted from 1. The door has cursor kind 0 and
  // the gate 2, and the Walk to cases depend on that difference.
  lv.level.objects = {object(50, 0, 10, "door"), object(60, 2, 40, "gate")};
  lv.level.actors = {{3002, "guard", 0}};
  return g;
}

// The defaults describe a command that did nothing. The tables fill this by position, so
// {"First.", 0, 5} means the line "First." and script 5 started for actor 0; reordering the fields
// would change the expectations.
struct Outcome {
  std::string said;  // the line whose timer runs ("" none)
  int scriptActor = -1;
  int script = -1;  // -1 none started
};

// A test edits a GameFiles value, hands it to Prepare, sets the verb and its targets, runs the
// command and calls Observe once. Observe also checks what must hold after any command, so the
// tests don't repeat those checks.
class VerbResponseTest : public VerbsFixture {
 protected:
  // Writes the game, loads Level 0 and prepares the command.
  void Prepare(const authoring::GameFiles& g) {
    // The game is started anew here, so state that a test sets for its command has to be written
    // after Prepare.
    Start(g);
    LoadInventoryIcons(e());
    LoadLevel0();
    // Inventory positions count from 1, so a targetEntry of 2 stands for item 4002.
    e().inventory.positions[1] = 4001;
    e().inventory.positions[2] = 4002;
    e().state.inventoryCount = 2;
  }
  Outcome Observe() {
    Outcome o;
    // Text alone does not count as said: speechShowing must be -1, otherwise the line stays empty
    // and the Ego is expected not to talk.
    if (e().state.speechShowing == -1) o.said = e().state.speechText;
    auto [actor, script] = StartedScript();
    o.scriptActor = actor;
    o.script = script;
    EXPECT_EQ(e().actor(1).talking, o.said.empty() ? 0 : -1) << "the Ego talks exactly when it says a line";
    EXPECT_FALSE(e().sharedChannel.IsOpen()) << "the file is closed afterwards";
    // The command uses up its targets whether or not an entry matched; a target left over would
    // leak into the player's next command.
    EXPECT_EQ(e().state.targetObject, 0);
    EXPECT_EQ(e().state.targetActorId, 0);
    return o;
  }
};

// A verb file entry reads {target number, BinVar, value it must have, line, script}, and the last
// entry of a section is its default. A BinVar of 0 sets no condition, and a script of 0 starts
// none, as the "Locked." default shows with its expected -1.
TEST_F(VerbResponseTest, VerbFileEntries) {
  struct Case {
    const char* name;
    // Edits the game's verb file before it is written to disk, so each case goes through the real
    // loader.
    std::function<void(authoring::VerbFile&)> file;
    float verb, object, actor;
    std::vector<std::pair<int, float>> binVars;
    Outcome expected;
  };
  const std::vector<Case> cases = {
      {.name = "a section of count 1 holds only the default",
       .file =
           [](auto& f) {
             // With one entry the section has nothing to match against: the entry's target number
             // 0 is not compared with the door's 50.
             f.sections[kLookAt].entries = {{0, 0, 0, "Nothing special.", 4}};
           },
       .verb = 5,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"Nothing special.", 0, 4}},
      {.name = "the count-1 default answers an actor too",
       .file =
           [](auto& f) {
             f.sections[kLookAt].entries = {{0, 0, 0, "Nothing special.", 4}};
           },
       .verb = 5,
       .object = 0,
       .actor = kGuard,
       .binVars = {},
       .expected = {"Nothing special.", 0, 4}},
      {.name = "two matches: the first line keeps the timer, the second's script starts",
       .file =
           [](auto& f) {
             // The search goes on after a hit. Both entries for 50 are carried out in turn, the
             // second script replacing 4 with 5, and the default with script 6 stays out because
             // something matched.
             f.sections[kOpen].entries = {
                 {50, 0, 0, "First.", 4}, {50, 0, 0, "Second.", 5}, {0, 0, 0, "Default.", 6}};
           },
       .verb = 2,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"First.", 0, 5}},
      {.name = "a BinVar condition that holds",
       .file =
           [](auto& f) {
             f.sections[kOpen].entries = {{50, 12, 3, "Open.", 4}, {0, 0, 0, "Locked.", 0}};
           },
       .verb = 2,
       .object = kDoor,
       .actor = 0,
       .binVars = {{12, 3}},
       .expected = {"Open.", 0, 4}},
      {.name = "a BinVar condition that fails gives the default",
       .file =
           [](auto& f) {
             // BinVar 12 holds 2 where the entry wants 3, so the entry for the door is passed over
             // although its number fits.
             f.sections[kOpen].entries = {{50, 12, 3, "Open.", 4}, {0, 0, 0, "Locked.", 0}};
           },
       .verb = 2,
       .object = kDoor,
       .actor = 0,
       .binVars = {{12, 2}},
       .expected = {"Locked.", -1, -1}},
      {.name = "objects are named by their number, not their index",
       .file =
           [](auto& f) {
             // The entry's 1 equals the door's index but not its number 50. A lookup by index
             // would say "By index." and start script 4.
             f.sections[kOpen].entries = {{1, 0, 0, "By index.", 4}, {0, 0, 0, "Default.", 6}};
           },
       .verb = 2,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"Default.", 0, 6}},
      {.name = "the actor wins when both targets are set",
       .file =
           [](auto& f) {
             // The door's entry comes first in the section, so file order cannot explain the
             // result: "A guard." appears only if the door is left out of the comparison.
             f.sections[kLookAt].entries = {
                 {50, 0, 0, "A door.", 4}, {3002, 0, 0, "A guard.", 5}, {0, 0, 0, "", 0}};
           },
       .verb = 5,
       .object = kDoor,
       .actor = kGuard,
       .binVars = {},
       .expected = {"A guard.", 0, 5}},
      {.name = "an empty default does nothing visible",
       .file = [](auto&) {},
       .verb = 2,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"", -1, -1}},
      {.name = "Walk to reads section 10 for an object with a cursor kind",
       .file =
           [](auto& f) {
             f.sections[kWalkTo].entries = {{60, 0, 0, "Through the gate.", 5}};
           },
       .verb = 0,
       .object = kGate,
       .actor = 0,
       .binVars = {},
       .expected = {"Through the gate.", 0, 5}},
      {.name = "section 10 has no default",
       .file =
           [](auto& f) {
             // In another section a lone entry would be the default and answer anything. Here it
             // is an ordinary entry for 50, and the gate is 60, so nothing happens.
             f.sections[kWalkTo].entries = {{50, 0, 0, "Not this.", 5}};
           },
       .verb = 0,
       .object = kGate,
       .actor = 0,
       .binVars = {},
       .expected = {"", -1, -1}},
      {.name = "Walk to an object without a cursor kind reads no section",
       .file =
           [](auto& f) {
             // This entry does name the door. The door's cursor kind of 0 keeps the section from
             // being consulted at all.
             f.sections[kWalkTo].entries = {{50, 0, 0, "Not this.", 5}};
           },
       .verb = 0,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"", -1, -1}},
      {.name = "Give without an item has no section",
       .file =
           [](auto& f) {
             // Verb 1 lies below the first section of the verb file. The default placed in section
             // 0 would speak up if the lookup slipped into it.
             f.sections[kOpen].entries = {{0, 0, 0, "Open default.", 4}};
           },
       .verb = 1,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"", -1, -1}},
      {.name = "a count of 0 in the verb's section: no entries and no default",
       .file =
           [](auto& f) {
             // The section after the empty one gets a default, so a reader that takes the next
             // entry despite the count of 0 is caught by "Pull default." and script 6.
             f.sections[kPush].entries = {};
             f.sections[kPush + 1].entries = {{0, 0, 0, "Pull default.", 6}};
           },
       .verb = 8,
       .object = kDoor,
       .actor = 0,
       .binVars = {},
       .expected = {"", -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game for each case keeps one case's section edits from reaching the next.
    authoring::GameFiles g = CommandGame();
    c.file(g.levels[0].verbs);
    Prepare(g);
    for (auto [n, v] : c.binVars) SetBinVar(n, v);
    e().state.currentVerb = c.verb;
    e().state.targetObject = c.object;
    e().state.targetActorId = c.actor;
    // A value the command has no use for, set so that the check below can tell "left alone" from
    // "cleared". RunItemCommand, by contrast, sets it to 0.
    e().state.targetEntry = 2;
    RunVerbCommand(e());
    const Outcome o = Observe();
    EXPECT_EQ(o.said, c.expected.said);
    EXPECT_EQ(o.scriptActor, c.expected.scriptActor);
    EXPECT_EQ(o.script, c.expected.script);
    EXPECT_EQ(e().state.targetEntry, 2) << "targetEntry is not the verb file's";
    // The entries in this table leave out the sixth field, the dialogue number, so no dialogue may
    // open.
    EXPECT_EQ(e().state.dialogueMode, 0);
  }
}

TEST_F(VerbResponseTest, TalkToWithAScriptAndADialogue) {
  authoring::GameFiles g = CommandGame();
  // The sixth field is the dialogue number. The matching entry has a line, a script and a dialogue
  // together, and one command must carry out all three.
  g.levels[0].verbs.sections[kTalkTo].entries = {{3002, 0, 0, "Hello.", 4, 1}, {0, 0, 0, "", 0, 1}};
  Prepare(g);
  e().state.currentVerb = 6;
  e().state.targetActorId = kGuard;
  RunVerbCommand(e());
  const Outcome o = Observe();
  EXPECT_EQ(o.said, "Hello.");
  EXPECT_EQ(o.scriptActor, 0);
  EXPECT_EQ(o.script, 4);
  // Script 4 begins with Wait, so a slot already waiting proves that the script ran inside the
  // command and was not merely entered in the slot.
  EXPECT_EQ(e().slot(1).waiting, -1) << "the script had its first pass";
  EXPECT_EQ(e().state.dialogueMode, -1);
  EXPECT_EQ(e().state.dialogueNumber, 1);
  EXPECT_TRUE(e().dialogueChannel.IsOpen());
  EXPECT_EQ(e().state.choiceCount, 1);
  // Choice texts count from 1, so a choiceCount of 1 means that index 1 holds the only choice.
  EXPECT_EQ(e().state.choiceText[1], "Goodbye.");
}

TEST_F(VerbResponseTest, TheDefaultTalkToEntryOpensNoDialogue) {
  authoring::GameFiles g = CommandGame();
  // The first entry is for 3003 and the guard is 3002, so the default answers. It carries dialogue
  // 1 as well, which must be ignored while its line is still said.
  g.levels[0].verbs.sections[kTalkTo].entries = {{3003, 0, 0, "Hello.", 4, 1}, {0, 0, 0, "Hm?", 0, 1}};
  Prepare(g);
  e().state.currentVerb = 6;
  e().state.targetActorId = kGuard;
  RunVerbCommand(e());
  EXPECT_EQ(Observe().said, "Hm?");
  EXPECT_EQ(e().state.dialogueMode, 0);
  EXPECT_FALSE(e().dialogueChannel.IsOpen());
}

// An IVerb entry reads {first, second, BinVar, value, line, script}: a pair of things where the
// verb file has one target. Scripts started from here run for actor 1, the Ego, where the verb
// file's run for actor 0.
TEST_F(VerbResponseTest, IVerbFileEntries) {
  struct Case {
    const char* name;
    std::function<void(authoring::IVerbFile&)> file;
    float verb;
    std::int16_t item;
    float object, actor, entry;
    Outcome expected;
  };
  const std::vector<Case> cases = {
      {.name = "item first, actor second",
       .file =
           [](auto& f) {
             f.sections[kIGive].entries = {{4001, 3002, 0, 0, "Take it.", 4}, {0, 0, 0, 0, "No.", 0}};
           },
       .verb = 1,
       .item = 4001,
       .object = 0,
       .actor = kGuard,
       .entry = 0,
       .expected = {"Take it.", 1, 4}},
      {.name = "actor first, item second",
       .file =
           [](auto& f) {
             // The same pair as in the case before, the other way round, must give the same
             // result: the order of the two numbers carries no meaning.
             f.sections[kIGive].entries = {{3002, 4001, 0, 0, "Take it.", 4}, {0, 0, 0, 0, "No.", 0}};
           },
       .verb = 1,
       .item = 4001,
       .object = 0,
       .actor = kGuard,
       .entry = 0,
       .expected = {"Take it.", 1, 4}},
      {.name = "Look at an item: an entry naming it twice",
       .file =
           [](auto& f) {
             // Looking at an item has no second thing, so the item stands on both sides. Entry 2
             // is position 2 of the inventory, which holds the selected 4002 itself.
             f.sections[kILookAt].entries = {{4002, 4002, 0, 0, "A rope.", 5}, {0, 0, 0, 0, "", 0}};
           },
       .verb = 5,
       .item = 4002,
       .object = 0,
       .actor = 0,
       .entry = 2,
       .expected = {"A rope.", 1, 5}},
      {.name = "objects are named by their index",
       .file =
           [](auto& f) {
             // The 2 is the gate's index. Its number, 60, is what the verb file would use, so the
             // two files cannot share entries for objects.
             f.sections[kIUse].entries = {{4001, 2, 0, 0, "Unlocked.", 6}, {0, 0, 0, 0, "No.", 0}};
           },
       .verb = 7,
       .item = 4001,
       .object = kGate,
       .actor = 0,
       .entry = 0,
       .expected = {"Unlocked.", 1, 6}},
      {.name = "the entry wins over the object",
       .file =
           [](auto& f) {
             // Both targets have an entry: object 2 and inventory entry 2, which is item 4002. The
             // gate's entry comes first in the file, yet only "Knot." may be said.
             f.sections[kIUse].entries = {
                 {4001, 2, 0, 0, "Gate.", 6}, {4001, 4002, 0, 0, "Knot.", 5}, {0, 0, 0, 0, "No.", 0}};
           },
       .verb = 7,
       .item = 4001,
       .object = kGate,
       .actor = 0,
       .entry = 2,
       .expected = {"Knot.", 1, 5}},
      {.name = "no match gives the default and its script",
       .file =
           [](auto& f) {
             // The gate fits but the item does not: the entry wants 4002 and 4001 is selected.
             // Half a pair is no match.
             f.sections[kIUse].entries = {{4002, 2, 0, 0, "Gate.", 6}, {0, 0, 0, 0, "No.", 4}};
           },
       .verb = 7,
       .item = 4001,
       .object = kGate,
       .actor = 0,
       .entry = 0,
       .expected = {"No.", 1, 4}},
      {.name = "a count of 0 in the verb's section: no entries and no default",
       .file =
           [](auto& f) {
             f.sections[kIPush].entries = {};
             f.sections[kIPush + 1].entries = {{0, 0, 0, 0, "Pull default.", 6}};
           },
       .verb = 8,
       .item = 4001,
       .object = kDoor,
       .actor = 0,
       .entry = 0,
       .expected = {"", -1, -1}},
      {.name = "Walk to has no IVerb section",
       .file =
           [](auto& f) {
             // Verb 0 would give index -1 here. Give's default at index 0 shows whether the lookup
             // strays into the first section instead.
             f.sections[kIGive].entries = {{0, 0, 0, 0, "Give default.", 6}};
           },
       .verb = 0,
       .item = 4001,
       .object = kDoor,
       .actor = 0,
       .entry = 0,
       .expected = {"", -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    authoring::GameFiles g = CommandGame();
    c.file(g.levels[0].iverbs);
    Prepare(g);
    e().state.currentVerb = c.verb;
    e().state.selectedItem = c.item;
    // Any text that is not empty will do; it lets the last check see that the name is cleared.
    e().state.firstObjectName = "key";
    e().state.targetObject = c.object;
    e().state.targetActorId = c.actor;
    e().state.targetEntry = c.entry;
    RunItemCommand(e());
    const Outcome o = Observe();
    EXPECT_EQ(o.said, c.expected.said);
    EXPECT_EQ(o.scriptActor, c.expected.scriptActor);
    EXPECT_EQ(o.script, c.expected.script);
    EXPECT_EQ(e().state.targetEntry, 0);
    // These resets hold for the cases without an answer too, so an unanswered command still leaves
    // no half-built sentence behind.
    EXPECT_EQ(e().state.selectedItem, 0) << "the Give/Use sentence ends";
    EXPECT_EQ(e().state.firstObjectName, "");
  }
}

}  // namespace
}  // namespace pointclick::testing
