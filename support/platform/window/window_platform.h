// The window backend: the 320 x 200 display in a desktop window (or full
// screen), scaled by a whole factor, with a software palette, a 70 Hz retrace
// and the clock taken from a monotonic clock. Every platform call pumps the
// window's events, so the window stays responsive inside every engine loop;
// no engine loop spins a core (polls without a presented frame sleep).
// Closing the window or SIGINT/SIGTERM makes the next platform call throw
// QuitRequested.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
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
#include "support/platform/window/window_audio.h"
#include "support/random_numbers.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;
struct SDL_MouseButtonEvent;

namespace pointclick {

// How the picture is scaled to the window: whole factors with a black border
// (sharp), or filling the window with pixels first enlarged by the whole
// factor above and then smoothed down to size, which keeps them crisp at any
// size (sharp bilinear).
enum class ScaleFilter { kSharp, kSharpBilinear };

struct WindowOptions {
  int scale = 0;  // 0: the largest whole factor whose framed window fits the desktop (DefaultWindowScale)
  bool fullscreen = false;
  bool aspect43 = false;                    // show 320 x 200 as on a 4:3 monitor (320 x 240 logical)
  std::optional<std::uint64_t> frameLimit;  // quit after this many frames
  std::filesystem::path recordPath;         // write the player's input as an input script
  std::string title = "pointclick";
  ScaleFilter filter = ScaleFilter::kSharp;
  // Where Alt+S writes its pictures (the current directory when empty).
  std::filesystem::path screenshotDir;
  // Open the sound device and play what the port cues (a game with music or
  // sounds, unless --no-audio).
  bool audio = false;
};

class WindowPlatform : public Platform {
 public:
  // Opens the window; throws std::runtime_error when that fails.
  explicit WindowPlatform(const WindowOptions& options);
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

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
  void ShowOverlay(const OverlayPixels& pixels) override;
  void HideOverlay() override;
  std::optional<PortEvent> ReadPortEvent() override;
  void CapturePortInput(bool captured) override { portCaptured_ = captured; }
  void PortFrame() override;
  bool PortKeyHeld(PortKey key) override { return key == PortKey::kHint && input_.HintHeld(); }
  bool TakeLineSkipInput() override;
  PlayerInput* PlayerInputRules() override { return &input_; }
  void CueAudio(const AudioCue& cue) override {
    if (audio_) audio_->Cue(cue);
  }

  // The window's title from now on (a game chosen in the launcher names it).
  void SetTitle(const std::string& title);

  // --- The player's options ---
  // While set, closing the window is a PortKey::kClose event for the port
  // to ask about, not the quit request (a signal still quits at once); when
  // no pass ends soon to take it (the engine waits in a loop of its own), the
  // window asks here: true quits.
  void SetCloseQuestion(std::function<bool()> ask) { closeQuestion_ = std::move(ask); }
  // The file the last Alt+S wrote, once (the port shows it briefly).
  std::optional<std::filesystem::path> TakeScreenshotNotice();
  // The fast-forward factor now (1: the game's pace; Tab held or locked by
  // Shift+Tab: kMaxFastForward).
  int FastForward() const { return fastForward_; }
  // Shows a message box with the line (a player started from a desktop sees
  // no terminal); nothing when no box can be shown.
  static void ShowErrorBox(const std::string& title, const std::string& line);

  // --- For the program and tests ---
  // The display through the palette as 320 x 200 x 3 bytes (8-bit components).
  std::vector<std::uint8_t> RenderRgb() const;
  bool WriteScreenshot(const std::filesystem::path& path, std::string& error) const;
  // Renders the current display and palette and reads the window's pixels
  // back (0xAARRGGBB, row by row); the size of the output in w and h.
  std::vector<std::uint32_t> ReadRenderedPixels(int& w, int& h);
  // Pictures presented so far (a still picture is presented once).
  std::uint64_t PicturesPresented() const { return picturesPresented_; }
  std::uint64_t FramesCounted() const { return frames_; }
  Viewport CurrentViewport() const;
  int scale() const { return scale_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Pumps events (at most every millisecond unless forced) and raises the
  // quit request.
  void Service(bool force);
  void HandleEvent(const SDL_Event& event);
  // The keys: the window's (Alt), the port's (Ctrl, and all while it
  // captures the input), the player's input rules, then the game's.
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void HandleText(const SDL_TextInputEvent& event);
  void HandleButton(const SDL_MouseButtonEvent& event);
  void IdleSleep(bool clock);
  // The game clock in seconds since midnight, not rounded to ticks.
  double GameSeconds() const;
  float ClockNow() const;
  // An output pixel as a screen pixel of the picture.
  void ScreenPixel(int outputX, int outputY, int& x, int& y) const;
  void PushPortEvent(PortEvent event);
  void PresentIfChanged(bool force);
  void Render();
  void SaveAltScreenshot();
  void ToggleFullscreen();
  void SetFastForward(int factor);
  // Extra game time that fast-forward has added, up to now.
  double FastForwardGain(Clock::time_point now) const;
  // Writes line at the current frame, or at `earliest` if that is later.
  void Record(const std::string& line, std::uint64_t earliest = 0);
  std::uint64_t RecordFrame() const;
  void RecordMouse(const MouseDriverState& s);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int scale_ = 1;
  bool fullscreen_ = false;

  VideoMemory video_;
  // The picture last presented, to present only what changed.
  std::array<std::uint8_t, kScreenBytes> shown_{};
  std::array<PaletteEntry, 256> shownPalette_{};
  bool needPresent_ = true;
  std::uint64_t picturesPresented_ = 0;
  Clock::time_point lastCheck_{};

  std::deque<KeyPress> keys_;
  bool altKeyDown_ = false;        // the last key went down with Alt held: its text is not the game's
  int outputX_ = 0, outputY_ = 0;  // pointer in output pixels
  int buttons_ = 0, pressedSinceRead_ = 0, releasePending_ = 0;
  DriverRange range_;
  MouseDriverState driver_;

  // The game clock reads startSeconds_ (the local time of day at start, or
  // a restored reading) plus the time since start_, not counting pauses.
  Clock::time_point start_;
  double startSeconds_ = 0;
  std::optional<Clock::time_point> pausedAt_;
  Clock::time_point runStart_;     // the recorder's time base, wall time
  Clock::duration pausedTotal_{};  // paused time since runStart_
  Clock::time_point nextRetrace_;
  Clock::time_point lastPump_{};
  std::uint64_t frames_ = 0;
  // An idle poll sleeps (about 1 ms, or to the next tick for the clock).
  IdlePolls idle_;
  bool quitRaised_ = false;

  RandomNumbers random_;

  // The port's layer (null when none is shown) and its input.
  std::unique_ptr<OverlayPixels> overlay_;
  std::unique_ptr<WindowAudio> audio_;
  std::deque<PortEvent> portEvents_;
  bool portCaptured_ = false;
  bool ctrlKeyDown_ = false;  // the last key went down with Ctrl held

  // The player's options.
  PlayerInput input_;
  bool swallowText_ = false;  // the last key went down for the port: its text is not the game's
  std::function<bool()> closeQuestion_;
  std::optional<std::uint64_t> closeAskedAt_;  // the frame of a close not yet taken by the port
  int fastForward_ = 1;
  Clock::time_point fastSince_{};  // fast-forward's gain counts from here
  double fastGain_ = 0;            // seconds of game time it gained before fastSince_
  std::optional<std::filesystem::path> screenshotNotice_;
  SDL_Texture* sharpTexture_ = nullptr;  // the whole-factor picture of sharp bilinear
  int sharpFactor_ = 0;

  std::ofstream record_;
  std::uint64_t lastRecordFrame_ = 0;
  std::uint64_t lastButtonFrame_ = 0;  // frame of the last recorded button change
  MouseDriverState recordedMouse_{-1, -1, 0};
};

}  // namespace pointclick
