// The inventory panel: icons in the eight cells of PanelImage, the list
// growing by "Add To Inventory", and its refusals.
#include "interface/inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/font_text.h"
#include "interface/verb_panel.h"
#include "resources/inventory_icons.h"
#include "tests/fixtures/verbs_fixture.h"

namespace pointclick::testing {
namespace {

constexpr std::uint8_t kBackground = 8;
std::uint8_t IconColour(int k) { return static_cast<std::uint8_t>(40 + k); }

class InventoryTest : public VerbsFixture {
 protected:
  void SetUp() override {
    authoring::GameFiles g = MinimalGame();
    g.items.clear();
    for (int k = 1; k <= 9; ++k) {
      authoring::InventoryItem item;
      item.name = "item " + std::to_string(k);
      item.icon = authoring::Bitmap{32, 22, std::vector<std::uint8_t>(32 * 22, IconColour(k))};
      item.icon.pixels[0] = 255;  // the icon's top-left pixel is transparent
      g.items.push_back(item);
    }
    Start(g);
    LoadInventoryIcons(e());
    // A plain panel background to tell drawn icons from empty cells.
    std::vector<std::uint8_t> background(kPanelBytes, kBackground);
    StoreWrite(e().store, background, e().store.pictureBlock, kPanelBackgroundOffset, kPanelBytes);
  }

  // The colour of PanelImage at screen (x, y).
  std::uint8_t PanelPixel(int x, int y) {
    return BlockBytes(
        e().store,
        e().store.pictureBlock)[static_cast<std::size_t>(kPanelImageOffset + (y - kPanelTopRow) * 320 + x)];
  }
  // The item whose icon cell c (1..8) shows in PanelImage, 0 for an empty cell.
  int CellItem(int c) {
    const int x = c <= 4 ? 120 + 40 * c : 120 + 40 * (c - 4);
    const int y = c <= 4 ? 156 : 178;
    EXPECT_EQ(PanelPixel(x, y), kBackground) << "cell " << c << ": transparent pixel keeps the background";
    EXPECT_EQ(PanelPixel(x + 31, y + 21), PanelPixel(x + 1, y)) << "cell " << c << ": one icon fills it";
    const std::uint8_t p = PanelPixel(x + 1, y);
    return p == kBackground ? 0 : p - 40;
  }
  void Add(std::initializer_list<int> items) {
    for (int k : items) AddToInventory(e(), static_cast<float>(4000 + k));
  }
};

TEST_F(InventoryTest, CellsShowTheVisiblePartOfTheList) {
  struct Case {
    const char* name;
    std::vector<int> add;  // items added before drawing
    int firstVisible;
    std::vector<int> cells;  // item shown in cells 1..8
  };
  // The cases run in order on one list, so each draw must clear the last.
  const Case cases[] = {
      {.name = "8 items fill the cells",
       .add = {1, 2, 3, 4, 5, 6, 7, 8},
       .firstVisible = 1,
       .cells = {1, 2, 3, 4, 5, 6, 7, 8}},
      {.name = "the ninth item is hidden until scrolled",
       .add = {9},
       .firstVisible = 1,
       .cells = {1, 2, 3, 4, 5, 6, 7, 8}},
      {.name = "scrolled by a row: items 5..9, cells 6..8 empty",
       .add = {},
       .firstVisible = 5,
       .cells = {5, 6, 7, 8, 9, 0, 0, 0}},
      {.name = "scrolled back", .add = {}, .firstVisible = 1, .cells = {1, 2, 3, 4, 5, 6, 7, 8}},
      {.name = "the same item twice shows twice",
       .add = {9},
       .firstVisible = 9,
       .cells = {9, 9, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    e().state.firstVisibleEntry = static_cast<std::int16_t>(c.firstVisible);
    for (int k : c.add) AddToInventory(e(), static_cast<float>(4000 + k));
    DrawInventory(e());
    std::vector<int> shown;
    for (int cell = 1; cell <= 8; ++cell) shown.push_back(CellItem(cell));
    EXPECT_EQ(shown, c.cells) << c.name;
  }
  EXPECT_EQ(e().state.inventoryCount, 10);
  EXPECT_EQ(e().inventory.positions[10], 4009.0f);
}

TEST_F(InventoryTest, DrawingGoesToTheSceneBufferAndKeepsTheSentenceLine) {
  Add({2});
  auto scene = SceneBuffer(e());
  EXPECT_EQ(scene[156 * 320 + 161], IconColour(2)) << "the SceneBuffer has the icon this frame";
  // Rows below the sentence line are the background outside the cells.
  EXPECT_EQ(PanelPixel(5, 199), kBackground);
}

// Adding an item redraws the sentence line with no name: the verb alone, or
// the first object of a half-built Use sentence.
TEST_F(InventoryTest, AddingAnItemRedrawsTheSentenceWithoutAName) {
  LoadFont(e());  // the glyphs of the sentence line
  struct Case {
    const char* sentence;
    int verb;
    const char* firstObject;
  };
  const Case cases[] = {{.sentence = "Walk to", .verb = 0, .firstObject = ""},
                        {.sentence = "Use item 1 with", .verb = 7, .firstObject = "item 1"}};
  for (const Case& c : cases) {
    e().state.currentVerb = static_cast<float>(c.verb);
    e().state.firstObjectName = c.firstObject;
    ComposeSentence(e(), "door", static_cast<float>(kHighlightColour));  // another sentence first
    const auto before = SentenceStrip(e());
    Add({3});
    const auto after = SentenceStrip(e());
    EXPECT_NE(after, before) << c.sentence;
    ASSERT_EQ(ComposeSentenceText(e(), ""), c.sentence);
    ComposeSentence(e(), "", static_cast<float>(kTextColour));
    EXPECT_EQ(after, SentenceStrip(e())) << c.sentence;
  }
}

TEST_F(InventoryTest, AThirtyFirstItemIsRefused) {
  e().scriptChannel.OpenBytes("Scripts/0.scr", {});
  e().runningSlot = 3;
  e().slot(3).script = 4;
  e().slot(3).filePos = 123;
  for (int i = 0; i < kMaxInventory; ++i) AddToInventory(e(), 4001);
  ASSERT_EQ(e().state.inventoryCount, kMaxInventory);

  ::testing::internal::CaptureStderr();
  AddToInventory(e(), 4002);
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(e().state.inventoryCount, kMaxInventory) << "the list stays at 30";
  for (int p = 1; p <= kMaxInventory; ++p)
    EXPECT_EQ(e().inventory.positions[static_cast<std::size_t>(p)], 4001);
  EXPECT_NE(warning.find("warning: "), std::string::npos) << warning;
  EXPECT_NE(warning.find("Scripts/0.scr"), std::string::npos) << warning;
  EXPECT_NE(warning.find("position 123"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Add To Inventory"), std::string::npos) << warning;
}

TEST_F(InventoryTest, ItemsWithoutAnEntryInDefaultInvAreRefused) {
  struct Case {
    float item;
    bool taken;
  };
  const Case cases[] = {{.item = 4000, .taken = false},  {.item = 3999, .taken = false},
                        {.item = 4010, .taken = false},  {.item = 4031, .taken = false},
                        {.item = -4001, .taken = false}, {.item = 4001, .taken = true},
                        {.item = 4009, .taken = true}};
  for (const Case& c : cases) {
    const std::int16_t before = e().state.inventoryCount;
    ::testing::internal::CaptureStderr();
    AddToInventory(e(), c.item);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e().state.inventoryCount, before + (c.taken ? 1 : 0)) << "item " << c.item;
    EXPECT_EQ(warning.empty(), c.taken) << "item " << c.item << ": " << warning;
  }
}

}  // namespace
}  // namespace pointclick::testing
