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

class SentenceTest : public VerbsFixture {
 protected:
  void SetUp() override { StartWithoutFiles(); }
};

TEST_F(SentenceTest, EveryVerbWithAndWithoutNameAndFirstObject) {
  struct Case {
    float verb;
    const char* first;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {0, "", "door", "Walk to door"},
      {0, "", "", "Walk to"},
      {1, "", "guard", "Give guard"},
      {1, "", "", "Give"},
      {1, "key", "guard", "Give key to guard"},
      {1, "key", "", "Give key to"},
      {2, "", "door", "Open door"},
      {2, "", "", "Open"},
      {3, "", "door", "Close door"},
      {3, "", "", "Close"},
      {4, "", "key", "Pick up key"},
      {4, "", "", "Pick up"},
      {5, "", "door", "Look at door"},
      {5, "", "", "Look at"},
      {6, "", "guard", "Talk to guard"},
      {6, "", "", "Talk to"},
      {7, "", "key", "Use key"},
      {7, "", "", "Use"},
      {7, "key", "door", "Use key with door"},
      {7, "key", "", "Use key with"},
      {8, "", "crate", "Push crate"},
      {8, "", "", "Push"},
      {9, "", "lever", "Pull lever"},
      {9, "", "", "Pull"},
      // A first object belongs only to Give and Use sentences.
      {5, "key", "door", "Look at door"},
      {0, "key", "", "Walk to"},
      // Verbs outside 0..9 give no sentence at all.
      {10, "", "door", ""},
      {-1, "", "door", ""},
      {2.5f, "", "door", ""},
  };
  for (const Case& c : cases) {
    e().state.currentVerb = c.verb;
    e().state.firstObjectName = c.first;
    EXPECT_EQ(ComposeSentenceText(e(), c.name), c.expected)
        << "verb " << c.verb << ", first '" << c.first << "', name '" << c.name << "'";
  }
}

TEST_F(SentenceTest, VerbWords) {
  const char* words[] = {"Walk to", "Give",    "Open", "Close", "Pick up",
                         "Look at", "Talk to", "Use",  "Push",  "Pull"};
  for (int v = 0; v < 10; ++v) EXPECT_STREQ(VerbWord(v), words[v]) << "verb " << v;
  EXPECT_STREQ(VerbWord(10), "");
  EXPECT_STREQ(VerbWord(-1), "");
}

TEST_F(SentenceTest, PointInRectExcludesAllFourBorders) {
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{11, 30, true},  {29, 39, true},  {10, 30, false}, {30, 30, false},
                        {20, 20, false}, {20, 40, false}, {9, 30, false},  {20, 41, false}};
  for (const Case& c : cases) {
    e().state.mouseX = static_cast<std::int16_t>(c.x);
    e().state.mouseY = static_cast<std::int16_t>(c.y);
    EXPECT_EQ(PointInRect(e(), 10, 20, 30, 40), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
}

// --- Scene hover ---

struct ObjectSpec {
  std::int16_t x, y, w, h;
  std::int16_t binVar = 0;
  std::int16_t cursor = 0;
};
struct ActorSpec {
  std::int16_t kind, x, y, w, h;
};

class SceneHoverTest : public VerbsFixture {
 protected:
  // The font gives the sentence line its glyphs.
  void SetUp() override {
    Start(MinimalGame());
    LoadFont(e());
  }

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
      o.number = static_cast<std::int16_t>(100 + i);
      e().room.objectNames[i + 1] = "object " + std::to_string(i + 1);
    }
    e().actorTable = ActorTable{};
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
      a.id = static_cast<std::int16_t>(3002 + i);
    }
    e().state.TopX = topX;
  }
};

TEST_F(SceneHoverTest, FindsTheRightThingUnderThePointer) {
  struct Case {
    const char* name;
    std::vector<ObjectSpec> objects;
    std::vector<ActorSpec> actors;
    float topX;
    int mx, my;
    int object, actor, cursor;
  };
  const std::vector<Case> cases = {
      {"the smaller nested object wins",
       {{10, 10, 100, 100}, {40, 40, 10, 10, 0, 4}},
       {},
       0,
       45,
       45,
       2,
       0,
       5},
      {"the smaller wins in either order",
       {{40, 40, 10, 10, 0, 2}, {10, 10, 100, 100}},
       {},
       0,
       45,
       45,
       1,
       0,
       3},
      {"equal areas: the earlier wins",
       {{10, 10, 20, 20, 0, 1}, {15, 15, 20, 20, 0, 2}},
       {},
       0,
       20,
       20,
       1,
       0,
       2},
      {"an inactive object is never found", {{40, 40, 5, 5, 7}, {10, 10, 100, 100}}, {}, 0, 42, 42, 2, 0, 1},
      {"object left border is outside", {{10, 10, 20, 20}}, {}, 0, 9, 15, 0, 0, 0},
      {"object first column is inside", {{10, 10, 20, 20}}, {}, 0, 10, 10, 1, 0, 1},
      {"object last column is inside", {{10, 10, 20, 20}}, {}, 0, 29, 29, 1, 0, 1},
      {"object right border is outside", {{10, 10, 20, 20}}, {}, 0, 30, 15, 0, 0, 0},
      {"object bottom border is outside", {{10, 10, 20, 20}}, {}, 0, 15, 30, 0, 0, 0},
      {"objects are placed in the room at TopX", {{330, 10, 20, 20}}, {}, 320, 15, 15, 1, 0, 1},
      {"an actor over an object wins with cursor 1",
       {{10, 10, 100, 100, 0, 5}},
       {{0, 50, 60, 20, 30}},
       0,
       50,
       50,
       1,
       2,
       1},
      {"prop first pixel", {}, {{-1, 50, 50, 20, 10}}, 0, 51, 51, 0, 2, 1},
      {"prop last pixel", {}, {{-1, 50, 50, 20, 10}}, 0, 70, 59, 0, 2, 1},
      {"prop left border", {}, {{-1, 50, 50, 20, 10}}, 0, 50, 55, 0, 0, 0},
      {"prop right border", {}, {{-1, 50, 50, 20, 10}}, 0, 71, 55, 0, 0, 0},
      {"prop top border", {}, {{-1, 50, 50, 20, 10}}, 0, 60, 50, 0, 0, 0},
      {"prop bottom border", {}, {{-1, 50, 50, 20, 10}}, 0, 60, 60, 0, 0, 0},
      {"prop at TopX", {}, {{-1, 350, 50, 20, 10}}, 320, 40, 55, 0, 2, 1},
      {"character first pixel", {}, {{1, 100, 100, 20, 30}}, 0, 90, 70, 0, 2, 1},
      {"character last pixel", {}, {{1, 100, 100, 20, 30}}, 0, 110, 99, 0, 2, 1},
      {"character left border", {}, {{1, 100, 100, 20, 30}}, 0, 89, 80, 0, 0, 0},
      {"character right border", {}, {{1, 100, 100, 20, 30}}, 0, 111, 80, 0, 0, 0},
      {"character feet row is outside", {}, {{1, 100, 100, 20, 30}}, 0, 100, 100, 0, 0, 0},
      {"character top border", {}, {{1, 100, 100, 20, 30}}, 0, 100, 69, 0, 0, 0},
      {"character odd width: the half truncates", {}, {{0, 100, 100, 21, 30}}, 0, 111, 80, 0, 0, 0},
      {"a later actor overrides an earlier",
       {},
       {{0, 100, 100, 20, 30}, {-1, 95, 75, 10, 10}},
       0,
       100,
       80,
       0,
       3,
       1},
      {"nothing: the cursor returns to 0", {{10, 10, 20, 20, 0, 3}}, {}, 0, 200, 20, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Setup(c.objects, c.actors, c.topX);
    e().state.cursorShape = 7;
    e().state.mouseX = static_cast<std::int16_t>(c.mx);
    e().state.mouseY = static_cast<std::int16_t>(c.my);
    UpdateSceneHover(e());
    EXPECT_EQ(e().state.hoveredObject, c.object) << c.name;
    EXPECT_EQ(e().state.hoveredActor, c.actor) << c.name;
    EXPECT_EQ(e().state.hoveredActorId, c.actor == 0 ? 0 : 3000 + c.actor) << c.name;
    EXPECT_EQ(e().state.cursorShape, c.cursor) << c.name;
  }
}

TEST_F(SceneHoverTest, AnObjectShownByItsBinVarIsFound) {
  Setup({{10, 10, 20, 20, 9, 2}}, {}, 0);
  e().state.mouseX = 15;
  e().state.mouseY = 15;
  UpdateSceneHover(e());
  EXPECT_EQ(e().state.hoveredObject, 0) << "BinVar 9 is 0: hidden";
  SetBinVar(9, -2);
  UpdateSceneHover(e());
  EXPECT_EQ(e().state.hoveredObject, 1) << "any BinVar value but 0 makes it react";
  EXPECT_EQ(e().state.cursorShape, 3);
}

TEST_F(SceneHoverTest, PendingCommandKeepsTheWalkingSentence) {
  Setup({{10, 10, 20, 20}, {100, 10, 20, 20}}, {}, 0);
  e().state.mouseX = 15;
  e().state.mouseY = 15;

  // Walking to object 2 with a command pending: hovering object 1 shows
  // "Walk to object 2" in the highlight colour.
  e().state.walking = -1;
  e().state.targetObject = 2;
  UpdateSceneHover(e());
  const auto hovered = SentenceStrip(e());
  ComposeSentence(e(), "object 2", kHighlightColour);
  EXPECT_EQ(SentenceStrip(e()), hovered) << "the walking sentence";
  ComposeSentence(e(), "object 1", kTextColour);
  EXPECT_NE(SentenceStrip(e()), hovered) << "not the hovered object's name";

  // A walk without a command shows the hovered name.
  e().state.targetObject = 0;
  UpdateSceneHover(e());
  EXPECT_EQ(SentenceStrip(e()), [&] {
    ComposeSentence(e(), "object 1", kTextColour);
    return SentenceStrip(e());
  }()) << "walk to the floor: the hovered name";
}

// --- Inventory hover ---

class InventoryHoverTest : public VerbsFixture {
 protected:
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

TEST_F(InventoryHoverTest, CellsAndEmptyCellsAfterAScroll) {
  struct Case {
    const char* name;
    int first, mx, my, entry;
  };
  const Case cases[] = {
      {"upper row, first cell", 1, 160, 156, 1},
      {"upper row, last cell", 1, 316, 174, 4},
      {"lower row, first cell", 1, 160, 178, 5},
      {"lower row, last cell", 1, 316, 196, 8},
      {"left border of the icon area", 1, 159, 160, 0},
      {"between two cells", 1, 198, 160, 0},
      {"between the rows", 1, 170, 176, 0},
      {"scrolled: cell 1 shows entry 5", 5, 160, 156, 5},
      {"scrolled: cell 5 shows entry 9", 5, 160, 178, 9},
      {"scrolled: cell 6 is empty", 5, 200, 178, 0},
      {"scrolled: cell 8 is empty", 5, 316, 196, 0},
  };
  for (const Case& c : cases) {
    e().state.firstVisibleEntry = static_cast<std::int16_t>(c.first);
    e().state.mouseX = static_cast<std::int16_t>(c.mx);
    e().state.mouseY = static_cast<std::int16_t>(c.my);
    e().state.currentVerb = 2;
    UpdateInventoryHover(e());
    EXPECT_EQ(e().state.hoveredEntry, c.entry) << c.name;
  }
}

TEST_F(InventoryHoverTest, WalkToBecomesLookAtForGood) {
  e().state.currentVerb = 0;
  e().state.mouseX = 200;  // empty cell 6 after the scroll: nothing changes
  e().state.mouseY = 178;
  e().state.firstVisibleEntry = 5;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 0) << "an empty cell leaves Walk to";

  e().state.mouseX = 160;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 5) << "an item turns Walk to into Look at";
  EXPECT_EQ(ComposeSentenceText(e(), ItemName(e(), InventoryItemAt(e(), e().state.hoveredEntry))),
            "Look at item 9");

  e().state.mouseX = 10;
  e().state.mouseY = 10;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.hoveredEntry, 0);
  EXPECT_EQ(e().state.currentVerb, 5) << "Look at stays after the pointer leaves";

  e().state.currentVerb = 7;
  e().state.mouseX = 160;
  e().state.mouseY = 178;
  UpdateInventoryHover(e());
  EXPECT_EQ(e().state.currentVerb, 7) << "other verbs stay";
}

}  // namespace
}  // namespace pointclick::testing
