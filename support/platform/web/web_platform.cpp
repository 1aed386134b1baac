#include "support/platform/web/web_platform.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "support/platform/shared/saved_state.h"
#include "support/platform/web/browser.h"

namespace pointclick {

namespace {
// Pointer positions come in CSS pixels, which may be fractional; they are
// mapped in sixteenths so that a canvas shown smaller than 640 CSS pixels
// still reaches every driver unit.
constexpr double kSubPixels = 16.0;
}  // namespace

WebPlatform::WebPlatform()
    : presenter_([](const std::uint32_t* rgba) { browser::PutImage(rgba); }),
      startMs_(browser::NowMs()),
      startSeconds_(browser::SecondsSinceMidnight()),
      pacer_(startMs_),
      lastYieldMs_(startMs_) {}

void WebPlatform::Present() { presenter_.PresentIfChanged(video_.display, video_.palette); }

// --- Display ---

void WebPlatform::SetDisplayMode() { video_.Clear(); }

std::span<std::uint8_t, kAreaBytes> WebPlatform::DisplayMemory() { return video_.Memory(); }

void WebPlatform::WritePaletteEntry(int index, int r, int g, int b) {
  video_.WritePaletteEntry(index, r, g, b);
}

PaletteEntry WebPlatform::ReadPaletteEntry(int index) { return video_.ReadPaletteEntry(index); }

void WebPlatform::WaitRetrace() {
  ++frames_;
  idle_.FramePresented();
  input_.FramePresented();
  for (;;) {
    const double now = browser::NowMs();
    if (pacer_.Ready(now) && now - lastYieldMs_ <= kMaxRunMs) {
      pacer_.Pass(now);
      return;
    }
    if (presenter_.PresentIfChanged(video_.display, video_.palette)) {
      // A new picture: it shows at the display's next frame.
      browser::WaitAnimationFrame();
    } else {
      // Nothing new to show: a timer wakes the engine at the deadline. An
      // animation frame would do too, but a page that asks for one 60 times
      // a second costs the browser a frame each time even when the picture
      // holds still.
      browser::Sleep(std::max(1, static_cast<int>(std::ceil(pacer_.DueMs() - now))));
    }
    lastYieldMs_ = browser::NowMs();
  }
}

void WebPlatform::PrintLine(const std::string& text) { std::cout << text << std::endl; }

void WebPlatform::IdleWait(bool clock) {
  if (!idle_.CountPoll()) return;
  // A palette written in such a loop (a fade) shows while it waits.
  Present();
  if (clock) {
    if (!idle_.WaitsForTick(ClockNow())) return;
    // A loop waiting for the clock to change: wait for the next tick.
    const double seconds = GameSeconds();
    const double next = (std::floor(seconds / kClockTickSeconds) + 1.0) * kClockTickSeconds;
    browser::Sleep(static_cast<int>(std::ceil((next - seconds) * 1000.0)));
  } else {
    browser::Sleep(1);
  }
  lastYieldMs_ = browser::NowMs();
}

// --- Keyboard ---

void WebPlatform::TakePageKeys() {
  for (int key = browser::ReadKey(); key >= 0; key = browser::ReadKey()) {
    if ((key & browser::kKeyReleased) != 0) {
      if ((key & 255) == kHintKey) input_.HintKeyReleased();
      continue;
    }
    const KeyPress k{static_cast<std::uint8_t>(key & 255), static_cast<std::uint8_t>(key >> 8)};
    // The key that skips, and Space while the hint holds it, are not the engine's.
    const auto c = static_cast<char>(k.code);
    if (input_.TakeIntroSkip() || input_.TakeLineSkipKey(c) || (c == kHintKey && input_.TakeHintKey())) {
      continue;
    }
    keys_.push_back(k);
  }
}

std::optional<KeyPress> WebPlatform::ReadKey() {
  TakePageKeys();
  if (keys_.empty()) {
    IdleWait(false);
    return std::nullopt;
  }
  const KeyPress k = keys_.front();
  keys_.pop_front();
  return k;
}

// --- Mouse ---

MouseDriverState WebPlatform::Clamped(int x, int y) const {
  MouseDriverState s;
  s.x = std::clamp(x, range_.minX, std::max(range_.minX, range_.maxX));
  s.y = std::clamp(y, range_.minY, std::max(range_.minY, range_.maxY));
  return s;
}

MouseDriverState WebPlatform::ReadMouse() {
  IdleWait(false);
  const browser::Pointer p = browser::ReadPointer();
  if (p.moves != pointerMoves_) positionSet_ = false;
  pointerMoves_ = p.moves;
  MouseDriverState s;
  if (positionSet_) {
    s = Clamped(setX_, setY_);
  } else {
    const Viewport canvas{0, 0, std::max(1, static_cast<int>(std::lround(p.width * kSubPixels))),
                          std::max(1, static_cast<int>(std::lround(p.height * kSubPixels)))};
    s = MapToDriver(static_cast<int>(std::floor(p.x * kSubPixels)),
                    static_cast<int>(std::floor(p.y * kSubPixels)), canvas, range_);
  }
  s.buttons = Buttons(p.buttons);
  lastReading_ = s;
  return s;
}

int WebPlatform::Buttons(int pageButtons) {
  const int pressed = pageButtons & ~pageButtons_;
  pageButtons_ = pageButtons;
  swallowed_ &= pageButtons;
  // A press that skips the intro is not the engine's.
  if (pressed != 0 && input_.TakeIntroSkip()) {
    swallowed_ |= pressed;
    return pageButtons & ~swallowed_;
  }
  if ((pressed & 1) != 0) input_.LeftPressed();
  return pageButtons & ~swallowed_;
}

bool WebPlatform::TakeLineSkipInput() {
  // The engine may wait on a line without reading the pointer or the keys
  // (a block of lines, a dialogue's answer): the page's input is read here.
  TakePageKeys();
  (void)Buttons(browser::ReadPointer().buttons);
  if (!input_.TakeLineSkip()) return false;
  // The click that ended the line is not one for the engine.
  swallowed_ |= pageButtons_ & 1;
  return true;
}

void WebPlatform::SetMouseRangeX(int min, int max) {
  range_.minX = min;
  range_.maxX = max;
}

void WebPlatform::SetMouseRangeY(int min, int max) {
  range_.minY = min;
  range_.maxY = max;
}

void WebPlatform::SetMousePosition(int x, int y) {
  // A page cannot move the system pointer: the position holds until the
  // player moves it.
  const MouseDriverState s = Clamped(x, y);
  setX_ = s.x;
  setY_ = s.y;
  positionSet_ = true;
}

// --- Clock and random numbers ---

double WebPlatform::GameSeconds() const {
  return startSeconds_ + (pausedAtMs_.value_or(browser::NowMs()) - startMs_) / 1000.0;
}

float WebPlatform::ClockNow() const {
  return static_cast<float>(std::floor(GameSeconds() / kClockTickSeconds) * kClockTickSeconds);
}

float WebPlatform::ClockSeconds() {
  // A click during the logo skips the intro, although the engine reads no
  // pointer there: until the first presented frame the page's input is read
  // at the clock too.
  if (input_.IntroSkipOpen()) {
    TakePageKeys();
    (void)Buttons(browser::ReadPointer().buttons);
  }
  if (input_.Rushing() && !pausedAtMs_) {
    // Skipping the intro: each reading is the next tick.
    const double seconds = GameSeconds();
    startSeconds_ += (std::floor(seconds / kClockTickSeconds) + 1.0) * kClockTickSeconds - seconds + 1e-6;
  }
  IdleWait(true);
  const float now = ClockNow();
  idle_.ClockRead(now);
  return now;
}

void WebPlatform::SeedRandom(float seed) { random_.Seed(seed); }

double WebPlatform::Random() { return random_.Next(); }

// --- Saved games ---

PlatformState WebPlatform::SaveState() {
  PlatformState s = SaveSharedState(video_, idle_, random_, range_);
  s.clockNs = GameClockNs();
  s.mouse = lastReading_;
  s.keys.assign(keys_.begin(), keys_.end());
  s.framesPresented = frames_;
  return s;
}

void WebPlatform::RestoreState(const PlatformState& s) {
  RestoreSharedState(s, video_, idle_, random_, range_);
  startMs_ = pausedAtMs_.value_or(browser::NowMs());
  startSeconds_ = static_cast<double>(s.clockNs) / 1e9;
  pacer_ = FramePacer(browser::NowMs());
  // A page cannot move the system pointer: the saved position holds until
  // the player moves it; the buttons are the player's.
  setX_ = s.mouse.x;
  setY_ = s.mouse.y;
  positionSet_ = true;
  keys_.assign(s.keys.begin(), s.keys.end());
  frames_ = s.framesPresented;
}

std::int64_t WebPlatform::GameClockNs() {
  return static_cast<std::int64_t>(std::llround(GameSeconds() * 1e9));
}

void WebPlatform::PauseGameClock(bool paused) {
  const double now = browser::NowMs();
  if (paused && !pausedAtMs_) {
    pausedAtMs_ = now;
  } else if (!paused && pausedAtMs_) {
    startMs_ += now - *pausedAtMs_;
    pausedAtMs_.reset();
    pacer_ = FramePacer(now);
  }
}

// --- The port's layer and input ---

std::optional<PortEvent> WebPlatform::ReadPortEvent() {
  PortEvent event;
  if (!browser::ReadPortEvent(event)) return std::nullopt;
  return event;
}

void WebPlatform::CapturePortInput(bool captured) { browser::SetPortCapture(captured); }

bool WebPlatform::PortKeyHeld(PortKey key) {
  // Between two passes the engine may not have read the keys for a while
  // (a line it waits on): what the page holds counts now.
  TakePageKeys();
  return key == PortKey::kHint && input_.HintHeld();
}

void WebPlatform::PortFrame() {
  Present();
  browser::Sleep(static_cast<int>(FramePacer::kFrameMs));
  lastYieldMs_ = browser::NowMs();
}

void WebPlatform::FilesKept() { browser::PersistFiles(); }

}  // namespace pointclick
