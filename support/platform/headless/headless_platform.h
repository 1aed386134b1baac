// The headless backend: no window, a virtual clock that starts at 10:00 and
// advances only as the engine waits or polls, a display that tests can
// inspect, and input given by the test or an input script. The same build,
// data and input give bit-identical frames and state.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/platform.h"
#include "support/platform/shared/frame_conversion.h"
#include "support/platform/shared/idle_polls.h"
#include "support/platform/shared/player_input.h"
#include "support/platform/shared/video_memory.h"
#include "support/random_numbers.h"

namespace pointclick {

class InputScriptPlayer;

class HeadlessPlatform : public Platform {
 public:
  // Virtual time in nanoseconds since midnight.
  static constexpr std::int64_t kStartNs = 36000LL * 1000000000LL;
  static constexpr std::int64_t kFrameNs = 1000000000LL / 70;
  // An idle poll (IdlePolls) advances the virtual time, so that no loop
  // spins for ever.
  static constexpr std::int64_t kIdlePollNs = 1000000;  // 1 ms

  HeadlessPlatform();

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
  std::int64_t GameClockNs() override { return GameNs(); }
  void PauseGameClock(bool paused) override { clockPaused_ = paused; }
  void ShowOverlay(const OverlayPixels& pixels) override;
  void HideOverlay() override { overlay_.reset(); }
  std::optional<PortEvent> ReadPortEvent() override;
  void CapturePortInput(bool captured) override { portCaptured_ = captured; }
  // No player sits at a headless run: a port frame with no port event left
  // to read ends the run as the end of an input script does.
  void PortFrame() override;
  void HeldFrame() override;
  bool TakeLineSkipInput() override;
  PlayerInput* PlayerInputRules() override { return &input_; }
  // The save and load of the input script that plays here.
  std::optional<PortCommand> PendingPortCommand() override;
  void PortCommandDone(const std::optional<std::string>& error) override;
  void FilesKept() override {
    if (onFilesKept) onFilesKept();
  }

  // --- For tests and the input script ---
  // A key of the player (the intro skip or the line skip may take it).
  void PressKey(KeyPress key);
  // Moves the pointer to screen pixel (x, y), that is driver position (2x, y),
  // kept within the current range.
  void MovePointer(int screenX, int screenY);
  // The buttons as the player holds them (a skip may take a press).
  void SetButtons(int buttons);
  int Buttons() const { return buttons_; }
  // Port events for the port's menu and keys, as a window would give them.
  void PushPortEvent(const PortEvent& event) { portEvents_.push_back(event); }
  // The port's layer as last shown (never part of the display or a
  // screenshot), whether input is captured, and PortFrame calls so far.
  const OverlayPixels* Overlay() const { return overlay_.get(); }
  bool PortInputCaptured() const { return portCaptured_; }
  std::uint64_t PortFrames() const { return portFrames_; }
  // The layer as the last PortFrame showed it (a page's last picture, which
  // its close takes away), if any.
  const OverlayPixels* LastPortFrameOverlay() const { return portFrameOverlay_.get(); }
  bool GameClockPaused() const { return clockPaused_; }
  // The fast-forward factor. It paces nothing here: the virtual clock
  // already runs as fast as the engine goes, and every frame is the same
  // 1/70 s of game time as at 1x, so a run plays the same whatever the factor.
  void SetFastForward(int factor) { fastForward_ = factor; }
  int FastForward() const { return fastForward_; }
  std::int64_t NowNs() const { return nowNs_; }
  void AdvanceNs(std::int64_t ns);
  std::uint64_t FramesPresented() const { return frames_; }
  const std::array<PaletteEntry, 256>& Palette() const { return video_.palette; }
  const std::vector<std::string>& PrintedLines() const { return printed_; }
  // The display through the palette, 6-bit components scaled to 8 bits:
  // 320 x 200 x 3 bytes.
  std::vector<std::uint8_t> RenderRgb() const { return video_.RenderRgb(); }
  // Writes RenderRgb() as a 320 x 200 PNG; false with a message on failure.
  bool WriteScreenshot(const std::filesystem::path& path, std::string& error) const;
  // The clock reading as the engine would get it now, without counting as a
  // poll (state dumps read it).
  float PeekClock() const;
  // Called at every poll with the current time; the input script hooks in
  // here to deliver its commands at their time. It may throw QuitRequested,
  // which leaves the platform call that polled.
  std::function<void(HeadlessPlatform&)> onPoll;
  // The input script playing here (InputScriptPlayer attaches itself).
  void AttachScript(InputScriptPlayer* script) { script_ = script; }
  // Set by the program that keeps its files elsewhere (the page's replay).
  std::function<void()> onFilesKept;
  // Set by the program: the engine state as JSON text (the input script's
  // "state" command). The engine itself installs nothing here.
  std::function<std::string()> stateDumper;

 private:
  void Poll();
  void IdlePoll(bool clock);
  // The virtual time of the next clock tick.
  std::int64_t NextTickNs() const;
  // The game clock: the virtual time, plus what an intro skip rushed ahead
  // (the script's time line does not rush with it).
  std::int64_t GameNs() const { return nowNs_ + aheadNs_; }

  VideoMemory video_;
  std::deque<KeyPress> keys_;
  int mouseX_ = 0, mouseY_ = 0, buttons_ = 0;
  int swallowed_ = 0;  // presses a skip took, hidden from the engine until released
  PlayerInput input_;
  InputScriptPlayer* script_ = nullptr;
  int fastForward_ = 1;
  DriverRange range_;
  std::int64_t nowNs_ = kStartNs;
  std::int64_t aheadNs_ = 0;
  std::uint64_t frames_ = 0;
  IdlePolls idle_;
  RandomNumbers random_;
  std::vector<std::string> printed_;
  bool inPoll_ = false;
  bool clockPaused_ = false;
  std::unique_ptr<OverlayPixels> overlay_;
  std::deque<PortEvent> portEvents_;
  bool portCaptured_ = false;
  std::uint64_t portFrames_ = 0;
  std::unique_ptr<OverlayPixels> portFrameOverlay_;
};

}  // namespace pointclick
