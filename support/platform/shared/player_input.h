// The player's rules for raw input, written once for every backend: which
// presses and keys the player's options take before the engine sees them.
// A backend holds one PlayerInput and asks it at the moment input arrives
// (a click during the logo must count although the engine reads no mouse
// then, and a replay must take the same press at the same poll); the port
// sets the options through Platform::PlayerInputRules.
//
// The intro skip: from the start of the run to the first presented frame
// (the title menu's first retrace: the logo, its fades and the menu's
// fade-in present none), a key or a click makes every clock reading move
// the game clock on by one tick, so that the engine's own waits run out at
// once and the menu stands at full colour, ready for a click. The key or
// click that skips never reaches the engine.
//
// The line skip: a left-button press or a '.' asks to end the spoken line;
// the request waits for the engine's next look (TakeLineSkipInput) for one
// presented frame, so that a line starting a moment later is not cut short.
// The '.' is taken; the press reaches the engine, which forgets it once the
// line is skipped.
//
// The hotspot hint: Space, held, is the port's (the hint shows while it is
// down) and never the engine's.
//
// Fast-forward: Tab held runs the game at up to kMaxFastForward times its
// pace; Shift+Tab locks it on or off.
#pragma once

#include <cstdint>
#include <optional>

namespace pointclick {

inline constexpr char kLineSkipKey = '.';
inline constexpr char kHintKey = ' ';
inline constexpr int kMaxFastForward = 8;

struct PlayerInputOptions {
  bool skipLines = false;
  bool skipIntro = false;
  bool hotspotHint = false;
  bool operator==(const PlayerInputOptions&) const = default;
};

class PlayerInput {
 public:
  void Set(const PlayerInputOptions& options) { options_ = options; }
  const PlayerInputOptions& options() const { return options_; }

  // A key or button press of the player: true when it skips the intro (it
  // is taken).
  bool TakeIntroSkip() {
    if (!options_.skipIntro || introOver_) return false;
    rushing_ = true;
    return true;
  }
  // The intro is skipped now, whatever the option says (a recorded run
  // replays the skip its player made); nothing once it is over.
  void SkipIntroNow() { rushing_ = true; }
  // Whether a clock reading now moves the clock on by a tick.
  bool Rushing() const { return rushing_ && !introOver_; }
  // Whether a press now is the intro skip's: a backend that reads the
  // player's input only when the engine asks for it reads it at the clock
  // meanwhile (the logo's loops read no pointer).
  bool IntroSkipOpen() const { return options_.skipIntro && !introOver_; }

  // A typed character: true when it is the line skip's (taken).
  bool TakeLineSkipKey(char c) {
    if (!options_.skipLines || c != kLineSkipKey) return false;
    RequestLineSkip();
    return true;
  }
  // A left-button press (it still reaches the engine).
  void LeftPressed() {
    if (options_.skipLines) RequestLineSkip();
  }
  // The engine's look: whether the player asked to end the line (the
  // request is taken).
  bool TakeLineSkip() {
    const bool was = skipPending_;
    skipPending_ = false;
    return was;
  }

  // Space went down (true when the hint takes it) or up.
  bool TakeHintKey() {
    if (!options_.hotspotHint) return false;
    hintHeld_ = true;
    return true;
  }
  void HintKeyReleased() { hintHeld_ = false; }
  bool HintHeld() const { return hintHeld_; }

  // Tab went down (with or without Shift) or up: the fast-forward factor
  // from now on, or nothing when it stays.
  std::optional<int> FastForwardKey(bool down, bool shift) {
    if (down && shift) locked_ = !locked_;
    const int factor = down ? (locked_ || !shift ? kMaxFastForward : 1) : (locked_ ? factor_ : 1);
    if (factor == factor_) return std::nullopt;
    factor_ = factor;
    return factor;
  }

  // Every presented frame.
  void FramePresented() {
    introOver_ = true;
    if (skipPending_ && ++skipAge_ >= kSkipFramesKept) skipPending_ = false;
  }

 private:
  static constexpr int kSkipFramesKept = 2;
  void RequestLineSkip() {
    skipPending_ = true;
    skipAge_ = 0;
  }

  PlayerInputOptions options_;
  bool rushing_ = false;
  bool introOver_ = false;
  bool skipPending_ = false;
  int skipAge_ = 0;
  bool hintHeld_ = false;
  bool locked_ = false;
  int factor_ = 1;
};

}  // namespace pointclick
