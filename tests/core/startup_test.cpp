// Start-up: the memory failure paths with their messages and releases, and
// the state a successful start-up leaves for the main loop.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/errors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/store.h"
#include "support/store_layout.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"

namespace pointclick {
namespace {

using testing::RecordingPlatform;
using Log = std::vector<std::string>;

struct FailureCase {
  const char* name;
  bool extendedPresent;
  int refuseBlockRequest;
  bool expandedPresent;
  bool grantPages;
  Log expectedLog;  // every memory request and printed line, in order
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const Log kAllFourGranted = {"xms?", "grant 65", "grant 340", "grant 200", "grant 200"};

Log Join(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Handles: DataBlock 1, PictureBlock 2, DepthBlock 3, ObjectBlock 4.
const Log kReleasedAfterPageFailure = {"release 2", "release 1", "release 3", "release 4"};

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, PrintsItsLinesReleasesAndEndsWithStatusOne) {
  const FailureCase& c = GetParam();
  RecordingPlatform p;
  p.extendedPresent = c.extendedPresent;
  p.refuseBlockRequest = c.refuseBlockRequest;
  p.expandedPresent = c.expandedPresent;
  p.grantPages = c.grantPages;
  Engine e(p);

  int status = -1;
  try {
    StartUp(e);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1) << c.name;
  EXPECT_EQ(p.log, c.expectedLog) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    MemoryRefused, StartUpFailure,
    ::testing::Values(
        FailureCase{.name = "NoExtendedMemory",
                    .extendedPresent = false,
                    .refuseBlockRequest = 0,
                    .expandedPresent = true,
                    .grantPages = true,
                    .expectedLog = {"xms?", "print Fatal Error:", "print No XMS memory available"}},
        // The third block is refused, yet the fourth is still asked for
        // before the message; nothing obtained is given back.
        FailureCase{.name = "ThirdBlockRefused",
                    .extendedPresent = true,
                    .refuseBlockRequest = 3,
                    .expandedPresent = true,
                    .grantPages = true,
                    .expectedLog = {"xms?", "grant 65", "grant 340", "refuse 200", "grant 200",
                                    "print Fatal Error:", "print Could not allocate XMS handle"}},
        FailureCase{.name = "FirstBlockRefused",
                    .extendedPresent = true,
                    .refuseBlockRequest = 1,
                    .expandedPresent = true,
                    .grantPages = true,
                    .expectedLog = {"xms?", "refuse 65", "grant 340", "grant 200", "grant 200",
                                    "print Fatal Error:", "print Could not allocate XMS handle"}},
        FailureCase{.name = "NoExpandedMemory",
                    .extendedPresent = true,
                    .refuseBlockRequest = 0,
                    .expandedPresent = false,
                    .grantPages = true,
                    .expectedLog = Join(Join(kAllFourGranted, {"ems?", "print EMS NOT Installed"}),
                                        kReleasedAfterPageFailure)},
        FailureCase{.name = "PagesRefused",
                    .extendedPresent = true,
                    .refuseBlockRequest = 0,
                    .expandedPresent = true,
                    .grantPages = false,
                    .expectedLog = Join(Join(kAllFourGranted,
                                             {"ems?", "no pages 12", "print Could NOT Allocate EMS Hanlde"}),
                                        kReleasedAfterPageFailure)}),
    testing::NamedByCase());

class StartedUp : public ::testing::Test {
 protected:
  testing::StartedGame game{testing::MinimalGame()};
  Engine& e = *game.engine;
};

// A Level's name is its number in decimal without the character in front of
// it: the blank of a non-negative number or the minus sign.
TEST(LevelNameTest, DropsTheSignPlace) {
  const std::pair<std::int16_t, const char*> cases[] = {{0, "0"},  {7, "7"},         {12, "12"},
                                                        {-3, "3"}, {32767, "32767"}, {-32768, "32768"}};
  for (const auto& [number, name] : cases) EXPECT_EQ(LevelNameFor(number), name) << number;
}

TEST_F(StartedUp, BinVarsAreClearedAndLevelZeroIsCurrent) {
  EXPECT_EQ(ReadBinVar(e, 0), 0.0f);
  EXPECT_EQ(ReadBinVar(e, 1000), 0.0f);
  EXPECT_EQ(e.state.levelNumber, 0);
  EXPECT_EQ(e.state.levelName, "0");
  // The camera is armed on target 0 and the opening script ran to its end.
  EXPECT_EQ(e.state.cameraFollow, -1.0f);
  EXPECT_EQ(e.state.cameraTarget, 0);
  EXPECT_EQ(e.state.TopX, 0.0f);
  EXPECT_EQ(e.state.runToEnd, 0.0f);
  EXPECT_EQ(e.walk.walkPhase, 1);
  EXPECT_EQ(e.actor(1).turnDirection, -1);
  EXPECT_EQ(e.state.firstVisibleEntry, 1);
  EXPECT_EQ(e.state.dialogueState, 1);
  EXPECT_EQ(e.state.mouseButtons, 0) << "the start click must not reach the main loop's first pass";
  // Script 1 placed the Ego, so it ran before start-up returned.
  EXPECT_EQ(e.actor(1).x, 160);
  EXPECT_EQ(e.actor(1).y, 130);
}

TEST_F(StartedUp, BlankPanelIsBlackInsideItsColourOneBorder) {
  // Both copies: no dialogue has drawn its choices into the first one yet.
  for (std::int32_t offset : {kDialoguePanelOffset, kBlankPanelOffset}) {
    std::vector<std::uint8_t> panel(kPanelBytes);
    ASSERT_EQ(StoreRead(e.store, panel, e.store.pictureBlock, offset, kPanelBytes), 1);
    for (int row = 0; row < 56; ++row) {
      for (int x = 0; x < 320; ++x) {
        const bool border = row == 0 || row == 55 || x == 0 || x == 319;
        ASSERT_EQ(panel[static_cast<std::size_t>(row * 320 + x)], border ? 1 : 0)
            << "panel at offset " << offset << ", x " << x << ", y " << 144 + row;
      }
    }
  }
}

TEST_F(StartedUp, PauseImageIsKeptInThePictureBlock) {
  std::vector<std::uint8_t> pause(kScreenBytes);
  ASSERT_EQ(StoreRead(e.store, pause, e.store.pictureBlock, kPausePictureOffset, kScreenBytes), 1);
  const auto game = testing::MinimalGame();
  const auto& image = game.images.at("Pause").pixels.pixels;
  EXPECT_TRUE(std::equal(pause.begin(), pause.end(), image.begin()));
}

}  // namespace
}  // namespace pointclick
