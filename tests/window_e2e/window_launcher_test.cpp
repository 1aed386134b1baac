// The launcher in a real window (Xvfb, xdotool, import): `pointclick`
// without a game folder, with two games added to the known ones, opens the
// launcher; the window shows its rows as the page draws them. In a first run
// End and Enter play the last game from its title, in the same window, which
// takes the game's title; in a second run a click on the first game's
// Continue button starts from its save. The suite skips when Xvfb, xdotool
// or import is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "port/launcher/known_games.h"
#include "port/launcher/launcher_page.h"
#include "resources/game_paths.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "tests/fixtures/x_session.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::Picture;
using testing::Point;
using testing::ReadFile;
using testing::ReadPicture;
using testing::Seconds;

constexpr int kScale = 2;
// Over the launcher's heading, clear of every row.
constexpr Point kHeading{100, 15};
constexpr const char* kFirstTitle = "The First Lamp";
constexpr const char* kSecondTitle = "The Second Lamp";

class WindowLauncher : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = testing::MissingWindowTools();
    if (!skip_.empty()) return;
    temp_ = std::make_unique<testing::TempDir>();
    dir_ = fs::canonical(temp_->path());
    for (const auto& [name, title] : {std::pair{"first", kFirstTitle}, std::pair{"second", kSecondTitle}}) {
      authoring::GameFiles game = testing::E2eGame();
      game.info.title = title;
      testing::WriteTestGame(dir_ / name, game);
    }
    // The known games as the program's runs find them (Spawn keeps the
    // player's data in dir/data): the bundled demo beside the program, when
    // built, then the two added.
    const fs::path data = dir_ / "data" / "pointclick";
    std::string error;
    referenceOk_ = WriteGamesList(data / "games.toml", {{dir_ / "first", dir_ / "second"}}, error);
    // The title as a headless run shows it, and a save of the first game in
    // its saves folder, made in the room after a walk.
    std::ofstream(dir_ / "title.txt") << "key esc\nmove 150 62\nwait 1500\nscreenshot title.png\n";
    std::ofstream(dir_ / "save.txt")
        << "key esc\nmove 150 62\nwait 1500\nclick 150 62\nwait 600\nclick 300 120\n"
           "wait 400\nscreenshot walked.png\nsave 1\n";
    referenceOk_ = referenceOk_ && testing::RunProgramIn(dir_, "second --input title.txt") == 0 &&
                   testing::RunProgramIn(dir_, "first --input save.txt --save-dir " +
                                                   testing::Quote((data / "saves" / "first").string())) == 0;

    GamePlaces places;
    const fs::path demo = fs::path(testing::ProgramPath()).parent_path() / "demo-game";
    if (ExamineGameFolder(demo) == GameFolder::kPlayable) places.bundled = demo;
    places.listFile = data / "games.toml";
    std::vector<std::string> warnings;
    for (const KnownGame& game : PlayableGames(FindKnownGames(places, warnings)))
      rows_.push_back(ReadLauncherRow(game, data / "saves" / GameId(game.folder)));

    testing::XServer x(dir_);
    if (x.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    for (int run = 0; run < 2; ++run) {
      testing::WindowDriver d(x.display(), dir_, kScale);
      const std::string name = "run" + std::to_string(run);
      // The pointer away from where the window opens, so that no row is
      // chosen under it.
      d.Xdo("mousemove 0 0");
      pid_t game = testing::Spawn(
          {testing::ProgramPath(), "--scale", std::to_string(kScale), "--autosave", "0", "--no-confirm-quit"},
          dir_, dir_ / (name + ".out"), dir_ / (name + ".err"), x.display());
      if (!Step(name + ": the window", d.Find("pointclick") ? "" : "no window named pointclick appeared")) {
        testing::Stop(game);
        continue;
      }
      d.Move(kHeading);
      shown_[run] = ShowsTheLauncher(d, name);
      if (Step(name + ": the launcher", shown_[run])) {
        if (run == 0) PlayTheLast(d);
        if (run == 1) ContinueTheFirst(d);
      }
      testing::Stop(game);
    }
  }
  static void TearDownTestSuite() { temp_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(referenceOk_) << ReadFile(dir_ / "run.log");
  }

  static bool Step(const std::string& name, const std::string& outcome) {
    steps_ += name + ": " + (outcome.empty() ? "done" : outcome) + "\n";
    return outcome.empty();
  }

  // The page as the launcher draws it, the pointer over the heading.
  static Picture Page() {
    LauncherPage page(rows_);
    page.Handle({.kind = PortEvent::Kind::kPointer, .x = kHeading.x, .y = kHeading.y});
    OverlayCanvas canvas;
    page.Draw(canvas);
    Picture picture{.width = kScreenWidth, .height = kScreenHeight};
    for (const std::uint32_t pixel : canvas.pixels())
      picture.rgb.insert(picture.rgb.end(),
                         {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)});
    return picture;
  }

  static std::string ShowsTheLauncher(const testing::WindowDriver& d, const std::string& name) {
    return d.WaitFor(Page(), {}, Seconds(20), name + "_launcher.png");
  }

  static void PlayTheLast(testing::WindowDriver& d) {
    d.Key("End Return");
    if (!Step("run0: the game's title",
              d.Find(kSecondTitle) ? "" : "the window did not take the game's title"))
      return;
    d.Move(testing::kTitle.pointer);
    d.Key("Escape");  // cuts the logo short
    played_ =
        d.WaitFor(ReadPicture(dir_ / "title.png"), {testing::kTitle.pointer}, Seconds(20), "played.png");
    Step("run0: the title menu", played_);
  }

  static void ContinueTheFirst(testing::WindowDriver& d) {
    int first = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].game.title == kFirstTitle) first = static_cast<int>(i);
    }
    const LauncherPage page(rows_);
    const auto button = first >= 0 ? page.ContinueRect(first) : std::nullopt;
    if (!Step("run1: the Continue button", button ? "" : "the first game's row has none")) return;
    d.Click({button->x + button->w / 2, button->y + button->h / 2});
    if (!Step("run1: the game's title",
              d.Find(kFirstTitle) ? "" : "the window did not take the game's title"))
      return;
    continued_ =
        d.WaitFor(ReadPicture(dir_ / "walked.png"), {testing::kWalked.pointer}, Seconds(20), "continued.png");
    Step("run1: the save", continued_);
  }

  static inline std::string skip_, steps_;
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline bool referenceOk_ = false;
  static inline std::vector<LauncherRow> rows_;
  static inline std::string shown_[2] = {"not shown", "not shown"};
  static inline std::string played_ = "not played", continued_ = "not continued";
};

TEST_F(WindowLauncher, ShowsTheKnownGamesAndEnterPlaysTheChosenOne) {
  ASSERT_GE(rows_.size(), 2u);
  EXPECT_EQ(rows_[rows_.size() - 2].game.title, kFirstTitle);
  EXPECT_EQ(rows_.back().game.title, kSecondTitle);
  EXPECT_EQ(shown_[0], "") << "the window shows the launcher's rows\n" << steps_;
  EXPECT_EQ(played_, "") << "End and Enter play the last game from its title\n" << steps_;
  EXPECT_EQ(ReadFile(dir_ / "run0.err"), "");
}

TEST_F(WindowLauncher, ContinueStartsFromTheNewestSave) {
  EXPECT_EQ(shown_[1], "") << "the window shows the launcher's rows\n" << steps_;
  EXPECT_EQ(continued_, "") << "the first game's Continue loads its save\n" << steps_;
  EXPECT_EQ(ReadFile(dir_ / "run1.err"), "");
}

}  // namespace
}  // namespace pointclick
