#include "support/platform/window/frame_conversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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
// A run of pixels: eight indices come in one 64-bit load and leave as four
// 64-bit stores of two colours each, so a pixel costs one table load and
// half a store; the pointers do not alias, which keeps everything in
// registers. (Without a gather instruction this beats what the compiler
// makes of the plain loop.)
void ConvertRow(const std::uint8_t* __restrict src, const std::uint32_t* __restrict colours,
                std::uint32_t* __restrict out, int count) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    auto pair = [colours](std::uint64_t s, int shift) {
      return std::uint64_t{colours[(s >> shift) & 0xFF]} | std::uint64_t{colours[(s >> (shift + 8)) & 0xFF]} << 32;
    };
    for (; x + 8 <= count; x += 8) {
      std::uint64_t s;
      std::memcpy(&s, src + x, sizeof s);
      const std::uint64_t p0 = pair(s, 0), p1 = pair(s, 16), p2 = pair(s, 32), p3 = pair(s, 48);
      std::memcpy(out + x, &p0, 8);
      std::memcpy(out + x + 2, &p1, 8);
      std::memcpy(out + x + 4, &p2, 8);
      std::memcpy(out + x + 6, &p3, 8);
    }
  }
  for (; x < count; ++x) out[x] = colours[src[x]];
}
}  // namespace

void ConvertFrame(std::span<const std::uint8_t> display, const ColourTable& colours, std::uint32_t* out,
                  int pitchPixels) {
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
  const auto dx = static_cast<int>(std::floor(static_cast<double>(outputX - v.x) * 640.0 / v.w));
  const auto dy = static_cast<int>(std::floor(static_cast<double>(outputY - v.y) * 200.0 / v.h));
  MouseDriverState s;
  s.x = std::clamp(std::clamp(dx, 0, 639), range.minX, std::max(range.minX, range.maxX));
  s.y = std::clamp(std::clamp(dy, 0, 199), range.minY, std::max(range.minY, range.maxY));
  return s;
}

}  // namespace pointclick
