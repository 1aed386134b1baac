#include <gtest/gtest.h>

#include "support/platform/headless/headless_platform.h"

namespace pointclick {
namespace {

// A fade waits for the clock reading to change 64 times; each wait must end
// at the next tick, so the fade lasts 64 ticks (about 3.5 s), not twice that.
TEST(HeadlessClockTest, WaitingForTheClockToChangeTakesOneTick) {
  HeadlessPlatform p;
  const std::int64_t start = p.NowNs();
  float last = 0;
  for (int step = 0; step < 64; ++step) {
    const float begin = p.ClockSeconds();
    while ((last = p.ClockSeconds()) == begin) {
    }
  }
  const double ticks = static_cast<double>(p.NowNs() - start) / 1e9 / kClockTickSeconds;
  EXPECT_GE(ticks, 63.0);
  EXPECT_LE(ticks, 65.0) << "each wait ended one tick later";
  EXPECT_GT(last, 36000.0f);
}

// The port's menu pauses the game clock: no retrace and no idle poll moves
// it, and it goes on from the same reading afterwards.
TEST(HeadlessClockTest, APausedGameClockStandsStill) {
  HeadlessPlatform p;
  p.WaitRetrace();
  const std::int64_t before = p.GameClockNs();
  p.PauseGameClock(true);
  p.PauseGameClock(true);
  for (int i = 0; i < 500; ++i) {
    p.WaitRetrace();
    (void)p.ReadKey();
    (void)p.ClockSeconds();
  }
  EXPECT_EQ(p.GameClockNs(), before);
  p.PauseGameClock(false);
  p.WaitRetrace();
  EXPECT_EQ(p.GameClockNs(), before + HeadlessPlatform::kFrameNs);
}

}  // namespace
}  // namespace pointclick
