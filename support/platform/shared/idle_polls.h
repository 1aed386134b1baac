// How a backend tells that the engine is polling in a loop without
// presenting frames (waiting for a key, a button or the clock), so that it can
// let time pass there instead of spinning: the headless backend advances its
// virtual clock, the window sleeps, the browser yields.
#pragma once

#include "support/platform.h"

namespace pointclick {

class IdlePolls {
 public:
  // Polls without a presented frame in between before each further poll
  // counts as idle.
  static constexpr int kIdlePolls = 64;
  // Readings of one clock value after which the caller waits for the next.
  static constexpr int kReadsOfAWait = 2;

  void FramePresented() { s_.polls = 0; }
  // Counts a poll of keys, the mouse or the clock; true when it is idle.
  // This count and that of equal clock readings stop where they tell no
  // more: counted on, a loop that polls for weeks, or a count restored at
  // the int maximum, would run past the int range. A restored count may
  // stand anywhere above that point and plays alike.
  bool CountPoll() {
    if (s_.polls <= kIdlePolls) ++s_.polls;
    return s_.polls > kIdlePolls;
  }
  // Whether the caller waits for the clock to change: it has read `now`
  // twice already. A wait reads the clock once for its start and then polls;
  // it must end at the next tick, not the one after.
  bool WaitsForTick(float now) const { return now == s_.lastClock && s_.sameClockReads >= kReadsOfAWait; }
  // Notes the reading the clock answered.
  void ClockRead(float now) {
    if (now != s_.lastClock) {
      s_.sameClockReads = 1;
    } else if (s_.sameClockReads < kReadsOfAWait) {
      ++s_.sameClockReads;
    }
    s_.lastClock = now;
  }

  // For saved games.
  const IdlePollState& State() const { return s_; }
  void SetState(const IdlePollState& state) { s_ = state; }

 private:
  IdlePollState s_;
};

}  // namespace pointclick
