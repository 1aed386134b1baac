// The web backend: the 320 x 200 picture in the page's canvas, shown at the
// browser's animation frames, the engine paced to 70 passes a second, the pointer and keys of
// the page, the clock from performance.now() and the time of day at start.
// Built with Asyncify: every wait (the retrace, an idle poll) returns to the
// browser and resumes the engine where it was, so that no engine loop needs
// to know it runs in a page.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "support/platform.h"
#include "support/platform/shared/frame_conversion.h"
#include "support/platform/shared/idle_polls.h"
#include "support/platform/shared/player_input.h"
#include "support/platform/shared/video_memory.h"
#include "support/platform/web/canvas_presenter.h"
#include "support/platform/web/frame_pacer.h"
#include "support/random_numbers.h"

namespace pointclick {

class WebPlatform : public Platform {
 public:
  // The longest the engine runs without returning to the browser, even when
  // it is behind: the page stays responsive.
  static constexpr double kMaxRunMs = 100.0;

  WebPlatform();

  // Platform.
  void SetDisplayMode() override;
  std::span<std::uint8_t, kAreaBytes> DisplayMemory() override;
  void WritePaletteEntry(int index, int r, int g, int b) override;
  PaletteEntry ReadPaletteEntry(int index) override;
  void WaitRetrace() override;
  void PrintLine(const std::string& text) override;
  std::optional<KeyPress> ReadKey() override;
  MouseDriverState ReadMouse() override;
  void SetMouseRangeX(int min, int max) override;
  void SetMouseRangeY(int min, int max) override;
  void SetMousePosition(int x, int y) override;
  float ClockSeconds() override;
  void SeedRandom(float seed) override;
  double Random() override;
  PlatformState SaveState() override;
  void RestoreState(const PlatformState& state) override;
  std::int64_t GameClockNs() override;
  void PauseGameClock(bool paused) override;
  void ShowOverlay(const OverlayPixels& pixels) override { presenter_.SetOverlay(&pixels); }
  void HideOverlay() override { presenter_.SetOverlay(nullptr); }
  std::optional<PortEvent> ReadPortEvent() override;
  void CapturePortInput(bool captured) override;
  void PortFrame() override;
  bool TakeLineSkipInput() override;
  // Space held, with the hotspot hint on (the page tells of its release).
  bool PortKeyHeld(PortKey key) override;
  PlayerInput* PlayerInputRules() override { return &input_; }
  // Saves and settings live in the browser's storage (browser::PersistFiles).
  void FilesKept() override;

 private:
  void IdleWait(bool clock);
  // The game clock in seconds since midnight, not rounded to ticks.
  double GameSeconds() const;
  float ClockNow() const;
  void Present();
  MouseDriverState Clamped(int x, int y) const;
  // The page's buttons at a reading, less the press that ended a line; a
  // left press seen first here asks to end the spoken line.
  int Buttons(int pageButtons);
  // Moves the keys the page holds to keys_, less the line skip's '.' and
  // the hint's Space (whose release ends the hint).
  void TakePageKeys();

  VideoMemory video_;
  CanvasPresenter presenter_;
  // The game clock reads startSeconds_ (the local time of day at start, or
  // a restored reading) plus the time since startMs_, not counting pauses.
  double startMs_;
  double startSeconds_;
  std::optional<double> pausedAtMs_;
  FramePacer pacer_;
  double lastYieldMs_;
  IdlePolls idle_;
  RandomNumbers random_;
  DriverRange range_;
  // SetMousePosition's position holds until the pointer moves.
  bool positionSet_ = false;
  int setX_ = 0, setY_ = 0;
  int pointerMoves_ = 0;
  std::uint64_t frames_ = 0;
  MouseDriverState lastReading_;
  int pageButtons_ = 0;  // at the last reading
  int swallowed_ = 0;    // held since it ended a line: not the engine's
  PlayerInput input_;
  // Keys for the engine: a restored save's pending ones, then the page's.
  std::deque<KeyPress> keys_;
};

}  // namespace pointclick
