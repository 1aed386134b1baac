// The one way the engine reaches the machine. Engine code above support/
// never includes a windowing or media library; backends live under
// support/platform/<name>/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pointclick {

// Display memory: 64000 visible pixels (row-major, 320 per row), then the
// 768-byte landing place of a full-screen image's palette, padded to a
// 64 KB area so that 16-bit offsets always stay inside it.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64000
inline constexpr int kAreaBytes = 65536;
inline constexpr int kPaletteLandingOffset = kScreenBytes;  // 64000..64767

// The display refreshes at 70 Hz in the 320 x 200 mode; walking and
// scrolling speeds depend on it.
inline constexpr double kFrameSeconds = 1.0 / 70.0;
// The system clock ticks 1193182 / 65536 times a second (about 18.2 Hz).
inline constexpr double kClockTickSeconds = 65536.0 / 1193182.0;

struct PaletteEntry {
  std::uint8_t r = 0, g = 0, b = 0;  // 6-bit components 0..63
  bool operator==(const PaletteEntry&) const = default;
};

// One key from the keyboard service. Printable keys come as their character,
// Esc as 27; a function key as code 0 with its scan code (F5: 0, 63).
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
};
inline constexpr std::uint8_t kKeyEsc = 27;
inline constexpr std::uint8_t kScanF5 = 63;

// The raw state of the mouse driver: x in driver units 0..638 (half pixels),
// y 0..199, button bits (1 left, 2 right).
struct MouseDriverState {
  int x = 0;
  int y = 0;
  int buttons = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Display ---
  // Sets the 320 x 200, 256-colour mode: display memory holds 0 everywhere.
  virtual void SetDisplayMode() = 0;
  // Display memory, 65536 bytes; bytes 0..63999 are shown through the
  // palette, 64000..64767 are the palette landing place. What is in it is
  // what is shown (a backend shows changes no later than the next retrace).
  virtual std::span<std::uint8_t, kAreaBytes> DisplayMemory() = 0;
  // Writes one palette entry; only the low 6 bits of each component count.
  // Takes effect on the whole screen at once.
  virtual void WritePaletteEntry(int index, int r, int g, int b) = 0;
  // Reads back the components last written for the entry.
  virtual PaletteEntry ReadPaletteEntry(int index) = 0;
  // Returns when the vertical retrace is in progress: paces presentation to
  // 70 Hz. Counts one presented frame.
  virtual void WaitRetrace() = 0;
  // Prints one line of text for the user (fatal start-up messages only).
  virtual void PrintLine(const std::string& text) = 0;

  // --- Keyboard ---
  // The next pending key, or nothing; never waits.
  virtual std::optional<KeyPress> ReadKey() = 0;

  // --- Mouse driver ---
  virtual MouseDriverState ReadMouse() = 0;
  // Range limits in driver units; the pointer is kept inside them.
  virtual void SetMouseRangeX(int min, int max) = 0;
  virtual void SetMouseRangeY(int min, int max) = 0;
  virtual void SetMousePosition(int x, int y) = 0;

  // --- Clock and random numbers ---
  // Seconds since midnight at the start of the run plus the monotonic time
  // since then, in whole ticks of 65536 / 1193182 s, as a 32-bit float.
  // (Monotonic: a wait that spans midnight still ends.)
  virtual float ClockSeconds() = 0;
  virtual void SeedRandom(float seed) = 0;
  // A uniform number in [0, 1).
  virtual double Random() = 0;

  // --- Memory services behind the off-screen store ---
  // A backend on a machine with plain memory grants everything; a test
  // double refuses to show the start-up failure paths.
  virtual bool ExtendedMemoryPresent() { return true; }
  virtual bool GrantExtendedBlock(int kilobytes) {
    (void)kilobytes;
    return true;
  }
  virtual void ReleaseExtendedBlock(int handle) { (void)handle; }
  virtual bool ExpandedMemoryPresent() { return true; }
  virtual bool GrantExpandedPages(int pages) {
    (void)pages;
    return true;
  }
  virtual void ReleaseExpandedPages() {}
};

}  // namespace pointclick
