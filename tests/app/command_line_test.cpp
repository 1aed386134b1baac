#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png/png_file.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs the program with `args` (no window is opened by any case here), in
// `cwd` when one is given, with the environment's `NAME=VALUE` settings.
Result RunProgramWith(const std::vector<std::string>& args, const std::string& cwd = "",
                      std::vector<std::string> environment = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (std::string& setting : environment) putenv(setting.data());
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv;
    const std::string program = testing::ProgramPath();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result r;
  r.err = ReadAll(err[0]);  // the cases print little: one pipe at a time is enough
  r.out = ReadAll(out[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLineTest, BadUseGivesOneLineAndStatus2) {
  testing::TempDir dir;
  const std::string script = (dir.path() / "bad.txt").string();
  std::ofstream(script) << "wait 2\nmove 1 2 3\n";
  const auto source = testing::TestDataDir() / "authoring" / "example";  // a game source, not built
  // Folders that hold none of a game's files: an empty one, one of notes.
  const std::string empty = (dir.path() / "empty").string();
  std::filesystem::create_directory(empty);
  const std::string notes = (dir.path() / "notes").string();
  std::filesystem::create_directories(std::filesystem::path(notes) / "Scripts");
  std::ofstream(std::filesystem::path(notes) / "todo.txt") << "a game, one day\n";
  auto noGame = [](const std::string& folder) {
    return "error: " + folder +
           ": no game here (no Levels folder, no default.inv, no full-screen images); `pointclick new DIR` "
           "makes one\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {.args = {"--bogus"},
       .error = "pointclick: The following argument was not expected: --bogus (see --help)\n"},
      {.args = {"--scale", "x"}, .error = ""},
      {.args = {(dir.path() / "missing").string()},
       .error = "pointclick: no game directory named " + (dir.path() / "missing").string() + "\n"},
      {.args = {dir.path().string(), "--input", script},
       .error = "error: " + script + ":2: usage: move X Y\n"},
      {.args = {dir.path().string(), "--input", script + ".none"},
       .error = "error: " + script + ".none: cannot read the input script\n"},
      {.args = {dir.path().string(), "--headless", "--record", "r.txt"}, .error = ""},
      {.args = {source.string(), "--headless", "--frames", "1"},
       .error = "pointclick: " + source.string() +
                " is a game source, not a game: build it with `pointclick build " + source.string() +
                " OUT_DIR`, then play or check OUT_DIR\n"},
      {.args = {empty, "--headless", "--frames", "1"}, .error = noGame(empty)},
      {.args = {notes, "--headless", "--frames", "1"}, .error = noGame(notes)},
      {.args = {empty}, .error = noGame(empty)},
      {.args = {dir.path().string(), "--headless"},
       .error = "pointclick: --headless needs --input SCRIPT, --frames N or --ticks N to know when to end "
                "(see --help)\n"},
      {.args = {dir.path().string(), "--load", "1", "--level", "2"},
       .error = "pointclick: --load starts from a save; it cannot be used with --level\n"},
      {.args = {dir.path().string(), "--level", "-1"}, .error = ""},
      {.args = {"play-source", dir.path().string(), "--headless", "--frames", "1"},
       .error = "pointclick: " + dir.path().string() + " is no game source (it holds no game.toml)\n"},
      {.args = {"--launcher", dir.path().string()},
       .error = "pointclick: --launcher chooses the game; it cannot be used with GAME_DIR\n"},
      {.args = {"--launcher", "--headless", "--frames", "1"},
       .error = "pointclick: --launcher opens a window; it cannot be used with --headless\n"},
      {.args = {"--launcher", "--input", script},
       .error = "pointclick: --launcher opens a window; it cannot be used with --input\n"},
      {.args = {"saves", "--save-dir", dir.path().string()},
       .error = "pointclick: saves --save-dir reads the saves of one game; name its GAME_DIR too\n"},
      {.args = {"add", (dir.path() / "missing").string()},
       .error = "pointclick: no game directory named " + (dir.path() / "missing").string() + "\n"},
      {.args = {"add", notes}, .error = ""},
      {.args = {"add"}, .error = ""},
  };
  for (const Case& c : cases) {
    const Result r = RunProgramWith(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(Lines(r.err), 1) << c.args[0] << ": " << r.err;
    if (!c.error.empty()) {
      EXPECT_EQ(r.err, c.error);
    }
    EXPECT_EQ(r.out, "") << c.args[0];
  }
}

TEST(CommandLineTest, VersionAndHelp) {
  Result r = RunProgramWith({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("pointclick ", 0), 0u) << r.out;
  r = RunProgramWith({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--input", "--frames", "--record", "--screenshot", "--scale",
                             "--fullscreen", "--aspect-ratio", "--trace", "build", "check", "image"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// A headless run of a small game for a number of frames ends through the
// quit path and leaves its screenshot.
TEST(CommandLineTest, HeadlessFramesEndCleanlyWithAScreenshot) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path(), testing::MinimalGame());
  const std::string shot = (dir.path() / "end.png").string();
  const Result r =
      RunProgramWith({dir.path().string(), "--headless", "--frames", "30", "--screenshot", shot});
  EXPECT_EQ(r.status, 0) << r.err;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(ReadRgbPng(shot, w, h, rgb, error)) << error;
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
}

// A screenshot of an input script or of the run's end, and an exported
// picture, that cannot be written (a full disk, a missing folder) are one
// error line naming the file and why, and a failed run: never a file cut off
// or left empty while the run reports success.
TEST(CommandLineTest, APictureThatCannotBeWrittenFailsTheRunWithOneLine) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path() / "game", testing::MinimalGame());
  const std::string game = (dir.path() / "game").string();
  const std::string bs2 = (dir.path() / "game" / "logo.bs2").string();
  std::vector<std::string> targets = {(dir.path() / "missing" / "shot.png").string()};
  if (std::filesystem::exists("/dev/full")) targets.push_back("/dev/full");
  for (const std::string& target : targets) {
    const std::string script = (dir.path() / "shot.txt").string();
    std::ofstream(script) << "wait 5\nscreenshot " << target << "\nquit\n";
    struct Case {
      const char* name;
      std::vector<std::string> args;
      std::string lead;  // how the line begins
    };
    const Case cases[] = {
        {.name = "an input script's screenshot",
         .args = {game, "--headless", "--input", script},
         .lead = "error: " + script + ":2: cannot write " + target + ": "},
        {.name = "the screenshot at the run's end",
         .args = {game, "--headless", "--frames", "5", "--screenshot", target},
         .lead = "error: cannot write " + target + ": "},
        {.name = "an exported picture",
         .args = {"image", "export", bs2, target},
         .lead = "error: " + bs2 + ": cannot write " + target + ": "},
    };
    for (const Case& c : cases) {
      const Result r = RunProgramWith(c.args);
      EXPECT_NE(r.status, 0) << c.name << " to " << target;
      EXPECT_EQ(Lines(r.err), 1) << c.name << " to " << target << ": " << r.err;
      EXPECT_EQ(r.err.rfind(c.lead, 0), 0u) << c.name << " to " << target << ": " << r.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// Without a game directory the current directory is the game as soon as it
// holds any of a game's folders or shared files (in any case), so a game with
// a missing file says which one rather than playing something else.
TEST(CommandLineTest, TheCurrentDirectoryIsTheGameWhenItHoldsAnyOfItsFiles) {
  for (const char* entry : {"levels/", "Default.INV", "FONT.BS2"}) {
    testing::TempDir dir;
    const std::string name = entry;
    if (name.back() == '/') {
      std::filesystem::create_directory(dir.path() / name.substr(0, name.size() - 1));
    } else {
      std::ofstream(dir.path() / name) << "1\r\n";
    }
    const Result r = RunProgramWith({"--headless", "--frames", "5"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << entry << ": " << r.err;
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << entry << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << entry << ": " << r.err;
  }
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `add`, `list` and `remove` keep the known games in the player's data
// folder, `saves` without a folder lists the saves of every known game, and
// a start that only one game can have is refused while the launcher would
// choose among them.
TEST(CommandLineTest, AddListAndRemoveKeepTheKnownGamesAndSavesListsTheirs) {
  namespace fs = std::filesystem;
  testing::TempDir temp;
  const fs::path dir = fs::canonical(temp.path());
  const std::vector<std::string> env{"XDG_DATA_HOME=" + (dir / "data").string(), "HOME=" + dir.string()};
  testing::WriteTestGame(dir / "first", testing::MinimalGame());
  authoring::GameFiles second = testing::MinimalGame();
  second.info.title = "Second Game";
  testing::WriteTestGame(dir / "second", second);
  auto run = [&](const std::vector<std::string>& args) { return RunProgramWith(args, dir.string(), env); };
  // The bundled demo beside the program, when it is built, is known first.
  const Result before = run({"list"});
  ASSERT_EQ(before.status, 0) << before.err;
  const std::vector<std::string> bundled = LinesOf(before.out);
  ASSERT_LE(bundled.size(), 1u) << before.out;
  const bool demo = bundled.size() == 1 && bundled[0].rfind("none", 0) != 0;

  Result r = run({"add", "first"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Added first: " + (dir / "first").string() + "\n");
  r = run({"add", "./second/"});
  EXPECT_EQ(r.out, "Added Second Game: " + (dir / "second").string() + "\n");
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "pointclick" / "games.toml"));
  const std::string firstLine = "first                            " + (dir / "first").string();
  const std::string secondLine = "Second Game                      " + (dir / "second").string();
  r = run({"list"});
  std::vector<std::string> lines = LinesOf(r.out);
  ASSERT_EQ(lines.size(), demo ? 3u : 2u) << r.out;
  EXPECT_EQ(lines[lines.size() - 2], firstLine);
  EXPECT_EQ(lines.back(), secondLine);
  EXPECT_EQ(r.err, "");

  // The launcher would choose: a start of one game needs its folder.
  r = run({"--level", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "pointclick: --level starts one game; name its GAME_DIR (without one the launcher chooses the game)\n");

  // A save of the first game, in its own saves folder.
  std::ofstream(dir / "save.txt") << "wait 10\nsave 4\nwait 2\n";
  r = run({"first", "--skip-title", "--input", "save.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"saves"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string firstSaves =
      "Saves of first in " + (dir / "data" / "pointclick" / "saves" / "first").string() + ":\n4 ";
  const std::string secondSaves =
      "Saves of second in " + (dir / "data" / "pointclick" / "saves" / "second").string() + ":\nnone\n";
  EXPECT_NE(r.out.find(firstSaves), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(secondSaves), std::string::npos) << r.out;

  // A folder that is gone is shown missing, and has no saves to list.
  fs::rename(dir / "second", dir / "moved");
  r = run({"list"});
  EXPECT_EQ(LinesOf(r.out).back(),
            "second                           " + (dir / "second").string() + "  (missing)");
  EXPECT_EQ(run({"saves"}).out.find("Saves of second"), std::string::npos);

  r = run({"remove", "first"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Removed " + (dir / "first").string() + "\n");
  r = run({"list"});
  lines = LinesOf(r.out);
  EXPECT_EQ(lines.size(), demo ? 2u : 1u) << r.out;
  EXPECT_EQ(r.out.find(firstLine), std::string::npos) << r.out;

  // A damaged list: one warning for its fault, and the rest still counts.
  std::ofstream(dir / "data" / "pointclick" / "games.toml", std::ios::app) << "folder = = 'x'\n";
  r = run({"list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_EQ(r.err.rfind("warning: " + (dir / "data" / "pointclick" / "games.toml").string() + ":", 0), 0u)
      << r.err;
  EXPECT_EQ(LinesOf(r.out).size(), lines.size()) << r.out;
}

}  // namespace
}  // namespace pointclick
