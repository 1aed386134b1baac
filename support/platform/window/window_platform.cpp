#include "support/platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "core/errors.h"
#include "support/platform/shared/key_names.h"
#include "support/platform/shared/saved_state.h"
#include "support/png/png_file.h"

namespace pointclick {

namespace {

// A signal handler can only set a flag; the next platform call turns it into
// the quit request. This is the one process-wide variable of the backend.
volatile std::sig_atomic_t gQuitSignal = 0;
extern "C" void OnQuitSignal(int) { gQuitSignal = 1; }

struct SavedSignals {
  struct sigaction intAction {
  }, termAction{};
};
SavedSignals gSaved;

double LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

constexpr auto kFrame = std::chrono::nanoseconds(1000000000LL / 70);
constexpr auto kPumpInterval = std::chrono::milliseconds(1);
// Frames within which a pass ends and the port takes a close of the window.
constexpr std::uint64_t kCloseTakenFrames = 3;

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// SDL falls back on these video drivers when no display answers; the game
// would then play unseen, waiting for input that never comes.
bool ShowsNothing(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string NoDisplay() {
  const std::string x = Environment("DISPLAY"), wayland = Environment("WAYLAND_DISPLAY");
  if (x.empty() && wayland.empty()) return "no display to open a window on (DISPLAY is not set)";
  return "no display to open a window on (" + (x.empty() ? "WAYLAND_DISPLAY " + wayland : "DISPLAY " + x) +
         " does not answer)";
}

// Starts SDL's video, on a driver that shows a window; throws the reason
// when there is none. A driver the player names in SDL_VIDEODRIVER is taken
// as it is, even one that shows nothing.
void StartVideo() {
  if (!Environment("SDL_VIDEODRIVER").empty()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SdlError("cannot open a window"));
    return;
  }
  // Without a Wayland display named, Wayland's probe would print a line of
  // its own (about XDG_RUNTIME_DIR): X alone is tried when DISPLAY is set,
  // else the console's own driver, the only one left that shows a window.
  const char* only = nullptr;
  if (Environment("WAYLAND_DISPLAY").empty()) only = Environment("DISPLAY").empty() ? "KMSDRM" : "x11";
  if (only != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, only);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (only != nullptr) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) throw std::runtime_error(only != nullptr ? NoDisplay() : SdlError("cannot open a window"));
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(NoDisplay());
  }
}

}  // namespace

WindowPlatform::WindowPlatform(const WindowOptions& options)
    : options_(options), fullscreen_(options.fullscreen) {
  // The backend installs its own SIGINT/SIGTERM handlers so that both take
  // the program's quit path.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  StartVideo();
  gQuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gSaved.intAction);
  sigaction(SIGTERM, &action, &gSaved.termAction);

  const int logicalH = LogicalHeight(options.aspect43);
  scale_ = options.scale;
  SDL_Rect usable{0, 0, 1280, 800};
  if (scale_ <= 0) {
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // The frame is known only once the window is there: room for a title bar
    // until then.
    scale_ = DefaultWindowScale(usable.w, usable.h, kUnknownBorders, options.aspect43);
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale_, logicalH * scale_, flags);
  if (window_ == nullptr) {
    const std::string message = SdlError("cannot open a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(message);
  }
  if (options.scale <= 0 && !fullscreen_) {
    // The frame as the desktop drew it, where it tells. None at all is what
    // a desktop that has not framed the window yet answers: still unknown.
    WindowBorders b;
    const bool told = SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0;
    if (told && (b.top > 0 || b.left > 0 || b.bottom > 0 || b.right > 0)) {
      const int framed = DefaultWindowScale(usable.w, usable.h, b, options.aspect43);
      if (framed != scale_) {
        scale_ = framed;
        SDL_SetWindowSize(window_, kScreenWidth * scale_, logicalH * scale_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (renderer_ == nullptr || texture_ == nullptr) {
    const std::string message = SdlError("cannot draw into the window");
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(message);
  }
  SDL_ShowCursor(SDL_DISABLE);  // the engine draws its own cursor
  SDL_StartTextInput();

  start_ = Clock::now();
  fastSince_ = start_;
  runStart_ = start_;
  startSeconds_ = LocalSecondsSinceMidnight();
  nextRetrace_ = start_ + kFrame;
  if (!options.recordPath.empty()) {
    record_.open(options.recordPath, std::ios::binary);
    if (!record_) {
      SDL_DestroyTexture(texture_);
      SDL_DestroyRenderer(renderer_);
      SDL_DestroyWindow(window_);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error("cannot write " + options.recordPath.string());
    }
    record_ << "# pointclick input, recorded at 70 frames a second\n";
  }
  if (options.audio) audio_ = std::make_unique<WindowAudio>();
  PresentIfChanged(true);
}

WindowPlatform::~WindowPlatform() {
  if (record_.is_open()) {
    // The replay runs as long as the session did.
    const std::uint64_t now = RecordFrame();
    if (now > lastRecordFrame_) record_ << "wait " << (now - lastRecordFrame_) << '\n';
  }
  SDL_StopTextInput();
  if (sharpTexture_ != nullptr) SDL_DestroyTexture(sharpTexture_);
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sigaction(SIGINT, &gSaved.intAction, nullptr);
  sigaction(SIGTERM, &gSaved.termAction, nullptr);
}

// --- Events ---

void WindowPlatform::Service(bool force) {
  const auto now = Clock::now();
  if (force || now - lastPump_ >= kPumpInterval) {
    lastPump_ = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
  }
  if (gQuitSignal != 0 && !quitRaised_) {
    quitRaised_ = true;
    throw QuitRequested{};
  }
}

void WindowPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (closeQuestion_) {
        PushPortEvent({.key = PortKey::kClose});
        if (!closeAskedAt_) closeAskedAt_ = frames_;
      } else {
        gQuitSignal = 1;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        needPresent_ = true;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_SPACE) input_.HintKeyReleased();
      if (event.key.keysym.sym == SDLK_TAB) {
        if (const auto factor = input_.FastForwardKey(false, false)) SetFastForward(*factor);
      }
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text);
      break;
    case SDL_MOUSEMOTION: {
      // Window coordinates to output pixels (they differ on high-density screens).
      int ww = 1, wh = 1, ow = 1, oh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      SDL_GetRendererOutputSize(renderer_, &ow, &oh);
      outputX_ = event.motion.x * ow / std::max(1, ww);
      outputY_ = event.motion.y * oh / std::max(1, wh);
      if (portCaptured_) PushPortEvent({.kind = PortEvent::Kind::kPointer});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleButton(event.button);
      break;
    default:
      break;
  }
}

void WindowPlatform::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& k = event.keysym;
  // The text event of a key follows its key event; by the time both are
  // handled the Alt key may already be up again (a quick Alt+S), so the
  // key event decides whether its text reaches the game.
  altKeyDown_ = (k.mod & KMOD_ALT) != 0;
  ctrlKeyDown_ = !altKeyDown_ && (k.mod & KMOD_CTRL) != 0;
  const bool first = event.repeat == 0;
  swallowText_ = false;
  if (altKeyDown_) {
    // Alt combinations belong to the window, never to the game.
    if (first && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) ToggleFullscreen();
    if (first && k.sym == SDLK_s) SaveAltScreenshot();
  } else if (ctrlKeyDown_) {
    // The port's keys, whether or not it captures the input.
    const PortKey key = k.sym == SDLK_F5  ? PortKey::kMenu
                        : k.sym == SDLK_s ? PortKey::kQuickSave
                        : k.sym == SDLK_l ? PortKey::kQuickLoad
                                          : PortKey::kNone;
    if (first && key != PortKey::kNone) PushPortEvent({.key = key});
  } else if (portCaptured_) {
    const PortKey key = k.sym == SDLK_ESCAPE                             ? PortKey::kEscape
                        : k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER ? PortKey::kEnter
                        : k.sym == SDLK_BACKSPACE                        ? PortKey::kBackspace
                        : k.sym == SDLK_DELETE                           ? PortKey::kDelete
                        : k.sym == SDLK_UP                               ? PortKey::kUp
                        : k.sym == SDLK_DOWN                             ? PortKey::kDown
                        : k.sym == SDLK_LEFT                             ? PortKey::kLeft
                        : k.sym == SDLK_RIGHT                            ? PortKey::kRight
                        : k.sym == SDLK_HOME                             ? PortKey::kHome
                        : k.sym == SDLK_END                              ? PortKey::kEnd
                        : k.sym == SDLK_TAB                              ? PortKey::kTab
                                                                         : PortKey::kNone;
    if (key != PortKey::kNone) PushPortEvent({.key = key});
  } else if (first && input_.TakeIntroSkip()) {
    swallowText_ = true;
    Record("skip-intro");
  } else if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) {
    // The port's (it loads the save on the title's card); the game never reads it.
    if (first) PushPortEvent({.key = PortKey::kEnter});
  } else if (k.sym >= SDLK_F1 && k.sym <= SDLK_F4) {
    // The author's views, which the game never reads.
    constexpr PortKey kViews[] = {PortKey::kF1, PortKey::kF2, PortKey::kF3, PortKey::kF4};
    if (first) PushPortEvent({.key = kViews[k.sym - SDLK_F1]});
  } else if (k.sym == SDLK_F7) {
    // The author's watch panel, which the game never reads either.
    if (first) PushPortEvent({.key = PortKey::kF7});
  } else if (k.sym == SDLK_m) {
    // The port's mute; the game never reads M.
    swallowText_ = true;
    if (first) PushPortEvent({.key = PortKey::kMute});
  } else if (k.sym == SDLK_SPACE && input_.TakeHintKey()) {
    swallowText_ = true;
  } else if (k.sym == SDLK_TAB) {
    if (first) {
      if (const auto factor = input_.FastForwardKey(true, (k.mod & KMOD_SHIFT) != 0)) SetFastForward(*factor);
    }
  } else if (k.sym == SDLK_ESCAPE) {
    keys_.push_back({kKeyEsc, 0});
  } else if (k.sym == SDLK_F5) {
    keys_.push_back({0, kScanF5});
  }
}

void WindowPlatform::HandleText(const SDL_TextInputEvent& event) {
  if (altKeyDown_ || ctrlKeyDown_ || swallowText_) return;
  for (const char* c = event.text; *c != 0; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    if (ch < ' ' || ch > '~') continue;
    if (portCaptured_) {
      PushPortEvent({.kind = PortEvent::Kind::kText, .text = static_cast<char>(ch)});
    } else if (!input_.TakeLineSkipKey(static_cast<char>(ch))) {
      keys_.push_back({ch, 0});
    }
  }
}

void WindowPlatform::HandleButton(const SDL_MouseButtonEvent& event) {
  const int bit = event.button == SDL_BUTTON_LEFT ? 1 : event.button == SDL_BUTTON_RIGHT ? 2 : 0;
  if (bit == 0) return;
  if (portCaptured_) {
    // The port's click; the engine's buttons stay as they were.
    const auto kind =
        event.type == SDL_MOUSEBUTTONDOWN ? PortEvent::Kind::kButtonDown : PortEvent::Kind::kButtonUp;
    PushPortEvent({.kind = kind, .button = bit});
    return;
  }
  // A press that skips the intro is not the engine's.
  if (event.type == SDL_MOUSEBUTTONDOWN && input_.TakeIntroSkip()) {
    Record("skip-intro");
    return;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN && bit == 1) input_.LeftPressed();
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    buttons_ |= bit;
    pressedSinceRead_ |= bit;
    releasePending_ &= ~bit;
  } else if ((pressedSinceRead_ & bit) != 0) {
    // A click shorter than one poll still shows as pressed once.
    releasePending_ |= bit;
  } else {
    buttons_ &= ~bit;
  }
}

void WindowPlatform::IdleSleep(bool clock) {
  if (!idle_.CountPoll()) return;
  if (clock) {
    // A loop waiting for the clock to change: sleep to the next tick.
    if (!idle_.WaitsForTick(ClockNow())) return;
    const double seconds = GameSeconds();
    const double next = (std::floor(seconds / kClockTickSeconds) + 1.0) * kClockTickSeconds;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(next - seconds, 0.0) + 1e-5));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A palette written in such a loop (a fade) must show while it waits.
  PresentIfChanged(false);
}

// --- Display ---

void WindowPlatform::SetDisplayMode() {
  Service(false);
  video_.Clear();
}

std::span<std::uint8_t, kAreaBytes> WindowPlatform::DisplayMemory() {
  Service(false);
  return video_.Memory();
}

void WindowPlatform::WritePaletteEntry(int index, int r, int g, int b) {
  Service(false);
  video_.WritePaletteEntry(index, r, g, b);
}

PaletteEntry WindowPlatform::ReadPaletteEntry(int index) {
  Service(false);
  return video_.ReadPaletteEntry(index);
}

void WindowPlatform::WaitRetrace() {
  Service(true);
  // Sleep to the next 70 Hz deadline; after a stall start afresh rather than
  // rushing through the missed frames.
  // Fast-forward shortens the frame and the clock runs as much faster, so
  // each frame is still 1/70 s of game time.
  const auto frame = kFrame / fastForward_;
  const auto now = Clock::now();
  if (now < nextRetrace_) {
    std::this_thread::sleep_until(nextRetrace_);
    nextRetrace_ += frame;
  } else {
    nextRetrace_ = now > nextRetrace_ + frame ? now + frame : nextRetrace_ + frame;
  }
  ++frames_;
  idle_.FramePresented();
  input_.FramePresented();
  // Fast-forward thins presentation only: a picture every factor-th frame.
  if (frames_ % static_cast<std::uint64_t>(fastForward_) == 0) PresentIfChanged(true);
  Service(true);
  if (closeAskedAt_ && frames_ > *closeAskedAt_ + kCloseTakenFrames) {
    // No pass has ended to take the close: the engine is in a loop of its
    // own (the pause screen, a spoken line's wait). It is asked here.
    closeAskedAt_.reset();
    std::erase_if(portEvents_, [](const PortEvent& e) {
      return e.kind == PortEvent::Kind::kKey && e.key == PortKey::kClose;
    });
    if ((!closeQuestion_ || closeQuestion_()) && !quitRaised_) {
      quitRaised_ = true;
      throw QuitRequested{};
    }
  }
  if (options_.frameLimit && frames_ >= *options_.frameLimit && !quitRaised_) {
    quitRaised_ = true;
    throw QuitRequested{};
  }
}

void WindowPlatform::PrintLine(const std::string& text) { std::cout << text << std::endl; }

void WindowPlatform::PresentIfChanged(bool force) {
  const auto now = Clock::now();
  // Outside the retrace wait, look at most once a frame.
  if (!force && now - lastCheck_ < kFrame) return;
  lastCheck_ = now;
  if (!needPresent_ && std::memcmp(shown_.data(), video_.display.data(), kScreenBytes) == 0 &&
      shownPalette_ == video_.palette) {
    return;
  }
  std::memcpy(shown_.data(), video_.display.data(), kScreenBytes);
  shownPalette_ = video_.palette;
  needPresent_ = false;
  Render();
  SDL_RenderPresent(renderer_);
  ++picturesPresented_;
}

void WindowPlatform::Render() {
  void* pixels = nullptr;
  int pitch = 0;
  const ColourTable colours = MakeColourTable(shownPalette_);
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    ConvertFrame(shown_, colours, static_cast<std::uint32_t*>(pixels), pitch / 4);
    if (overlay_) BlendOverlay(*overlay_, static_cast<std::uint32_t*>(pixels), pitch / 4);
    if (fastForward_ > 1) DrawFastForwardMark(static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Viewport v = CurrentViewport();
  const SDL_Rect dst{v.x, v.y, v.w, v.h};
  if (options_.filter == ScaleFilter::kSharpBilinear) {
    // Enlarged by the next whole factor with square pixels, then smoothed
    // down: only the pixels' edges are blended.
    const int factor = std::max(1, (v.w + kScreenWidth - 1) / kScreenWidth);
    if (factor != sharpFactor_ || sharpTexture_ == nullptr) {
      if (sharpTexture_ != nullptr) SDL_DestroyTexture(sharpTexture_);
      sharpTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        kScreenWidth * factor, kScreenHeight * factor);
      if (sharpTexture_ != nullptr) SDL_SetTextureScaleMode(sharpTexture_, SDL_ScaleModeLinear);
      sharpFactor_ = factor;
    }
    if (sharpTexture_ != nullptr && SDL_SetRenderTarget(renderer_, sharpTexture_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, sharpTexture_, nullptr, &dst);
      return;
    }
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

Viewport WindowPlatform::CurrentViewport() const {
  int ow = kScreenWidth, oh = kScreenHeight;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  return ComputeViewport(ow, oh, options_.aspect43, options_.filter == ScaleFilter::kSharp);
}

std::vector<std::uint32_t> WindowPlatform::ReadRenderedPixels(int& w, int& h) {
  std::memcpy(shown_.data(), video_.display.data(), kScreenBytes);
  shownPalette_ = video_.palette;
  Render();
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) != 0) out.clear();
  SDL_RenderPresent(renderer_);
  return out;
}

std::vector<std::uint8_t> WindowPlatform::RenderRgb() const { return video_.RenderRgb(); }

bool WindowPlatform::WriteScreenshot(const std::filesystem::path& path, std::string& error) const {
  return WriteRgbPng(path, kScreenWidth, kScreenHeight, RenderRgb(), error);
}

void WindowPlatform::SaveAltScreenshot() {
  // The picture as shown, under the first free name.
  const std::vector<std::uint8_t> rgb = pointclick::RenderRgb(shown_, shownPalette_);
  std::error_code ec;
  if (!options_.screenshotDir.empty()) std::filesystem::create_directories(options_.screenshotDir, ec);
  for (int n = 0; n < 100000; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, "pointclick-%05d.png", n);
    const std::filesystem::path name = options_.screenshotDir / file;
    if (std::filesystem::exists(name, ec)) continue;
    std::string error;
    if (WriteRgbPng(name, kScreenWidth, kScreenHeight, rgb, error)) {
      std::cout << "screenshot saved as " << name.string() << std::endl;
      screenshotNotice_ = name;
    } else {
      std::cerr << "error: " << error << std::endl;
    }
    return;
  }
}

void WindowPlatform::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  needPresent_ = true;
}

// --- Keyboard ---

std::optional<KeyPress> WindowPlatform::ReadKey() {
  Service(true);
  if (keys_.empty()) {
    IdleSleep(false);
    return std::nullopt;
  }
  const KeyPress k = keys_.front();
  keys_.pop_front();
  if (auto name = KeyName(k)) Record("key " + *name);
  return k;
}

// --- Mouse ---

MouseDriverState WindowPlatform::ReadMouse() {
  Service(true);
  IdleSleep(false);
  const MouseDriverState s = MapToDriver(outputX_, outputY_, CurrentViewport(), range_);
  driver_.x = s.x;
  driver_.y = s.y;
  driver_.buttons = buttons_;
  // Releases that came with their press in one poll show from the next one.
  buttons_ &= ~releasePending_;
  releasePending_ = 0;
  pressedSinceRead_ = 0;
  RecordMouse(driver_);
  return driver_;
}

void WindowPlatform::SetMouseRangeX(int min, int max) {
  Service(false);
  range_.minX = min;
  range_.maxX = max;
}

void WindowPlatform::SetMouseRangeY(int min, int max) {
  Service(false);
  range_.minY = min;
  range_.maxY = max;
}

void WindowPlatform::SetMousePosition(int x, int y) {
  Service(false);
  x = std::clamp(x, range_.minX, std::max(range_.minX, range_.maxX));
  y = std::clamp(y, range_.minY, std::max(range_.minY, range_.maxY));
  // Move the system pointer too, so that the next reading starts there.
  const Viewport v = CurrentViewport();
  outputX_ = v.x + (x * v.w + v.w / 2) / 640;
  outputY_ = v.y + (y * v.h + v.h / 2) / 200;
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_WarpMouseInWindow(window_, outputX_ * ww / std::max(1, ow), outputY_ * wh / std::max(1, oh));
  }
}

// --- Clock and random numbers ---

float WindowPlatform::ClockSeconds() {
  Service(true);
  if (input_.Rushing() && !pausedAt_) {
    // Skipping the intro: each reading is the next tick.
    const double seconds = GameSeconds();
    startSeconds_ += (std::floor(seconds / kClockTickSeconds) + 1.0) * kClockTickSeconds - seconds + 1e-6;
  }
  IdleSleep(true);
  const float now = ClockNow();
  idle_.ClockRead(now);
  return now;
}

double WindowPlatform::GameSeconds() const {
  const Clock::time_point now = pausedAt_.value_or(Clock::now());
  return startSeconds_ + std::chrono::duration<double>(now - start_).count() + FastForwardGain(now);
}

double WindowPlatform::FastForwardGain(Clock::time_point now) const {
  return fastGain_ + (fastForward_ - 1) * std::chrono::duration<double>(now - fastSince_).count();
}

void WindowPlatform::SetFastForward(int factor) {
  if (factor == fastForward_) return;
  const Clock::time_point now = pausedAt_.value_or(Clock::now());
  fastGain_ = FastForwardGain(now);
  fastSince_ = now;
  fastForward_ = factor;
  nextRetrace_ = Clock::now() + kFrame / factor;
  needPresent_ = true;  // the mark comes or goes on a still picture too
}

float WindowPlatform::ClockNow() const {
  const double ticks = std::floor(GameSeconds() / kClockTickSeconds);
  return static_cast<float>(ticks * kClockTickSeconds);
}

void WindowPlatform::SeedRandom(float seed) { random_.Seed(seed); }

double WindowPlatform::Random() { return random_.Next(); }

// --- Saved games ---

PlatformState WindowPlatform::SaveState() {
  PlatformState s = SaveSharedState(video_, idle_, random_, range_);
  s.clockNs = GameClockNs();
  s.mouse = driver_;
  s.mouse.buttons = buttons_;
  s.keys.assign(keys_.begin(), keys_.end());
  s.framesPresented = frames_;
  return s;
}

void WindowPlatform::RestoreState(const PlatformState& s) {
  RestoreSharedState(s, video_, idle_, random_, range_);
  // The clock goes on from the saved reading.
  start_ = pausedAt_.value_or(Clock::now());
  startSeconds_ = static_cast<double>(s.clockNs) / 1e9;
  fastSince_ = start_;
  fastGain_ = 0;
  nextRetrace_ = Clock::now() + kFrame;
  // The pointer goes where it was; the buttons stay as the player holds them.
  driver_.x = s.mouse.x;
  driver_.y = s.mouse.y;
  const Viewport v = CurrentViewport();
  outputX_ = v.x + (s.mouse.x * v.w + v.w / 2) / 640;
  outputY_ = v.y + (s.mouse.y * v.h + v.h / 2) / 200;
  keys_.assign(s.keys.begin(), s.keys.end());
  frames_ = s.framesPresented;
  needPresent_ = true;
}

std::int64_t WindowPlatform::GameClockNs() {
  return static_cast<std::int64_t>(std::llround(GameSeconds() * 1e9));
}

void WindowPlatform::PauseGameClock(bool paused) {
  const Clock::time_point now = Clock::now();
  if (paused && !pausedAt_) {
    pausedAt_ = now;
  } else if (!paused && pausedAt_) {
    start_ += now - *pausedAt_;
    fastSince_ += now - *pausedAt_;
    pausedTotal_ += now - *pausedAt_;
    pausedAt_.reset();
    nextRetrace_ = now + kFrame;
  }
}

// --- The port's layer and input ---

void WindowPlatform::ShowOverlay(const OverlayPixels& pixels) {
  // The port redraws its layer every frame; an unchanged one costs no picture.
  if (overlay_ && *overlay_ == pixels) return;
  if (!overlay_) overlay_ = std::make_unique<OverlayPixels>();
  *overlay_ = pixels;
  needPresent_ = true;
}

void WindowPlatform::HideOverlay() {
  if (!overlay_) return;
  overlay_.reset();
  needPresent_ = true;
}

void WindowPlatform::ScreenPixel(int outputX, int outputY, int& x, int& y) const {
  const Viewport v = CurrentViewport();
  x = std::clamp((outputX - v.x) * kScreenWidth / std::max(1, v.w), 0, kScreenWidth - 1);
  y = std::clamp((outputY - v.y) * kScreenHeight / std::max(1, v.h), 0, kScreenHeight - 1);
}

void WindowPlatform::PushPortEvent(PortEvent event) {
  ScreenPixel(outputX_, outputY_, event.x, event.y);
  portEvents_.push_back(event);
}

std::optional<PortEvent> WindowPlatform::ReadPortEvent() {
  Service(true);
  if (portEvents_.empty()) return std::nullopt;
  const PortEvent event = portEvents_.front();
  portEvents_.pop_front();
  if (event.kind == PortEvent::Kind::kKey && event.key == PortKey::kClose) closeAskedAt_.reset();
  return event;
}

bool WindowPlatform::TakeLineSkipInput() {
  Service(true);
  if (!input_.TakeLineSkip()) return false;
  // The click that ended the line is not one for the engine.
  pressedSinceRead_ &= ~1;
  releasePending_ &= ~1;
  buttons_ &= ~1;
  return true;
}

std::optional<std::filesystem::path> WindowPlatform::TakeScreenshotNotice() {
  auto notice = std::move(screenshotNotice_);
  screenshotNotice_.reset();
  return notice;
}

void WindowPlatform::SetTitle(const std::string& title) {
  options_.title = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

void WindowPlatform::ShowErrorBox(const std::string& title, const std::string& line) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), line.c_str(), nullptr);
}

void WindowPlatform::PortFrame() {
  Service(true);
  PresentIfChanged(true);
  std::this_thread::sleep_for(kFrame);
  Service(true);
}

// --- Recording ---

std::uint64_t WindowPlatform::RecordFrame() const {
  // The 70 Hz frame counter of the run, the time base of "wait"; the game
  // stands still while paused, and so does the replay.
  Clock::duration paused = pausedTotal_;
  if (pausedAt_) paused += Clock::now() - *pausedAt_;
  const double elapsed = std::chrono::duration<double>(Clock::now() - runStart_ - paused).count();
  return static_cast<std::uint64_t>(elapsed * 70.0);
}

void WindowPlatform::Record(const std::string& line, std::uint64_t earliest) {
  if (!record_.is_open()) return;
  const std::uint64_t now = std::max(RecordFrame(), earliest);
  if (now > lastRecordFrame_) record_ << "wait " << (now - lastRecordFrame_) << '\n';
  lastRecordFrame_ = std::max(now, lastRecordFrame_);
  record_ << line << '\n';
  record_.flush();
}

void WindowPlatform::RecordMouse(const MouseDriverState& s) {
  if (!record_.is_open()) return;
  if (s.x / 2 != recordedMouse_.x / 2 || s.y != recordedMouse_.y) {
    Record("move " + std::to_string(s.x / 2) + " " + std::to_string(s.y));
  }
  for (int bit : {1, 2}) {
    if ((s.buttons & bit) != (recordedMouse_.buttons & bit)) {
      // Two readings can fall into one frame (a late pass skips its retrace
      // sleep), but a replay gives all commands of a frame to one reading,
      // where a press with its release would be lost: a button change
      // comes a frame after the one before it.
      Record(std::string((s.buttons & bit) ? "down " : "up ") + (bit == 1 ? "left" : "right"),
             lastButtonFrame_ + 1);
      lastButtonFrame_ = lastRecordFrame_;
    }
  }
  recordedMouse_ = s;
}

}  // namespace pointclick
