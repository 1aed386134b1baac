#include <gtest/gtest.h>

#include <limits>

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

// The idle counts of a saved state may stand anywhere at or above where
// they tell no more: at the int maximum they play as just past that (a loop
// waiting for a key or for the clock still lets time pass).
TEST(HeadlessClockTest, IdleCountsAtTheIntMaximumPlayAsCountsPastTheirThreshold) {
  constexpr int kIntMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    IdlePollState restored, past;  // the second just past the threshold
    bool keys;                     // polled: the keys, or else the clock
  };
  HeadlessPlatform probe;
  const float now = probe.PeekClock();
  const Case cases[] = {
      {.name = "polls while waiting for a key",
       .restored = {.polls = kIntMax},
       .past = {.polls = IdlePolls::kIdlePolls + 1},
       .keys = true},
      {.name = "equal clock readings while waiting for the clock",
       .restored = {.polls = 0, .lastClock = now, .sameClockReads = kIntMax},
       .past = {.polls = 0, .lastClock = now, .sameClockReads = IdlePolls::kReadsOfAWait},
       .keys = false},
  };
  for (const Case& c : cases) {
    HeadlessPlatform a, b;
    PlatformState s = a.SaveState();
    s.idle = c.restored;
    a.RestoreState(s);
    s.idle = c.past;
    b.RestoreState(s);
    for (int i = 0; i < 3 * IdlePolls::kIdlePolls; ++i) {
      for (HeadlessPlatform* p : {&a, &b}) {
        if (c.keys) {
          (void)p->ReadKey();
        } else {
          (void)p->ClockSeconds();
        }
      }
    }
    EXPECT_GT(b.NowNs(), probe.NowNs()) << c.name << ": time passed";
    EXPECT_EQ(a.NowNs(), b.NowNs()) << c.name;
  }
}

// The mouse driver's range is part of the saved state on both axes: a game
// saved while a dialogue narrows it restores with the same limits.
TEST(HeadlessPlatformState, ARestoredStateKeepsAPointerRangeOtherThanTheDefault) {
  HeadlessPlatform a;
  a.SetMouseRangeX(40, 500);
  a.SetMouseRangeY(10, 120);
  const PlatformState s = a.SaveState();
  HeadlessPlatform b;
  b.RestoreState(s);
  const PlatformState again = b.SaveState();
  EXPECT_EQ(again.rangeMinX, 40);
  EXPECT_EQ(again.rangeMaxX, 500);
  EXPECT_EQ(again.rangeMinY, 10);
  EXPECT_EQ(again.rangeMaxY, 120);
  b.SetMousePosition(638, 199);
  EXPECT_EQ(b.ReadMouse().x, 500) << "the restored range holds the pointer";
  EXPECT_EQ(b.ReadMouse().y, 120);
  b.SetMousePosition(0, 0);
  EXPECT_EQ(b.ReadMouse().x, 40);
  EXPECT_EQ(b.ReadMouse().y, 10);
}

// The intro skip runs the clock ahead of the virtual time; a state restored
// afterwards gives back exactly the saved clock, with no lead kept from it.
TEST(HeadlessPlatformState, AfterAnIntroSkipARestoreGivesBackExactlyTheSavedClock) {
  HeadlessPlatform p;
  p.PlayerInputRules()->Set({.skipIntro = true});
  p.PressKey({'x', 0});
  for (int i = 0; i < 5; ++i) (void)p.ClockSeconds();  // each reading a tick on
  p.WaitRetrace();                                     // the skip is over
  const PlatformState s = p.SaveState();
  ASSERT_GT(s.clockNs, p.NowNs()) << "the skip ran the clock ahead";
  for (int i = 0; i < 3; ++i) p.WaitRetrace();
  p.RestoreState(s);
  EXPECT_EQ(p.GameClockNs(), s.clockNs);
  HeadlessPlatform fresh;
  fresh.RestoreState(s);
  EXPECT_EQ(fresh.GameClockNs(), s.clockNs);
  EXPECT_EQ(p.PeekClock(), fresh.PeekClock());
}

}  // namespace
}  // namespace pointclick
