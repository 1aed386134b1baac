/*
 * Holds palette components to 6 bits on the way in and widens them to 8 only while rendering; the
 * member RenderRgb hands its own display and palette to the free function.
 */
#include "support/platform/shared/video_memory.h"

#include "support/platform/shared/frame_conversion.h"

namespace pointclick {

void VideoMemory::WritePaletteEntry(int index, int r, int g, int b) {
  // Values wrap instead of being clamped: index 256 writes entry 0, and a component of 64 is
  // stored as 0.
  palette[static_cast<std::size_t>(index & 255)] = {static_cast<std::uint8_t>(r & 63),
                                                    static_cast<std::uint8_t>(g & 63),
                                                    static_cast<std::uint8_t>(b & 63)};
}

PaletteEntry VideoMemory::ReadPaletteEntry(int index) const {
  return palette[static_cast<std::size_t>(index & 255)];
}

std::vector<std::uint8_t> VideoMemory::RenderRgb() const { return pointclick::RenderRgb(display, palette); }

std::vector<std::uint8_t> RenderRgb(std::span<const std::uint8_t> display,
                                    const std::array<PaletteEntry, 256>& palette) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenBytes) * 3);
  // `display` must hold at least kScreenBytes bytes; whatever follows them is ignored.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kScreenBytes); ++i) {
    const PaletteEntry& p = palette[display[i]];
    rgb[i * 3] = Scale6To8(p.r);
    rgb[i * 3 + 1] = Scale6To8(p.g);
    rgb[i * 3 + 2] = Scale6To8(p.b);
  }
  return rgb;
}

}  // namespace pointclick
