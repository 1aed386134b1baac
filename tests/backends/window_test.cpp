#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/errors.h"
#include "core/snapshot.h"
#include "support/platform/shared/frame_conversion.h"
#include "support/platform/shared/player_input.h"
#include "support/platform/window/window_platform.h"
#include "support/random_numbers.h"
#include "tests/backends/line_skip_scenario.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "tests/fixtures/x_session.h"

namespace pointclick {
namespace {

TEST(WindowGeometryTest, ViewportKeepsSquareOrFourThreePixelsCentred) {
  struct Case {
    int w, h;
    bool aspect;
    Viewport expected;
  };
  // The factor is the largest whole number that fits both ways, and the rest is split between the
  // two sides. For 1920 x 1080 without the aspect, 6 fits across but only 5 down, giving 1600 x
  // 1000 at ((1920 - 1600) / 2, (1080 - 1000) / 2) = (160, 40). The last case has no whole factor:
  // 200 / 320 = 0.625 gives 125 rows, and the odd 25 left over puts the top at 12.
  const Case cases[] = {
      // a window of scale 2
      {.w = 640, .h = 400, .aspect = false, .expected = {0, 0, 640, 400}},
      // full screen: whole factor 5, bars around
      {.w = 1920, .h = 1080, .aspect = false, .expected = {160, 40, 1600, 1000}},
      // 4:3: 320 x 240 logical, factor 4
      {.w = 1280, .h = 960, .aspect = true, .expected = {0, 0, 1280, 960}},
      {.w = 1920, .h = 1080, .aspect = true, .expected = {320, 60, 1280, 960}},
      // smaller than one pixel each: shrink, keep the shape
      {.w = 200, .h = 150, .aspect = false, .expected = {0, 12, 200, 125}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeViewport(c.w, c.h, c.aspect), c.expected)
        << c.w << "x" << c.h << (c.aspect ? " 4:3" : "");
  }
}

// The window's default scale: the largest whole factor whose window and its
// frame fit the usable desktop.
TEST(WindowGeometryTest, TheDefaultScaleIsTheLargestWhoseFramedWindowFits) {
  struct Case {
    const char* name;
    int w, h;
    WindowBorders frame;
    int expected;
    bool aspect = false;
  };
  constexpr WindowBorders kUnknown = kUnknownBorders;
  constexpr WindowBorders kThin{.top = 28, .left = 1, .bottom = 1, .right = 1};
  constexpr WindowBorders kTitleOnly{.top = 30};
  const Case cases[] = {
      {.name = "640x480, unknown: 2x as wide as the desktop",
       .w = 640,
       .h = 480,
       .frame = kUnknown,
       .expected = 2},
      {.name = "640x480, a title bar alone", .w = 640, .h = 480, .frame = kTitleOnly, .expected = 2},
      {.name = "640x480, a pixel at each side", .w = 640, .h = 480, .frame = kThin, .expected = 1},
      {.name = "640x480, 4:3", .w = 640, .h = 480, .frame = kUnknown, .expected = 1, .aspect = true},
      {.name = "640x400, unknown: no room for a title bar",
       .w = 640,
       .h = 400,
       .frame = kUnknown,
       .expected = 1},
      {.name = "1280x800, unknown: not 4x", .w = 1280, .h = 800, .frame = kUnknown, .expected = 3},
      {.name = "1280x830, a title bar alone: 4x", .w = 1280, .h = 830, .frame = kTitleOnly, .expected = 4},
      {.name = "1920x1050", .w = 1920, .h = 1050, .frame = kThin, .expected = 5},
      {.name = "1920x1050, 4:3", .w = 1920, .h = 1050, .frame = kThin, .expected = 4, .aspect = true},
      {.name = "smaller than the picture", .w = 300, .h = 180, .frame = kThin, .expected = 1},
      {.name = "nonsense from the desktop", .w = -5, .h = 0, .frame = {-3, -3, -3, -3}, .expected = 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultWindowScale(c.w, c.h, c.frame, c.aspect), c.expected) << c.name;
}

// Every pixel through the table, in order, for the whole frame in one run and
// for rows with a wider pitch (a texture's rows may be padded); the padding and
// what lies past the frame are left alone.
TEST(FrameConversionTest, EveryPixelTakesItsEntryAndPaddingIsKept) {
  std::array<PaletteEntry, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    // The masks keep the three components within a palette's 0..63 and let them change at
    // different rates, so swapped channels show.
    palette[static_cast<std::size_t>(i)] = {std::uint8_t(i & 63), std::uint8_t((i >> 2) & 63),
                                            std::uint8_t((i * 5) & 63)};
  }
  const ColourTable colours = MakeColourTable(palette);
  EXPECT_EQ(colours[0], 0xFF000000u);
  // Scaling has to round to nearest: 15 * 255 / 63 is 60.7, which truncation would turn into 60.
  EXPECT_EQ(colours[63], 0xFFFF3DEFu);  // 63 -> 255, 15 -> 61, 59 -> 239
  std::vector<std::uint8_t> display(kAreaBytes);
  // Neighbouring pixels differ in every byte position, so a byte taken from
  // the wrong place shows.
  for (std::size_t i = 0; i < display.size(); ++i) display[i] = static_cast<std::uint8_t>(i * 37 + i / 320);
  // A marker whose top byte is not 0xFF, so it cannot be mistaken for an opaque converted colour.
  constexpr std::uint32_t kUntouched = 0x12345678u;
  // The pitch counts 32-bit pixels, not bytes. The last one is odd, so rows begin at changing
  // alignments, which a conversion working on several pixels at a time must cope with.
  for (const int pitch : {kScreenWidth, kScreenWidth + 16, kScreenWidth + 3}) {
    // Eight entries beyond the last row catch a write that runs past the frame.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * kScreenHeight + 8, kUntouched);
    ConvertFrame(display, colours, out.data(), pitch);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const std::uint32_t got = out[static_cast<std::size_t>(y * pitch + x)];
        const std::uint32_t want =
            x < kScreenWidth ? colours[display[static_cast<std::size_t>(y * kScreenWidth + x)]] : kUntouched;
        // An assertion, not an expectation: one wrong step would otherwise report thousands of
        // pixels.
        ASSERT_EQ(got, want) << "pitch " << pitch << " at " << x << "," << y;
      }
    }
    for (std::size_t i = static_cast<std::size_t>(pitch) * kScreenHeight; i < out.size(); ++i) {
      ASSERT_EQ(out[i], kUntouched) << "pitch " << pitch << " past the frame";
    }
  }
}

TEST(WindowGeometryTest, PointerMapsToDriverUnitsWithinTheRange) {
  const Viewport v{160, 40, 1600, 1000};
  struct Case {
    int x, y;
    DriverRange range;
    int driverX, driverY;
  };
  // The viewport is 640 driver units wide and 200 high, fractions dropped, and the range is
  // applied last. For x = 1759: (1759 - 160) * 640 / 1600 = 639.6, so 639, which the default range
  // cuts to 638. For (500, 100): 340 * 640 / 1600 = 136 across, and 60 * 200 / 1000 = 12 down,
  // raised to the panel's 144.
  const Case cases[] = {
      {.x = 160, .y = 40, .range = {}, .driverX = 0, .driverY = 0},
      // 5 output pixels a screen pixel, 2 driver units each
      {.x = 165, .y = 44, .range = {}, .driverX = 2, .driverY = 0},
      // the last pixel, held in the default range
      {.x = 1759, .y = 1039, .range = {}, .driverX = 638, .driverY = 199},
      // on the bar: clamped
      {.x = 0, .y = 0, .range = {}, .driverX = 0, .driverY = 0},
      {.x = 1900, .y = 1070, .range = {0, 639, 0, 199}, .driverX = 639, .driverY = 199},
      // confined to the panel
      {.x = 500, .y = 100, .range = {0, 638, 144, 199}, .driverX = 136, .driverY = 144},
  };
  for (const Case& c : cases) {
    const MouseDriverState s = MapToDriver(c.x, c.y, v, c.range);
    EXPECT_EQ(s.x, c.driverX) << "at " << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.driverY) << "at " << c.x << "," << c.y;
  }
}

// Starts a virtual X server when there is no display, and stops it after.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != 0) return;
    const char* xvfb = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfb)) return;
    // The server picks a free display itself and names it on a pipe, so test
    // programs running at the same time never share or steal one.
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: without it the server resets when its last client leaves,
      // and a window opened during the reset finds no display.
      execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            "-noreset", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return;
    }
    server_ = pid;
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (server_ == 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    unsetenv("DISPLAY");
    server_ = 0;
  }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display and no Xvfb";
  }
  static WindowOptions Scaled(int scale, bool aspect = false) {
    WindowOptions o;
    o.scale = scale;
    o.aspect43 = aspect;
    return o;
  }
  static inline pid_t server_ = 0;
};

// Builds the expected output colour from 6-bit palette components, with full alpha: Argb(63, 0, 0)
// is 0xFFFF0000.
std::uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u | std::uint32_t(Scale6To8(std::uint8_t(r))) << 16 |
         std::uint32_t(Scale6To8(std::uint8_t(g))) << 8 | Scale6To8(std::uint8_t(b));
}

TEST_F(WindowTest, ShowsTheFrameScaledThroughThePalette) {
  struct Case {
    int scale;
    bool aspect;
  };
  for (const Case& c : {Case{.scale = 2, .aspect = false}, Case{.scale = 3, .aspect = false},
                        Case{.scale = 2, .aspect = true}}) {
    // A platform for each case, closed at the end of the round, so no palette or picture carries
    // over.
    WindowPlatform p(Scaled(c.scale, c.aspect));
    p.SetDisplayMode();
    p.WritePaletteEntry(1, 63, 0, 0);
    p.WritePaletteEntry(2, 0, 63, 0);
    p.WritePaletteEntry(3, 10, 20, 30);
    // A view of the display memory, not a copy: the writes below are what gets rendered.
    auto d = p.DisplayMemory();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) d[static_cast<std::size_t>(y * 320 + x)] = x < 160 ? 1 : 2;
    d[5 * 320 + 5] = 3;
    d[199 * 320 + 0] = 3;
    int w = 0, h = 0;
    const auto pixels = p.ReadRenderedPixels(w, h);
    const int lh = c.aspect ? 240 : 200;
    ASSERT_EQ(w, 320 * c.scale) << "scale " << c.scale;
    ASSERT_EQ(h, lh * c.scale) << "scale " << c.scale;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w * h));
    // The output pixel at the centre of screen pixel (x, y).
    const auto at = [&](int x, int y) {
      // Across, the scale is whole: x = 5 at scale 3 gives 15 + 1 = 16. Down, a screen row in 4:3
      // at scale 2 is 2.4 output rows, so the centre is taken as (2y + 1) / 400 of the height: y =
      // 5 gives 11 * 480 / 400 = 13, inside the row's 12 to 14.4.
      const int ox = x * w / 320 + c.scale / 2;
      const int oy = (2 * y + 1) * h / 400;
      return pixels[static_cast<std::size_t>(oy * w + ox)];
    };
    const std::string name = "scale " + std::to_string(c.scale) + (c.aspect ? " 4:3" : "");
    EXPECT_EQ(at(0, 0), Argb(63, 0, 0)) << name;
    EXPECT_EQ(at(319, 0), Argb(0, 63, 0)) << name;
    EXPECT_EQ(at(5, 5), Argb(10, 20, 30)) << name;
    EXPECT_EQ(at(6, 5), Argb(63, 0, 0)) << name;
    EXPECT_EQ(at(0, 199), Argb(10, 20, 30)) << name;
    EXPECT_EQ(pixels[static_cast<std::size_t>((h - 1) * w)], Argb(10, 20, 30)) << name << ": last output row";
    // A palette write shows on the whole screen at once.
    p.WritePaletteEntry(1, 0, 0, 63);
    // No display byte was written since the last reading, so the new colour can only come from
    // sending the stored pixels through the palette again.
    const auto after = p.ReadRenderedPixels(w, h);
    EXPECT_EQ(after[0], Argb(0, 0, 63)) << name;
    EXPECT_EQ(after[static_cast<std::size_t>((h / 2) * w + 10)], Argb(0, 0, 63)) << name;
  }
}

TEST_F(WindowTest, PresentsOnlyWhenDisplayOrPaletteChanged) {
  WindowPlatform p(Scaled(1));
  p.SetDisplayMode();
  // The first retrace deals with whatever the mode change left to show; only then is the count a
  // baseline.
  p.WaitRetrace();
  const std::uint64_t still = p.PicturesPresented();
  for (int i = 0; i < 5; ++i) p.WaitRetrace();
  EXPECT_EQ(p.PicturesPresented(), still) << "a still picture is not presented again";
  p.DisplayMemory()[100] = 7;
  p.WaitRetrace();
  EXPECT_EQ(p.PicturesPresented(), still + 1) << "a changed pixel is presented at the retrace";
  // A fade writes the palette and waits for clock ticks without a retrace.
  p.WritePaletteEntry(7, 63, 63, 63);
  // Two ticks: the first may come sooner than the next presentation is due.
  for (int tick = 0; tick < 2; ++tick) {
    // The loop calls nothing but ClockSeconds, so the presentation counted below has to happen
    // inside that call. Without it a fade would stay invisible until the next retrace.
    const float start = p.ClockSeconds();
    while (p.ClockSeconds() == start) {
    }
  }
  EXPECT_EQ(p.PicturesPresented(), still + 2) << "a palette write shows while the engine waits for the clock";
}

// The pointer moved to window pixel (x, y), then the left button's events.
void PushPointer(int x, int y, std::initializer_list<Uint32> buttonEvents) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  SDL_PushEvent(&ev);
  for (const Uint32 type : buttonEvents) {
    // SDL_Event is a union, so it is cleared before reuse, or the motion's fields would be read as
    // button fields. The button event itself carries no position; the motion pushed before it
    // supplies that.
    ev = {};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&ev);
  }
}

TEST_F(WindowTest, KeysAndPointerReachTheEngine) {
  WindowPlatform p(Scaled(2));
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::strcpy(ev.text.text, "L");
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&ev);
  ev.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&ev);
  std::vector<std::pair<int, int>> keys;
  while (auto k = p.ReadKey()) keys.push_back({k->code, k->scan});
  // The queue keeps its order. A typed character arrives as its code with scan 0; F5 has no
  // character, so its code is 0 and the scan tells which key it was.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{'L', 0}, {27, 0}, {0, 63}}));

  // A click shorter than one poll still reads as pressed once.
  PushPointer(101, 51, {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP});
  MouseDriverState m = p.ReadMouse();
  // The driver counts 640 units across, and the window at scale 2 is 640 pixels wide, so x stays
  // 101. Down it counts 200 units for 400 pixels: 51 / 2 gives 25.
  EXPECT_EQ(m.x, 101) << "half-pixel driver units at scale 2";
  EXPECT_EQ(m.y, 25);
  EXPECT_EQ(m.buttons, 1);
  // The release came in the same poll as the press, but is held back until this second reading.
  EXPECT_EQ(p.ReadMouse().buttons, 0);
}

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  return ev;
}

TEST_F(WindowTest, ThePortsKeysAndCapturedInputNeverReachTheEngine) {
  WindowPlatform p(Scaled(2));
  // The copy is needed because SDL_PushEvent takes a pointer to a non-const event. Both Ctrl keys
  // are covered.
  for (SDL_Event ev :
       {KeyDown(SDLK_F5, KMOD_LCTRL), KeyDown(SDLK_s, KMOD_RCTRL), KeyDown(SDLK_l, KMOD_LCTRL)}) {
    SDL_PushEvent(&ev);
  }
  std::vector<PortKey> keys;
  while (auto e = p.ReadPortEvent()) keys.push_back(e->key);
  EXPECT_EQ(keys, (std::vector<PortKey>{PortKey::kMenu, PortKey::kQuickSave, PortKey::kQuickLoad}));
  // Taking a key as a port event must also keep it out of the engine's queue; F5 without Ctrl does
  // reach the engine, as the test above shows.
  EXPECT_EQ(p.ReadKey(), std::nullopt);

  p.CapturePortInput(true);
  SDL_Event ev = KeyDown(SDLK_ESCAPE);
  SDL_PushEvent(&ev);
  ev = {};
  ev.type = SDL_TEXTINPUT;
  std::strcpy(ev.text.text, "g");
  SDL_PushEvent(&ev);
  PushPointer(101, 51, {SDL_MOUSEBUTTONDOWN});
  std::vector<PortEvent> events;
  while (auto e = p.ReadPortEvent()) events.push_back(*e);
  // Escape, the text, the pointer's motion and the button, in the order pushed; the motion is
  // events[2].
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key, PortKey::kEscape);
  EXPECT_EQ(events[1].text, 'g');
  EXPECT_EQ(events[3].kind, PortEvent::Kind::kButtonDown);
  EXPECT_EQ(events[3].x, 50) << "in screen pixels";
  EXPECT_EQ(events[3].y, 25);
  EXPECT_EQ(p.ReadKey(), std::nullopt);
  EXPECT_EQ(p.ReadMouse().buttons, 0);
}

TEST_F(WindowTest, ThePortsLayerLiesOverThePictureAfterThePalette) {
  WindowPlatform p(Scaled(1));
  p.SetDisplayMode();
  p.WritePaletteEntry(0, 63, 0, 0);
  OverlayPixels layer{};
  // Opaque green in ARGB. At scale 1, output index 5 is screen pixel (5, 0), whose display byte
  // selects palette entry 0.
  layer[5] = 0xFF00FF00u;
  p.ShowOverlay(layer);
  int w = 0, h = 0;
  EXPECT_EQ(p.ReadRenderedPixels(w, h)[5], 0xFF00FF00u);
  p.HideOverlay();
  EXPECT_EQ(p.ReadRenderedPixels(w, h)[5], Argb(63, 0, 0));
}

TEST_F(WindowTest, TheGameClockPausesAndGoesOnFromARestoredReading) {
  WindowPlatform p(Scaled(1));
  p.PauseGameClock(true);
  const float paused = p.ClockSeconds();
  const std::int64_t ns = p.GameClockNs();
  // Long enough for a running clock to show clearly in the nanosecond reading.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(p.ClockSeconds(), paused);
  EXPECT_EQ(p.GameClockNs(), ns);
  p.PauseGameClock(false);

  PlatformState s = p.SaveState();
  s.clockNs = 43200LL * 1000000000;  // noon
  s.display[7] = 9;
  s.palette[9] = {1, 2, 3};
  RandomNumbers random;
  // One number is drawn before the state is taken, so the state lies inside the sequence. A
  // restore that merely seeded again would give the first number, while the comparison below
  // expects the second.
  random.Seed(12.5f);
  (void)random.Next();
  s.random = random.State();
  p.RestoreState(s);
  // The clock runs on after the restore, so the reading may be slightly past noon.
  EXPECT_NEAR(p.ClockSeconds(), 43200.0f, 0.1f);
  EXPECT_EQ(p.DisplayMemory()[7], 9);
  EXPECT_EQ(p.ReadPaletteEntry(9), (PaletteEntry{1, 2, 3}));
  EXPECT_EQ(p.Random(), random.Next()) << "the random numbers go on as saved";
}

// A saved state from a file that anyone may have written: a value outside
// the driver's field or the clock's range is refused with its reason before
// the window takes anything of it.
TEST_F(WindowTest, ARestoredStateOutsideItsRangesIsRefusedAndChangesNothing) {
  WindowPlatform p(Scaled(1));
  p.PauseGameClock(true);  // the clock stands still: two SaveStates agree
  p.WaitRetrace();
  const PlatformState before = p.SaveState();
  const auto same = [](const PlatformState& a, const PlatformState& b) {
    return std::apply([&](const auto&... f) { return ((a.*f.member == b.*f.member) && ...); },
                      FieldList(std::type_identity<PlatformState>{}));
  };
  struct Case {
    const char* what;
    void (*set)(PlatformState&);
    const char* refusal;
  };
  const Case cases[] = {
      {"mouse x", [](PlatformState& s) { s.mouse.x = std::numeric_limits<int>::max(); },
       "the saved state's mouse x 2147483647 is outside 0..639"},
      {"mouse y", [](PlatformState& s) { s.mouse.y = std::numeric_limits<int>::max(); },
       "the saved state's mouse y 2147483647 is outside 0..199"},
      {"clock", [](PlatformState& s) { s.clockNs = std::numeric_limits<std::int64_t>::max(); },
       "the saved state's clock in nanoseconds 9223372036854775807 is outside 0..864000000000000000"},
  };
  for (const Case& c : cases) {
    PlatformState s = before;
    s.display[7] = 9;
    s.palette[9] = {1, 2, 3};
    c.set(s);
    try {
      p.RestoreState(s);
      ADD_FAILURE() << c.what << ": restored";
    } catch (const SnapshotError& err) {
      EXPECT_EQ(std::string(err.what()), c.refusal) << c.what;
    }
    EXPECT_TRUE(same(p.SaveState(), before)) << c.what << ": the window's state changed";
  }
}

TEST_F(WindowTest, ClosingTheWindowRequestsTheQuitOnce) {
  WindowPlatform p(Scaled(1));
  p.WaitRetrace();
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  // The request surfaces as an exception from the retrace. It is thrown once only, since the code
  // that handles it calls the same platform again.
  EXPECT_THROW(p.WaitRetrace(), QuitRequested);
  // The quit path then runs on the same platform without being cut short.
  EXPECT_NO_THROW(p.WaitRetrace());
  EXPECT_NO_THROW((void)p.ReadKey());
}

SDL_Event KeyUp(SDL_Keycode sym) {
  SDL_Event ev = KeyDown(sym);
  ev.type = SDL_KEYUP;
  return ev;
}

TEST_F(WindowTest, TabFastForwardsWhileHeldAndShiftTabKeepsItOn) {
  WindowPlatform p(Scaled(1));
  struct Step {
    const char* what;
    SDL_Event event;
    int factor;
  };
  // The steps build on each other: each one starts from the held and locked state the one before
  // it left, so their order is part of the test.
  const Step steps[] = {
      {.what = "Tab down", .event = KeyDown(SDLK_TAB), .factor = kMaxFastForward},
      {.what = "Tab up", .event = KeyUp(SDLK_TAB), .factor = 1},
      {.what = "Shift+Tab", .event = KeyDown(SDLK_TAB, KMOD_LSHIFT), .factor = kMaxFastForward},
      {.what = "its release", .event = KeyUp(SDLK_TAB), .factor = kMaxFastForward},
      {.what = "Tab while locked", .event = KeyDown(SDLK_TAB), .factor = kMaxFastForward},
      {.what = "and up", .event = KeyUp(SDLK_TAB), .factor = kMaxFastForward},
      {.what = "Shift+Tab again", .event = KeyDown(SDLK_TAB, KMOD_RSHIFT), .factor = 1},
  };
  for (Step step : steps) {
    SDL_PushEvent(&step.event);
    // Reading the key first also takes the pushed event from SDL's queue before the factor is
    // looked at.
    EXPECT_EQ(p.ReadKey(), std::nullopt) << "Tab is never the game's";
    EXPECT_EQ(p.FastForward(), step.factor) << step.what;
  }
}

// While fast-forward runs, ">>" lies over the presented picture's top right
// corner; the display, and so every screenshot, stays the engine's.
TEST_F(WindowTest, FastForwardShowsItsMarkOverThePresentedPictureOnly) {
  WindowPlatform p(Scaled(1));
  p.SetDisplayMode();
  p.WritePaletteEntry(1, 63, 0, 0);
  for (std::uint8_t& b : p.DisplayMemory().first(kScreenBytes)) b = 1;
  const std::vector<std::uint8_t> screenshot = p.RenderRgb();
  // The presented pixels inside the mark's box that are not the picture's.
  const auto marked = [&] {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = p.ReadRenderedPixels(w, h);
    EXPECT_EQ(w, kScreenWidth);
    int n = 0, outside = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (shown[static_cast<std::size_t>(y * w + x)] == Argb(63, 0, 0)) continue;
        const bool inBox = x >= kFastForwardMarkX && x < kFastForwardMarkX + kFastForwardMarkW &&
                           y >= kFastForwardMarkY && y < kFastForwardMarkY + kFastForwardMarkH;
        (inBox ? n : outside) += 1;
      }
    }
    EXPECT_EQ(outside, 0) << "the picture elsewhere is the engine's";
    return n;
  };
  EXPECT_EQ(marked(), 0) << "no mark at the game's pace";

  SDL_Event tab = KeyDown(SDLK_TAB);
  SDL_PushEvent(&tab);
  p.WaitRetrace();
  ASSERT_EQ(p.FastForward(), kMaxFastForward);
  const std::uint64_t presented = p.PicturesPresented();
  for (int i = 0; i < kMaxFastForward; ++i) p.WaitRetrace();
  EXPECT_GT(p.PicturesPresented(), presented) << "a still picture is presented again with the mark";
  EXPECT_EQ(marked(), kFastForwardMarkW * kFastForwardMarkH) << "the whole box while Tab is held";
  EXPECT_EQ(p.RenderRgb(), screenshot) << "the screenshot has no mark";

  tab = KeyUp(SDLK_TAB);
  SDL_PushEvent(&tab);
  p.WaitRetrace();
  ASSERT_EQ(p.FastForward(), 1);
  EXPECT_EQ(marked(), 0) << "gone with fast-forward";
}

TEST_F(WindowTest, AClosingThatAsksIsThePortsAndIsAskedInTheEnginesOwnLoops) {
  WindowPlatform p(Scaled(1));
  int asked = 0;
  bool answer = false;
  p.SetCloseQuestion([&] {
    ++asked;
    return answer;
  });
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  EXPECT_NO_THROW(p.WaitRetrace());
  const auto event = p.ReadPortEvent();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->key, PortKey::kClose) << "between two passes the port takes it";
  for (int i = 0; i < 10; ++i) p.WaitRetrace();
  EXPECT_EQ(asked, 0);

  // No pass ends to take it: the engine waits in a loop of its own.
  SDL_PushEvent(&close);
  for (int i = 0; i < 10; ++i) EXPECT_NO_THROW(p.WaitRetrace());
  EXPECT_EQ(asked, 1) << "asked once, answered no";
  EXPECT_FALSE(p.ReadPortEvent().has_value()) << "the close it answered is gone";
  answer = true;
  SDL_PushEvent(&close);
  EXPECT_THROW(
      {
        for (int i = 0; i < 10; ++i) p.WaitRetrace();
      },
      QuitRequested);
  EXPECT_EQ(asked, 2);
}

// The line skip through the window's own events: a press where the pointer
// already is (no motion before it) ends the line like any other, and is no
// click of the game's.
TEST_F(WindowTest, TheInputThatEndsTheLineDoesNothingElse) {
  constexpr int kScale = 2;
  for (const testing::LineSkipCase& c : testing::kLineSkipCases) {
    testing::TempDir dir;
    testing::WriteTestGame(dir.path(), testing::LineSkipGame());
    WindowPlatform platform(Scaled(kScale));
    Engine e(platform, GameDirectory(dir.path()));
    const testing::LineSkipInput input{
        .move =
            [](int x, int y) {
              SDL_Event ev{};
              ev.type = SDL_MOUSEMOTION;
              ev.motion.x = x * kScale + kScale / 2;
              ev.motion.y = y * kScale + kScale / 2;
              SDL_PushEvent(&ev);
            },
        .left =
            [](bool down) {
              SDL_Event ev{};
              ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
              ev.button.button = SDL_BUTTON_LEFT;
              SDL_PushEvent(&ev);
            },
        .key =
            [](char k) {
              SDL_Event ev{};
              ev.type = SDL_TEXTINPUT;
              ev.text.text[0] = k;
              SDL_PushEvent(&ev);
            },
    };
    EXPECT_EQ(testing::PlayLineSkip(e, input, c), "") << c.name;
  }
}

// Without a display (over ssh, on a server) the program says so in one
// line and ends at once, where SDL would fall back on a driver that shows
// nothing and the game would play unseen for ever; a driver the player
// names in SDL_VIDEODRIVER, even one that shows nothing, plays.
TEST_F(WindowTest, WithoutADisplayTheProgramSaysSoInOneLineAndEnds) {
  struct Case {
    const char* name;
    // Set for the run, where DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER
    // are not; and XDG_RUNTIME_DIR is not either, of which a Wayland probe
    // would print a line.
    std::vector<std::string> environment;
    // The runs that play end after these frames; the others are the
    // player's, without an end.
    const char* frames;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {.name = "no display named",
       .environment = {},
       .frames = nullptr,
       .status = 1,
       .error = "error: no display to open a window on (DISPLAY is not set); --headless runs without one\n"},
      {.name = "an X display that does not answer",
       .environment = {"DISPLAY=:4099"},
       .frames = nullptr,
       .status = 1,
       .error = "error: no display to open a window on (DISPLAY :4099 does not answer); --headless runs "
                "without one\n"},
      {.name = "the player's offscreen driver",
       .environment = {"SDL_VIDEODRIVER=offscreen"},
       .frames = "30",
       .status = 0,
       .error = ""},
      {.name = "the player's dummy driver",
       .environment = {"SDL_VIDEODRIVER=dummy"},
       .frames = "30",
       .status = 0,
       .error = ""},
  };
  // A bound far above the moment the program takes, so that one that plays
  // on unseen fails here rather than holding up the suite.
  constexpr testing::Seconds kBound(10);
  testing::TempDir dir;
  authoring::GameFiles game = testing::MinimalGame();
  // Without its fade-in (seconds in real time) Level 0 plays its frames at once.
  std::erase_if(game.levels.at(0).scripts.scripts[0],
                [](const authoring::Item& item) { return item.isText && item.text == "Fade In"; });
  testing::WriteTestGame(dir.path() / "game", game);
  for (const Case& c : cases) {
    std::vector<std::string> argv{"env",
                                  "-u",
                                  "DISPLAY",
                                  "-u",
                                  "WAYLAND_DISPLAY",
                                  "-u",
                                  "SDL_VIDEODRIVER",
                                  "-u",
                                  "XDG_RUNTIME_DIR",
                                  "XDG_CONFIG_HOME=config",
                                  "XDG_DATA_HOME=data"};
    argv.insert(argv.end(), c.environment.begin(), c.environment.end());
    argv.insert(argv.end(), {testing::ProgramPath(), "game", "--skip-title", "--save-dir", "saves"});
    if (c.frames != nullptr) argv.insert(argv.end(), {"--frames", c.frames});
    pid_t run = testing::Spawn(argv, dir.path(), dir.path() / "out.txt", dir.path() / "err.txt");
    const std::optional<int> status = testing::WaitExit(run, kBound);
    if (!status) testing::Stop(run);
    EXPECT_EQ(status, std::optional<int>(c.status)) << c.name << " (no status: still running after 10 s)";
    EXPECT_EQ(testing::ReadFile(dir.path() / "err.txt"), c.error) << c.name;
  }
}

// The whole program in its window, on the title menu of a small game:
// SIGTERM takes the quit path (store released, status 0).
TEST_F(WindowTest, SigtermEndsTheProgramThroughTheQuitPath) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path(), testing::MinimalGame());
  const std::string program = testing::ProgramPath();
  const std::string log = (dir.path() / "run.log").string();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen(log.c_str(), "w", stdout);
    // Opened for appending, so it does not wipe the log just created for stdout.
    std::freopen(log.c_str(), "a", stderr);
    execl(program.c_str(), program.c_str(), dir.path().c_str(), "--scale", "1", "--frames", "100000",
          nullptr);
    // A failed start ends with status 127, which the status check at the end reports.
    _exit(127);
  }
  // Gives the program time to start up and be ready for the signal; a SIGTERM that comes before it
  // is handled would end the process outright.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  kill(child, SIGTERM);
  int status = 0;
  pid_t done = 0;
  // Looks without blocking, 100 times at 50 ms, so a hanging program cannot hang the test.
  for (int i = 0; i < 100 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done == 0) {
    // SIGKILL cannot be caught, so the blocking wait after it returns.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the program did not end within 5 s of SIGTERM";
  }
  // Read only after the child has ended, when its output is complete.
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The exit status has a meaning only for a process that exited, so this has to hold before the
  // next check.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not the quit path; output: " << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
}  // namespace pointclick
