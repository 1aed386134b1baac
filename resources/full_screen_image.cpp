// Full-screen images (.bs2): a memory image of display memory, 0xFD, a
// 7-byte header and L bytes that are copied to display memory from offset 0
// on. The palette bytes land just past the 64000 visible pixels and are
// taken from there.
#include "resources/full_screen_image.h"

#include <algorithm>
#include <vector>

#include "core/engine.h"
#include "core/errors.h"
#include "resources/game_paths.h"
#include "resources/room.h"

namespace pointclick {

void LoadFullScreenImage(Engine& e, const std::string& name) {
  const std::vector<std::string> components = ImageFilePath(name);
  const std::string shown = GameDirectory::DisplayName(components);
  const auto path = e.game.Find(components);
  if (!path) throw GameDataError(shown, 0, 0, "File not found");
  const auto read = ReadFileBytes(*path);
  if (!read) throw GameDataError(shown, 0, 0, "File not found");
  const std::vector<std::uint8_t>& bytes = *read;

  if (bytes.size() < kBs2HeaderBytes) {
    throw GameDataError(shown, 0, 0, "Input past end of file (the 7-byte header is incomplete)");
  }
  if (bytes[0] != kBs2Mark) {
    throw GameDataError(shown, 0, 0, "Not a full-screen image: the first byte is not 0xFD");
  }
  // L is an unsigned 16-bit length, so it never exceeds the 64 KB of
  // display memory.
  const std::size_t length = static_cast<std::size_t>(bytes[kBs2LengthOffset]) |
                             (static_cast<std::size_t>(bytes[kBs2LengthOffset + 1]) << 8);
  const std::size_t present = bytes.size() - kBs2HeaderBytes;
  if (present < length) {
    throw GameDataError(shown, 0, 0,
                        "Input past end of file (the header announces " + std::to_string(length) +
                            " bytes of data, " + std::to_string(present) + " follow)");
  }
  std::span<std::uint8_t, 65536> display = Display(e);
  std::copy_n(bytes.begin() + kBs2HeaderBytes, std::min(length, display.size()), display.begin());
  for (std::size_t i = 0; i < e.palette.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(kPaletteLandingOffset) + 3 * i;
    e.palette[i] = PaletteColour{display[at], display[at + 1], display[at + 2]};
  }
}

}  // namespace pointclick
