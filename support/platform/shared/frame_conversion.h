// The picture arithmetic of the backends that show the display, free of any
// windowing library so that tests and benchmarks can use it: palette to
// 32-bit colours, display memory to a texture or a canvas's pixels, where
// the 320 x 200 picture lies in the window, and the window's default size.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "support/platform.h"

namespace pointclick {

// A 6-bit component scaled to 8 bits (0 -> 0, 63 -> 255).
inline constexpr std::uint8_t Scale6To8(std::uint8_t c) {
  return static_cast<std::uint8_t>(((c & 63) * 255 + 31) / 63);
}

// A 32-bit colour for every palette entry, opaque.
using ColourTable = std::array<std::uint32_t, 256>;
enum class ColourLayout {
  kArgb,       // 0xFFRRGGBB: a texture's pixels
  kRgbaBytes,  // the bytes R, G, B, 255 in memory (little-endian): a canvas's pixels
};
ColourTable MakeColourTable(const std::array<PaletteEntry, 256>& palette,
                            ColourLayout layout = ColourLayout::kArgb);

// Converts the 64000 visible pixels through the table into rows of 320
// 32-bit pixels, `pitchPixels` apart.
void ConvertFrame(std::span<const std::uint8_t> display, const ColourTable& colours, std::uint32_t* out,
                  int pitchPixels);

// Lays the port's layer (0xAARRGGBB, support/platform.h) over 64000
// converted pixels in `layout`, `pitchPixels` apart, by its alpha.
void BlendOverlay(const OverlayPixels& overlay, std::uint32_t* pixels, int pitchPixels,
                  ColourLayout layout = ColourLayout::kArgb);

// The mark a backend lays over the presented picture while fast-forward
// runs, ">>" on a dark box in the top right corner (screen pixels). Grey, so
// that it reads the same in either layout; never part of display memory or a
// screenshot.
inline constexpr int kFastForwardMarkX = 305, kFastForwardMarkY = 2;
inline constexpr int kFastForwardMarkW = 13, kFastForwardMarkH = 9;
inline constexpr std::uint32_t kFastForwardMarkBox = 0xFF202020u;
inline constexpr std::uint32_t kFastForwardMarkArrows = 0xFFF0F0F0u;
void DrawFastForwardMark(std::uint32_t* pixels, int pitchPixels);

// Where the picture lies in an output of width x height pixels: square
// pixels (or 320 x 240 logical with the 4:3 option), a whole scale factor
// when at least 1 fits, centred with black bars around it.
struct Viewport {
  int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
  bool operator==(const Viewport&) const = default;
};
// The picture's place in the output: the largest whole factor that fits
// (below 1, whatever fits), or with wholeFactors off the largest size at all.
Viewport ComputeViewport(int outputWidth, int outputHeight, bool aspect43, bool wholeFactors = true);
// The logical height of the picture: 200, or 240 when shown as on a 4:3 monitor.
inline constexpr int LogicalHeight(bool aspect43) { return aspect43 ? 240 : kScreenHeight; }

// The window's frame around its picture, in desktop pixels, as the desktop
// tells it (SDL_GetWindowBordersSize).
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// When the desktop does not tell: a title bar's room above, the sides and the
// bottom taken as flush, so that a window exactly as wide as the desktop (2x
// on a 640-wide one) is not refused for a frame that may be none.
inline constexpr WindowBorders kUnknownBorders{.top = 24};
// The window's default scale: the largest whole factor whose window, with
// its frame, fits the usable desktop; 1 when none does.
int DefaultWindowScale(int usableWidth, int usableHeight, const WindowBorders& borders, bool aspect43);

// A position in output pixels as mouse-driver units (x 0..639 in half
// pixels, y 0..199), clamped to the range the engine set.
struct DriverRange {
  int minX = 0, maxX = 638, minY = 0, maxY = 199;
};
MouseDriverState MapToDriver(int outputX, int outputY, const Viewport& viewport, const DriverRange& range);

}  // namespace pointclick
