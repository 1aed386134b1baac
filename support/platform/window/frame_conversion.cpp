/*
 * Turns the 320 x 200 picture of palette indexes into 32-bit pixels and relates it to an output of
 * another size. MakeColourTable's result feeds ConvertFrame; ComputeViewport's rectangle feeds
 * MapToDriver, so the pointer is right only if the picture is drawn into that same rectangle.
 */
#include "support/platform/window/frame_conversion.h"

#include <algorithm>
#include <cmath>

namespace pointclick {

ColourTable MakeColourTable(const std::array<PaletteEntry, 256>& palette) {
  ColourTable t{};
  for (std::size_t i = 0; i < 256; ++i) {
    const PaletteEntry& p = palette[i];
    t[i] = 0xFF000000u | (std::uint32_t{Scale6To8(p.r)} << 16) | (std::uint32_t{Scale6To8(p.g)} << 8) |
           std::uint32_t{Scale6To8(p.b)};
  }
  return t;
}

namespace {
// One row: a byte load, a table load and a store a pixel; the pointers do
// not alias, which lets the compiler keep the loop tight.
void ConvertRow(const std::uint8_t* __restrict src, const std::uint32_t* __restrict colours,
                std::uint32_t* __restrict out, int count) {
  for (int x = 0; x < count; ++x) out[x] = colours[src[x]];
}
}  // namespace

void ConvertFrame(std::span<const std::uint8_t> display, const ColourTable& colours, std::uint32_t* out,
                  int pitchPixels) {
  // The pitch counts pixels, not bytes. Without padding the rows are contiguous and convert as one
  // long row.
  if (pitchPixels == kScreenWidth) {
    ConvertRow(display.data(), colours.data(), out, kScreenBytes);
    return;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    ConvertRow(display.data() + y * kScreenWidth, colours.data(),
               out + static_cast<std::ptrdiff_t>(y) * pitchPixels, kScreenWidth);
  }
}

Viewport ComputeViewport(int outputWidth, int outputHeight, bool aspect43) {
  const int logicalH = LogicalHeight(aspect43);
  // The smaller ratio fits both directions: 1000 x 700 with a logical height of 200 gives 3.125,
  // floored to 3, so 960 x 600 at (20, 50).
  double f =
      std::min(static_cast<double>(outputWidth) / kScreenWidth, static_cast<double>(outputHeight) / logicalH);
  if (f >= 1.0) f = std::floor(f);  // whole factors keep every pixel the same size
  Viewport v;
  v.w = std::max(1, static_cast<int>(std::lround(kScreenWidth * f)));
  v.h = std::max(1, static_cast<int>(std::lround(logicalH * f)));
  v.x = (outputWidth - v.w) / 2;
  v.y = (outputHeight - v.h) / 2;
  return v;
}

MouseDriverState MapToDriver(int outputX, int outputY, const Viewport& v, const DriverRange& range) {
  // The driver has 640 units across 320 pixels, two a pixel.
  const auto dx = static_cast<int>(std::floor(static_cast<double>(outputX - v.x) * 640.0 / v.w));
  const auto dy = static_cast<int>(std::floor(static_cast<double>(outputY - v.y) * 200.0 / v.h));
  MouseDriverState s;
  // A reversed range yields its minimum, since std::clamp needs low <= high.
  s.x = std::clamp(std::clamp(dx, 0, 639), range.minX, std::max(range.minX, range.maxX));
  s.y = std::clamp(std::clamp(dy, 0, 199), range.minY, std::max(range.minY, range.maxY));
  return s;
}

}  // namespace pointclick
