// The sentence line's grammar, the strict pointer test and what the hover
// updates find under the pointer in the scene and in the inventory cells.
#include "interface/verb_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "interface/font_text.h"
#include "interface/inventory.h"
#include "tests/fixtures/verbs_fixture.h"

namespace pointclick::testing {
namespace {

// These tests check composed text, verb words and pointer coordinates, never pixels, so the engine
// starts without game files or a font.
class SentenceTest : public VerbsFixture {
 protected:
  void SetUp() override { StartWithoutFiles(); }
};

// A sentence is the verb, then for Give and Use the first object with "to" or "with", then the
// name. The joining word appears as soon as a first object is set, even with no name yet, and an
// empty name leaves no trailing space because the strings are compared exactly.
TEST_F(SentenceTest, EveryVerbWithAndWithoutNameAndFirstObject) {
  struct Case {
    float verb;
    const char* first;
    const char* name;
    const char* expected;
  };
  // currentVerb is a float, so the table also covers a value between two verbs: 2.5 must give an
  // empty sentence and not be truncated to 2, Open.
  const Case cases[] = {
      {.verb = 0, .first = "", .name = "door", .expected = "Walk to door"},
      {.verb = 0, .first = "", .name = "", .expected = "Walk to"},
      {.verb = 1, .first = "", .name = "guard", .expected = "Give guard"},
      {.verb = 1, .first = "", .name = "", .expected = "Give"},
      {.verb = 1, .first = "key", .name = "guard", .expected = "Give key to guard"},
      {.verb = 1, .first = "key", .name = "", .expected = "Give key to"},
      {.verb = 2, .first = "", .name = "door", .expected = "Open door"},
      {.verb = 2, .first = "", .name = "", .expected = "Open"},
      {.verb = 3, .first = "", .name = "door", .expected = "Close door"},
      {.verb = 3, .first = "", .name = "", .expected = "Close"},
      {.verb = 4, .first = "", .name = "key", .expected = "Pick up key"},
      {.verb = 4, .first = "", .name = "", .expected = "Pick up"},
      {.verb = 5, .first = "", .name = "door", .expected = "Look at door"},
      {.verb = 5, .first = "", .name = "", .expected = "Look at"},
      {.verb = 6, .first = "", .name = "guard", .expected = "Talk to guard"},
      {.verb = 6, .first = "", .name = "", .expected = "Talk to"},
      {.verb = 7, .first = "", .name = "key", .expected = "Use key"},
      {.verb = 7, .first = "", .name = "", .expected = "Use"},
      {.verb = 7, .first = "key", .name = "door", .expected = "Use key with door"},
      {.verb = 7, .first = "key", .name = "", .expected = "Use key with"},
      {.verb = 8, .first = "", .name = "crate", .expected = "Push crate"},
      {.verb = 8, .first = "", .name = "", .expected = "Push"},
      {.verb = 9, .first = "", .name = "lever", .expected = "Pull lever"},
      {.verb = 9, .first = "", .name = "", .expected = "Pull"},
      // A first object belongs only to Give and Use sentences.
      {.verb = 5, .first = "key", .name = "door", .expected = "Look at door"},
      {.verb = 0, .first = "key", .name = "", .expected = "Walk to"},
      // Verbs outside 0..9 give no sentence at all.
      {.verb = 10, .first = "", .name = "door", .expected = ""},
      {.verb = -1, .first = "", .name = "door", .expected = ""},
      {.verb = 2.5f, .first = "", .name = "door", .expected = ""},
  };
  for (const Case& c : cases) {
    // Both fields are set for every case because the engine state lasts through the loop; a "key"
    // left from an earlier Give case would change the next sentence.
    e().state.currentVerb = c.verb;
    e().state.firstObjectName = c.first;
    EXPECT_EQ(ComposeSentenceText(e(), c.name), c.expected)
        << "verb " << c.verb << ", first '" << c.first << "', name '" << c.name << "'";
  }
}

TEST_F(SentenceTest, VerbWords) {
  // The array index is the verb number, in the same order as the sentences above, so a word moved
  // here must move in both tables.
  const char* words[] = {"Walk to", "Give",    "Open", "Close", "Pick up",
                         "Look at", "Talk to", "Use",  "Push",  "Pull"};
  for (int v = 0; v < 10; ++v) EXPECT_STREQ(VerbWord(v), words[v]) << "verb " << v;
  // Numbers just outside 0 to 9 must give an empty string and not a null pointer, which
  // EXPECT_STREQ treats as different.
  EXPECT_STREQ(VerbWord(10), "");
  EXPECT_STREQ(VerbWord(-1), "");
}

// The four numbers passed are left, top, right and bottom, not a width and height: with 10, 20,
// 30, 40 the pointer is inside for x 11 to 29 and y 21 to 39. If 30 were a width, the point (30,
// 30) would be inside, and the table says it is not.
TEST_F(SentenceTest, PointInRectExcludesAllFourBorders) {
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{.x = 11, .y = 30, .inside = true},  {.x = 29, .y = 39, .inside = true},
                        {.x = 10, .y = 30, .inside = false}, {.x = 30, .y = 30, .inside = false},
                        {.x = 20, .y = 20, .inside = false}, {.x = 20, .y = 40, .inside = false},
                        {.x = 9, .y = 30, .inside = false},  {.x = 20, .y = 41, .inside = false}};
  for (const Case& c : cases) {
    e().state.mouseX = static_cast<std::int16_t>(c.x);
    e().state.mouseY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(PointInRect(e(), 10, 20, 30, 40), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
}

// --- Scene hover ---

struct ObjectSpec {
  // The top-left corner and size in room coordinates. With binVar 0 the object reacts without any
  // condition; another number names the BinVar that must be non-zero. The pointer shape expected
  // over an object is cursor + 1, so the default 0 gives shape 1.
  std::int16_t x, y, w, h;
  std::int16_t binVar = 0;
  std::int16_t cursor = 0;
};
struct ActorSpec {
  // Kind -1 is a prop, with x and y at its top-left. The other kinds used here, 0 and 1, are
  // characters, with x in the middle and y at the feet.
  std::int16_t kind, x, y, w, h;
};

// Each test builds a small room with Setup, puts the pointer somewhere, calls UpdateSceneHover and
// reads back the hovered fields, the cursor shape or the sentence strip.
class SceneHoverTest : public VerbsFixture {
 protected:
  // The font gives the sentence line its glyphs.
  void SetUp() override {
    Start(MinimalGame());
    LoadFont(e());
  }

  // Replaces the whole room and actor table, so no object or actor survives from the case before.
  // Objects are numbered from 1 in the order given. Slot 1 holds the Ego, so the first ActorSpec
  // becomes actor 2.
  void Setup(const std::vector<ObjectSpec>& objects, const std::vector<ActorSpec>& actors, float topX) {
    e().room = Room{};
    e().room.objectCount = static_cast<std::int16_t>(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      RoomObject& o = e().room.objects[i + 1];
      o.x = objects[i].x;
      o.y = objects[i].y;
      o.width = objects[i].w;
      o.height = objects[i].h;
      o.stateBinVar = objects[i].binVar;
      o.cursor = objects[i].cursor;
      // The number differs from the index on purpose of the check: hoveredObject is compared with
      // 1 or 2, so reporting 100 or 101 would fail.
      o.number = static_cast<std::int16_t>(100 + i);
      e().room.objectNames[i + 1] = "object " + std::to_string(i + 1);
    }
    e().actorTable = ActorTable{};
    // The extra one is the Ego in slot 1; without it the last ActorSpec would fall outside the
    // count.
    e().actorTable.actorCount = static_cast<std::int16_t>(actors.size() + 1);
    // The Ego stands under the pointer everywhere it matters: it is never found.
    e().actor(1) = Actor{};
    e().actor(1).x = 60;
    e().actor(1).y = 100;
    e().actor(1).width = 200;
    e().actor(1).height = 100;
    e().actor(1).id = 3001;
    for (std::size_t i = 0; i < actors.size(); ++i) {
      Actor& a = e().actor(static_cast<int>(i) + 2);
      a.kind = actors[i].kind;
      a.x = actors[i].x;
      a.y = actors[i].y;
      a.width = actors[i].w;
      a.height = actors[i].h;
      // Actor n gets id 3000 + n, the first spec being actor 2 with id 3002. The hoveredActorId
      // check relies on this relation.
      a.id = static_cast<std::int16_t>(3002 + i);
    }
    e().state.TopX = topX;
  }
};

TEST_F(SceneHoverTest, FindsTheRightThingUnderThePointer) {
  // object and actor are the expected indices, with 0 for none, and cursor is the expected shape.
  // Both indices can be set at once: an actor standing over an object leaves hoveredObject at 1
  // but turns the shape from 6 to 1.
  struct Case {
    const char* name;
    std::vector<ObjectSpec> objects;
    std::vector<ActorSpec> actors;
    float topX;
    int mx, my;
    int object, actor, cursor;
  };
  // Objects cover x to x + w - 1 and y to y + h - 1: 10 with width 20 spans 10 to 29. A prop
  // covers x + 1 to x + w and y + 1 to y + h - 1: at 50, 50 with size 20 by 10, columns 51 to 70
  // and rows 51 to 59. A character covers x - w / 2 to x + w / 2 and y - h to y - 1: at 100, 100
  // with size 20 by 30, columns 90 to 110 and rows 70 to 99. Width 21 also halves to 10, so column
  // 111 stays outside.
  const std::vector<Case> cases = {
      {.name = "the smaller nested object wins",
       .objects = {{10, 10, 100, 100}, {40, 40, 10, 10, 0, 4}},
       .actors = {},
       .topX = 0,
       .mx = 45,
       .my = 45,
       .object = 2,
       .actor = 0,
       .cursor = 5},
      {.name = "the smaller wins in either order",
       .objects = {{40, 40, 10, 10, 0, 2}, {10, 10, 100, 100}},
       .actors = {},
       .topX = 0,
       .mx = 45,
       .my = 45,
       .object = 1,
       .actor = 0,
       .cursor = 3},
      {.name = "equal areas: the earlier wins",
       .objects = {{10, 10, 20, 20, 0, 1}, {15, 15, 20, 20, 0, 2}},
       .actors = {},
       .topX = 0,
       .mx = 20,
       .my = 20,
       .object = 1,
       .actor = 0,
       .cursor = 2},
      {.name = "an inactive object is never found",
       .objects = {{40, 40, 5, 5, 7}, {10, 10, 100, 100}},
       .actors = {},
       .topX = 0,
       .mx = 42,
       .my = 42,
       .object = 2,
       .actor = 0,
       .cursor = 1},
      {.name = "object left border is outside",
       .objects = {{10, 10, 20, 20}},
       .actors = {},
       .topX = 0,
       .mx = 9,
       .my = 15,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "object first column is inside",
       .objects = {{10, 10, 20, 20}},
       .actors = {},
       .topX = 0,
       .mx = 10,
       .my = 10,
       .object = 1,
       .actor = 0,
       .cursor = 1},
      {.name = "object last column is inside",
       .objects = {{10, 10, 20, 20}},
       .actors = {},
       .topX = 0,
       .mx = 29,
       .my = 29,
       .object = 1,
       .actor = 0,
       .cursor = 1},
      {.name = "object right border is outside",
       .objects = {{10, 10, 20, 20}},
       .actors = {},
       .topX = 0,
       .mx = 30,
       .my = 15,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "object bottom border is outside",
       .objects = {{10, 10, 20, 20}},
       .actors = {},
       .topX = 0,
       .mx = 15,
       .my = 30,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "objects are placed in the room at TopX",
       .objects = {{330, 10, 20, 20}},
       .actors = {},
       .topX = 320,
       .mx = 15,
       .my = 15,
       .object = 1,
       .actor = 0,
       .cursor = 1},
      {.name = "an actor over an object wins with cursor 1",
       .objects = {{10, 10, 100, 100, 0, 5}},
       .actors = {{0, 50, 60, 20, 30}},
       .topX = 0,
       .mx = 50,
       .my = 50,
       .object = 1,
       .actor = 2,
       .cursor = 1},
      {.name = "prop first pixel",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 51,
       .my = 51,
       .object = 0,
       .actor = 2,
       .cursor = 1},
      {.name = "prop last pixel",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 70,
       .my = 59,
       .object = 0,
       .actor = 2,
       .cursor = 1},
      {.name = "prop left border",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 50,
       .my = 55,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "prop right border",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 71,
       .my = 55,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "prop top border",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 60,
       .my = 50,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "prop bottom border",
       .objects = {},
       .actors = {{-1, 50, 50, 20, 10}},
       .topX = 0,
       .mx = 60,
       .my = 60,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "prop at TopX",
       .objects = {},
       .actors = {{-1, 350, 50, 20, 10}},
       .topX = 320,
       .mx = 40,
       .my = 55,
       .object = 0,
       .actor = 2,
       .cursor = 1},
      {.name = "character first pixel",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 90,
       .my = 70,
       .object = 0,
       .actor = 2,
       .cursor = 1},
      {.name = "character last pixel",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 110,
       .my = 99,
       .object = 0,
       .actor = 2,
       .cursor = 1},
      {.name = "character left border",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 89,
       .my = 80,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "character right border",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 111,
       .my = 80,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "character feet row is outside",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 100,
       .my = 100,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "character top border",
       .objects = {},
       .actors = {{1, 100, 100, 20, 30}},
       .topX = 0,
       .mx = 100,
       .my = 69,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "character odd width: the half truncates",
       .objects = {},
       .actors = {{0, 100, 100, 21, 30}},
       .topX = 0,
       .mx = 111,
       .my = 80,
       .object = 0,
       .actor = 0,
       .cursor = 0},
      {.name = "a later actor overrides an earlier",
       .objects = {},
       .actors = {{0, 100, 100, 20, 30}, {-1, 95, 75, 10, 10}},
       .topX = 0,
       .mx = 100,
       .my = 80,
       .object = 0,
       .actor = 3,
       .cursor = 1},
      {.name = "nothing: the cursor returns to 0",
       .objects = {{10, 10, 20, 20, 0, 3}},
       .actors = {},
       .topX = 0,
       .mx = 200,
       .my = 20,
       .object = 0,
       .actor = 0,
       .cursor = 0},
  };
  for (const Case& c : cases) {
    // TopX is subtracted from room positions before the pointer is compared: the object at 330
    // with TopX 320 begins at screen column 10, so the pointer at 15 hits it.
    Setup(c.objects, c.actors, c.topX);
    // No case expects shape 7, so a match shows that the update wrote the shape, including the
    // return to 0 when nothing is found.
    e().state.cursorShape = 7;
    e().state.mouseX = static_cast<std::int16_t>(c.mx);
    e().state.mouseY = static_cast<std::int16_t>(c.my);
    UpdateSceneHover(e());
    EXPECT_EQ(e().state.hoveredObject, c.object) << c.name;
    EXPECT_EQ(e().state.hoveredActor, c.actor) << c.name;
    // The id must be cleared together with the index, so that no id of an earlier actor remains
    // when the pointer is over none.
    EXPECT_EQ(e().state.hoveredActorId, c.actor == 0 ? 0 : 3000 + c.actor) << c.name;
    EXPECT_EQ(e().state.cursorShape, c.cursor) << c.name;
  }
}

// The object depends on BinVar 9. The pointer stays still between the two updates, so the changed
// variable alone makes the object appear. Its cursor 2 gives shape 3.
TEST_F(SceneHoverTest, AnObjectShownByItsBinVarIsFound) {
  Setup({{10, 10, 20, 20, 9, 2}}, {}, 0);
  e().state.mouseX = 15;
  e().state.mouseY = 15;
  UpdateSceneHover(e());
  EXPECT_EQ(e().state.hoveredObject, 0) << "BinVar 9 is 0: hidden";
  // A negative value is used because the test is for non-zero; a check for values above 0 would
  // keep the object hidden.
  SetBinVar(9, -2);
  UpdateSceneHover(e());
  EXPECT_EQ(e().state.hoveredObject, 1) << "any BinVar value but 0 makes it react";
  EXPECT_EQ(e().state.cursorShape, 3);
}

// The sentence is compared as drawn pixels, so both the words and the colour count. Each expected
// strip is made by composing the sentence directly, which overwrites the line; the strip from the
// hover update therefore has to be copied first.
TEST_F(SceneHoverTest, PendingCommandKeepsTheWalkingSentence) {
  Setup({{10, 10, 20, 20}, {100, 10, 20, 20}}, {}, 0);
  e().state.mouseX = 15;
  e().state.mouseY = 15;

  // Walking to object 2 with a command pending: hovering object 1 shows
  // "Walk to object 2" in the highlight colour.
  e().state.walking = -1;
  // walking is -1 and the target is object 2 while the pointer is over object 1, so the two
  // possible names differ and the strip shows which was chosen.
  e().state.targetObject = 2;
  UpdateSceneHover(e());
  const auto hovered = SentenceStrip(e());
  ComposeSentence(e(), "object 2", kHighlightColour);
  EXPECT_EQ(SentenceStrip(e()), hovered) << "the walking sentence";
  ComposeSentence(e(), "object 1", kTextColour);
  EXPECT_NE(SentenceStrip(e()), hovered) << "not the hovered object's name";

  // A walk without a command shows the hovered name.
  e().state.targetObject = 0;
  // walking is still -1 here; clearing the target alone is what brings back the hovered name in
  // the normal text colour.
  UpdateSceneHover(e());
  EXPECT_EQ(SentenceStrip(e()), [&] {
    ComposeSentence(e(), "object 1", kTextColour);
    return SentenceStrip(e());
  }()) << "walk to the floor: the hovered name";
}

// --- Inventory hover ---

class InventoryHoverTest : public VerbsFixture {
 protected:
  // Entry k of the list holds item 4000 + k, named "item k", with index 0 left unused. Nine
  // entries are one more than the eight cells, so a scroll by one row of four shows entries 5 to 9
  // and leaves cells 6 to 8 empty.
  void SetUp() override {
    StartWithoutFiles();
    e().inventory.itemKinds = 9;
    for (int k = 1; k <= 9; ++k) {
      e().inventory.itemNames[static_cast<std::size_t>(k)] = "item " + std::to_string(k);
      e().inventory.positions[static_cast<std::size_t>(k)] = static_cast<float>(4000 + k);
    }
    e().state.inventoryCount = 9;
  }
};

// hoveredEntry is the place in the list, not the cell: it equals firstVisibleEntry + cell - 1.
// Scrolled to 5, cell 5 gives entry 9, while cell 6 would give 10, which is past the count of 9
// and so becomes 0.
TEST_F(InventoryHoverTest, CellsAndEmptyCellsAfterAScroll) {
  struct Case {
    const char* name;
    int first, mx, my, entry;
  };
  // Cells are 40 columns apart, starting at 160, with four in each row; the upper row starts at
  // 156 and the lower at 178. The points at 198 and at row 176 lie in the gaps, which belong to no
  // cell.
  const Case cases[] = {
      {.name = "upper row, first cell", .first = 1, .mx = 160, .my = 156, .entry = 1},
      {.name = "upper row, last cell", .first = 1, .mx = 316, .my = 174, .entry = 4},
      {.name = "lower row, first cell", .first = 1, .mx = 160, .my = 178, .entry = 5},
      {.name = "lower row, last cell", .first = 1, .mx = 316, .my = 196, .entry = 8},
      {.name = "left border of the icon area", .first = 1, .mx = 159, .my = 160, .entry = 0},
      {.name = "between two cells", .first = 1, .mx = 198, .my = 160, .entry = 0},
      {.name = "between the rows", .first = 1, .mx = 170, .my = 176, .entry = 0},
      {.name = "scrolled: cell 1 shows entry 5", .first = 5, .mx = 160, .my = 156, .entry = 5},
      {.name = "scrolled: cell 5 shows entry 9", .first = 5, .mx = 160, .my = 178, .entry = 9},
      {.name = "scrolled: cell 6 is empty", .first = 5, .mx = 200, .my = 178, .entry = 0},
      {.name = "scrolled: cell 8 is empty", .first = 5, .mx = 316, .my = 196, .entry = 0},
  };
  for (const Case& c : cases) {
    e().state.firstVisibleEntry = static_cast<std::int16_t>(c.first);
    e().state.mouseX = static_cast<std::int16_t>(c.mx);
    e().state.mouseY = static_cast<std::int16_t>(c.my);
    // Open is set so that the change from Walk to into Look at plays no part in this table.
    e().state.currentVerb = 2;
    UpdateInventoryHover(e());
    EXPECT_EQ(e().state.hoveredEntry, c.entry) << c.name;
  }
}

// The steps build on one another: the scroll to entry 5 stays in force throughout, and the verb
// changed by the second update is the one the third must leave alone.
TEST_F(InventoryHoverTest, WalkToBecomesLookAtForGood) {
  e().state.currentVerb = 0;
  e().state.mouseX = 200;  // empty cell 6 after the scroll: nothing changes
  e().state.mouseY = 178;
  e().state.firstVisibleEntry = 5;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 0) << "an empty cell leaves Walk to";

  // One cell to the left, at row 178, is cell 5, which shows entry 5 + 4 = 9, the last item in the
  // list.
  e().state.mouseX = 160;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 5) << "an item turns Walk to into Look at";
  // Follows the whole chain from the hovered entry to the item in that position, to its name and
  // then to the sentence, which must already use the new verb.
  EXPECT_EQ(ComposeSentenceText(e(), ItemName(e(), InventoryItemAt(e(), e().state.hoveredEntry))),
            "Look at item 9");

  // This point is in the scene, outside the icon area. The entry is cleared, but the verb is not
  // set back to 0.
  e().state.mouseX = 10;
  e().state.mouseY = 10;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.hoveredEntry, 0);
  EXPECT_EQ(e().state.currentVerb, 5) << "Look at stays after the pointer leaves";

  // The pointer returns to the same item with Use selected, showing that the switch to Look at
  // depends on the verb being Walk to and not just on an item being hovered.
  e().state.currentVerb = 7;
  e().state.mouseX = 160;
  e().state.mouseY = 178;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 7) << "other verbs stay";
}

}  // namespace
}  // namespace pointclick::testing
