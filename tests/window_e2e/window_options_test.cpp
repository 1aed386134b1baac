// The player's options in a real window (Xvfb, xdotool, import), over three
// runs that share one config folder: Space held shows the hotspot hint; the
// pause screen's Quit asks and "n" plays on; the menu's Options page raises
// the text speed and its Quit asks too. The next run's page shows the text
// speed kept, and with autosave on its Quit saves instead of asking; the
// run after that offers to continue and "y" starts where the last one quit.
// The suite skips when Xvfb, xdotool or import is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/options/player_port.h"
#include "port/overlay/overlay_widgets.h"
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
constexpr Point kStart = testing::kTitle.pointer;
// The menu's list, its Quit and Options buttons; the pause screen's Quit; a
// place outside the Options page; the first row of the page.
constexpr Point kInTheList{140, 52};
constexpr Point kMenuQuit{204, 15};
constexpr Point kMenuOptions{260, 15};
constexpr Point kPauseQuit{150, 160};
constexpr Point kAside{300, 190};
constexpr Point kFirstRow{46, 37};

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

// The screen pixels of the capture in the hint's colour (its names).
int HintPixels(const testing::WindowDriver& d, const Picture& p) {
  int n = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) n += d.ColourAt(p, {x, y}) == (overlay_theme::kAccent & 0xffffffu) ? 1 : 0;
  }
  return n;
}

// Where the capture differs from the page's opaque pixels, or empty.
std::string PageMismatch(const testing::WindowDriver& d, const Picture& p, const PlayerOptions& options) {
  OverlayCanvas canvas;
  OptionsPage(options).Draw(canvas);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint32_t want = canvas.pixels()[static_cast<std::size_t>(y * 320 + x)];
      if ((want >> 24) == 255 && d.ColourAt(p, {x, y}) != (want & 0xffffffu)) ++differing;
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels of the page differ";
}

class WindowOptions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = testing::MissingWindowTools();
    if (!skip_.empty()) return;
    temp_ = std::make_unique<testing::TempDir>();
    dir_ = temp_->path();
    // The game has a folder of its own: what the runs write beside it leaves
    // its files, and so the autosave's, unchanged.
    testing::WriteTestGame(dir_ / "game", testing::E2eGame());
    std::ofstream(dir_ / "reference.txt") << testing::kReferenceScript;
    referenceOk_ = testing::RunProgramIn(dir_, "game --input reference.txt") == 0;

    testing::XServer x(dir_);
    if (x.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    for (int run = 0; run < kRuns; ++run) {
      testing::WindowDriver d(x.display(), dir_, kScale);
      std::vector<std::string> args{testing::ProgramPath(), "game",  "--scale",    std::to_string(kScale),
                                    "--save-dir",           "saves", "--autosave", run == 0 ? "0" : "5"};
      if (run == 0) args.emplace_back("--hotspot-hint");
      const std::string name = "run" + std::to_string(run);
      pid_t game = testing::Spawn(args, dir_, dir_ / (name + ".out"), dir_ / (name + ".err"), x.display());
      if (d.Find(testing::WindowTitleOf(dir_ / "game"))) {
        if (run == 0) FirstRun(d);
        if (run == 1) SecondRun(d);
        if (run == 2) ThirdRun(d);
      } else {
        Step(name, "no window named after the game appeared");
      }
      exit_[run] = testing::WaitExit(game, Seconds(10));
      if (!exit_[run]) testing::Stop(game);
      if (run == 0) configAfterFirst_ = ReadFile(dir_ / "config" / "pointclick" / "pointclick.toml");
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

  static bool ToTheRoom(testing::WindowDriver& d) {
    d.Move(kStart);
    d.Key("Escape");  // cuts the logo short
    if (!Step("the title",
              d.WaitFor(ReadPicture(dir_ / testing::kTitle.reference), {kStart}, Seconds(20), "title.png"))) {
      return false;
    }
    d.Click(kStart);
    return Step("the room", d.WaitFor(Room(), {kStart}, Seconds(8), "room.png"));
  }

  static bool OpenOptions(testing::WindowDriver& d) {
    d.Key("ctrl+F5");
    if (!Step("the menu", d.WaitForColour(kInTheList, overlay_theme::kField, Seconds(5)) ? "" : "not shown"))
      return false;
    d.Click(kMenuOptions);
    const bool shown = d.WaitForColour(kFirstRow, overlay_theme::kSelected, Seconds(5));
    d.Move(kAside);
    Pause();
    return Step("the options page", shown ? "" : "not shown");
  }

  static void FirstRun(testing::WindowDriver& d) {
    if (!ToTheRoom(d)) return;
    d.Move(kAside);
    d.Xdo("keydown space");
    Pause();
    hintPixels_ = HintPixels(d, d.Capture());
    d.Xdo("keyup space");
    if (!Step("the hint gone", d.WaitFor(Room(), {kStart, kAside}, Seconds(5), "unhinted.png"))) return;

    d.Key("F5");
    Pause();
    d.Click(kPauseQuit);
    Pause();
    d.Type("n");
    Pause();
    d.Key("F5");
    d.Move(kStart);
    playedOn_ = d.WaitFor(Room(), {kStart, kPauseQuit}, Seconds(5), "played_on.png");
    if (!Step("n plays on", playedOn_)) return;

    if (!OpenOptions(d)) return;
    d.Key("Down Right");  // text speed 1.00x -> 1.25x
    Pause();
    d.Key("Escape");
    if (!Step("back in the menu", d.WaitForColour(kInTheList, overlay_theme::kField, Seconds(5)) ? "" : "no"))
      return;
    d.Click(kMenuQuit);
    Pause();
    d.Type("y");
  }

  static void SecondRun(testing::WindowDriver& d) {
    if (!ToTheRoom(d) || !OpenOptions(d)) return;
    // The window's own default skips the intro on a click or key.
    PlayerOptions kept{.skipIntro = true};
    kept.textSpeed = 1.25f;
    keptPage_ = PageMismatch(d, d.Capture(), kept);
    Step("the page kept", keptPage_);
    d.Key("Escape");
    Pause();
    d.Click(kMenuQuit);  // autosaves and quits without a question
  }

  static void ThirdRun(testing::WindowDriver& d) {
    Pause();
    d.Type("y");
    d.Move(kStart);
    continued_ = d.WaitFor(Room(), {kStart, kMenuQuit}, Seconds(8), "continued.png");
    if (!Step("continued", continued_)) return;
    d.Key("ctrl+F5");
    if (d.WaitForColour(kInTheList, overlay_theme::kField, Seconds(5))) d.Click(kMenuQuit);
  }

  static Picture Room() { return ReadPicture(dir_ / testing::kRoom.reference); }

  static constexpr int kRuns = 3;
  static inline std::string skip_;
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline bool referenceOk_ = false;
  static inline int hintPixels_ = 0;
  static inline std::string playedOn_ = "not played", keptPage_ = "not shown", continued_ = "not continued";
  static inline std::string steps_, configAfterFirst_;
  static inline std::optional<int> exit_[kRuns];
};

// One test over the three runs: each test of a suite runs in a process of
// its own, which would play them all again.
TEST_F(WindowOptions, HintQuestionKeptTextSpeedAndContinue) {
  {
    SCOPED_TRACE("Space held shows the hotspot hint");
    EXPECT_EQ(HintPixels(testing::WindowDriver("", dir_, 1), Room()), 0) << "the room has none of its colour";
    EXPECT_GT(hintPixels_, 20) << steps_;
  }
  {
    SCOPED_TRACE("Quit asks; n plays on, y quits");
    EXPECT_EQ(playedOn_, "") << steps_;
    ASSERT_TRUE(exit_[0].has_value()) << "the menu's Quit, answered y, did not end the program\n" << steps_;
    EXPECT_EQ(*exit_[0], 0);
    EXPECT_EQ(ReadFile(dir_ / "run0.err"), "");
  }
  {
    SCOPED_TRACE("the text speed changed on the page is kept for the next run");
    EXPECT_NE(configAfterFirst_.find("text-speed = 1.25"), std::string::npos) << configAfterFirst_;
    EXPECT_EQ(configAfterFirst_.find("hotspot-hint"), std::string::npos)
        << "a flag of one run is not written";
    EXPECT_EQ(keptPage_, "") << steps_;
  }
  {
    SCOPED_TRACE("with autosave, Quit saves and the next start continues");
    ASSERT_TRUE(exit_[1].has_value()) << "the second run's Quit did not end it\n" << steps_;
    EXPECT_EQ(*exit_[1], 0);
    EXPECT_TRUE(fs::exists(dir_ / "saves" / "autosave.pcsave"));
    EXPECT_EQ(continued_, "") << steps_;
    ASSERT_TRUE(exit_[2].has_value()) << steps_;
    EXPECT_EQ(*exit_[2], 0);
    EXPECT_EQ(ReadFile(dir_ / "run2.err"), "");
  }
}

// The 4:3 picture, asked for by the flag or by the config file's key: the
// window opens 240 lines high for the 200 of the picture (at scale 2, 480).
TEST(WindowOptionsAspect, TheFlagAndTheConfigKeyEachShowThePictureAsOnA43Monitor) {
  if (const std::string missing = testing::MissingWindowTools(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir temp;
  const fs::path dir = temp.path();
  testing::WriteTestGame(dir / "game", testing::E2eGame());
  testing::XServer x(dir);
  if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    const char* config;
    int height;
  };
  const Case cases[] = {
      {.name = "neither", .flags = {}, .config = "", .height = 400},
      {.name = "--aspect-ratio", .flags = {"--aspect-ratio"}, .config = "", .height = 480},
      {.name = "aspect-ratio = true", .flags = {}, .config = "aspect-ratio = true\n", .height = 480},
  };
  for (const Case& c : cases) {
    fs::create_directories(dir / "config" / "pointclick");
    std::ofstream(dir / "config" / "pointclick" / "pointclick.toml") << c.config;
    std::vector<std::string> argv = {testing::ProgramPath(), "game", "--scale", "2"};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    pid_t game = testing::Spawn(argv, dir, dir / "window.out", dir / "window.err", x.display());
    testing::WindowDriver d(x.display(), dir, 2);
    ASSERT_TRUE(d.Find(testing::WindowTitleOf(dir / "game")))
        << c.name << ": " << ReadFile(dir / "window.err");
    const Picture p = d.Capture();
    EXPECT_EQ(p.width, 640) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
    testing::Stop(game);
  }
}

}  // namespace
}  // namespace pointclick
