// The program's icon, drawn in code with the pixel-art kit: an arched door
// in a stone frame with the pointing hand over it, in the standard palette.
// Two pictures are drawn pixel by pixel, 16 and 32 pixels square; every other
// size is one of them enlarged by a whole factor, so no pixel is blurred.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "authoring/art/pixel_art.h"

namespace pointclick::art {

// The sizes a desktop looks for (the hicolor theme's NxN folders).
inline constexpr std::array<int, 6> kAppIconSizes = {16, 32, 48, 64, 128, 256};

// The icon at `size` pixels square (a multiple of 16); kClear outside the
// motif.
Canvas DrawAppIcon(int size);

// The canvas as 8-bit RGBA rows through the standard palette, kClear fully
// transparent and every other entry opaque.
std::vector<std::uint8_t> IconRgba(const Canvas& c);

}  // namespace pointclick::art
