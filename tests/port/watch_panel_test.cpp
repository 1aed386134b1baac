// The watch panel (F7) on the e2e game's first room: its text model, the
// highlight of a changed BinVar, and that it draws into the port's layer only.
#include "port/watch_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/numeric.h"
#include "core/snapshot.h"
#include "interface/inventory.h"
#include "port/author_views.h"
#include "script/interpreter.h"
#include "tests/fixtures/e2e_game.h"

namespace pointclick {
namespace {

// Starts the e2e game with a watch panel attached and compares the panel's lines with engine state
// that the tests write by hand. A test sets script slots, BinVars or the frame counter directly,
// then reads the result back as text, as a highlight flag or as pixels in the overlay. The names
// are filled in after the panel is built, so the listing relies on the panel seeing that later
// change.
struct Panel {
  Panel() : game(testing::E2eGame()), lines(game.dir.path()), panel(*game.engine, names, lines) {
    // The lamp comes before the door here, while the expected listing has the door (21) before the
    // lamp (22), so the order given here is not the order shown.
    names.binVars = {{"box_there", 20}, {"lamp", 22}, {"door", 21}};
    for (int i = 0; i < 20; ++i) game.Pass(160, 60);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const WatchLine& l : panel.Lines()) out.push_back(l.text);
    return out;
  }
  // Takes the first line that starts with the given text. A missing line fails the test, since the
  // false returned would otherwise satisfy an EXPECT_FALSE.
  bool Changed(const std::string& lead) const {
    for (const WatchLine& l : panel.Lines()) {
      if (l.text.starts_with(lead)) return l.changed;
    }
    ADD_FAILURE() << "no line " << lead;
    return false;
  }
  // Members are built in this order: the source lines need the game's folder, and the panel takes
  // the three before it.
  testing::StartedGame game;
  authoring::GameNames names;
  SourceLines lines;
  WatchPanel panel;
};

TEST(WatchPanelTest, ListsTheEgoTheSentenceTheItemsTheSlotsAndTheNamedBinVars) {
  Panel p;
  Engine& e = *p.game.engine;
  // The list below is compared whole, so only the two slots set here may be busy.
  e.scripts.slots = {};
  AddToInventory(e, 4001);
  AddToInventory(e, 4002);
  WriteBinVar(e, 21, 2.5F);
  WriteBinVar(e, 22, 3);
  ScriptSlot& waiting = e.scripts.slots[4];
  waiting = {.delay = 2, .waiting = 1, .script = 3, .active = kOn, .filePos = 45};
  e.scripts.slots[7] = {.script = 5, .active = kOn, .filePos = 12, .walkWait = kOn};
  const std::vector<std::string> expected = {
      "Level 0  Ego 100, 130  Poly 1",
      "Sentence: Walk to",
      "Items: key, rope",
      "slot 4: script 3 at Scripts/0.scr @45, waits 2 s",
      "slot 7: script 5 at Scripts/0.scr @12, waits for the Ego's walk",
      "box_there = 1",
      "door = 2.5",
      "lamp = 3",
  };
  EXPECT_EQ(p.Texts(), expected);
}

// What a busy slot waits for, as the interpreter holds it back.
TEST(WatchPanelTest, EachSlotSaysWhatItWaitsFor) {
  struct Case {
    const char* name;
    ScriptSlot slot;
    // The end of the slot's line, after the last comma and space.
    const char* says;
  };
  const Case cases[] = {
      {.name = "time",
       .slot = {.delay = 0.5, .waiting = 1, .script = 1, .active = kOn},
       .says = "waits 0.5 s"},
      {.name = "a walk",
       .slot = {.script = 1, .active = kOn, .walkWait = kOn},
       .says = "waits for the Ego's walk"},
      {.name = "an animation",
       .slot = {.script = 1, .animating = kOn, .animMode = 1, .active = kOn},
       .says = "waits for its animation"},
      {.name = "an endless animation",
       .slot = {.script = 1, .animating = kOn, .animMode = 0, .active = kOn},
       .says = "animates (endless)"},
      {.name = "nothing", .slot = {.script = 1, .active = kOn}, .says = "runs"},
      {.name = "inactive", .slot = {.script = 1, .active = 0}, .says = "not active"},
  };
  Panel p;
  for (const Case& c : cases) {
    // No pass runs between this write and the read, so the interpreter can't alter the slot first.
    p.game.engine->scripts.slots[2] = c.slot;
    const std::string line = SlotLine(*p.game.engine, p.lines, 2);
    EXPECT_TRUE(line.ends_with(std::string(", ") + c.says)) << c.name << ": " << line;
  }
}

TEST(WatchPanelTest, AChangedValueIsHighlightedForASecond) {
  Panel p;
  Engine& e = *p.game.engine;
  // Gives the panel its first look at the values, against which the later write counts as a
  // change.
  p.panel.BetweenPasses();
  EXPECT_FALSE(p.Changed("lamp = ")) << "nothing changed yet";
  WriteBinVar(e, 22, 1);
  p.panel.BetweenPasses();
  EXPECT_TRUE(p.Changed("lamp = 1"));
  EXPECT_FALSE(p.Changed("door = ")) << "only the one that changed";
  // The frame counter is moved by hand: the mark still stands kHighlightFrames - 1 frames after
  // the change and is gone one frame later.
  e.framesPresented += WatchPanel::kHighlightFrames - 1;
  p.panel.BetweenPasses();
  EXPECT_TRUE(p.Changed("lamp = 1")) << "within the second";
  e.framesPresented += 1;
  p.panel.BetweenPasses();
  EXPECT_FALSE(p.Changed("lamp = 1")) << "a second later";
}

TEST(WatchPanelTest, F7ShowsItInTheLayerAndLeavesTheEngineAsItWas) {
  Panel p;
  AuthorViews views(*p.game.engine);
  views.SetWatch(&p.panel);
  EXPECT_TRUE(views.HandlePortEvent({.key = PortKey::kF7}));
  EXPECT_TRUE(views.Shown(AuthorView::kWatch));
  // Taken after the key press, so the comparison covers only the drawing.
  const std::vector<std::uint8_t> before = TakeSnapshot(*p.game.engine);
  views.BetweenPasses();
  ASSERT_NE(p.game.platform.Overlay(), nullptr);
  const auto& layer = *p.game.platform.Overlay();
  EXPECT_TRUE(std::any_of(layer.begin(), layer.end(), [](std::uint32_t c) { return c != 0; }));
  EXPECT_EQ(TakeSnapshot(*p.game.engine), before) << "the panel only reads the engine";
  views.HandlePortEvent({.key = PortKey::kF7});
  // The overlay is checked only after another BetweenPasses, and must then be gone, not merely
  // blank.
  views.BetweenPasses();
  EXPECT_EQ(p.game.platform.Overlay(), nullptr);
}

}  // namespace
}  // namespace pointclick
