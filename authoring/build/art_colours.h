// Pictures mapped by colour: art from any pixel editor (an indexed PNG with
// any palette, RGB, RGBA or grey) becomes indices of the Level's palette.
// A pixel keeps its index when its own colour is the Level's colour there
// (today's sources, drawn on the Level's palette, build unchanged); any
// other takes the lowest entry of that colour. Colours match when they round
// to the same 6-bit colour, as the build turns 8-bit palettes into the
// display's. Transparency: alpha below half, or the colour of entry 255.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "authoring/shared/interface_colours.h"
#include "core/palette.h"
#include "support/png/png_file.h"

namespace pointclick::authoring {

// What the build does with a colour the Level's palette lacks.
enum class Remap { kRefuse, kNearest };

struct ArtOptions {
  Remap remap = Remap::kRefuse;
  // Moves the art's colours off the entries the interface keeps for itself.
  bool moveInterfaceColours = false;
};

// The Level's palette as art is mapped to it.
struct LevelColours {
  PaletteArray palette{};           // 6-bit components
  std::array<bool, 256> usable{};   // entries art may take: those the room picture's palette holds,
                                    // but 255 and the palette effects' entries
  std::array<bool, 256> defined{};  // entries the room picture's palette holds
  std::array<bool, 256> effect{};   // entries of the palette effects
};

// The entries of `picture`'s palette (its first `count`), less 255 and `effects`.
LevelColours ColoursOf(const PaletteArray& palette, int count, const std::vector<int>& effects);

// "#a0b0c0".
std::string HexColour(Rgb8 c);
Rgb8 To8BitColour(const PaletteColour& c);

// The picture as indices of `colours`. A colour the palette lacks is an
// error in `error` (the first pixel, its colour, the nearest entry), or with
// Remap::kNearest a warning in `warning` and the nearest entry.
std::optional<std::vector<std::uint8_t>> MapArt(const AnyPicture& picture, const LevelColours& colours,
                                                Remap remap, std::string& error, std::string& warning);

// The room palette against the interface's entries: the entries it changes
// from the Font picture's colours. With `move`, the art's colours there go
// to free entries (and the room's pixels with them) and the entries take the
// interface's colours back; `report` says what was done or what to do.
// Returns false when the build must stop.
// The entries art may take change with the move (`colours.palette` is the
// room palette).
bool KeepInterfaceEntries(const std::vector<InterfaceColour>& interface, const PaletteArray& font,
                          LevelColours& colours, std::vector<std::uint8_t>& roomPixels, bool move,
                          std::string& report);

}  // namespace pointclick::authoring
