// Full-screen images (.bs2): a memory image of display memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/platform.h"

namespace pointclick {

struct Engine;

// The file: the mark 0xFD, four bytes the engine does not read, the 16-bit
// length L of the data, then L bytes copied to display memory from offset 0:
// the pixels, then the palette (256 x 3 six-bit components).
inline constexpr std::uint8_t kBs2Mark = 0xFD;
inline constexpr std::size_t kBs2HeaderBytes = 7;
inline constexpr std::size_t kBs2LengthOffset = 5;  // low byte, then high byte
inline constexpr std::size_t kBs2PaletteBytes = 768;
inline constexpr std::size_t kBs2FullLength =
    static_cast<std::size_t>(kScreenBytes) + kBs2PaletteBytes;  // 64768

// Loads a full-screen image: pixels to display memory, palette to the
// PaletteArray (the display palette is not touched).
void LoadFullScreenImage(Engine& e, const std::string& name);

}  // namespace pointclick
