// The author's views over the picture, on the e2e game's first room (a floor
// Poly from (0, 100) to (639, 143), the box at (200, 90) 20 x 20 walked to at
// (210, 125), a room of depth 100).
#include "port/author_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/snapshot.h"
#include "support/store.h"
#include "tests/fixtures/e2e_game.h"

namespace pointclick {
namespace {

using namespace view_colours;

// Each test starts the e2e game, runs it for twenty passes and then changes what is shown with a
// port key, Toggle or SetMessage. Results are read in two ways: At and Shows take the pixels
// straight from Draw, while the platform's Overlay is looked at only after BetweenPasses has run.
// Tests that write into the engine do so between two draws and compare what comes out.
struct Views {
  Views() : game(testing::E2eGame()), views(*game.engine) {
    for (int i = 0; i < 20; ++i) game.Pass(160, 60);
  }
  // Draws again at each call, so a change made in the engine since the last call is seen. Pixels
  // lie row by row, and 0 means that nothing was drawn there.
  std::uint32_t At(int x, int y) {
    return views.Draw().pixels()[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  bool Shows(std::uint32_t colour) {
    const auto& p = views.Draw().pixels();
    return std::find(p.begin(), p.end(), colour) != p.end();
  }
  // Declared before views because members are built in this order and views is constructed from
  // the engine that game holds.
  testing::StartedGame game;
  AuthorViews views;
};

TEST(AuthorViewsTest, KeysToggleTheViewsAndTheLayerGoesWithTheLast) {
  Views v;
  EXPECT_FALSE(v.views.HandlePortEvent({.key = PortKey::kMenu})) << "the saves' key is not the views'";
  for (const PortKey key : {PortKey::kF1, PortKey::kF2, PortKey::kF3, PortKey::kF4}) {
    EXPECT_TRUE(v.views.HandlePortEvent({.key = key}));
  }
  // Both copies are taken after the keys and before BetweenPasses, so a difference could come only
  // from the drawing. Display memory has to be copied, or it would be compared with itself.
  const std::vector<std::uint8_t> before = TakeSnapshot(*v.game.engine);
  const std::vector<std::uint8_t> display(v.game.platform.DisplayMemory().begin(),
                                          v.game.platform.DisplayMemory().end());
  v.views.BetweenPasses();
  ASSERT_NE(v.game.platform.Overlay(), nullptr);
  EXPECT_EQ(TakeSnapshot(*v.game.engine), before) << "the views only read the engine";
  EXPECT_TRUE(std::equal(display.begin(), display.end(), v.game.platform.DisplayMemory().begin()))
      << "nothing is drawn into display memory";

  // A second press turns a view off. With three of the four off the overlay must stay, and it goes
  // once F4 has turned off the last.
  for (const PortKey key : {PortKey::kF1, PortKey::kF2, PortKey::kF3}) v.views.HandlePortEvent({.key = key});
  v.views.BetweenPasses();
  EXPECT_NE(v.game.platform.Overlay(), nullptr) << "the info line is still on";
  v.views.HandlePortEvent({.key = PortKey::kF4});
  v.views.BetweenPasses();
  EXPECT_EQ(v.game.platform.Overlay(), nullptr);
}

TEST(AuthorViewsTest, EachKeyTogglesItsOwnViewAlone) {
  struct Case {
    const char* name;
    PortKey key;
    AuthorView view;
  };
  const Case cases[] = {{.name = "F1", .key = PortKey::kF1, .view = AuthorView::kWalkAreas},
                        {.name = "F2", .key = PortKey::kF2, .view = AuthorView::kObjects},
                        {.name = "F3", .key = PortKey::kF3, .view = AuthorView::kDepth},
                        {.name = "F4", .key = PortKey::kF4, .view = AuthorView::kInfo}};
  Views v;
  for (const Case& c : cases) {
    v.views.HandlePortEvent({.key = c.key});
    // Goes through all the views, so one left on by an earlier case would fail here too.
    for (int view = 0; view < kAuthorViews; ++view) {
      EXPECT_EQ(v.views.Shown(static_cast<AuthorView>(view)), static_cast<AuthorView>(view) == c.view)
          << c.name << " shows its own view and no other (view " << view << ")";
    }
    v.views.HandlePortEvent({.key = c.key});
    EXPECT_FALSE(v.views.AnyShown()) << c.name << " pressed again hides its view";
  }
}

TEST(AuthorViewsTest, EachViewDrawsWhatTheEngineHolds) {
  Views v;
  // With no scroll, room and screen coordinates agree, so the Poly's top edge at y 100 is looked
  // for in screen row 100.
  ASSERT_EQ(v.game.engine->state.TopX, 0.0f);
  v.views.Toggle(AuthorView::kWalkAreas);
  EXPECT_EQ(v.At(50, 100), kPolyColour) << "the Poly's top edge";
  EXPECT_EQ(v.At(50, 120), 0u) << "inside the Poly, away from its number";
  // Each view is turned off before the next is looked at, so that a pixel can come from one view
  // only.
  v.views.Toggle(AuthorView::kWalkAreas);

  v.views.Toggle(AuthorView::kObjects);
  EXPECT_EQ(v.At(200, 95), kObjectColour) << "the box's left edge";
  EXPECT_EQ(v.At(210, 125), kWalkToColour) << "the box's walk-to point";
  EXPECT_TRUE(v.Shows(kActorColour)) << "the actors' rectangles";
  v.views.Toggle(AuthorView::kObjects);

  v.views.Toggle(AuthorView::kDepth);
  EXPECT_NE(v.At(100, 60), 0u);
  // Both pixels start at the room's one depth and look alike. Writing 5 at row 60, column 101
  // changes only the second, so the test needs no exact colour for a depth.
  EXPECT_EQ(v.At(101, 60), v.At(100, 60));
  // The depth window as the pillar would make it there.
  DepthBufferArea(v.game.engine->store)[60 * kScreenWidth + 101] = 5;
  EXPECT_NE(v.At(101, 60), v.At(100, 60)) << "a nearer depth shows apart from the room's";
  v.views.Toggle(AuthorView::kDepth);

  v.views.Toggle(AuthorView::kInfo);
  EXPECT_NE(v.At(1, 1), 0u) << "the line across the top";
  EXPECT_EQ(v.At(1, 20), 0u);
  v.views.Toggle(AuthorView::kInfo);

  // The route appears while the Ego walks.
  v.views.Toggle(AuthorView::kWalkAreas);
  EXPECT_FALSE(v.Shows(kRouteColour));
  // The button goes down at (300, 130), inside the Poly, and up in the next pass. The walk is
  // asserted first, so a click that started none is not taken for a missing route.
  v.game.Pass(300, 130, 1);
  v.game.Pass(300, 130, 0);
  v.game.Pass(300, 130, 0);
  ASSERT_NE(v.game.engine->state.walking, 0);
  EXPECT_TRUE(v.Shows(kRouteColour));
}

TEST(AuthorViewsTest, AScrollNoRoomHasDrawsTheRoomOffTheScreen) {
  // Values a damaged save or a script may leave: the views draw nothing of
  // the room on the screen, in a bounded time, with no overflow.
  for (const float topX : {-1e30f, 1e30f, -3e9f}) {
    Views v;
    v.game.engine->state.TopX = topX;
    v.game.engine->state.hoveredObject = 1e20f;
    v.game.engine->state.hoveredActorId = -1e20f;
    v.game.engine->walkAreas.nextPoly[1][1] = 3e9f;
    for (const AuthorView view : {AuthorView::kWalkAreas, AuthorView::kObjects, AuthorView::kInfo})
      v.views.Toggle(view);
    EXPECT_FALSE(v.Shows(kPolyColour)) << topX;
    EXPECT_FALSE(v.Shows(kObjectColour)) << topX;
    // The info line does not move with the room, so its pixel shows that the drawing still took
    // place.
    EXPECT_NE(v.At(1, 1), 0u) << "the info line, " << topX;
  }
}

// No key is pressed here: the message by itself must bring the overlay up, and clearing it must
// take the overlay away.
TEST(AuthorViewsTest, AMessageShowsWithoutAnyView) {
  Views v;
  v.views.SetMessage("build failed: levels/0/scripts.txt:3:1: error: unknown command");
  v.views.BetweenPasses();
  ASSERT_NE(v.game.platform.Overlay(), nullptr);
  v.views.SetMessage("");
  v.views.BetweenPasses();
  EXPECT_EQ(v.game.platform.Overlay(), nullptr);
}

}  // namespace
}  // namespace pointclick
