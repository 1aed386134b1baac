#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/png/png_file.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

struct Result {
  // Stays -1 when the pipes cannot be made, and is -1 as well for a child ended by a signal, so
  // neither can pass for an exit status.
  int status = -1;
  std::string out, err;
};

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  // Stops at end of file or on a read error. End of file comes when no process holds the write end
  // any more.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs the program with `args` (no window is opened by any case here), in
// `cwd` when one is given, with the environment's `NAME=VALUE` settings and
// `input` on its standard input.
Result RunProgramWith(const std::vector<std::string>& args, const std::string& cwd = "",
                      std::vector<std::string> environment = {}, const std::string& input = "") {
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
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
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Small enough for the pipe's buffer: written whole before the output is read.
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) input.size();
  close(in[1]);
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

// Counts newlines, so a last line without one is not counted and a message must be terminated to
// count as one.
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
  // rfind from position 0 can match only at the very start, which makes it a prefix test.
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
  // An assertion rather than an expectation, since the size means nothing if the picture could not
  // be read.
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
  // A trailing slash marks a folder to create; the other names become small files. Each entry gets
  // a new directory, so it alone must be enough for the program to take the directory as the game.
  for (const char* entry : {"levels/", "Default.INV", "FONT.BS2"}) {
    testing::TempDir dir;
    const std::string name = entry;
    if (name.back() == '/') {
      // Drops the slash: "levels/" has 7 characters, and the first 6 name the folder.
      std::filesystem::create_directory(dir.path() / name.substr(0, name.size() - 1));
    } else {
      std::ofstream(dir.path() / name) << "1\r\n";
    }
    const Result r = RunProgramWith({"--headless", "--frames", "5"}, dir.path().string());
    // Status 1, not 2: the command line was good and the game was found, but loading it failed.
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
  r = run({"--start", "door open"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "pointclick: --start starts one game; name its GAME_DIR (without one the launcher chooses the game)\n");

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

// The example game built with start presets, in dir/game.
std::string BuildExampleWithStarts(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path src = dir / "src";
  fs::copy(testing::TestDataDir() / "authoring" / "example", src, fs::copy_options::recursive);
  std::ofstream(src / "game.toml", std::ios::app) << R"(
[[starts]]
name = "door open"
level = 0
binvars = { visited = 1, door_open = 2, key_state = 0 }
items = ["key"]

[[starts]]
name = "outside"
level = 1
binvars = { 11 = 2 }
items = ["rope", "key"]
)";
  const Result built = RunProgramWith({"build", src.string(), (dir / "game").string()});
  EXPECT_EQ(built.status, 0) << built.out << built.err;
  return (dir / "game").string();
}

// --start, --set and --give start in the state they name: the BinVars are set
// and the items carried before the Level's opening script runs (Level 0's sets
// its door and key only on a first visit), the sets and gives after a preset's.
TEST(CommandLineTest, AStartStateIsInPlaceBeforeTheOpeningScript) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  const std::string script = (dir.path() / "dump.txt").string();
  const std::string dump = (dir.path() / "state.json").string();
  std::ofstream(script) << "wait-idle\nstate " << dump << "\n";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int level = 0;
    float visited = 0, doorOpen = 0, keyState = 0;
    std::vector<int> inventory;
  };
  const Case cases[] = {
      {.name = "a plain start",
       .args = {"--skip-title"},
       .visited = 1,
       .doorOpen = 1,
       .keyState = 1,
       .inventory = {}},
      {.name = "BinVars by name and an item",
       .args = {"--skip-title", "--set", "visited=1", "--set", "door_open=2", "--give", "rope"},
       .visited = 1,
       .doorOpen = 2,
       .keyState = 0,
       .inventory = {4002}},
      {.name = "by numbers, at a Level",
       .args = {"--level", "1", "--set", "11=2.5", "--give", "1", "--give", "4002"},
       .level = 1,
       .doorOpen = 2.5F,
       .inventory = {4001, 4002}},
      {.name = "a preset",
       .args = {"--start", "door open"},
       .visited = 1,
       .doorOpen = 2,
       .inventory = {4001}},
      {.name = "a preset and more",
       .args = {"--start", "door open", "--set", "door_open=1", "--give", "rope"},
       .visited = 1,
       .doorOpen = 1,
       .inventory = {4001, 4002}},
      {.name = "a preset at another Level",
       .args = {"--start", "outside"},
       .level = 1,
       .doorOpen = 2,
       .inventory = {4002, 4001}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {game, "--input", script};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunProgramWith(args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const auto state = nlohmann::json::parse(testing::ReadFile(dump));
    EXPECT_EQ(state["engine"]["levelNumber"], c.level) << c.name;
    EXPECT_EQ(state["binVars"][10], c.visited) << c.name;
    EXPECT_EQ(state["binVars"][11], c.doorOpen) << c.name;
    EXPECT_EQ(state["binVars"][12], c.keyState) << c.name;
    EXPECT_EQ(state["inventory"], nlohmann::json(c.inventory)) << c.name;
  }
}

// A start state the game does not know, or one without a start, is one line
// and status 2, before the game starts.
TEST(CommandLineTest, AStartStateWithUnknownNamesIsRefused) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {.args = {"--skip-title", "--set", "door_opn=2"},
       .error = "pointclick: --set: no BinVar is called \"door_opn\"; did you mean `door_open`?\n"},
      {.args = {"--skip-title", "--set", "door_open"},
       .error = "pointclick: --set door_open: give NAME=VALUE\n"},
      {.args = {"--skip-title", "--set", "door_open=wide"},
       .error = "pointclick: --set door_open=wide: the value is no number\n"},
      {.args = {"--skip-title", "--set", "1001=1"},
       .error = "pointclick: --set: no BinVar is called \"1001\"\n"},
      {.args = {"--skip-title", "--give", "rop"},
       .error = "pointclick: --give: no item is called \"rop\"; did you mean `rope`?\n"},
      {.args = {"--start", "door opne"},
       .error = "pointclick: the game has no start called \"door opne\"; did you mean `door open`?\n"},
      {.args = {"--set", "visited=1"},
       .error =
           "pointclick: --set starts in a state: give --level N, --skip-title or --start NAME with it\n"},
      {.args = {"--start", "outside", "--level", "1"},
       .error = "pointclick: --start gives the Level; it cannot be used with --level\n"},
      {.args = {"--give", "key", "--load", "1"},
       .error = "pointclick: --load starts from a save; it cannot be used with --give\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {game, "--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunProgramWith(args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.err, c.error);
  }
}

// Runs `script` (console lines and the rest) on the example game from Level
// 0 without the title; the console's replies are its output.
Result RunConsoleScript(const testing::TempDir& dir, const std::string& game, const std::string& script,
                        std::vector<std::string> more = {}) {
  const std::string file = (dir.path() / "console.txt").string();
  std::ofstream(file) << script;
  std::vector<std::string> args = {game, "--skip-title", "--input", file};
  args.insert(args.end(), more.begin(), more.end());
  return RunProgramWith(args, dir.path().string());
}

nlohmann::json Dump(const testing::TempDir& dir, const std::string& name) {
  return nlohmann::json::parse(testing::ReadFile(dir.path() / name));
}

// get, set, give, take and level change the game as a script would, by the
// names of its sources or by number, and say what they did; a Level entered
// keeps the BinVars and the inventory.
TEST(ConsoleTest, ConsoleLinesReadAndChangeTheState) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  const Result r = RunConsoleScript(dir, game, R"(wait-idle
console get door_open
console set door_open 2
console set 12 0.5
console give rope
console give 1
console give rope
console take key
console take key
console get door
console set visited open
console level 7
console level 1
wait-idle
state s.json
console frobnicate
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "door_open (BinVar 11) = 1\n"
            "door_open (BinVar 11) = 2\n"
            "key_state (BinVar 12) = 0.5\n"
            "given: rope (item 4002)\n"
            "given: key (item 4001)\n"
            "rope is carried already\n"
            "taken: key (item 4001)\n"
            "key is not carried\n"
            "no BinVar is called \"door\"\n"
            "set visited: \"open\" is no number\n"
            "the game has no Level 7\n"
            "entered Level 1; the BinVars and the inventory are kept\n"
            "unknown command \"frobnicate\"; help lists the commands\n");
  const auto state = Dump(dir, "s.json");
  EXPECT_EQ(state["engine"]["levelNumber"], 1);
  EXPECT_EQ(state["binVars"][11], 2);
  EXPECT_EQ(state["binVars"][12], 0.5);
  EXPECT_EQ(state["inventory"], nlohmann::json({4002}));
}

// A pause holds the game between two passes with its clock standing: the
// script's lines come on without game time passing, and nothing changes
// until step lets passes run or continue plays on.
TEST(ConsoleTest, PauseHoldsTheGameAndStepRunsPasses) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  const Result r = RunConsoleScript(dir, game, R"(wait-idle
console pause
state held1.json
wait 200
state held2.json
console step 3
wait-frames 3
state stepped.json
console continue
wait-frames 2
state went.json
)");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto held1 = Dump(dir, "held1.json"), held2 = Dump(dir, "held2.json");
  const auto stepped = Dump(dir, "stepped.json"), went = Dump(dir, "went.json");
  EXPECT_EQ(held1, held2) << "no pass and no game time while paused";
  const int frame = held1["frame"];
  EXPECT_EQ(stepped["frame"], frame + 3);
  EXPECT_EQ(r.out, "paused at frame " + std::to_string(frame) + "\nstepped to frame " +
                       std::to_string(frame + 3) + "; paused\ncontinued at frame " +
                       std::to_string(frame + 3) + "\n");
  EXPECT_EQ(went["frame"], frame + 5) << "the game plays on";
}

// A break pauses the game after the pass in which a slot ran its source
// line; a watch names the frame and the command that changed the BinVar;
// trace on prints the commands at their source lines.
TEST(ConsoleTest, BreaksWatchesAndTheTraceNameTheSourceLines) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  const Result r = RunConsoleScript(dir, game, R"(wait-idle
console set visited 0
console set door_open 2
console watch door_open
console break levels/1/scripts.txt:9
console break levels/0/scripts.txt
console level 0
wait-idle
console trace on
console level 1
wait-frames 5
console trace off
console breaks
console delete 1
console delete 1
console breaks
console continue
)");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = r.out;
  const auto at = out.find("break 1: slot 1 ran levels/1/scripts.txt:9 (\"Fade In\") at frame ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string breakFrame = out.substr(at + 64, out.find(';', at) - at - 64);
  EXPECT_EQ(out,
            "visited (BinVar 10) = 0\n"
            "door_open (BinVar 11) = 2\n"
            "watching door_open (BinVar 11) = 2\n"
            "break 1 at levels/1/scripts.txt:9\n"
            "usage: break FILE:LINE (levels/0/scripts.txt:12)\n"
            "entered Level 0; the BinVars and the inventory are kept\n"
            "frame 15: door_open 2 -> 1 (levels/0/scripts.txt:5, slot 1)\n"
            "trace on\n"
            "entered Level 1; the BinVars and the inventory are kept\n"
            "break 1: slot 1 ran levels/1/scripts.txt:9 (\"Fade In\") at frame " +
                breakFrame +
                "; paused\n"
                "trace off\n"
                "break 1 at levels/1/scripts.txt:9\n"
                "deleted break 1\n"
                "no break 1\n"
                "no breaks\n"
                "continued at frame " +
                breakFrame + "\n");
  EXPECT_NE(r.err.find("trace: Level 1 slot 1 levels/1/scripts.txt:9: Fade In | \"Fade In\"\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("levels/0/scripts.txt:5"), std::string::npos) << "no trace before trace on: " << r.err;
}

// With --console the terminal's lines reach the console between two passes.
TEST(ConsoleTest, TheTerminalsLinesReachTheConsole) {
  testing::TempDir dir;
  const std::string game = BuildExampleWithStarts(dir.path());
  const Result r = RunProgramWith({game, "--skip-title", "--headless", "--frames", "40", "--console"}, "", {},
                                  "get door_open\nset door_open 3\ngive rope\nget door_open");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "door_open (BinVar 11) = 1\n"
            "door_open (BinVar 11) = 3\n"
            "given: rope (item 4002)\n"
            "door_open (BinVar 11) = 3\n");
}

}  // namespace
}  // namespace pointclick
