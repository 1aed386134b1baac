// The whole engine: the three-Level test game played headless from the
// title to the quit button of the pause screen by the committed input script
// tests/data/e2e/play.txt, through the pointclick program. The game itself
// passes `pointclick check` without a finding.
//
// Screenshots are compared pixel for pixel with the committed PNGs in
// tests/data/e2e/, and state dumps as a whole with the committed compact JSON
// beside them; POINTCLICK_UPDATE_GOLDEN=1 rewrites both from the run (look at
// them before committing). POINTCLICK_E2E_OUT=DIR plays in DIR and keeps
// everything the run wrote, for debugging.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Picture;
using testing::ReadPicture;

const char* const kScreenshots[] = {"01_room.png",   "02_scrolled.png", "04_dialogue.png", "07_pillar.png",
                                    "08_level1.png", "09_end.png",      "10_pause.png"};
const char* const kStateDumps[] = {"02_scrolled.json", "03_key.json",    "05_rope.json",
                                   "06_solved.json",   "08_level1.json", "09_end.json"};

fs::path GoldenDir() { return testing::TestDataDir() / "e2e"; }

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Plays the script in dir (game files, script, outputs); returns the exit
// status of the program.
int Play(const fs::path& dir, const std::string& extraArgs = "") {
  testing::WriteTestGame(dir, testing::E2eGame());
  fs::copy_file(GoldenDir() / "play.txt", dir / "play.txt", fs::copy_options::overwrite_existing);
  const std::string command = "cd " + Quote(dir) + " && " + Quote(testing::ProgramPath()) +
                              " . --input play.txt " + extraArgs + " > run.log 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

json State(const fs::path& dir, const std::string& name) {
  std::ifstream in(dir / name);
  if (!in) return json{};
  return json::parse(in, nullptr, false);
}

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* out = std::getenv("POINTCLICK_E2E_OUT");
    if (out != nullptr) {
      runDir_ = fs::path(out);
      fs::create_directories(*runDir_);
    } else {
      temp_ = std::make_unique<testing::TempDir>();
      runDir_ = temp_->path();
    }
    status_ = Play(*runDir_);
  }
  static void TearDownTestSuite() { temp_.reset(); }

  static const fs::path& Dir() { return *runDir_; }
  static std::string Log() { return ReadFile(Dir() / "run.log"); }

  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline std::optional<fs::path> runDir_;
  static inline int status_ = -1;
};

TEST_F(EndToEnd, PlaysToTheQuitButtonAndEndsWithStatusZero) {
  EXPECT_EQ(status_, 0) << Log();
  EXPECT_EQ(Log(), "") << "no warning or error during the whole game";
}

// The test game keeps the pitfalls its golden runs were recorded with (its
// own palettes, a door drawn by no BinVar, fade-ins before the last
// placement is shown): the check finds no errors and exactly these warnings.
TEST_F(EndToEnd, TheGameChecksWithoutErrors) {
  const std::string command =
      Quote(testing::ProgramPath()) + " check " + Quote(Dir()) + " > " + Quote(Dir() / "check.log") + " 2>&1";
  const int raw = std::system(command.c_str());
  const std::string log = ReadFile(Dir() / "check.log");
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << log;
  const std::string palette = " the interface draws with from the Font picture's colours: ";
  const std::string keep = " (pointclick build --move-interface-colours moves the room's colours off them)\n";
  const std::string fade =
      "): \"Place Actor\" presents the frame drawn before it; place an actor once more before the fade\n";
  EXPECT_EQ(
      log,
      "Levels/0.lvl:14:1: warning: the room palette changes 7 entries" + palette +
          "2 (actor 2's speech), 7 (the panel picture), 8 (the panel picture) and 4 more" + keep +
          "Levels/1.lvl:13:1: warning: the room palette changes 6 entries" + palette +
          "7 (the panel picture), 8 (the panel picture), 15 (the Ego's speech) and 3 more" + keep +
          "Levels/1.lvl:567:1: warning: object 1 has images but no state BinVar: it is never drawn, yet it "
          "answers the pointer; give it a BinVar whose value k > 0 shows image k\n"
          "Levels/2.lvl:13:1: warning: the room palette changes 6 entries" +
          palette + "7 (the panel picture), 8 (the panel picture), 15 (the Ego's speech) and 3 more" + keep +
          "Scripts/0.scr:17:1: warning: \"Fade In\" shows a frame without actor 2 at (300, 125" + fade +
          "Scripts/1.scr:7:1: warning: \"Fade In\" shows a frame without actor 1 at (40, 130" + fade +
          "Scripts/2.scr:6:1: warning: \"Fade In\" shows a frame without actor 1 at (160, 130" + fade +
          "check: 0 errors, 7 warnings\n");
}

TEST_F(EndToEnd, StateAtChosenPoints) {
  const json scrolled = State(Dir(), "02_scrolled.json");
  ASSERT_FALSE(scrolled.is_null()) << Log();
  EXPECT_EQ(scrolled["engine"]["levelNumber"], 0);
  // The walk to x 300 armed the camera on 140; the scroll stopped when the
  // Ego came into the centre band (x 300 = TopX + 170).
  EXPECT_EQ(scrolled["engine"]["TopX"], 130);
  EXPECT_EQ(scrolled["engine"]["cameraTarget"], 140);
  EXPECT_EQ(scrolled["engine"]["walking"], 0);
  EXPECT_EQ(scrolled["actors"][1]["x"], 300);

  const json key = State(Dir(), "03_key.json");
  EXPECT_EQ(key["inventory"], json::array({4001})) << "Pick up the box gives the key";
  EXPECT_EQ(key["binVars"][20], 0) << "the box is gone";

  const json rope = State(Dir(), "05_rope.json");
  EXPECT_EQ(rope["inventory"], json::array({4001, 4002})) << "the dialogue gives the rope";
  EXPECT_EQ(rope["engine"]["dialogueMode"], 0) << "the dialogue ended";

  const json solved = State(Dir(), "06_solved.json");
  EXPECT_EQ(solved["binVars"][22], 1) << "Use key with rope solves the puzzle";
  EXPECT_EQ(solved["engine"]["selectedItem"], 0);
  EXPECT_EQ(solved["engine"]["firstObjectName"], "");

  const json level1 = State(Dir(), "08_level1.json");
  EXPECT_EQ(level1["engine"]["levelNumber"], 1) << "the door leads to Level 1";
  EXPECT_EQ(level1["engine"]["levelName"], "1");
  EXPECT_EQ(level1["engine"]["paletteEffectCount"], 1);
  EXPECT_EQ(level1["engine"]["paletteFadedOut"], 0);
  EXPECT_EQ(level1["inventory"], json::array({4001, 4002})) << "items stay across Levels";

  const json end = State(Dir(), "09_end.json");
  EXPECT_EQ(end["engine"]["levelNumber"], 2);
  EXPECT_EQ(end["binVars"][22], 1) << "BinVars keep their values across Levels";
}

TEST_F(EndToEnd, StateDumpsMatchTheCommittedOnes) {
  for (const char* name : kStateDumps) {
    EXPECT_EQ(testing::CompareWithCommittedDump(Dir() / name, GoldenDir() / name), "") << Log();
  }
}

TEST_F(EndToEnd, ScreenshotsMatchTheCommittedPictures) {
  const bool update = testing::UpdatingGolden();
  for (const char* name : kScreenshots) {
    const Picture got = ReadPicture(Dir() / name);
    ASSERT_EQ(got.error, "") << name << "\n" << Log();
    ASSERT_EQ(got.width, 320) << name;
    ASSERT_EQ(got.height, 200) << name;
    if (update) {
      fs::copy_file(Dir() / name, GoldenDir() / name, fs::copy_options::overwrite_existing);
      continue;
    }
    const Picture want = ReadPicture(GoldenDir() / name);
    ASSERT_EQ(want.error, "") << name << " (POINTCLICK_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(testing::PictureMismatch(got, want), "") << name << " differs from the committed picture";
  }
}

// The report of every screenshot comparison: how many pixels differ and the
// first of them, with both colours.
TEST(PictureMismatch, CountsTheDifferingPixelsAndNamesTheFirst) {
  const Picture want{.width = 4, .height = 2, .rgb = std::vector<std::uint8_t>(4 * 2 * 3, 10)};
  // `want` scaled by `scale`, with the blue of the given output pixels changed.
  auto changed = [&](int scale, std::vector<std::pair<int, int>> pixels) {
    Picture p{.width = 4 * scale,
              .height = 2 * scale,
              .rgb = std::vector<std::uint8_t>(4 * 2 * 3 * scale * scale, 10)};
    for (auto [x, y] : pixels) p.rgb[static_cast<std::size_t>(y * p.width + x) * 3 + 2] = 99;
    return p;
  };
  struct Case {
    const char* name;
    Picture got;
    int scale;
    std::function<bool(int, int)> ignored;
    std::string report;
  } cases[] = {
      {.name = "equal", .got = changed(1, {}), .scale = 1, .ignored = {}, .report = ""},
      {.name = "two pixels",
       .got = changed(1, {{1, 1}, {3, 0}}),
       .scale = 1,
       .ignored = {},
       .report = "2 pixels differ, the first at (3, 0): 10 10 99 != 10 10 10"},
      {.name = "one output pixel of a scaled block",
       .got = changed(2, {{3, 3}}),
       .scale = 2,
       .ignored = {},
       .report = "1 pixel differs, at (1, 1): 10 10 99 != 10 10 10"},
      {.name = "an ignored pixel",
       .got = changed(1, {{2, 1}}),
       .scale = 1,
       .ignored = [](int x, int y) { return x == 2 && y == 1; },
       .report = ""},
      {.name = "another size",
       .got = changed(1, {}),
       .scale = 2,
       .ignored = {},
       .report = "size 4 x 2 where 8 x 4 is wanted"},
      {.name = "unreadable",
       .got = Picture{.error = "not a PNG"},
       .scale = 1,
       .ignored = {},
       .report = "not a PNG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing::PictureMismatch(c.got, want, c.scale, c.ignored), c.report) << c.name;
  }
}

TEST_F(EndToEnd, TheSameScriptGivesTheSamePicturesAndState) {
  testing::TempDir again;
  ASSERT_EQ(Play(again.path()), 0) << ReadFile(again.path() / "run.log");
  for (const char* name : kScreenshots) {
    EXPECT_EQ(testing::PictureMismatch(ReadPicture(again.path() / name), ReadPicture(Dir() / name)), "")
        << name << " differs between two runs";
  }
  for (const char* name : kStateDumps) {
    EXPECT_EQ(testing::FirstDifference(State(again.path(), name), State(Dir(), name)), "")
        << name << " differs between two runs";
  }
}

}  // namespace
}  // namespace pointclick
