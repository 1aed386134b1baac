// The title sequence, the title menu, the pause screen and the quit path.
#include "core/title_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/errors.h"
#include "core/main_loop.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/engine_fixture.h"
#include "tests/fixtures/test_game.h"

namespace pointclick {
namespace {

using testing::RecordingPlatform;

// A point inside the Quit button, 8 rows below its top border at y 152. It serves both the title
// menu and the pause screen.
constexpr int kQuitX = 150, kQuitY = 160;
constexpr KeyPress kF5{0, kScanF5};

// The pages come first, then the four blocks by rising handle. Tests that look at the "release"
// entries alone skip the first element.
const std::vector<std::string> kQuitReleases = {"free pages", "release 1", "release 2", "release 3",
                                                "release 4"};

// An engine over the minimal game with the store allocated, as the title
// screens find it during start-up.
class TitleScreens : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the engine exists before the game files do;
  // the files only have to be there when a screen is shown. Clearing the log last leaves each test
  // with just the entries it causes itself.
  TitleScreens() {
    testing::WriteTestGame(dir.path(), testing::MinimalGame());
    testing::AllocateStore(e);
    p.log.clear();
  }
  // Runs f and returns the status of the ProgramEnd it threw, if any.
  std::optional<int> EndStatus(const std::function<void()>& f) {
    // Only ProgramEnd is caught; an exception of an unrelated type goes on to the test framework.
    // An empty result means that f returned normally, which keeps it apart from an ending with
    // status 0.
    try {
      f();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  // The order of these members matters: e is initialised from p and dir, and is destroyed before
  // them.
  testing::TempDir dir;
  RecordingPlatform p;
  Engine e{p, GameDirectory(dir.path())};
};

TEST_F(TitleScreens, ButtonBordersDoNotStartTheGame) {
  struct Case {
    const char* name;
    int x, y;
    bool starts;
  };
  // The borders do not belong to the button: x 104 and 199 and y 54 and 70 are refused, so only
  // points strictly between them can start the game. The last case must not end the program
  // either.
  const Case cases[] = {
      {.name = "inside start", .x = testing::kStartButtonX, .y = testing::kStartButtonY, .starts = true},
      {.name = "top border y 54", .x = 150, .y = 54, .starts = false},
      {.name = "bottom border y 70", .x = 150, .y = 70, .starts = false},
      {.name = "left border x 104", .x = 104, .y = 62, .starts = false},
      {.name = "right border x 199", .x = 199, .y = 62, .starts = false},
      {.name = "quit's top border y 152", .x = 150, .y = 152, .starts = false},
  };
  for (const Case& c : cases) {
    const std::uint64_t framesBefore = p.FramesPresented();
    // After 5 frames the pointer moves into the start button.
    p.onPoll = [&](HeadlessPlatform& hp) {
      // Refused cases need this way out, or the menu would wait for ever. The mouse button stays
      // down from the start, so moving the pointer is enough. Frames are counted from framesBefore
      // because all cases share one platform.
      if (hp.FramesPresented() - framesBefore >= 5) {
        hp.MovePointer(testing::kStartButtonX, testing::kStartButtonY);
      }
    };
    p.MovePointer(c.x, c.y);
    p.SetButtons(1);
    TitleMenu(e);
    // The hook refers to framesBefore, which goes out of scope with this pass of the loop, so it
    // must not outlive the case.
    p.onPoll = nullptr;
    // An unchanged frame count means the menu accepted the click before presenting its first
    // frame; a refused click costs at least the 5 frames until the pointer moves.
    EXPECT_EQ(p.FramesPresented() == framesBefore, c.starts) << c.name;
  }
}

TEST_F(TitleScreens, TheMenuLoopWaitsForTheRetrace) {
  // Each pass of the menu loop presents one frame, so virtual time moves
  // at the display's rate while the player stays on the menu.
  p.onPoll = [&](HeadlessPlatform& hp) {
    if (hp.FramesPresented() >= 40) hp.MovePointer(testing::kStartButtonX, testing::kStartButtonY);
  };
  p.SetButtons(1);
  p.MovePointer(10, 10);
  const std::int64_t before = p.NowNs();
  TitleMenu(e);
  EXPECT_GE(p.FramesPresented(), 40u);
  // The frame count alone would not show any waiting. The virtual clock must also have advanced by
  // 40 whole frame times.
  EXPECT_GE(p.NowNs() - before, 40 * HeadlessPlatform::kFrameNs);
}

TEST_F(TitleScreens, QuitFromTheMenuClosesFilesAndReleasesTheStore) {
  // All three channels are opened by hand, so that finding them closed at the end proves the quit
  // path closed them.
  e.sharedChannel.OpenBytes("default.inv", {'1', '\r', '\n'});
  e.scriptChannel.OpenBytes("Scripts/0.scr", {'1', '\r', '\n'});
  e.dialogueChannel.OpenBytes("Dialogue/0.dia", {'1', '\r', '\n'});
  p.MovePointer(kQuitX, kQuitY);
  p.SetButtons(1);
  EXPECT_EQ(EndStatus([&] { TitleMenu(e); }), 0);
  EXPECT_EQ(p.Entries("release"), std::vector<std::string>(kQuitReleases.begin() + 1, kQuitReleases.end()));
  // Entries("release") leaves out "free pages", so the memory entries are gathered again in log
  // order to show that the pages go before the blocks. Other kinds of entry are ignored here.
  std::vector<std::string> memory;
  for (const auto& entry : p.log) {
    if (entry == "free pages" || entry.rfind("release", 0) == 0) memory.push_back(entry);
  }
  EXPECT_EQ(memory, kQuitReleases) << "pages first, then DataBlock, PictureBlock, DepthBlock, ObjectBlock";
  EXPECT_FALSE(e.sharedChannel.IsOpen());
  EXPECT_FALSE(e.scriptChannel.IsOpen());
  EXPECT_FALSE(e.dialogueChannel.IsOpen());
}

TEST_F(TitleScreens, EscCutsTheLogoShortAndOtherKeysAreDropped) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {{.name = "no key", .keys = {}},
                        {.name = "other keys", .keys = {{'a', 0}, {' ', 0}, kF5}},
                        {.name = "Esc", .keys = {{kKeyEsc, 0}}}};
  std::vector<std::int64_t> durations;
  for (const Case& c : cases) {
    // A fresh platform each time: the virtual clock starts on the same tick.
    RecordingPlatform platform;
    Engine engine(platform, GameDirectory(dir.path()));
    testing::AllocateStore(engine);
    for (const KeyPress& k : c.keys) platform.PressKey(k);
    // The pointer already rests on the start button with the mouse button down, so the menu after
    // the logo ends without delay and hardly counts in the measured time.
    platform.MovePointer(testing::kStartButtonX, testing::kStartButtonY);
    platform.SetButtons(1);
    const std::int64_t before = platform.NowNs();
    TitleSequence(engine);
    durations.push_back(platform.NowNs() - before);
    EXPECT_FALSE(platform.ReadKey().has_value()) << c.name << ": the keys were read during the logo";
    EXPECT_EQ(engine.state.mouseButtons, 0) << c.name;
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(platform.Palette()[static_cast<std::size_t>(i)], PaletteEntry{}) << c.name << ": entry " << i;
    }
  }
  // The indexes follow the order of cases: 0 without a key, 1 with other keys, 2 with Esc. Exact
  // equality can be asked for because each run has its own virtual clock.
  EXPECT_EQ(durations[1], durations[0]) << "other keys have no effect";
  // The wait is measured in clock ticks of about 55 ms.
  const std::int64_t saved = durations[0] - durations[2];
  // The bounds leave room for rounding to ticks: 150 ms below 3 seconds is just under three ticks,
  // and 100 ms above is just under two.
  EXPECT_GT(saved, 2'850'000'000LL) << "Esc skips the rest of the 3-second logo";
  EXPECT_LT(saved, 3'100'000'000LL);
  // Logo fade-in, 3 s, fade-out, 2 black seconds: at least 5 s in all.
  EXPECT_GT(durations[0], 5'000'000'000LL);
}

class PauseScreenTest : public ::testing::Test {
 protected:
  // game must be declared first, since the two references below are bound to parts of it.
  testing::StartedGame game{testing::MinimalGame()};
  Engine& e = *game.engine;
  RecordingPlatform& p = game.platform;
};

TEST_F(PauseScreenTest, F5ReturnsToTheGameWithTheCursorBack) {
  game.Pass(150, 150);
  const std::uint64_t start = p.FramesPresented();
  std::vector<std::int16_t> hiddenWhilePaused;
  // The size of the vector serves as the step counter, so each branch runs once even if a frame is
  // polled several times. Frame 3 sends the key that must be ignored, frame 10 the one that
  // leaves.
  p.onPoll = [&](HeadlessPlatform& hp) {
    const std::uint64_t f = hp.FramesPresented() - start;
    if (f == 3 && hiddenWhilePaused.empty()) {
      hiddenWhilePaused.push_back(e.state.cursorHidden);
      hp.PressKey({'a', 0});  // dropped
    }
    if (f == 10 && hiddenWhilePaused.size() == 1) {
      hiddenWhilePaused.push_back(e.state.cursorHidden);
      hp.PressKey(kF5);
    }
  };
  // The key is queued before the pass, which therefore enters the pause screen and returns only
  // after the second F5, sent by the hook.
  p.PressKey(kF5);
  game.Pass(150, 150);
  p.onPoll = nullptr;
  EXPECT_EQ(hiddenWhilePaused, (std::vector<std::int16_t>{-1, -1}));
  // F5 comes at frame 10 and one more frame follows. Had the 'a' of frame 3 ended the pause, the
  // count would have stayed far below 11.
  EXPECT_GE(p.FramesPresented() - start, 11u) << "a key other than F5 does not leave the pause screen";
  EXPECT_EQ(e.state.cursorHidden, 0);

  game.Pass(150, 150);
  // The cursor cross (colour 15, centre at its (5, 5)) is on the display
  // again at the pointer.
  EXPECT_EQ(p.DisplayMemory()[150 * 320 + 150], e.cursorImage[4 + 5 * 11 + 5]);
  // The index above is 4 + 5 * 11 + 5 = 64: four bytes in front, then rows of 11 pixels. Checking
  // the colour as well keeps two equal but blank bytes from passing.
  EXPECT_EQ(p.DisplayMemory()[150 * 320 + 150], 15);
}

TEST_F(PauseScreenTest, QuitFromThePauseScreenReleasesTheStore) {
  game.Pass(150, 150);
  // Start-up has logged its own memory requests. They are dropped because the whole log, not a
  // filtered part, is compared at the end.
  p.log.clear();
  const std::uint64_t start = p.FramesPresented();
  p.onPoll = [&](HeadlessPlatform& hp) {
    if (hp.FramesPresented() - start >= 4) {
      hp.MovePointer(kQuitX, kQuitY);
      hp.SetButtons(1);
    }
  };
  p.PressKey(kF5);
  // This value remains if the pass returns without ending the program, so the check for status 0
  // would then fail.
  int status = -1;
  try {
    game.Pass(150, 150);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  p.onPoll = nullptr;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.log, kQuitReleases);
  EXPECT_FALSE(e.scriptChannel.IsOpen());
}

TEST_F(PauseScreenTest, AClosedWindowLeavesEveryLoop) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  // The cases run one after another on the same engine, each beginning in the state the
  // interrupted loop before it left. The title menu first lets go of the mouse button, since a
  // press on the start button would make it return instead of throw.
  const Case cases[] = {
      {.name = "main loop", .run = [&] { RunMainLoop(e); }},
      {.name = "pause screen", .run = [&] { PauseScreen(e); }},
      {.name = "title menu",
       .run =
           [&] {
             p.SetButtons(0);
             TitleMenu(e);
           }},
  };
  for (const Case& c : cases) {
    const std::uint64_t start = p.FramesPresented();
    p.onPoll = [&](HeadlessPlatform& hp) {
      // Thrown from inside the poll, the exception has to travel through whichever loop is
      // running; a loop that swallowed it would fail the EXPECT_THROW or never end.
      if (hp.FramesPresented() - start >= 3) throw QuitRequested{};
    };
    EXPECT_THROW(c.run(), QuitRequested) << c.name;
    p.onPoll = nullptr;
  }
}

}  // namespace
}  // namespace pointclick
