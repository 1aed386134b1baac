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

void ConvertFrame(std::span<const std::uint8_t> display, const ColourTable& colours, std::uint32_t* out,
                  int pitchPixels) {
  const std::uint8_t* src = display.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitchPixels;
    const std::uint8_t* s = src + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; x += 4) {
      row[x] = colours[s[x]];
      row[x + 1] = colours[s[x + 1]];
      row[x + 2] = colours[s[x + 2]];
      row[x + 3] = colours[s[x + 3]];
    }
  }
}

Viewport ComputeViewport(int outputWidth, int outputHeight, bool aspect43) {
  const int logicalH = LogicalHeight(aspect43);
  double f = std::min(static_cast<double>(outputWidth) / kScreenWidth,
                      static_cast<double>(outputHeight) / logicalH);
  if (f >= 1.0) f = std::floor(f);  // whole factors keep every pixel the same size
  Viewport v;
  v.w = std::max(1, static_cast<int>(std::lround(kScreenWidth * f)));
  v.h = std::max(1, static_cast<int>(std::lround(logicalH * f)));
  v.x = (outputWidth - v.w) / 2;
  v.y = (outputHeight - v.h) / 2;
  return v;
}

MouseDriverState MapToDriver(int outputX, int outputY, const Viewport& v, const DriverRange& range) {
  const auto dx = static_cast<int>(std::floor(static_cast<double>(outputX - v.x) * 640.0 / v.w));
  const auto dy = static_cast<int>(std::floor(static_cast<double>(outputY - v.y) * 200.0 / v.h));
  MouseDriverState s;
  s.x = std::clamp(std::clamp(dx, 0, 639), range.minX, std::max(range.minX, range.maxX));
  s.y = std::clamp(std::clamp(dy, 0, 199), range.minY, std::max(range.minY, range.maxY));
  return s;
}

}  // namespace pointclick
