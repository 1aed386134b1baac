/*
 * Works out which palette entries the interface relies on and names the use of each.
 * InterfaceColours gathers them from fixed constants, actor numbers and the pixels of the Font
 * picture; ChangedInterfaceColours keeps those whose colour differs between two palettes;
 * InterfaceColourList puts the result into words for a message.
 */
#include "authoring/shared/interface_colours.h"

#include <map>

#include "interface/font_text.h"
#include "interface/speech.h"
#include "support/blitters.h"
#include "support/platform.h"
#include "support/store_layout.h"

namespace pointclick::authoring {

std::vector<InterfaceColour> InterfaceColours(std::span<const std::uint8_t> fontPixels, int actorCount) {
  std::map<int, std::string> roles;
  // emplace keeps the role added first, so the order of the calls below sets the priority: an
  // entry used by both the text and the panel picture is named as text. The map also yields the
  // entries in increasing order.
  auto add = [&](int entry, const std::string& role) { roles.emplace(entry, role); };
  add(kTextColour, "the panel's text");
  add(kHighlightColour, "the panel's highlighted text");
  add(kOutlineColour, "the letters' outline");
  add(kEgoSpeechColour, "the Ego's speech");
  // An actor's number is itself the palette entry of its speech. The loop starts at 2, so a count
  // of 1 adds nothing.
  for (int a = 2; a <= actorCount; ++a) add(a, "actor " + std::to_string(a) + "'s speech");
  // Glyph letter pixels are drawn in the requested colour; the panel and the
  // cursor images keep the Font picture's own.
  if (fontPixels.size() >= static_cast<std::size_t>(kScreenWidth * kScreenHeight)) {
    for (std::size_t i = static_cast<std::size_t>(kPanelOffset);
         i < static_cast<std::size_t>(kPanelOffset + kPanelBytes); ++i) {
      if (fontPixels[i] != kTransparent) add(fontPixels[i], "the panel picture");
    }
    for (const FontPictureCells& c : kFontPictureCells) {
      // The table describes other cells as well; only those stored as cursor images count here.
      if (c.storeOffset != kCursorImageOffset) continue;
      for (int k = c.first; k <= c.last; ++k) {
        for (int y = c.top; y < c.top + c.height; ++y) {
          // Cells of one row lie c.step pixels apart: with left 10, step 20 and first 3, cell 4
          // starts at x = 30.
          for (int x = c.left + c.step * (k - c.first); x < c.left + c.step * (k - c.first) + c.width; ++x) {
            const std::uint8_t v = fontPixels[static_cast<std::size_t>(y * kScreenWidth + x)];
            if (v != kTransparent) add(v, "the cursors");
          }
        }
      }
    }
  }
  std::vector<InterfaceColour> out;
  out.reserve(roles.size());
  for (auto& [entry, role] : roles) out.push_back(InterfaceColour{entry, role});
  return out;
}

std::vector<InterfaceColour> ChangedInterfaceColours(const std::vector<InterfaceColour>& colours,
                                                     const PaletteArray& room, const PaletteArray& font) {
  std::vector<InterfaceColour> out;
  for (const auto& c : colours) {
    // Every entry must be a valid index into both palettes.
    const auto& a = room[static_cast<std::size_t>(c.entry)];
    const auto& b = font[static_cast<std::size_t>(c.entry)];
    if (a.r != b.r || a.g != b.g || a.b != b.b) out.push_back(c);
  }
  return out;
}

std::string InterfaceColourList(const std::vector<InterfaceColour>& colours, std::size_t shown) {
  std::string s;
  for (std::size_t i = 0; i < colours.size() && i < shown; ++i) {
    s += (i ? ", " : "") + std::to_string(colours[i].entry) + " (" + colours[i].role + ")";
  }
  // With 8 colours and 6 shown, this adds " and 2 more".
  if (colours.size() > shown) s += " and " + std::to_string(colours.size() - shown) + " more";
  return s;
}

}  // namespace pointclick::authoring
