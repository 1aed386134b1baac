// The whole engine in a real window: the end-to-end game played in an X
// server of its own (Xvfb) with real input events (xdotool), its window
// captured (ImageMagick import) and compared with a headless run of the same
// actions. The window runs in real time, so each step polls the captured
// picture until it shows the still moment the headless run shows.
//
// The one window session (about 30 s) also records its input with --record
// (replayed headless afterwards) and saves a screenshot with Alt+S. The suite skips when Xvfb, xdotool or
// import is missing. POINTCLICK_E2E_OUT=DIR plays in DIR and keeps what the run wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "tests/fixtures/x_session.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::Mismatch;
using testing::Picture;
using testing::Point;
using testing::Quote;
using testing::ReadFile;
using testing::ReadPicture;
using testing::Seconds;

constexpr int kScale = 2;

// --- The headless reference ------------------------------------------------

using testing::kPause;
using testing::kPicked;
using testing::kReferenceScript;
using testing::kRoom;
using testing::kTitle;
using testing::kWalked;
using testing::Moment;

int RunHeadless(const fs::path& dir, const std::string& args) {
  const std::string command = "cd " + Quote(dir.string()) + " && " + Quote(testing::ProgramPath()) + " . " +
                              args + " > headless.log 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// --- The window session ----------------------------------------------------

class WindowSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = testing::MissingWindowTools();
    if (!skip_.empty()) return;
    if (const char* out = std::getenv("POINTCLICK_E2E_OUT")) {
      dir_ = fs::path(out);
      fs::create_directories(dir_);
    } else {
      temp_ = std::make_unique<testing::TempDir>();
      dir_ = temp_->path();
    }
    // The game has its own title: the window carries it, not the folder's name.
    authoring::GameFiles files = testing::E2eGame();
    files.info.title = "The Box and the Key";
    testing::WriteTestGame(dir_, files);
    std::ofstream(dir_ / "reference.txt") << kReferenceScript;
    referenceStatus_ = RunHeadless(dir_, "--input reference.txt --screenshot ref_end.png");

    testing::XServer x(dir_);
    if (x.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    driver_ = std::make_unique<testing::WindowDriver>(x.display(), dir_, kScale);
    pid_t game = testing::Spawn(
        {testing::ProgramPath(), ".", "--scale", std::to_string(kScale), "--record", "rec.txt"}, dir_,
        dir_ / "window.out", dir_ / "window.err", x.display());
    Drive();
    exitStatus_ = testing::WaitExit(game, Seconds(10));
    if (!exitStatus_) testing::Stop(game);
  }
  static void TearDownTestSuite() {
    driver_.reset();
    temp_.reset();
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  // Polls the window until it shows the moment; records the outcome.
  static bool Reach(const Moment& m, Seconds timeout) {
    const std::string outcome =
        driver_->WaitFor(ReadPicture(dir_ / m.reference), {m.pointer}, timeout, m.reference);
    reached_.push_back({m.name, outcome});
    return outcome.empty();
  }

  static void Drive() {
    const testing::WindowDriver& d = *driver_;
    if (!driver_->Find(testing::WindowTitleOf(dir_))) {
      reached_.push_back({"the window", "no window with the game's title appeared"});
      return;
    }
    // With no window manager the keys go to the window under the pointer.
    d.Move(kTitle.pointer);
    d.Key("Escape");  // cuts the logo short
    if (!Reach(kTitle, Seconds(20))) return;
    d.Click(kTitle.pointer);
    if (!Reach(kRoom, Seconds(8))) return;
    d.Click(kWalked.pointer);
    if (!Reach(kWalked, Seconds(8))) return;
    d.Key("p");
    d.Click(kPicked.pointer);
    if (!Reach(kPicked, Seconds(8))) return;
    d.Key("alt+s");
    // The screenshot line shows on standard output.
    for (int i = 0; i < 400 && ReadFile(dir_ / "window.out").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The path shows briefly over the picture, then goes: on a loaded machine
    // it may come a moment after the line, so it is awaited (for a while; it
    // may have come and gone already) before it is awaited gone.
    for (int i = 0; i < 30; ++i) {
      if (!driver_
               ->WaitFor(ReadPicture(dir_ / kPicked.reference), {kPicked.pointer}, Seconds(0.05),
                         "notice_shown")
               .empty()) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string cleared = driver_->WaitFor(ReadPicture(dir_ / kPicked.reference), {kPicked.pointer},
                                                 Seconds(8), kPicked.reference);
    if (!cleared.empty()) {
      reached_.push_back({"the screenshot's notice gone", cleared});
      return;
    }
    d.Key("F5");
    // A notice that showed late is gone two seconds after it came.
    if (!Reach(kPause, Seconds(20))) return;
    d.Click({150, 160});
    // There is unsaved play: the window asks before quitting.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    d.Type("y");
  }

  static std::string Report() {
    std::string s;
    for (const auto& [name, outcome] : reached_) {
      s += std::string(name) + ": " + (outcome.empty() ? "matched" : outcome) + "\n";
    }
    return s + "stderr: " + ReadFile(dir_ / "window.err");
  }

  static inline std::string skip_;
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline std::unique_ptr<testing::WindowDriver> driver_;
  static inline int referenceStatus_ = -1;
  static inline std::optional<int> exitStatus_;
  static inline std::vector<std::pair<const char*, std::string>> reached_;

 protected:
  void ShowsWhatTheHeadlessRunShows() {
    ASSERT_EQ(referenceStatus_, 0) << ReadFile(dir_ / "headless.log");
    std::vector<std::string> names;
    for (const Moment& m : {kTitle, kRoom, kWalked, kPicked, kPause}) names.push_back(m.name);
    ASSERT_EQ(reached_.size(), names.size()) << Report();
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(reached_[i].first, names[i]);
      EXPECT_EQ(reached_[i].second, "") << names[i] << "\n" << Report();
    }
  }

  void EndsWithStatusZeroAfterTheQuitButton() {
    ASSERT_TRUE(exitStatus_.has_value()) << "still running after the quit click\n" << Report();
    EXPECT_EQ(*exitStatus_, 0) << Report();
    EXPECT_EQ(ReadFile(dir_ / "window.err"), "");
  }

  void SavedTheShownPictureOnAltS() {
    // Into the player's pictures folder, not the working directory.
    const fs::path shot = dir_ / "pictures" / "pointclick" / "pointclick-00000.png";
    EXPECT_EQ(ReadFile(dir_ / "window.out"), "screenshot saved as " + shot.string() + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pointclick-00000.png"));
    const Picture saved = ReadPicture(shot);
    EXPECT_EQ(Mismatch(saved, ReadPicture(dir_ / kPicked.reference), 1, {kPicked.pointer}), "");
  }

  void RecordingReplaysToTheSameState() {
    const std::string recorded = ReadFile(dir_ / "rec.txt");
    ASSERT_FALSE(recorded.empty()) << Report();
    EXPECT_EQ(recorded.find("key s\n"), std::string::npos) << "Alt+S is not a game key\n" << recorded;
    // The window skips the intro on a key by default: the Escape during the
    // logo was the skip's, and the recording says where, so that the replay
    // below skips there too.
    EXPECT_NE(recorded.find("skip-intro\n"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("key esc\n"), std::string::npos) << recorded;
    // A replay gives all commands due in one frame to one reading: a press and
    // its release need a wait between them, or the click is lost.
    std::istringstream lines(recorded);
    std::string down;
    int clicks = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("down ", 0) == 0) down = line.substr(5);
      if (line.rfind("wait ", 0) == 0) down.clear();
      if (line.rfind("up ", 0) == 0) {
        EXPECT_EQ(down, "") << "no wait between down and up " << line.substr(3) << "\n" << recorded;
        ++clicks;
      }
    }
    EXPECT_EQ(clicks, 3) << "start, the walk and Pick up box; the quit press ends the run\n" << recorded;
    // Look at the game just before F5, then replay the whole session.
    const std::size_t f5 = recorded.find("key f5\n");
    ASSERT_NE(f5, std::string::npos) << recorded;
    std::ofstream(dir_ / "replay.txt")
        << recorded.substr(0, f5) << "state replay_picked.json\nscreenshot replay_picked.png\n"
        << recorded.substr(f5);
    ASSERT_EQ(RunHeadless(dir_, "--input replay.txt --screenshot replay_end.png"), 0)
        << ReadFile(dir_ / "headless.log") << recorded;
    EXPECT_EQ(ReadFile(dir_ / "headless.log"), "");

    std::ifstream in(dir_ / "replay_picked.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << recorded;
    EXPECT_EQ(state["engine"]["levelNumber"], 0) << recorded;
    EXPECT_EQ(state["inventory"], nlohmann::json::array({4001})) << "the box was picked up\n" << recorded;
    EXPECT_EQ(state["binVars"][20], 0) << recorded;
    EXPECT_EQ(state["engine"]["TopX"], 130) << "the walk scrolled the room\n" << recorded;
    EXPECT_EQ(Mismatch(ReadPicture(dir_ / "replay_picked.png"), ReadPicture(dir_ / kPicked.reference), 1,
                       {kPicked.pointer}),
              "")
        << recorded;
    // Both runs end on the pause screen; the replay's pointer reached the quit
    // button a reading before its press, the reference's with it.
    EXPECT_EQ(Mismatch(ReadPicture(dir_ / "replay_end.png"), ReadPicture(dir_ / "ref_end.png"), 1,
                       {kPause.pointer, {150, 160}}),
              "")
        << recorded;
  }
};

// The session runs once per test process and ctest starts a process for
// every test, so the checks of the one session form one test.
TEST_F(WindowSession, PlaysLikeTheHeadlessRunRecordsAndSavesScreenshots) {
  {
    SCOPED_TRACE("the pictures at the still moments");
    ShowsWhatTheHeadlessRunShows();
  }
  {
    SCOPED_TRACE("the quit button");
    EndsWithStatusZeroAfterTheQuitButton();
  }
  {
    SCOPED_TRACE("Alt+S");
    SavedTheShownPictureOnAltS();
  }
  {
    SCOPED_TRACE("--record");
    RecordingReplaysToTheSameState();
  }
}

}  // namespace
}  // namespace pointclick
