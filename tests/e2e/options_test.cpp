// The player's options through the program, headless: each one off (or, for
// confirm-quit, on as the window has it) plays the end-to-end game to the
// committed state dumps and pictures, and each one on does what it says,
// measured in virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fixtures/case_names.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

fs::path GoldenDir() { return testing::TestDataDir() / "e2e"; }

// The committed script up to (not including) the first line that starts with `stop`.
std::string ScriptUpTo(const std::string& stop) {
  const std::string all = testing::ReadFile(GoldenDir() / "play.txt");
  const auto at = stop.empty() ? std::string::npos : all.find("\n" + stop);
  return at == std::string::npos ? all : all.substr(0, at + 1);
}

// Plays the e2e game with the script and arguments; the exit status.
int Play(const fs::path& dir, const std::string& script, const std::string& args) {
  testing::WriteTestGame(dir, testing::E2eGame());
  std::ofstream(dir / "script.txt") << script;
  return testing::RunProgramIn(dir, ". --input script.txt " + args);
}

json State(const fs::path& path) {
  std::ifstream in(path);
  return in ? json::parse(in, nullptr, false) : json{};
}

struct OffCase {
  const char* name;
  const char* args;
  const char* scriptStart;  // put before the committed script
};

class OptionOff : public ::testing::TestWithParam<OffCase> {};

TEST_P(OptionOff, PlaysToTheCommittedDumpsAndPictures) {
  TempDir dir;
  const OffCase& c = GetParam();
  ASSERT_EQ(Play(dir.path(), std::string(c.scriptStart) + ScriptUpTo(""), c.args), 0)
      << testing::ReadFile(dir.path() / "run.log");
  for (const char* name : {"02_scrolled.json", "03_key.json", "05_rope.json", "06_solved.json",
                           "08_level1.json", "09_end.json"}) {
    EXPECT_EQ(testing::CompareWithCommittedDump(dir.path() / name, GoldenDir() / name), "") << name;
  }
  for (const char* name : {"01_room.png", "04_dialogue.png", "08_level1.png", "10_pause.png"}) {
    EXPECT_EQ(testing::PictureMismatch(testing::ReadPicture(dir.path() / name),
                                       testing::ReadPicture(GoldenDir() / name)),
              "")
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachOption, OptionOff,
    ::testing::Values(OffCase{.name = "text_speed_1", .args = "--text-speed 1", .scriptStart = ""},
                      OffCase{.name = "filter_sharp", .args = "--filter sharp", .scriptStart = ""},
                      OffCase{.name = "no_confirm_quit", .args = "--no-confirm-quit", .scriptStart = ""},
                      // As the window has it: it only adds a question at the end.
                      OffCase{.name = "confirm_quit", .args = "--confirm-quit", .scriptStart = ""},
                      OffCase{.name = "fast_forward_off", .args = "", .scriptStart = "fast-forward off\n"}),
    testing::NamedByCase{});

TEST(OptionOn, TextSpeedTwoDoublesALinesTime) {
  TempDir normal, slow;
  const std::string script = ScriptUpTo("# Talk to the guard");
  ASSERT_EQ(Play(normal.path(), script, ""), 0);
  ASSERT_EQ(Play(slow.path(), script, "--text-speed 2"), 0);
  const json a = State(normal.path() / "03_key.json")["engine"];
  const json b = State(slow.path() / "03_key.json")["engine"];
  ASSERT_EQ(a["speechText"], "Got a key.");
  EXPECT_EQ(b["speechText"], "Got a key.");
  EXPECT_EQ(b["speechDuration"].get<float>(), a["speechDuration"].get<float>() * 2.0f);
}

// The guard's answer to the first choice is a line the dialogue waits on.
const std::string kDuringAnswer = "wait 20\nstate before.json\nkey .\nwait 1\nstate after.json\n";

TEST(OptionOn, ASkippedLinesScriptGoesOnInTheNextPass) {
  TempDir plain, skipping;
  const std::string script = ScriptUpTo("# The first choice") + "click 40 151\n" + kDuringAnswer;
  ASSERT_EQ(Play(plain.path(), script, ""), 0);
  ASSERT_EQ(Play(skipping.path(), script, "--skip-lines"), 0);
  const json before = State(skipping.path() / "before.json");
  const json after = State(skipping.path() / "after.json");
  const json kept = State(plain.path() / "after.json");
  ASSERT_NE(before["engine"]["speechShowing"], 0) << "the answer is showing";
  EXPECT_EQ(State(plain.path() / "before.json"), before) << "until the key, the runs agree";
  EXPECT_NE(kept["engine"]["speechShowing"], 0) << "without the option '.' does nothing";
  EXPECT_EQ(kept["engine"]["speechText"], before["engine"]["speechText"]);
  EXPECT_NE(after["engine"]["speechText"], before["engine"]["speechText"]) << "the dialogue went on";
  EXPECT_LE(after["framesPresented"].get<int>() - before["framesPresented"].get<int>(), 2);
}

// The skip by a key with the option, and by a recorded window run's
// "skip-intro" line without it (the window skips by default; its replay
// skips where the player did).
TEST(OptionOn, TheIntroSkipReachesTheMenuWithinAPassOfTheKey) {
  struct Case {
    const char* name;
    const char* script;
    const char* args;
  };
  const Case cases[] = {
      {"a key with --skip-intro", "wait 5\nkey x\nwait 70\nstate menu.json\n", "--skip-intro"},
      {"a recorded skip", "wait 5\nskip-intro\nwait 70\nstate menu.json\n", ""},
  };
  TempDir plain;
  ASSERT_EQ(Play(plain.path(), "wait 1900\nscreenshot menu.png\nstate menu.json\n", ""), 0);
  const json want = State(plain.path() / "menu.json");
  for (const Case& c : cases) {
    TempDir skipping;
    ASSERT_EQ(Play(skipping.path(), c.script, c.args), 0) << c.name;
    const json menu = State(skipping.path() / "menu.json");
    EXPECT_EQ(menu["display"], want["display"]) << c.name << ": the menu is up";
    EXPECT_EQ(menu["paletteArray"], want["paletteArray"]) << c.name << ": at full colour";
    EXPECT_GE(menu["frame"].get<int>(), 1) << c.name;
    EXPECT_LE(menu["frame"].get<int>(), 70) << c.name << ": a second after the key, not 15";
  }
}

TEST(OptionOn, TheIntroSkipsClickStartsNothing) {
  TempDir skipping;
  // A click on Start that skips the intro is taken: the menu waits for the next.
  TempDir plain;
  ASSERT_EQ(Play(plain.path(), "move 150 62\nwait 1900\nscreenshot menu.png\n", ""), 0);
  ASSERT_EQ(Play(skipping.path(), "move 150 62\nwait 5\nclick 150 62\nwait 20\nscreenshot menu.png\n",
                 "--skip-intro"),
            0);
  EXPECT_EQ(testing::PictureMismatch(testing::ReadPicture(skipping.path() / "menu.png"),
                                     testing::ReadPicture(plain.path() / "menu.png")),
            "")
      << "still the menu, with the pointer on Start";
}

}  // namespace
}  // namespace pointclick
