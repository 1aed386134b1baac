#include "port/options/player_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "port/overlay/overlay_canvas.h"
#include "port/overlay/overlay_widgets.h"
#include "port/port_session.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

TEST(PlayerPortTest, APathThatDoesNotFitLosesItsMiddleFoldersNeverItsFilesName) {
  const struct Case {
    const char* name;
    std::string path;
    int characters;
    std::string shown;
  } cases[] = {
      {.name = "one that fits", .path = "/home/ann/shot.png", .characters = 18, .shown = "/home/ann/shot.png"},
      {.name = "the leading folders as far as they fit",
       .path = "/home/ann/Pictures/pointclick/pointclick-00001.png",
       .characters = 40,
       .shown = "/home/ann/.../pointclick-00001.png"},
      {.name = "only the root left",
       .path = "/home/ann/Pictures/pointclick/pointclick-00001.png",
       .characters = 28,
       .shown = "/.../pointclick-00001.png"},
      {.name = "a relative path", .path = "shots/of/the/game/a.png", .characters = 16, .shown = "shots/.../a.png"},
      {.name = "a name too long on its own keeps its end",
       .path = "/tmp/a-very-long-screenshot-name-00001.png",
       .characters = 20,
       .shown = "...ot-name-00001.png"},
      {.name = "no folder at all", .path = "screenshot-00001.png", .characters = 12, .shown = "...00001.png"},
  };
  for (const Case& c : cases) {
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
    s.player.screenshotNotice = [this, shot]() -> std::optional<fs::path> {
      if (told) return std::nullopt;
      told = true;
      return shot;
    };
    return s;
  }
  testing::TempDir folder;
  testing::StartedGame game;
  bool told = false;
  PortSession session;
};

TEST(PlayerPortTest, TheScreenshotNoticeKeepsTheFilesName) {
  ScreenshotTaken t("/home/ann-marie/.local/share/Pictures/pointclick/pointclick-2027-01-03-00001.png");
  t.session.BetweenPasses();
  ASSERT_NE(t.game.platform.Overlay(), nullptr);
  // The line as the notice draws it.
  OverlayCanvas want;
  want.Fill({0, 0, kScreenWidth, kTextLineHeight + 2}, overlay_theme::kPanel);
  DrawText(want, 4, 1, "Saved /home/.../pointclick-2027-01-03-00001.png", overlay_theme::kAccent);
  EXPECT_TRUE(*t.game.platform.Overlay() == want.pixels());
}

}  // namespace
}  // namespace pointclick
