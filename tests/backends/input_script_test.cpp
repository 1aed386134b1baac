/*
 * Tests how an input script is parsed, and how a player feeds its commands to a headless platform
 * in virtual time. Parse tests compare whole error messages and commands read back as text. Play
 * tests construct a player on a platform, then run a loop that reads input and waits for the
 * retrace, logging what arrives under the count of frames presented. Such a run ends by exception:
 * QuitRequested for a normal end, InputScriptError for a script that cannot go on.
 */
#include "support/platform/headless/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/platform/headless/headless_platform.h"
#include "support/png/png_file.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

// Gives the message of the InputScriptError that parsing raises, or an empty string when the
// script is accepted, so a case that wrongly parses shows as a mismatch. Other exception types
// pass through and fail the test.
std::string ErrorOf(const std::string& text) {
  try {
    ParseInputScript(text, "play.txt");
  } catch (const InputScriptError& e) {
    return e.what();
  }
  return "";
}

TEST(InputScriptParseTest, MalformedLinesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {.text = "wait", .error = "error: play.txt:1: usage: wait N"},
      {.text = "# intro\n\nwait -1",
       .error = "error: play.txt:3: wait needs a tick count of 0 or more, got \"-1\""},
      {.text = "wait 2x", .error = "error: play.txt:1: wait needs a tick count of 0 or more, got \"2x\""},
      {.text = "wait-frames", .error = "error: play.txt:1: usage: wait-frames N"},
      {.text = "wait-ticks -2",
       .error = "error: play.txt:1: wait-ticks needs a tick count of 0 or more, got \"-2\""},
      {.text = "wait-frames 1.5",
       .error = "error: play.txt:1: wait-frames needs a frame count of 0 or more, got \"1.5\""},
      {.text = "wait-idle 60", .error = "error: play.txt:1: usage: wait-idle"},
      {.text = "move 1", .error = "error: play.txt:1: usage: move X Y"},
      {.text = "move 320 10", .error = "error: play.txt:1: position (320, 10) is off the 320 x 200 screen"},
      {.text = "wait 1\ndown middle",
       .error = "error: play.txt:2: expected \"left\" or \"right\", got \"middle\""},
      {.text = "click 1 2 left", .error = "error: play.txt:1: usage: click X Y [right]"},
      {.text = "key ctrl", .error = "error: play.txt:1: unknown key \"ctrl\""},
      {.text = "key", .error = "error: play.txt:1: usage: key K (a printable character, space, esc or f5)"},
      {.text = "jump 3", .error = "error: play.txt:1: unknown command \"jump\""},
      {.text = "quit now", .error = "error: play.txt:1: usage: quit"},
      {.text = "screenshot", .error = "error: play.txt:1: usage: screenshot FILE"},
      {.text = "save", .error = "error: play.txt:1: usage: save FILE|SLOT"},
      {.text = "load a b", .error = "error: play.txt:1: usage: load FILE|SLOT"},
      {.text = "console",
       .error = "error: play.txt:1: usage: console LINE (a line for the console: help lists them)"},
      // Words are shown with their control characters made visible: one line.
      {.text = "jump\x01 3", .error = "error: play.txt:1: unknown command \"jump?\""},
      // The waits add up past a day at the click of line 3.
      {.text = "wait 3024000\nwait 3023998\nclick 1 1",
       .error =
           "error: play.txt:3: the script runs past a day of virtual time (6048000 frames at 70 a second)"},
      // Each frame waited for is a retrace, 1/70 s of virtual time at least.
      {.text = "wait 3024000\nwait-frames 3024000\nwait-frames 1",
       .error =
           "error: play.txt:3: the script runs past a day of virtual time (6048000 frames at 70 a second)"},
      {.text = "# frames\nwait-frames 2147483647",
       .error =
           "error: play.txt:2: the script runs past a day of virtual time (6048000 frames at 70 a second)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << "script: " << c.text;
}

TEST(InputScriptParseTest, CommentsBlankLinesAndKeyNames) {
  // A # begins a comment except where it is the key itself: key # yields that key, while the #
  // after wait 3 cuts off the rest of its line.
  const InputScript s = ParseInputScript(
      "# a comment\n\n  wait 3   # settle\r\nkey #\nkey space\nkey esc\nkey f5\nclick 5 6 right\nup left\n"
      "wait-ticks 4\nwait-frames 2\nwait-idle\nconsole  give   key # the key\n",
      "play.txt");
  ASSERT_EQ(s.commands.size(), 11u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].frames, 3);
  EXPECT_EQ(s.commands[1].key.code, '#');
  EXPECT_EQ(s.commands[2].key.code, ' ');
  EXPECT_EQ(s.commands[3].key.code, kKeyEsc);
  // F5 has no character, so its code is 0 and the scan code alone identifies it.
  EXPECT_EQ(s.commands[4].key.code, 0);
  EXPECT_EQ(s.commands[4].key.scan, kScanF5);
  EXPECT_EQ(s.commands[5].button, 2);
  std::vector<std::string> lines;
  // Formatting gives one spelling for each command: wait-ticks 4 comes back as wait 4, and the
  // console line's runs of spaces shrink to one.
  for (const InputCommand& c : s.commands) lines.push_back(FormatInputCommand(c));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"wait 3", "key #", "key space", "key esc", "key f5", "click 5 6 right",
                                      "up left", "wait 4", "wait-frames 2", "wait-idle", "console give key"}))
      << "the recorder's lines read back the same";
}

// A small program on the platform interface: it draws a square at the
// pointer (colour 2 while the left button is down), turns colour 1 blue on
// "p", and logs what it saw and when.
struct Observation {
  std::uint64_t frame;
  std::string what;
  bool operator==(const Observation&) const = default;
};

// The loop has no end of its own: a platform call must throw QuitRequested, which is logged last
// with the frame the run stopped at. Other exceptions, such as InputScriptError, pass through to
// the caller, whose vector keeps the entries gathered so far.
void RunDriver(HeadlessPlatform& p, std::vector<Observation>& seen) {
  p.SetDisplayMode();
  p.WritePaletteEntry(1, 63, 0, 0);
  p.WritePaletteEntry(2, 0, 63, 0);
  p.WritePaletteEntry(3, 20, 20, 20);
  // Chosen to differ from a real mouse state, so that the first pass logs the pointer's starting
  // place.
  MouseDriverState last{-1, -1, -1};
  try {
    for (;;) {
      // One key at most is taken in a pass, and before the mouse: a key and a click due on the
      // same frame are logged in that order.
      if (auto key = p.ReadKey()) {
        seen.push_back(
            {p.FramesPresented(), "key " + std::to_string(key->code) + "/" + std::to_string(key->scan)});
        if (key->code == 'p') p.WritePaletteEntry(1, 0, 0, 63);
      }
      const MouseDriverState m = p.ReadMouse();
      if (m.x != last.x || m.y != last.y || m.buttons != last.buttons) {
        seen.push_back({p.FramesPresented(), "mouse " + std::to_string(m.x) + "," + std::to_string(m.y) +
                                                 " " + std::to_string(m.buttons)});
        last = m;
      }
      auto display = p.DisplayMemory();
      std::fill(display.begin(), display.begin() + kScreenBytes, 3);
      // The mouse state counts x in half pixels: script x 200 arrives as 400 and is halved back to
      // column 200. The limits 200 and 320 cut the 4 by 4 square at the lower and right edges, so
      // it neither leaves the picture nor wraps into the next row.
      for (int y = m.y; y < std::min(m.y + 4, 200); ++y)
        for (int x = m.x / 2; x < std::min(m.x / 2 + 4, 320); ++x)
          display[static_cast<std::size_t>(y * 320 + x)] = (m.buttons & 1) ? 2 : 1;
      (void)p.ClockSeconds();
      p.WaitRetrace();
    }
  } catch (const QuitRequested&) {
    seen.push_back({p.FramesPresented(), "quit"});
  }
}

// The key and the click fall due at frame 5, and the release at 5 + 3 = 8. With one frame of the
// button up and the wait of 2, the move comes at 8 + 1 + 2 = 11.
TEST(InputScriptPlayerTest, CommandsReachTheEngineAtTheirFrame) {
  HeadlessPlatform p;
  InputScriptPlayer player(p, ParseInputScript("wait 5\nkey a\nclick 10 20\nwait 2\nmove 30 40\n", "t"),
                           std::nullopt);
  std::vector<Observation> seen;
  RunDriver(p, seen);
  const std::vector<Observation> expected = {
      {0, "mouse 0,0 0"},
      {5, "key 97/0"},
      {5, "mouse 20,20 1"},  // moved and pressed at frame 5
      {8, "mouse 20,20 0"},  // held for 3 frames
      // One frame with the button up follows the release before the next command.
      {11, "mouse 60,40 0"},
      {12, "quit"},  // the script has run out; the last move had its frame
  };
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(player.quitRaised());
}

TEST(InputScriptPlayerTest, FrameLimitAndQuitEndTheRun) {
  {
    HeadlessPlatform p;
    InputScriptPlayer player(p, std::nullopt, 7);
    std::vector<Observation> seen;
    RunDriver(p, seen);
    EXPECT_EQ(seen.back(), (Observation{7, "quit"})) << "--frames 7";
  }
  {
    HeadlessPlatform p;
    InputScriptPlayer player(p, ParseInputScript("wait 2\nquit\nwait 50\nkey a\n", "t"), std::nullopt);
    std::vector<Observation> seen;
    RunDriver(p, seen);
    EXPECT_EQ(seen.back(), (Observation{2, "quit"})) << "quit ends the run before the rest";
    // The script still holds key a, so an empty read shows that the commands after quit are
    // dropped and that reading does not throw a second time.
    EXPECT_EQ(p.ReadKey(), std::nullopt) << "after the quit request no more input arrives";
  }
  // --ticks beyond what the clock can count: the frames end the run, not a
  // limit that wrapped round into the past.
  for (const std::uint64_t ticks : {std::uint64_t{1} << 62, std::uint64_t{UINT64_MAX}}) {
    HeadlessPlatform p;
    InputScriptPlayer player(p, std::nullopt, 7);
    player.LimitTicks(ticks);
    std::vector<Observation> seen;
    RunDriver(p, seen);
    EXPECT_EQ(seen.back(), (Observation{7, "quit"})) << "--ticks " << ticks << " --frames 7";
  }
}

// wait-idle holds the commands after it until the program says the game is
// idle; wait-frames until enough frames; a game never idle is an error of
// the script after a minute of virtual time; a stop request ends the run.
TEST(InputScriptPlayerTest, HeldWaitsAndStopRequests) {
  {
    HeadlessPlatform p;
    InputScriptPlayer player(p, ParseInputScript("wait 2\nwait-idle\nkey a\nwait-frames 4\nkey b\n", "t"),
                             std::nullopt);
    // The first wait is over at frame 2, but idle turns true only at 20, so key a comes at 20;
    // wait-frames 4 counts from there and puts key b at 24.
    player.idle = [&p] { return p.FramesPresented() >= 20; };
    std::vector<Observation> seen;
    RunDriver(p, seen);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], (Observation{20, "key 97/0"}));
    EXPECT_EQ(seen[2], (Observation{24, "key 98/0"}));
  }
  {
    HeadlessPlatform p;
    InputScriptPlayer player(p, ParseInputScript("wait-idle\nkey a\n", "t"), std::nullopt);
    player.idle = [] { return false; };
    std::vector<Observation> seen;
    try {
      RunDriver(p, seen);
      ADD_FAILURE() << "a game that never idles ends the run with an error";
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()),
                "error: t:1: wait-idle: the game was still busy after 60 s (a script waiting, the Ego "
                "walking or a line spoken)");
      // Virtual time is measured from kStartNs. The bound allows one frame beyond the patience
      // because time advances by frames.
      EXPECT_LE(p.NowNs() - HeadlessPlatform::kStartNs, kWaitIdlePatienceNs + HeadlessPlatform::kFrameNs);
    }
  }
  {
    HeadlessPlatform p;
    InputScriptPlayer player(p, std::nullopt, std::nullopt);
    player.stopRequested = [&p] { return p.FramesPresented() >= 9; };
    std::vector<Observation> seen;
    RunDriver(p, seen);
    EXPECT_EQ(seen.back(), (Observation{9, "quit"}));
  }
}

TEST(InputScriptPlayerTest, SameScriptGivesIdenticalScreenshotsAndTiming) {
  testing::TempDir dir;
  const std::string script =
      "move 100 50\nwait 3\nscreenshot {D}/a.png\ndown left\nwait 4\nmove 200 150\nkey p\nwait 1\n"
      "screenshot {D}/b.png\nup left\nwait 2\n";
  // Plays the script on a new platform with its pictures in a folder of their own, and returns the
  // player's record of deliveries. The folder is made first because a screenshot that cannot be
  // written is an error.
  auto run = [&](const std::string& sub, std::vector<Observation>& seen) {
    std::filesystem::create_directories(dir.path() / sub);
    std::string text = script;
    for (std::size_t at; (at = text.find("{D}")) != std::string::npos;) {
      text.replace(at, 3, (dir.path() / sub).string());
    }
    HeadlessPlatform p;
    InputScriptPlayer player(p, ParseInputScript(text, "t"), std::nullopt);
    RunDriver(p, seen);
    return player.deliveries();
  };
  std::vector<Observation> seen1, seen2;
  const auto timing1 = run("1", seen1);
  const auto timing2 = run("2", seen2);
  EXPECT_EQ(seen1, seen2);
  EXPECT_EQ(timing1, timing2);
  for (const char* name : {"a.png", "b.png"}) {
    auto read = [&](const char* sub) {
      std::ifstream in(dir.path() / sub / name, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    };
    const std::string one = read("1");
    // A missing file reads as an empty string, and two missing files would compare equal, so the
    // first is checked for content.
    ASSERT_FALSE(one.empty()) << name;
    EXPECT_EQ(one, read("2")) << name << " differs between the runs";
  }
  // The second picture: the square pressed (green) at (200, 150); colour 1 turned blue.
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(ReadRgbPng(dir.path() / "1" / "b.png", w, h, rgb, error)) << error;
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  const auto px = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y * 320 + x) * 3;
    return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  // The pointer at (200, 150) gives a square over columns 200 to 203 and rows 150 to 153, so (201,
  // 151) lies inside it. Components scale by 255 / 63: 63 becomes 255, and the background's 20
  // becomes 80.95, rounded to 81.
  EXPECT_EQ(px(201, 151), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(px(0, 0), (std::vector<int>{81, 81, 81})) << "6-bit 20 scales to 81";
}

// The keys a loop of passes sees, frame by frame; the program carries out a
// pending save when `carryOutAt` frames have been presented.
std::vector<Observation> KeysWithASave(const std::string& script, std::uint64_t carryOutAt,
                                       std::string* error = nullptr) {
  HeadlessPlatform p;
  InputScriptPlayer player(p, ParseInputScript(script, "t"), std::nullopt);
  // Tells the player that this loop carries out saves and loads; without it such a command is an
  // error, as the load script in the next test shows.
  player.portCommandsFollowed = true;
  std::vector<Observation> seen;
  try {
    for (;;) {
      // Checked before the key is read, so that commands released by PortCommandDone can arrive in
      // the same pass: the save and key a are both logged at frame 2.
      if (player.PendingPortCommand() != nullptr && p.FramesPresented() >= carryOutAt) {
        seen.push_back({p.FramesPresented(), "saved " + player.PendingPortCommand()->file});
        player.PortCommandDone();
      }
      if (auto key = p.ReadKey())
        seen.push_back({p.FramesPresented(), std::string("key ") + char(key->code)});
      p.WaitRetrace();
    }
  } catch (const QuitRequested&) {
    seen.push_back({p.FramesPresented(), "quit"});
  } catch (const InputScriptError& e) {
    if (error != nullptr) *error = e.what();
  }
  return seen;
}

// The wait after the save counts from the frame it is carried out. At 2, key b follows at 2 + 3 =
// 5 and the quit at 6; at 9, the whole log moves by 7 frames.
TEST(InputScriptPlayerTest, ASaveHoldsTheLaterCommandsAndTimesThemFromWhenItIsTaken) {
  const std::string script = "wait 2\nsave 3\nkey a\nwait 3\nkey b\n";
  const std::vector<Observation> soon = {{2, "saved 3"}, {2, "key a"}, {5, "key b"}, {6, "quit"}};
  EXPECT_EQ(KeysWithASave(script, 2), soon);
  const std::vector<Observation> late = {{9, "saved 3"}, {9, "key a"}, {12, "key b"}, {13, "quit"}};
  EXPECT_EQ(KeysWithASave(script, 9), late) << "the same spacing after a later save";

  // No pass ever takes it: an error, not a wait for ever.
  std::string error;
  KeysWithASave(script, ~std::uint64_t{0}, &error);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check and the message may go on.
  EXPECT_EQ(error.rfind("error: t:2: save was not carried out: no main-loop pass came in 5 minutes", 0), 0u)
      << error;

  // A run that carries out no saves (no program behind the platform).
  HeadlessPlatform p;
  InputScriptPlayer player(p, ParseInputScript("load x.pcsave\n", "t"), std::nullopt);
  EXPECT_THROW(p.WaitRetrace(), InputScriptError);
}

// While the port holds the game no game time passes: each held frame gives
// the script's next command at once, its waits passed over; a wait for
// frames then could never end, and is an error of the script.
TEST(InputScriptPlayerTest, HeldFramesGiveTheNextCommandsAtOnce) {
  HeadlessPlatform p;
  InputScriptPlayer player(
      p, ParseInputScript("console pause\nwait 50\nkey a\nkey b\nwait-frames 2\nkey c\n", "t"), std::nullopt);
  player.portCommandsFollowed = true;
  p.WaitRetrace();
  const auto pause = p.PendingPortCommand();
  ASSERT_TRUE(pause.has_value());
  EXPECT_EQ(pause->kind, PortCommand::Kind::kConsole);
  EXPECT_EQ(pause->target, "pause");
  EXPECT_EQ(pause->origin, "t:1");
  p.PortCommandDone(std::nullopt);
  p.PauseGameClock(true);
  const std::int64_t held = p.NowNs();
  p.HeldFrame();
  EXPECT_EQ(p.ReadKey(), (KeyPress{'a', 0})) << "the 50 ticks' wait passed over";
  EXPECT_EQ(p.ReadKey(), (KeyPress{'b', 0})) << "with the command due at the same time";
  // The held frame stopped at wait-frames 2, so key c has not arrived; the next held frame meets
  // that wait and raises the error.
  EXPECT_EQ(p.ReadKey(), std::nullopt);
  EXPECT_EQ(p.NowNs(), held) << "no game time passed";
  try {
    p.HeldFrame();
    ADD_FAILURE() << "a wait for frames while held";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "error: t:5: wait-frames while the console holds the game: no frame comes before step or continue");
  }
}

TEST(InputScriptPlayerTest, UnwritableScreenshotIsAnErrorWithItsLine) {
  HeadlessPlatform p;
  InputScriptPlayer player(p, ParseInputScript("wait 1\nscreenshot /nonexistent/dir/x.png\n", "run.txt"),
                           std::nullopt);
  try {
    for (;;) p.WaitRetrace();
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("error: run.txt:2: ", 0), 0u) << e.what();
    return;
  }
}

}  // namespace
}  // namespace pointclick
