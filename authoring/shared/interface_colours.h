// The palette entries the interface draws with, whatever the room: the
// panel's text colours, the speech colours, the glyph outline, and the
// colours of the Font picture's panel and cursor images. A room palette that
// changes them from the Font picture's own changes how the interface looks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/palette.h"

namespace pointclick::authoring {

struct InterfaceColour {
  int entry = 0;
  std::string role;  // "the panel's text", "actor 3's speech", ...
};

// The entries, in increasing order, for a Level with `actorCount` actors
// (the Ego included) and the Font picture's 320 x 200 pixels.
std::vector<InterfaceColour> InterfaceColours(std::span<const std::uint8_t> fontPixels, int actorCount);

// The entries of `room` that differ from `font` among `colours`.
std::vector<InterfaceColour> ChangedInterfaceColours(const std::vector<InterfaceColour>& colours,
                                                     const PaletteArray& room, const PaletteArray& font);

// "244 (the panel's text), 15 (the Ego's speech)", at most `shown` of them.
std::string InterfaceColourList(const std::vector<InterfaceColour>& colours, std::size_t shown = 6);

}  // namespace pointclick::authoring
