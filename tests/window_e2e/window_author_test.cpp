// The author's kit in a real window (Xvfb, xdotool, import), on the starter
// game played from its sources: the views of F1, F2 and F4 lie over the
// picture while the engine's own screenshot (Alt+S) stays the scene alone;
// then a response text is changed in the sources, the running game rebuilds
// and reloads its Level, and the Ego says the new text. The suite skips when
// Xvfb, xdotool or import is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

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
constexpr Point kRest{300, 20};  // the wall: nothing to hover
constexpr Point kDoor{45, 70};
constexpr const char* kOldText = "The door to the garden.";
constexpr const char* kNewText = "A door, freshly reloaded.";
// The views' colours: a Poly's edge and an object's rectangle.
constexpr std::uint8_t kPolyRgb[3] = {80, 230, 120};
constexpr std::uint8_t kObjectRgb[3] = {90, 200, 255};

bool Shows(const Picture& p, const std::uint8_t (&rgb)[3]) {
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    if (p.rgb[i] == rgb[0] && p.rgb[i + 1] == rgb[1] && p.rgb[i + 2] == rgb[2]) return true;
  }
  return false;
}

class WindowAuthor : public ::testing::Test {
 protected:
  static int Run(const std::string& command) {
    return std::system(
        ("cd " + testing::Quote(dir_.string()) + " && " + command + " >> setup.log 2>&1").c_str());
  }
  static std::string Program() { return testing::Quote(testing::ProgramPath()); }

  static void SetUpTestSuite() {
    skip_ = testing::MissingWindowTools();
    if (!skip_.empty()) return;
    temp_ = std::make_unique<testing::TempDir>();
    dir_ = temp_->path();
    // The references: the room at rest, and the door looked at with the new
    // text, both played headless from a fresh start.
    setupOk_ = Run(Program() + " new src") == 0 && Run(Program() + " new changed") == 0;
    ChangeText(dir_ / "changed");
    std::ofstream(dir_ / "room.txt") << "move 300 20\nwait-idle\nscreenshot ref_room.png\n";
    std::ofstream(dir_ / "line.txt") << "move 300 20\nwait-idle\nkey l\nclick 45 70\nwait-frames 80\n"
                                        "screenshot ref_line.png\nstate line.json\n";
    setupOk_ = setupOk_ &&
               Run(Program() + " build src game && " + Program() + " build changed changed-game") == 0 &&
               Run(Program() + " game --skip-title --input room.txt") == 0 &&
               Run(Program() + " changed-game --skip-title --input line.txt") == 0;
    if (!setupOk_) return;
    const auto line = nlohmann::json::parse(ReadFile(dir_ / "line.json"), nullptr, false);
    speaking_ = line["engine"]["speechShowing"] != 0 && line["engine"]["speechText"] == kNewText;
    // The talking head moves while the line is spoken: leave it out.
    const int x = line["actors"][1]["x"], y = line["actors"][1]["y"], h = line["actors"][1]["height"];
    head_ = {Point{x, y - h + 4}, Point{x, y - h + 14}};

    testing::XServer xs(dir_);
    if (xs.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    testing::WindowDriver d(xs.display(), dir_, kScale);
    pid_t game = testing::Spawn({testing::ProgramPath(), "play-source", "src", "--skip-title", "--scale",
                                 std::to_string(kScale), "--save-dir", (dir_ / "saves").string()},
                                dir_, dir_ / "window.out", dir_ / "window.err", xs.display());
    Drive(d);
    kill(game, SIGTERM);
    exitStatus_ = testing::WaitExit(game, Seconds(10));
    if (!exitStatus_) testing::Stop(game);
  }
  static void TearDownTestSuite() { temp_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(setupOk_) << ReadFile(dir_ / "setup.log");
  }

  static void ChangeText(const fs::path& source) {
    const fs::path file = source / "levels" / "0" / "responses.toml";
    std::string text = ReadFile(file);
    const auto at = text.find(kOldText);
    if (at == std::string::npos) return;
    text.replace(at, std::string(kOldText).size(), kNewText);
    const fs::path next = file.string() + ".new";
    std::ofstream(next) << text;
    fs::rename(next, file);
  }

  static bool Step(const std::string& name, const std::string& outcome) {
    steps_ += name + ": " + (outcome.empty() ? "done" : outcome) + "\n";
    return outcome.empty();
  }

  static void Drive(testing::WindowDriver& d) {
    // The game built from the sources takes their folder's name.
    if (!Step("the window",
              d.Find(testing::WindowTitleOf(dir_ / "src")) ? "" : "no window named src appeared")) {
      return;
    }
    const Picture room = ReadPicture(dir_ / "ref_room.png");
    d.Move(kRest);
    if (!Step("the room", d.WaitFor(room, {kRest}, Seconds(20), "room.png"))) return;

    d.Key("F1 F2 F4");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!viewsShown_ && std::chrono::steady_clock::now() < end) {
      withViews_ = d.Capture();
      viewsShown_ = Shows(withViews_, kPolyRgb) && Shows(withViews_, kObjectRgb);
    }
    if (!Step("the views", viewsShown_ ? "" : "no Poly and object outlines over the picture")) return;
    d.Key("alt+s");
    // Screenshots go into the pictures folder (set inside the test folder).
    const fs::path shot = dir_ / "pictures" / "pointclick" / "pointclick-00000.png";
    for (int i = 0; i < 100 && !fs::exists(shot); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engineShot_ = testing::Mismatch(ReadPicture(shot), room, 1, {kRest});
    Step("the engine's screenshot", engineShot_);
    d.Key("F1 F2 F4");
    if (!Step("the views gone", d.WaitFor(room, {kRest}, Seconds(5), "views_gone.png"))) return;

    ChangeText(dir_ / "src");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(reloaded_ = ReadFile(dir_ / "window.err").find("reloaded") != std::string::npos) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!Step("the reload", reloaded_ ? "" : "no reload reported")) return;
    if (!Step("the room again", d.WaitFor(room, {kRest}, Seconds(10), "reloaded.png"))) return;
    d.Key("l");
    d.Click(kDoor);
    std::vector<Point> leaveOut = head_;
    leaveOut.push_back(kDoor);
    newLine_ = d.WaitFor(ReadPicture(dir_ / "ref_line.png"), leaveOut, Seconds(20), "line.png");
    Step("the new line", newLine_);
  }

  static inline std::string skip_, steps_, engineShot_ = "not taken", newLine_ = "not shown";
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline bool setupOk_ = false, speaking_ = false, viewsShown_ = false, reloaded_ = false;
  static inline std::vector<Point> head_;
  static inline Picture withViews_;
  static inline std::optional<int> exitStatus_;
};

TEST_F(WindowAuthor, ViewsLieOverThePictureAndStayOutOfTheEnginesScreenshot) {
  EXPECT_TRUE(viewsShown_) << steps_;
  EXPECT_EQ(engineShot_, "") << "Alt+S saves the scene without the views\n" << steps_;
}

TEST_F(WindowAuthor, AChangedResponseIsSpokenAfterTheReloadWithoutARestart) {
  ASSERT_TRUE(speaking_) << "the reference shows the new line being spoken";
  EXPECT_TRUE(reloaded_) << steps_ << ReadFile(dir_ / "window.err");
  EXPECT_EQ(newLine_, "") << steps_;
  ASSERT_TRUE(exitStatus_.has_value()) << steps_;
  EXPECT_EQ(*exitStatus_, 0) << "SIGTERM ends the window through the quit path\n"
                             << ReadFile(dir_ / "window.err");
}

}  // namespace
}  // namespace pointclick
