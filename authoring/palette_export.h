// A Level's palette for pixel editors: a GIMP palette (.gpl) with every
// entry named (free for art, or reserved: the interface's, a palette
// effect's, transparent) or a JASC-PAL file (.pal), which has no names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/shared/findings.h"
#include "core/palette.h"

namespace pointclick::authoring {

struct NamedPalette {
  PaletteArray palette{};          // 6-bit components
  std::vector<std::string> names;  // one an entry
};

// The palette of Level `level` of a game source (its room picture's, as the
// build makes it) or of a built game. Problems go into `findings`.
std::optional<NamedPalette> LevelPaletteOf(const std::filesystem::path& srcOrGame, int level,
                                           Findings& findings);

std::string GimpPaletteText(const NamedPalette& p, const std::string& title);
std::string JascPaletteText(const NamedPalette& p);

// Writes the file whole (its kind by its ending); false with a message.
bool WritePaletteFile(const std::filesystem::path& out, const NamedPalette& p, const std::string& title,
                      std::string& error);

}  // namespace pointclick::authoring
