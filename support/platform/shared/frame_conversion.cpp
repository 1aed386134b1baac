#include "support/platform/shared/frame_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pointclick {

ColourTable MakeColourTable(const std::array<PaletteEntry, 256>& palette, ColourLayout layout) {
  // The 64 scaled components once, so that a table costs 768 small loads
  // rather than 768 divisions (it is rebuilt for every picture of a fade).
  static constexpr std::array<std::uint32_t, 64> kScaled = [] {
    std::array<std::uint32_t, 64> s{};
    for (std::uint8_t c = 0; c < 64; ++c) s[c] = Scale6To8(c);
    return s;
  }();
  const int redShift = layout == ColourLayout::kArgb ? 16 : 0;
  const int blueShift = 16 - redShift;
  ColourTable t;  // every entry is written below
  for (std::size_t i = 0; i < 256; ++i) {
    const PaletteEntry& p = palette[i];
    t[i] = 0xFF000000u | (kScaled[p.r & 63] << redShift) | (kScaled[p.g & 63] << 8) |
           (kScaled[p.b & 63] << blueShift);
  }
  return t;
}

void BlendOverlay(const OverlayPixels& overlay, std::uint32_t* pixels, int pitchPixels, ColourLayout layout) {
  const unsigned redShift = layout == ColourLayout::kArgb ? 16 : 0;
  const unsigned blueShift = 16 - redShift;
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t over = overlay[static_cast<std::size_t>(y * kScreenWidth + x)];
      const std::uint32_t alpha = over >> 24;
      if (alpha == 0) continue;
      const std::uint32_t under = row[x];
      const auto mix = [alpha](std::uint32_t top, std::uint32_t bottom) {
        return ((top & 255u) * alpha + (bottom & 255u) * (255u - alpha) + 127u) / 255u;
      };
      const std::uint32_t r = mix(over >> 16, under >> redShift);
      const std::uint32_t g = mix(over >> 8, under >> 8);
      const std::uint32_t b = mix(over, under >> blueShift);
      row[x] = 0xFF000000u | (r << redShift) | (g << 8) | (b << blueShift);
    }
  }
}

void DrawFastForwardMark(std::uint32_t* pixels, int pitchPixels) {
  // Two arrow heads 4 pixels wide and 7 high, 1 apart, the box 2 pixels
  // around them at the sides and 1 above and below.
  for (int y = 0; y < kFastForwardMarkH; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(kFastForwardMarkY + y) * pitchPixels;
    const int arrowRow = y - 1;
    const int width = arrowRow < 0 || arrowRow > 6 ? 0 : 4 - std::abs(arrowRow - 3);
    for (int x = 0; x < kFastForwardMarkW; ++x) {
      const bool arrow = x >= 2 && x <= 10 && (x - 2) % 5 < width;
      row[kFastForwardMarkX + x] = arrow ? kFastForwardMarkArrows : kFastForwardMarkBox;
    }
  }
}

namespace {

#if defined(__SSE2__)
// Four table loads are packed into one 16-byte store, and the source is read
// eight pixels at a time: a plain loop spends three memory operations a pixel
// (source byte, table entry, store), which is what limits it.

// Stops the compiler from re-deriving every byte from the original word with
// its own shift; after one shift by 16 the register's two low bytes give two
// pixels.
inline void KeepShifted(std::uint64_t& bytes) {
#if defined(__GNUC__)
  asm("" : "+r"(bytes));
#endif
}

// The colours of the next four pixels in `bytes` (lowest byte first), which
// are shifted out.
inline __m128i NextFourColours(const std::uint32_t* colours, std::uint64_t& bytes) {
  const __m128i a = _mm_cvtsi32_si128(static_cast<int>(colours[bytes & 255]));
  const __m128i b = _mm_cvtsi32_si128(static_cast<int>(colours[(bytes >> 8) & 255]));
  bytes >>= 16;
  KeepShifted(bytes);
  const __m128i c = _mm_cvtsi32_si128(static_cast<int>(colours[bytes & 255]));
  const __m128i d = _mm_cvtsi32_si128(static_cast<int>(colours[(bytes >> 8) & 255]));
  bytes >>= 16;
  KeepShifted(bytes);
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

void ConvertRow(const std::uint8_t* src, const std::uint32_t* colours, std::uint32_t* out, int count) {
  constexpr int kStep = 16;
  int x = 0;
  for (; x + kStep <= count; x += kStep) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, src + x, sizeof low);
    std::memcpy(&high, src + x + 8, sizeof high);
    auto* dst = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(dst, NextFourColours(colours, low));
    _mm_storeu_si128(dst + 1, NextFourColours(colours, low));
    _mm_storeu_si128(dst + 2, NextFourColours(colours, high));
    _mm_storeu_si128(dst + 3, NextFourColours(colours, high));
  }
  for (; x < count; ++x) out[x] = colours[src[x]];
}
#else
void ConvertRow(const std::uint8_t* __restrict src, const std::uint32_t* __restrict colours,
                std::uint32_t* __restrict out, int count) {
  for (int x = 0; x < count; ++x) out[x] = colours[src[x]];
}
#endif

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

Viewport ComputeViewport(int outputWidth, int outputHeight, bool aspect43, bool wholeFactors) {
  const int logicalH = LogicalHeight(aspect43);
  double f =
      std::min(static_cast<double>(outputWidth) / kScreenWidth, static_cast<double>(outputHeight) / logicalH);
  if (f >= 1.0 && wholeFactors) f = std::floor(f);  // whole factors keep every pixel the same size
  Viewport v;
  v.w = std::max(1, static_cast<int>(std::lround(kScreenWidth * f)));
  v.h = std::max(1, static_cast<int>(std::lround(logicalH * f)));
  v.x = (outputWidth - v.w) / 2;
  v.y = (outputHeight - v.h) / 2;
  return v;
}

int DefaultWindowScale(int usableWidth, int usableHeight, const WindowBorders& borders, bool aspect43) {
  const int roomW = usableWidth - std::max(0, borders.left) - std::max(0, borders.right);
  const int roomH = usableHeight - std::max(0, borders.top) - std::max(0, borders.bottom);
  return std::max(1, std::min(roomW / kScreenWidth, roomH / LogicalHeight(aspect43)));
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
