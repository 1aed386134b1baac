// The browser's retrace: the page shows pictures at its animation frames
// (60, 120, 144 Hz or whatever the display runs at), but the game expects 70
// passes a second. Each pass has a deadline 1/70 s after the one before; at
// an animation frame every pass whose deadline has come runs (two in some
// frames of a 60 Hz display, none in some of a 144 Hz one). After a stall (a
// hidden tab gets no animation frames) the deadlines start afresh instead of
// running every missed pass at once.
#pragma once

namespace pointclick {

class FramePacer {
 public:
  static constexpr double kFrameMs = 1000.0 / 70.0;
  // Animation frames come at the display's rhythm with some jitter; a
  // deadline this close counts as come, so that a 70 Hz display does not miss
  // every other pass by a fraction of a millisecond.
  static constexpr double kEarlyMs = 1.0;
  // Behind by more than this, the pacing starts afresh.
  static constexpr double kStallMs = 100.0;

  explicit FramePacer(double startMs) : next_(startMs + kFrameMs) {}

  // Whether the next pass may run at `nowMs`.
  bool Ready(double nowMs) const { return nowMs >= DueMs(); }
  // From when on the next pass may run.
  double DueMs() const { return next_ - kEarlyMs; }
  // A pass runs at `nowMs` (Ready was true): the deadline of the one after.
  void Pass(double nowMs) { next_ = nowMs - next_ > kStallMs ? nowMs + kFrameMs : next_ + kFrameMs; }

 private:
  double next_;
};

}  // namespace pointclick
