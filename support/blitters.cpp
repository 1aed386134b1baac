#include "support/blitters.h"

#include <algorithm>
#include <cstring>

#include "support/platform.h"
#include "support/store.h"

namespace pointclick {

namespace {
constexpr int kStripOffset = 46080;
constexpr int kStripBytes = 2880;
constexpr std::size_t kRowBytes = kScreenWidth;

inline std::uint16_t Offset16(std::int32_t v) { return static_cast<std::uint16_t>(v); }
// The offset of pixel (x, y) of a 320-pixel-wide area from `base`, wrapped as
// Offset16 wraps; summed in 64 bits, so that a place far off the area (a
// sprite at the end of the int range) wraps the same way and not past it.
inline std::uint16_t PixelOffset16(std::int64_t base, std::int64_t x, std::int64_t y) {
  return static_cast<std::uint16_t>(base + y * 320 + x);
}

// Writes one pixel at a 16-bit offset, but never outside the 320 x 200
// picture (bytes 64000..65535 of an area are not part of it).
inline void PutPicture(Area dest, std::uint16_t at, std::uint8_t value) {
  if (at < kScreenBytes) dest[at] = value;
}

// Copies the pixels of `from` other than `key` to dest from offset `at` on,
// wrapping at the end of the 64 KB area. Each byte is written, with its own
// value where the pixel is the key: a select the compiler turns into whole
// vectors.
inline void PutKeyedRun(Area dest, std::size_t at, std::span<const std::uint8_t> from, std::uint8_t key) {
  const auto put = [key](std::span<std::uint8_t> to, std::span<const std::uint8_t> run) {
    for (std::size_t i = 0; i < run.size(); ++i) to[i] = run[i] == key ? to[i] : run[i];
  };
  const std::size_t before = std::min(from.size(), dest.size() - at);
  put(dest.subspan(at, before), from.first(before));
  put(dest.first(from.size() - before), from.subspan(before));
}
}  // namespace

int SpriteWidth(Image image) {
  if (image.size() < 4) return 0;
  return (image[0] | (image[1] << 8)) >> 3;
}

int SpriteHeight(Image image) {
  if (image.size() < 4) return 0;
  return image[2] | (image[3] << 8);
}

int SpriteHeightLow(Image image) {
  if (image.size() < 4) return 0;
  return image[2];
}

void DrawSprite(Area dest, std::uint16_t destOffset, Image image, int x, int y, int key) {
  const int width = SpriteWidth(image);
  const int rows = SpriteHeightLow(image);
  const std::uint8_t k = static_cast<std::uint8_t>(key);
  std::uint16_t d = PixelOffset16(destOffset, x, y);
  std::size_t s = 4;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) {
      if (s >= image.size()) return;
      const std::uint8_t p = image[s++];
      if (p != k) PutPicture(dest, d, p);
      d = Offset16(d + 1);
    }
    d = Offset16(d + 320 - width);
  }
}

void DrawSpriteClipped(Area dest, std::uint16_t destOffset, Image image, int x, int y, int key) {
  const int width = SpriteWidth(image);
  const int height = SpriteHeight(image);
  if (width <= 0 || height <= 0) return;
  // The image's columns and rows that land on the screen, clipped once in
  // 64 bits: a sprite placed near the ends of the int range is clipped, not
  // wrapped round onto the screen. Inside them every sum is small.
  const std::int64_t left = std::max<std::int64_t>(0, -std::int64_t{x});
  const std::int64_t right = std::min<std::int64_t>(width, std::int64_t{kScreenWidth} - x);
  const std::int64_t top = std::max<std::int64_t>(0, -std::int64_t{y});
  const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t{kScreenHeight} - y);
  if (left >= right || top >= bottom) return;
  const auto firstColumn = static_cast<std::size_t>(left);
  const auto endColumn = static_cast<std::size_t>(right);
  const auto imageWidth = static_cast<std::size_t>(width);
  // The screen offset of the first drawn pixel, wrapped as PixelOffset16 wraps.
  std::size_t at = PixelOffset16(destOffset, x + left, y + top);
  const std::span<const std::uint8_t> pixels = image.subspan(kSpriteHeaderBytes);
  const std::uint8_t k = static_cast<std::uint8_t>(key);
  for (auto r = static_cast<std::size_t>(top); r < static_cast<std::size_t>(bottom); ++r) {
    // An image shorter than its header says draws the pixels it has.
    const std::size_t rowStart = r * imageWidth;
    if (rowStart + firstColumn >= pixels.size()) return;
    const std::size_t end = std::min(endColumn, pixels.size() - rowStart);
    PutKeyedRun(dest, at, pixels.subspan(rowStart + firstColumn, end - firstColumn), k);
    at = (at + kRowBytes) % dest.size();
  }
}

void DrawRecoloured(int colour, Area dest, std::uint16_t destOffset, Image image, int x, int y, int key) {
  const int width = SpriteWidth(image);
  const int rows = SpriteHeightLow(image);
  const std::uint8_t k = static_cast<std::uint8_t>(key);
  const std::uint8_t col = static_cast<std::uint8_t>(colour);
  std::uint16_t d = PixelOffset16(destOffset, x, y);
  std::size_t s = 4;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) {
      if (s >= image.size()) return;
      const std::uint8_t p = image[s++];
      if (p != k) PutPicture(dest, d, p == kOutlineColour ? kOutlineColour : col);
      d = Offset16(d + 1);
    }
    d = Offset16(d + 320 - width);
  }
}

void MaskSprite(OffscreenStore& store, Image source, std::span<std::uint8_t> destination, int x, int y,
                int threshold) {
  PagesMapWindow(store, kDepthWindowPage);
  Area window = PageFrame(store);
  if (source.size() >= 4 && destination.size() >= 4) {
    std::memcpy(destination.data(), source.data(), 4);
    const int width = SpriteWidth(source);
    const int rows = SpriteHeightLow(source);
    const auto limit = static_cast<std::int8_t>(static_cast<std::uint8_t>(threshold));
    std::uint16_t m = PixelOffset16(0, x, y);
    std::size_t i = 4;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < width; ++c) {
        if (i >= source.size() || i >= destination.size()) break;
        const auto depth = static_cast<std::int8_t>(window[m]);
        destination[i] = depth <= limit ? kTransparent : source[i];
        ++i;
        m = Offset16(m + 1);
      }
      m = Offset16(m + 320 - width);
    }
  }
  PagesMapWindow(store, kSceneWindowPage);
}

void CopyRoomWindow(OffscreenStore& store, std::int32_t x, Area dest, StoreHandle handle) {
  // A window this far outside the room reads nothing from any block, as any
  // farther one does; the bound keeps the sums below inside 32 bits.
  constexpr std::int32_t kFarOutside = 1 << 20;
  static_assert(kFarOutside > kPictureBlockBytes && kFarOutside > kDepthBlockBytes);
  x = std::clamp(x, -kFarOutside, kFarOutside);
  for (int r = 0; r < kSceneRows; ++r) {
    const std::int32_t row = 320 * r;
    std::int32_t off1, len1, off2, len2, dst2;
    if (x <= 320) {
      off1 = x + row;
      len1 = 320 - x;
      off2 = kPaneBytes + row;
      len2 = x;
      dst2 = row + (320 - x);
    } else {
      off1 = kPaneBytes + (x - 320) + row;
      len1 = 640 - x;
      off2 = 2 * kPaneBytes + row;
      len2 = x - 320;
      dst2 = row + (640 - x);
    }
    // The ordinary-memory side: the destination from the row start on,
    // inside the 64 KB area.
    if (len1 >= 0 && row >= 0 && row <= 65536) {
      StoreRead(store, dest.subspan(static_cast<std::size_t>(row)), handle, off1, len1);
    }
    if (len2 >= 0 && dst2 >= 0 && dst2 <= 65536) {
      StoreRead(store, dest.subspan(static_cast<std::size_t>(dst2)), handle, off2, len2);
    }
  }
}

void CopyScreen(Area dest, std::span<const std::uint8_t, 65536> source) {
  std::memcpy(dest.data(), source.data(), kScreenBytes);
}

void OverlayScreen(std::span<const std::uint8_t, 65536> source, Area dest) {
  for (int i = 0; i < kScreenBytes; ++i) {
    if (source[static_cast<std::size_t>(i)] != kTransparent)
      dest[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
  }
}

void FillScreen(Area buffer, int colour) {
  std::memset(buffer.data(), static_cast<std::uint8_t>(colour), kScreenBytes);
}

void FillSentenceStrip(Area buffer, int colour) {
  std::memset(buffer.data() + kStripOffset, static_cast<std::uint8_t>(colour), kStripBytes);
}

}  // namespace pointclick
