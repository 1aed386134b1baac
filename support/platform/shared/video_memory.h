// Display memory and the palette as every backend keeps them: 65536 bytes of
// display memory and 256 entries of 6-bit components, with the masking the
// platform interface promises.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/platform.h"

namespace pointclick {

struct VideoMemory {
  std::array<std::uint8_t, kAreaBytes> display{};
  std::array<PaletteEntry, 256> palette{};

  // The display mode is set: display memory holds 0 everywhere.
  void Clear() { display.fill(0); }
  std::span<std::uint8_t, kAreaBytes> Memory() { return std::span<std::uint8_t, kAreaBytes>(display); }
  // The index is taken modulo 256, each component's low 6 bits are kept.
  void WritePaletteEntry(int index, int r, int g, int b);
  PaletteEntry ReadPaletteEntry(int index) const;
  // The 64000 visible pixels through the palette, 6-bit components scaled to
  // 8 bits: 320 x 200 x 3 bytes.
  std::vector<std::uint8_t> RenderRgb() const;
};

// The same for any picture and palette (the window's shown copy).
std::vector<std::uint8_t> RenderRgb(std::span<const std::uint8_t> display,
                                    const std::array<PaletteEntry, 256>& palette);

}  // namespace pointclick
