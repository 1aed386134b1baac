// The player's skips, kept alike by the backends.
//
// IntroSkip: from the start of the run to the first presented frame (the
// title menu's first retrace: the logo, its fades and the menu's fade-in
// present none), a key or a click makes every clock reading move the game
// clock on by one tick, so that the engine's own waits run out at once and
// the menu stands at full colour, ready for a click. The key or click that
// skips never reaches the engine.
//
// LineSkipRequests: a left-button press or a '.' asks to end the spoken line;
// the request waits for the engine's next look (TakeLineSkipInput) for one
// presented frame, so that a line starting a moment later is not cut short.
#pragma once

namespace pointclick {

class IntroSkip {
 public:
  void Enable(bool on) { enabled_ = on; }
  // A key or button press of the player: true when it skips (it is taken).
  bool TakeInput() {
    if (!enabled_ || over_) return false;
    rushing_ = true;
    return true;
  }
  // Whether a clock reading now moves the clock on by a tick.
  bool Rushing() const { return rushing_ && !over_; }
  void FramePresented() { over_ = true; }

 private:
  bool enabled_ = false;
  bool rushing_ = false;
  bool over_ = false;
};

class LineSkipRequests {
 public:
  void Request() {
    pending_ = true;
    age_ = 0;
  }
  void FramePresented() {
    if (pending_ && ++age_ >= kFramesKept) pending_ = false;
  }
  bool Take() {
    const bool was = pending_;
    pending_ = false;
    return was;
  }

 private:
  static constexpr int kFramesKept = 2;
  bool pending_ = false;
  int age_ = 0;
};

inline constexpr char kLineSkipKey = '.';
// Fast-forward runs at up to this many times the game's pace (Tab held).
inline constexpr int kMaxFastForward = 8;

}  // namespace pointclick
