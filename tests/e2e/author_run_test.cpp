// The program as an author's tool: starting at a Level without the title
// sequence, the two words for time in input scripts, waiting until the game
// is idle, and a headless run ended by a signal through the quit path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;
using testing::RunProgramIn;

constexpr double kRunStartSeconds = 36000.0;  // the headless clock starts at 10:00

class AuthorRun : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteTestGame(dir_.path(), testing::E2eGame()); }

  // Plays the script on the e2e game with the options; the status.
  int Play(const std::string& options, const std::string& script) {
    std::ofstream(dir_.path() / "play.txt") << script;
    return RunProgramIn(dir_.path(), ". " + options + " --input play.txt");
  }
  json State(const std::string& name) const {
    return json::parse(ReadFile(dir_.path() / name), nullptr, false);
  }
  std::string Log() const { return ReadFile(dir_.path() / "run.log"); }

  testing::TempDir dir_;
};

TEST_F(AuthorRun, SkipTitleAndLevelStartWhereAsked) {
  struct Case {
    const char* options;
    int level;
  };
  const Case cases[] = {
      {.options = "--skip-title", .level = 0},
      {.options = "--level 1", .level = 1},
      {.options = "--level 2 --skip-title", .level = 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Play(c.options, "wait-frames 1\nstate s.json\n"), 0) << c.options << ": " << Log();
    const json s = State("s.json");
    EXPECT_EQ(s["engine"]["levelNumber"], c.level) << c.options;
    // The title sequence alone takes 15.5 s; here the room is up at once.
    EXPECT_LT(s["clock"].get<double>() - kRunStartSeconds, 2.0) << c.options;
    EXPECT_EQ(s["slots"][1]["script"], 0) << c.options << ": the Level's opening script has run";
  }
  // Without them the run begins with the title sequence, as it always has.
  ASSERT_EQ(Play("", "wait-ticks 140\nstate s.json\n"), 0) << Log();
  EXPECT_EQ(State("s.json")["engine"]["levelNumber"], 0);
  EXPECT_EQ(State("s.json")["room"]["objectCount"], 0) << "no Level is loaded during the logo";

  EXPECT_EQ(Play("--level 9", "wait 1\n"), 1);
  EXPECT_EQ(Log().rfind("error: ", 0), 0u) << Log();
}

// On the title's logo the engine presents no frames while time passes; in a
// room it presents one a pass. wait-ticks counts the time, wait-frames the
// pictures.
TEST_F(AuthorRun, TicksCountTimeAndFramesCountPictures) {
  ASSERT_EQ(Play("", "wait-ticks 1\nstate a.json\nwait-ticks 140\nstate b.json\n"), 0) << Log();
  const json a = State("a.json"), b = State("b.json");
  EXPECT_NEAR(b["clock"].get<double>() - a["clock"].get<double>(), 2.0, 0.11);
  EXPECT_EQ(b["frame"], a["frame"]) << "the logo presents nothing";

  ASSERT_EQ(Play("--skip-title", "wait-idle\nstate a.json\nwait-frames 35\nstate b.json\n"), 0) << Log();
  const json c = State("a.json"), d = State("b.json");
  EXPECT_EQ(d["frame"].get<int>() - c["frame"].get<int>(), 35);

  ASSERT_EQ(RunProgramIn(dir_.path(), ". --skip-title --ticks 70 --screenshot end.png"), 0) << Log();
  EXPECT_TRUE(fs::exists(dir_.path() / "end.png"));
}

// wait-idle waits out a walk; a game that waits on its title menu never idles.
TEST_F(AuthorRun, WaitIdleWaitsOutTheWalkAndGivesUpOnATitleMenu) {
  ASSERT_EQ(Play("--skip-title",
                 "wait-idle\nclick 300 120\nwait-frames 3\nstate a.json\nwait-idle\nstate b.json\n"),
            0)
      << Log();
  EXPECT_NE(State("a.json")["engine"]["walking"], 0) << "the click started a walk";
  const json b = State("b.json");
  EXPECT_EQ(b["engine"]["walking"], 0);
  EXPECT_EQ(b["engine"]["speechShowing"], 0);

  EXPECT_EQ(Play("", "wait-idle\nkey a\n"), 2);
  EXPECT_EQ(Log(),
            "error: play.txt:1: wait-idle: the game was still busy after 60 s (a script waiting, the Ego "
            "walking or a line spoken)\n");
}

// SIGINT and SIGTERM end a headless run through the quit path, status 0.
TEST_F(AuthorRun, SignalsEndAHeadlessRunCleanly) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string program = testing::ProgramPath();
      const std::string game = dir_.path().string();
      execl(program.c_str(), program.c_str(), game.c_str(), "--headless", "--frames", "4000000000",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the run";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signal;
  }
}

}  // namespace
}  // namespace pointclick
