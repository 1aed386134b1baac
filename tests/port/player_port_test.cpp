/*
 * Checks what the port draws over the game for the player: shortened paths, the notice of a saved
 * screenshot and the hint that names the things in a room. The notice is driven through a whole
 * PortSession, and the overlay it leaves is compared with a canvas the test draws itself. The
 * hint's tests write a room straight into the engine's object and actor tables, then look at the
 * placed labels, the drawn pixels and a dump of the engine's state. The tables have to be filled
 * after the game has run its first passes.
 */
#include "port/options/player_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/state_dump.h"
#include "port/options/hotspot_hint.h"
#include "port/overlay/overlay_canvas.h"
#include "port/overlay/overlay_widgets.h"
#include "port/port_session.h"
#include "script/interpreter.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// Folders are dropped whole, from the one before the file's name backwards, and ".../" takes their
// place. With room for 40 characters, "/home/ann/.../pointclick-00001.png" takes 34, and keeping
// "Pictures/" as well would make 43. Only when the name alone is too long is it cut, and then from
// its front: 12 characters are "..." and the last nine of the name.
TEST(PlayerPortTest, APathThatDoesNotFitLosesItsMiddleFoldersNeverItsFilesName) {
  const struct Case {
    const char* name;
    std::string path;
    int characters;
    std::string shown;
  } cases[] = {
      {.name = "one that fits",
       .path = "/home/ann/shot.png",
       .characters = 18,
       .shown = "/home/ann/shot.png"},
      {.name = "the leading folders as far as they fit",
       .path = "/home/ann/Pictures/pointclick/pointclick-00001.png",
       .characters = 40,
       .shown = "/home/ann/.../pointclick-00001.png"},
      {.name = "only the root left",
       .path = "/home/ann/Pictures/pointclick/pointclick-00001.png",
       .characters = 28,
       .shown = "/.../pointclick-00001.png"},
      {.name = "a relative path",
       .path = "shots/of/the/game/a.png",
       .characters = 16,
       .shown = "shots/.../a.png"},
      {.name = "a name too long on its own keeps its end",
       .path = "/tmp/a-very-long-screenshot-name-00001.png",
       .characters = 20,
       .shown = "...ot-name-00001.png"},
      {.name = "no folder at all", .path = "screenshot-00001.png", .characters = 12, .shown = "...00001.png"},
  };
  for (const Case& c : cases) {
    // The function takes a width in pixels, so the count of characters is multiplied by the
    // advance of one glyph.
    const std::string shown = FitPathText(c.path, c.characters * kGlyphAdvance);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_LE(shown.size(), static_cast<std::size_t>(c.characters)) << c.name;
  }
}

// The session of a window, whose Alt+S just wrote a screenshot deep in the
// player's folders.
struct ScreenshotTaken {
  explicit ScreenshotTaken(fs::path shot) : game(testing::E2eGame()), session(*game.engine, Settings(shot)) {}
  SessionSettings Settings(const fs::path& shot) {
    SessionSettings s;
    s.saves.saveDir = folder.path();
    s.player.options.confirmQuit = false;
    // The lambda keeps its own copy of the path, because the constructor's parameter is gone by
    // the time the session asks. It also holds this, so the fixture must stay where it was built.
    // It hands out the path once and nothing after that.
    s.player.screenshotNotice = [this, shot]() -> std::optional<fs::path> {
      if (told) return std::nullopt;
      told = true;
      return shot;
    };
    return s;
  }
  // Members are built in this order and the session relies on it: Settings reads the folder's
  // path, the session takes the engine from game, and told must be set before the session can ask
  // for the notice. On the way out the session goes first and the folder last.
  testing::TempDir folder;
  testing::StartedGame game;
  bool told = false;
  PortSession session;
};

TEST(PlayerPortTest, TheScreenshotNoticeKeepsTheFilesName) {
  ScreenshotTaken t("/home/ann-marie/.local/share/Pictures/pointclick/pointclick-2027-01-03-00001.png");
  // One call is enough for the session to ask for the notice and put it on the overlay.
  t.session.BetweenPasses();
  ASSERT_NE(t.game.platform.Overlay(), nullptr);
  // The line as the notice draws it.
  OverlayCanvas want;
  // The panel is two pixels higher than a line of text, and the text starts at y 1, which leaves
  // one pixel above and one below. The line has 47 characters; the next folder, "ann-marie/",
  // would add ten more.
  want.Fill({0, 0, kScreenWidth, kTextLineHeight + 2}, overlay_theme::kPanel);
  DrawText(want, 4, 1, "Saved /home/.../pointclick-2027-01-03-00001.png", overlay_theme::kAccent);
  // The whole picture is compared, so anything drawn besides this line fails as well.
  EXPECT_TRUE(*t.game.platform.Overlay() == want.pixels());
}

// The e2e game's first room made over: two objects close together, whose
// names above them would lie over each other, one scrolled out of the
// picture, one at its right edge, and the Guard (actor 2) standing among them.
struct CrowdedRoom {
  CrowdedRoom() : game(testing::E2eGame()) {
    // The game runs before the room is written, so nothing it does while it starts can change the
    // objects placed below.
    for (int i = 0; i < 20; ++i) game.Pass(160, 60);
    Engine& e = *game.engine;
    // With no scrolling, room and screen coordinates are the same, which puts the far door at x
    // 500 outside the picture.
    e.state.TopX = 0;
    const struct {
      const char* name;
      int x, y, w, h;
    } objects[] = {{"barrel", 50, 60, 30, 20},
                   {"crate of herring", 56, 63, 30, 20},
                   {"far door", 500, 40, 20, 40},
                   {"signpost at the edge", 300, 100, 20, 30}};
    e.room.objectCount = 4;
    // The engine's objects and names are used from index 1, while the local array starts at 0;
    // hence the i - 1.
    for (int i = 1; i <= 4; ++i) {
      const auto& o = objects[i - 1];
      RoomObject& r = e.room.objects[static_cast<std::size_t>(i)];
      // Reset first, so that no field of the object the room had under this number stays behind.
      r = RoomObject{};
      r.number = static_cast<std::int16_t>(i);
      r.x = static_cast<std::int16_t>(o.x);
      r.y = static_cast<std::int16_t>(o.y);
      r.width = static_cast<std::int16_t>(o.w);
      r.height = static_cast<std::int16_t>(o.h);
      e.room.objectNames[static_cast<std::size_t>(i)] = o.name;
    }
    e.actorTable.actorCount = 2;
    Actor& guard = e.actor(2);
    guard.kind = 0;
    guard.id = 3001;
    guard.x = 70;
    guard.y = 95;
    guard.width = 16;
    guard.height = 40;
  }
  testing::StartedGame game;
};

TEST(PlayerPortTest, TheHintsNamesLieApartOnTheScreenAndNameTheCharactersToo) {
  CrowdedRoom room;
  const std::vector<HintLabel> labels = HotspotHintLabels(*room.game.engine);
  std::set<std::string> names;
  for (const HintLabel& l : labels) names.insert(l.text);
  // A set, since this check is about which names appear and not about their order.
  EXPECT_EQ(names, (std::set<std::string>{"barrel", "crate of herring", "signpost at the edge", "Guard"}))
      << "the objects in the picture and the Guard by its sentence-line name; none for the far door";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const OverlayRect& a = labels[i].rect;
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= kScreenWidth && a.y + a.h <= kScreenHeight)
        << labels[i].text << " lies on the screen";
    // A name may be moved but not cut. The signpost starts at x 300, where its 20 characters
    // cannot fit before the edge, so its label has to lie further left.
    EXPECT_EQ(a.w, TextWidth(labels[i].text)) << labels[i].text << " is whole";
    for (std::size_t j = 0; j < i; ++j) {
      const OverlayRect& b = labels[j].rect;
      // The far edges are exclusive: two labels that only touch, one ending at x 60 and the other
      // starting there, do not overlap.
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << labels[i].text << " lies over " << labels[j].text;
    }
  }
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].text, "barrel");
  // The barrel's top is at y 60, so its label starts ten pixels above it.
  EXPECT_EQ(labels[0].rect.y, 50) << "the first name lies just above its object";
  EXPECT_EQ(labels[0].rect.x, 50);

  // The names drawn are the placed ones, in the hint's colour.
  OverlayCanvas canvas;
  DrawHotspotHint(canvas, *room.game.engine);
  // Each label is drawn alone on an empty canvas, and every pixel it sets must have the same
  // colour in the hint. Pixels that are 0 there were not drawn and are passed over, so what the
  // hint puts around its letters is left open.
  for (const HintLabel& l : labels) {
    OverlayCanvas alone;
    DrawText(alone, l.rect.x, l.rect.y, l.text, overlay_theme::kAccent);
    for (std::size_t p = 0; p < alone.pixels().size(); ++p) {
      if (alone.pixels()[p] == 0) continue;
      ASSERT_EQ(canvas.pixels()[p], overlay_theme::kAccent) << l.text << " at pixel " << p;
    }
  }
}

// The hint looks at the objects' BinVars as the engine holds them; the look
// itself must leave the engine's state (its store copies counted) as it was.
TEST(PlayerPortTest, TheHintLeavesTheEnginesStateAsItWas) {
  CrowdedRoom room;
  Engine& e = *room.game.engine;
  // Object 1 now depends on a BinVar, which gives the hint a variable to read. The write comes
  // before the first dump, so that it is part of both.
  e.room.objects[1].stateBinVar = 5;
  WriteBinVar(e, 5, 1);
  const std::string before = DumpStateText(e, 0, 0.0f);
  OverlayCanvas canvas;
  DrawHotspotHint(canvas, e);
  EXPECT_EQ(DumpStateText(e, 0, 0.0f), before);
  // Shows that the hint had something to draw, without which an unchanged state would prove
  // little.
  EXPECT_FALSE(HotspotHintLabels(e).empty());
}

}  // namespace
}  // namespace pointclick
