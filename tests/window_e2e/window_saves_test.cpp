// Saved games in a real window (Xvfb, xdotool, import): Ctrl+F5 opens the
// menu over the frozen picture, a save goes into slot 3 under a typed name,
// the game plays on, and loading slot 3 brings back the picture of the
// moment of saving; the slot's thumbnail shows that scene. The suite skips
// when Xvfb, xdotool or import is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "port/overlay/overlay_widgets.h"
#include "port/saves/save_file.h"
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

using testing::kPicked;
using testing::kReferenceScript;
using testing::kRoom;
using testing::kTitle;
using testing::kWalked;
constexpr Point kWalkedTo = kWalked.pointer;
constexpr Point kPickedAt = kPicked.pointer;
// A blank part of the menu's list, and the Quit button.
constexpr Point kInTheList{140, 52};
constexpr Point kQuitButton{204, 15};

class WindowSaves : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = testing::MissingWindowTools();
    if (!skip_.empty()) return;
    temp_ = std::make_unique<testing::TempDir>();
    dir_ = temp_->path();
    testing::WriteTestGame(dir_, testing::E2eGame());
    std::ofstream(dir_ / "reference.txt") << kReferenceScript;
    const std::string headless = "cd " + testing::Quote(dir_.string()) + " && " +
                                 testing::Quote(testing::ProgramPath()) +
                                 " . --input reference.txt > headless.log 2>&1";
    referenceOk_ = std::system(headless.c_str()) == 0;

    testing::XServer x(dir_);
    if (x.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    testing::WindowDriver d(x.display(), dir_, kScale);
    pid_t game = testing::Spawn({testing::ProgramPath(), ".", "--scale", std::to_string(kScale), "--save-dir",
                                 (dir_ / "saves").string(), "--autosave", "0", "--no-confirm-quit"},
                                dir_, dir_ / "window.out", dir_ / "window.err", x.display());
    Drive(d);
    exitStatus_ = testing::WaitExit(game, Seconds(10));
    if (!exitStatus_) testing::Stop(game);
  }
  static void TearDownTestSuite() { temp_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  static bool Step(const std::string& name, const std::string& outcome) {
    steps_ += name + ": " + (outcome.empty() ? "done" : outcome) + "\n";
    return outcome.empty();
  }

  // Polls until the menu's list lies over the picture (a loaded machine
  // may take a while to show it).
  static bool MenuShown(const testing::WindowDriver& d) {
    return d.WaitForColour(kInTheList, overlay_theme::kField, Seconds(20));
  }

  static void Drive(testing::WindowDriver& d) {
    if (!Step("the window",
              d.Find(testing::WindowTitleOf(dir_)) ? "" : "no window named after the game appeared"))
      return;
    const Picture walked = ReadPicture(dir_ / kWalked.reference);
    const Point start = kTitle.pointer;
    d.Move(start);
    d.Key("Escape");  // cuts the logo short
    if (!Step("the title",
              d.WaitFor(ReadPicture(dir_ / kTitle.reference), {start}, Seconds(20), "title.png"))) {
      return;
    }
    d.Click(start);
    if (!Step("the room", d.WaitFor(ReadPicture(dir_ / kRoom.reference), {start}, Seconds(8), "room.png")))
      return;
    d.Click(kWalkedTo);
    if (!Step("the walk", d.WaitFor(walked, {kWalkedTo}, Seconds(20), "walked.png"))) return;

    d.Key("ctrl+F5");
    menuShown_ = MenuShown(d);
    if (!Step("the menu", menuShown_ ? "" : "no menu over the picture")) return;
    d.Move(kInTheList);
    d.Key("Down Down");
    d.Type("At the box");
    d.Key("Return");
    // Saved: the menu has gone and the scene is as it was (the cursor now
    // follows the pointer in the list).
    if (!Step("saved", d.WaitFor(walked, {kWalkedTo, kInTheList}, Seconds(20), "saved.png"))) return;

    d.Move(kPickedAt);
    d.Key("p");
    d.Click(kPickedAt);
    if (!Step("played on",
              d.WaitFor(ReadPicture(dir_ / kPicked.reference), {kPickedAt}, Seconds(20), "picked.png"))) {
      return;
    }
    d.Key("ctrl+F5");
    if (!Step("the menu again", MenuShown(d) ? "" : "no menu over the picture")) return;
    d.Key("Tab Return");  // to loading; slot 3 is the one last used
    // The picture of the moment of saving, the cursor back where it was then.
    loaded_ = d.WaitFor(walked, {kWalkedTo}, Seconds(20), "loaded.png");
    if (!Step("loaded", loaded_)) return;

    d.Key("ctrl+F5");
    if (!Step("the menu to quit", MenuShown(d) ? "" : "no menu over the picture")) return;
    d.Click(kQuitButton);
  }

  static inline std::string skip_;
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline bool referenceOk_ = false;
  static inline bool menuShown_ = false;
  static inline std::string loaded_ = "not loaded", steps_;
  static inline std::optional<int> exitStatus_;
};

TEST_F(WindowSaves, SaveIntoSlotThreePlayOnAndLoadItBack) {
  ASSERT_TRUE(referenceOk_) << ReadFile(dir_ / "headless.log");
  EXPECT_TRUE(menuShown_) << steps_;
  EXPECT_EQ(loaded_, "") << "the picture after loading is the one of the moment of saving\n" << steps_;

  const SaveFile save = ReadSaveFile(dir_ / "saves" / "slot-03.pcsave");
  EXPECT_EQ(save.header.description, "At the box");
  // The thumbnail is the scene, halved (but near the pointer).
  const Picture walked = ReadPicture(dir_ / kWalked.reference);
  ASSERT_EQ(walked.error, "");
  const std::vector<std::uint8_t> want = MakeThumbnail(walked.rgb);
  int differing = 0;
  std::string first;
  for (int y = 0; y < kThumbnailHeight; ++y) {
    for (int x = 0; x < kThumbnailWidth; ++x) {
      if (std::abs(2 * x - kWalkedTo.x) <= 8 && std::abs(2 * y - kWalkedTo.y) <= 8) continue;
      const std::size_t at =
          (static_cast<std::size_t>(y) * kThumbnailWidth + static_cast<std::size_t>(x)) * 3;
      if (save.thumbnail[at] != want[at] || save.thumbnail[at + 1] != want[at + 1] ||
          save.thumbnail[at + 2] != want[at + 2]) {
        if (differing++ == 0) first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  // The guard blinks after a random interval, so the moment of saving may
  // show his eyes otherwise than the reference does (seen: 8 pixels); the
  // rest of the scene must be exact.
  constexpr int kBlinkPixels = 32;
  EXPECT_LE(differing, kBlinkPixels) << "thumbnail pixels differ, " << first << "\n" << steps_;

  ASSERT_TRUE(exitStatus_.has_value()) << "the menu's Quit did not end the program\n" << steps_;
  EXPECT_EQ(*exitStatus_, 0);
  EXPECT_EQ(ReadFile(dir_ / "window.err"), "");
}

// With a save in the folder, the window's title shows the newest save's card
// over the menu, and Enter loads it: the walked-to room comes back.
TEST(WindowSavesTitleCard, TheTitleShowsTheNewestSaveAndEnterLoadsIt) {
  if (const std::string missing = testing::MissingWindowTools(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir temp;
  const fs::path dir = temp.path();
  testing::WriteTestGame(dir, testing::E2eGame());
  const std::string walkAndSave =
      "key esc\nmove 150 62\nwait 1500\nclick 150 62\nwait 600\nclick 300 120\n"
      "wait 400\nscreenshot walked.png\nsave 1\n";
  std::ofstream(dir / "save.txt") << walkAndSave;
  std::ofstream(dir / "title.txt") << "key esc\nmove 150 62\nwait 1500\nscreenshot title.png\n";
  const std::string program = testing::Quote(testing::ProgramPath()) + " . --save-dir " +
                              testing::Quote((dir / "saves").string()) + " --input ";
  ASSERT_EQ(std::system(("cd " + testing::Quote(dir.string()) + " && " + program + "save.txt && " + program +
                         "title.txt > headless.log 2>&1")
                            .c_str()),
            0)
      << ReadFile(dir / "headless.log");

  testing::XServer x(dir);
  if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
  testing::WindowDriver d(x.display(), dir, kScale);
  pid_t game = testing::Spawn({testing::ProgramPath(), ".", "--scale", std::to_string(kScale), "--save-dir",
                               (dir / "saves").string(), "--autosave", "0", "--no-confirm-quit"},
                              dir, dir / "window.out", dir / "window.err", x.display());
  ASSERT_TRUE(d.Find(testing::WindowTitleOf(dir))) << ReadFile(dir / "window.err");
  d.Move(kTitle.pointer);
  d.Key("Escape");  // cuts the logo short
  // The title as the headless run draws it, but where the card lies over it.
  const Picture title = ReadPicture(dir / "title.png");
  std::vector<Point> cardPoints;
  for (int y = 70; y < 70 + 94; y += 8) {
    for (int x = 222; x < 222 + 92; x += 8) cardPoints.push_back({x, y});  // kContinueCard, within 7 pixels
  }
  cardPoints.push_back(kTitle.pointer);
  EXPECT_EQ(d.WaitFor(title, cardPoints, Seconds(20), "title.png"), "") << "the title menu";
  const Picture shown = d.Capture();
  int cardPixels = 0;
  for (int y = 72; y < 160; ++y) {
    for (int x = 224; x < 312; ++x) {
      const std::size_t at = static_cast<std::size_t>((y * 320 + x) * 3);
      const std::uint32_t want =
          (std::uint32_t{title.rgb[at]} << 16) | (std::uint32_t{title.rgb[at + 1]} << 8) | title.rgb[at + 2];
      cardPixels += d.ColourAt(shown, {x, y}) != want ? 1 : 0;
    }
  }
  EXPECT_GT(cardPixels, 500) << "the save's card lies over the menu";
  d.Key("Return");
  EXPECT_EQ(d.WaitFor(ReadPicture(dir / "walked.png"), {kWalked.pointer}, Seconds(20), "loaded.png"), "")
      << "Enter loads the save";
  testing::Stop(game);
}

}  // namespace
}  // namespace pointclick
