/*
 * Turns pictures into indices of a Level's palette and settles clashes between that palette and
 * the entries the interface keeps. ColoursOf builds the LevelColours the rest works on: the
 * palette with its masks of defined, usable and effect entries. MapArt only reads it, matching
 * colours by their 6-bit Key and falling back on Nearest where no entry matches.
 * KeepInterfaceEntries changes it in place, so art mapped with the same object afterwards is
 * matched against the moved colours. Problems come back as text in the string arguments, and the
 * return value tells whether to go on.
 */
#include "authoring/build/art_colours.h"

#include <cstdio>
#include <map>
#include <set>

#include "authoring/images.h"
#include "support/blitters.h"

namespace pointclick::authoring {

namespace {
using Key = std::array<std::int16_t, 3>;  // a colour as the display shows it, 6-bit

// Both overloads must give one key for one displayed colour: MapArt looks up 8-bit picture colours
// in a map keyed from 6-bit palette entries.
Key KeyOf(Rgb8 c) { return {To6Bit(c.r), To6Bit(c.g), To6Bit(c.b)}; }
Key KeyOf(const PaletteColour& c) {
  return {static_cast<std::int16_t>(c.r & kMaxColourComponent),
          static_cast<std::int16_t>(c.g & kMaxColourComponent),
          static_cast<std::int16_t>(c.b & kMaxColourComponent)};
}

// The entry nearest `c` among those art may take (distance of the 8-bit colours).
int Nearest(Rgb8 c, const LevelColours& colours) {
  // -1 stands for "no usable entry", which the callers must test before using the result as an
  // index.
  int best = -1;
  long best2 = 0;
  for (int e = 0; e < kPaletteEntries; ++e) {
    if (!colours.usable[static_cast<std::size_t>(e)]) continue;
    const Rgb8 p = To8BitColour(colours.palette[static_cast<std::size_t>(e)]);
    const long dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
    const long d2 = dr * dr + dg * dg + db * db;
    // The strict comparison leaves a tie with the lower entry. Squared distances are enough for
    // the order: differences of 3, -4 and 0 give 25.
    if (best < 0 || d2 < best2) {
      best = e;
      best2 = d2;
    }
  }
  return best;
}

std::string EntryText(int e, const LevelColours& colours) {
  return "entry " + std::to_string(e) + " (" +
         HexColour(To8BitColour(colours.palette[static_cast<std::size_t>(e)])) + ")";
}
}  // namespace

LevelColours ColoursOf(const PaletteArray& palette, int count, const std::vector<int>& effects) {
  LevelColours out;
  out.palette = palette;
  // A count above the palette's size is cut off here, and effect entries out of range are skipped
  // below, so neither can index past the arrays.
  for (int e = 0; e < count && e < kPaletteEntries; ++e) out.defined[static_cast<std::size_t>(e)] = true;
  for (int e : effects) {
    if (e >= 0 && e < kPaletteEntries) out.effect[static_cast<std::size_t>(e)] = true;
  }
  for (std::size_t e = 0; e < out.usable.size(); ++e) out.usable[e] = out.defined[e] && !out.effect[e];
  // Comes after the loop, because a picture with a full palette defines this entry too and the
  // loop would have marked it usable.
  out.usable[kTransparent] = false;
  return out;
}

std::string HexColour(Rgb8 c) {
  // Room for '#', six hex digits and the closing null; 8-bit components never need more than two
  // digits each.
  char s[8];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
  return s;
}

Rgb8 To8BitColour(const PaletteColour& c) { return {To8Bit(c.r), To8Bit(c.g), To8Bit(c.b)}; }

std::optional<std::vector<std::uint8_t>> MapArt(const AnyPicture& picture, const LevelColours& colours,
                                                Remap remap, std::string& error, std::string& warning) {
  std::map<Key, int> byColour;  // the lowest entry of each colour
  // Walking downwards lets a lower entry overwrite a higher one with the same key: if 70 and 20
  // show one colour, 70 is stored first and 20 replaces it.
  for (int e = kPaletteEntries - 1; e >= 0; --e) {
    if (colours.usable[static_cast<std::size_t>(e)])
      byColour[KeyOf(colours.palette[static_cast<std::size_t>(e)])] = e;
  }
  const Key transparent = KeyOf(colours.palette[kTransparent]);
  const std::size_t n = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  // Filled with the transparent entry beforehand, so a bare `continue` in the loop leaves its
  // pixel transparent.
  std::vector<std::uint8_t> out(n, kTransparent);
  std::set<Key> missing;
  int firstX = 0, firstY = 0, firstNearest = -1;
  Rgb8 firstColour{};
  for (std::size_t i = 0; i < n; ++i) {
    Rgb8 c;
    if (picture.indexed) {
      const std::uint8_t index = picture.pixels[i];
      // The alpha list may be shorter than the palette; an index past its end counts as opaque.
      if (index < picture.paletteAlpha.size() && picture.paletteAlpha[index] < 128) continue;
      if (index >= picture.palette.size()) {  // an index without a colour stays as it is
        out[i] = index;
        continue;
      }
      c = picture.palette[index];
      // The usable mask is not asked here: a pixel already on a palette effect's entry stays there
      // when the colours agree, whereas the lookup by colour below would move it to another entry
      // or count it as missing.
      if (KeyOf(c) == KeyOf(colours.palette[index])) {
        out[i] = index;
        continue;
      }
    } else {
      const std::uint8_t* p = &picture.pixels[4 * i];
      if (p[3] < 128) continue;
      c = Rgb8{p[0], p[1], p[2]};
    }
    const Key k = KeyOf(c);
    if (k == transparent) continue;
    if (auto it = byColour.find(k); it != byColour.end()) {
      out[i] = static_cast<std::uint8_t>(it->second);
      continue;
    }
    const int nearest = Nearest(c, colours);
    // Only the first missing colour is described in the message; the later ones just add to the
    // count of distinct keys.
    if (missing.empty()) {
      firstX = static_cast<int>(i % static_cast<std::size_t>(picture.width));
      firstY = static_cast<int>(i / static_cast<std::size_t>(picture.width));
      firstColour = c;
      firstNearest = nearest;
    }
    missing.insert(k);
    // Whether Nearest finds anything depends on the usable mask alone, not on the colour. A
    // negative result here therefore means firstNearest is negative too, and the call ends in the
    // error below.
    if (nearest < 0) continue;
    out[i] = static_cast<std::uint8_t>(nearest);
  }
  if (missing.empty()) return out;
  if (firstNearest < 0) {
    error = "the room picture's palette holds no colour that art may take";
    return std::nullopt;
  }
  const std::string more =
      missing.size() > 1 ? " (" + std::to_string(missing.size()) + " colours in all are not in it)" : "";
  const std::string first = "the pixel (" + std::to_string(firstX) + ", " + std::to_string(firstY) +
                            ") has the colour " + HexColour(firstColour) +
                            ", which the Level's palette lacks" + more + "; the nearest is " +
                            EntryText(firstNearest, colours);
  if (remap == Remap::kNearest) {
    warning = first + ": mapped to the nearest entries";
    return out;
  }
  error = first +
          ": draw with the Level's colours (pointclick palette export gives them), or build with "
          "--remap nearest";
  return std::nullopt;
}

bool KeepInterfaceEntries(const std::vector<InterfaceColour>& interface, const PaletteArray& font,
                          LevelColours& colours, std::vector<std::uint8_t>& roomPixels, bool move,
                          std::string& report) {
  PaletteArray& room = colours.palette;
  const auto changed = ChangedInterfaceColours(interface, room, font);
  if (changed.empty()) return true;
  std::array<bool, 256> used{}, kept{};
  for (std::uint8_t v : roomPixels) used[v] = true;
  for (const InterfaceColour& c : interface) kept[static_cast<std::size_t>(c.entry)] = true;
  // The changed entries that pixels really use. Only these need a new place for their colour; the
  // others can simply be overwritten.
  std::vector<InterfaceColour> drawn;
  for (const InterfaceColour& c : changed) {
    if (used[static_cast<std::size_t>(c.entry)]) drawn.push_back(c);
  }
  const std::string what = "the room palette gives " + std::to_string(changed.size()) +
                           (changed.size() == 1 ? " entry" : " entries") +
                           " the interface keeps for itself other colours than the Font picture's: " +
                           InterfaceColourList(changed, 4);
  if (!move) {
    report = what +
             (drawn.empty() ? "; no pixel of the room uses them"
                            : "; the room picture draws with " + InterfaceColourList(drawn, 4) +
                                  ": move those colours to free entries") +
             " (pointclick build --move-interface-colours " +
             (drawn.empty() ? "gives them back the interface's colours)" : "moves them and remaps the art)");
    return false;
  }
  // A free entry: none of the interface's, not 255, no palette effect's, no
  // pixel of the room's; first those the room picture's palette leaves out.
  std::array<int, 256> moveTo;
  moveTo.fill(-1);
  std::string moves;
  for (const InterfaceColour& c : drawn) {
    int to = -1;
    for (int pass = 0; pass < 2 && to < 0; ++pass) {
      for (int e = 0; e < kTransparent && to < 0; ++e) {
        const auto u = static_cast<std::size_t>(e);
        // The last test splits the passes: pass 0 skips entries the picture's palette defines,
        // pass 1 skips those it does not.
        if (kept[u] || used[u] || colours.effect[u] || colours.defined[u] != (pass == 1)) continue;
        to = e;
      }
    }
    if (to < 0) {
      report =
          what + "; no free entry is left to move the colour of entry " + std::to_string(c.entry) + " to";
      return false;
    }
    const auto from = static_cast<std::size_t>(c.entry), dest = static_cast<std::size_t>(to);
    // The colour must be copied out before the last loop puts the Font picture's colour into
    // `from`.
    room[dest] = room[from];
    colours.usable[dest] = colours.defined[dest] = true;
    // Keeps the next colour in `drawn` from being given the same entry.
    used[dest] = true;
    moveTo[from] = to;
    moves += (moves.empty() ? "" : ", ") + std::to_string(c.entry) + " to " + std::to_string(to);
  }
  // One lookup per pixel is enough. Every moved entry was in `used` and so could not be chosen as
  // a target, which means no pixel needs moving twice.
  for (std::uint8_t& v : roomPixels) {
    if (moveTo[v] >= 0) v = static_cast<std::uint8_t>(moveTo[v]);
  }
  for (const InterfaceColour& c : changed)
    room[static_cast<std::size_t>(c.entry)] = font[static_cast<std::size_t>(c.entry)];
  report = what + (moves.empty() ? "" : "; moved the room picture's colours from entry " + moves) +
           "; the interface's entries take the Font picture's colours";
  return true;
}

}  // namespace pointclick::authoring
