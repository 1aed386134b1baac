/*
 * Gets a Level's palette from a game's sources or from a built game, labels its entries by use,
 * and writes it as text for pixel editors. LevelPaletteOf picks the reader by whether game.toml is
 * there; both paths collect the palette, the effect entries, the Font pixels and the actor count,
 * and hand the last three to the same naming step. The resulting NamedPalette keeps 6-bit
 * components, which the two text writers widen to 8 bits. WritePaletteFile chooses between those
 * writers by the file's ending.
 */
#include "authoring/palette_export.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "authoring/build/game_source.h"
#include "authoring/images.h"
#include "authoring/shared/interface_colours.h"
#include "support/atomic_file.h"
#include "support/blitters.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {
// Later labels overwrite earlier ones: an entry used by both an effect and the interface is named
// for the interface, and the transparent entry keeps its own label whatever else claims it. What
// nothing claims stays "free".
std::vector<std::string> Names(const std::vector<InterfaceColour>& interface,
                               const std::vector<int>& effects) {
  std::vector<std::string> names(static_cast<std::size_t>(kPaletteEntries), "free");
  for (int e : effects) {
    // Effect numbers come from game data, so one outside the palette is passed over rather than
    // used as an index.
    if (e >= 0 && e < kPaletteEntries) names[static_cast<std::size_t>(e)] = "reserved: a palette effect";
  }
  for (const InterfaceColour& c : interface) names[static_cast<std::size_t>(c.entry)] = "reserved: " + c.role;
  names[kTransparent] = "reserved: transparent";
  return names;
}

// Takes both LF and CRLF files: the carriage return is stripped so that headings such as "Palette"
// compare equal.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Splits at commas and cuts fractions off, so "12, 3.7" gives 12 and 3. One item that does not
// start with a number empties the whole result, which callers see as a wrong count.
std::vector<int> Numbers(const std::string& line) {
  std::vector<int> out;
  std::istringstream in(line);
  for (std::string item; std::getline(in, item, ',');) {
    try {
      out.push_back(static_cast<int>(std::stof(item)));
    } catch (const std::exception&) {
      return {};
    }
  }
  return out;
}

// A built game: the Level file's palette, actor count and palette effects,
// and the Font picture.
std::optional<NamedPalette> FromGame(const fs::path& dir, int level, Findings& findings) {
  const std::string name = "Levels/" + std::to_string(level) + ".lvl";
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) {
    findings.Error(name, 0, 0, "there is no such Level in the game");
    return std::nullopt;
  }
  const auto lines = SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
  NamedPalette out;
  // Stands when the file has no usable "Room" section.
  int actorCount = 1;
  std::vector<int> effects;
  bool havePalette = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The numbers are on the second line below the heading; the fourth of them is the actor count.
    // A line of another length is passed over without a finding.
    if (lines[i] == "Room" && i + 2 < lines.size()) {
      if (auto v = Numbers(lines[i + 2]); v.size() == 4) actorCount = v[3];
    } else if (lines[i] == "Palette" && i + static_cast<std::size_t>(kPaletteEntries) < lines.size()) {
      havePalette = true;
      for (std::size_t e = 0; e < static_cast<std::size_t>(kPaletteEntries); ++e) {
        const auto v = Numbers(lines[i + 1 + e]);
        if (v.size() != 3) {
          findings.Error(name, static_cast<int>(i + 2 + e), 0, "a palette entry is not three numbers");
          return std::nullopt;
        }
        out.palette[e] = PaletteColour{static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                                       static_cast<std::int16_t>(v[2])};
      }
    } else if (lines[i] == "Palette effects" && i + 1 < lines.size()) {
      const auto count = Numbers(lines[i + 1]);
      // The stated count is also bounded by the lines really present, so a count too large for the
      // file ends the loop early. The first number of each line is the palette entry.
      for (int k = 0; !count.empty() && k < count[0] && i + 2 + static_cast<std::size_t>(k) < lines.size();
           ++k) {
        if (auto v = Numbers(lines[i + 2 + static_cast<std::size_t>(k)]); !v.empty()) effects.push_back(v[0]);
      }
      // Reading ends with this section, so the room and the palette must come before it.
      break;
    }
  }
  // A "Palette" heading with fewer than 256 lines after it also ends here, since the loop does not
  // accept it.
  if (!havePalette) {
    findings.Error(name, 0, 0, "the Level file has no palette");
    return std::nullopt;
  }
  std::vector<std::uint8_t> fontPixels;
  std::ifstream font(dir / "Font.bs2", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(font)), {});
  FullScreenImage image;
  std::string error;
  // A missing or unreadable font is no error here: the names are then worked out from empty
  // pixels.
  if (font && ParseBs2(bytes, image, error)) fontPixels = image.pixels.pixels;
  out.names = Names(InterfaceColours(fontPixels, actorCount), effects);
  return out;
}
}  // namespace

std::optional<NamedPalette> LevelPaletteOf(const fs::path& srcOrGame, int level, Findings& findings) {
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined is treated as a
  // built game, where opening the Level file reports the problem.
  if (!fs::exists(srcOrGame / "game.toml", ec)) return FromGame(srcOrGame, level, findings);
  auto game = ReadGameSource(srcOrGame, findings);
  if (!game) return std::nullopt;
  auto l = game->levels.find(level);
  if (l == game->levels.end()) {
    findings.Error("game.toml", 0, 0, "the game has no Level " + std::to_string(level));
    return std::nullopt;
  }
  NamedPalette out;
  out.palette = l->second.level.palette;
  std::vector<int> effects;
  for (const auto& e : l->second.level.effects) effects.push_back(e.colourIndex);
  std::vector<std::uint8_t> fontPixels;
  if (auto f = game->images.find("Font"); f != game->images.end()) fontPixels = f->second.pixels.pixels;
  // One more than the actors listed, to match the count that FromGame takes from a Level file.
  const int actorCount = static_cast<int>(l->second.level.actors.size()) + 1;
  out.names = Names(InterfaceColours(fontPixels, actorCount), effects);
  return out;
}

std::string GimpPaletteText(const NamedPalette& p, const std::string& title) {
  std::string s = "GIMP Palette\nName: " + title + "\nColumns: 16\n#\n";
  for (std::size_t e = 0; e < p.palette.size(); ++e) {
    const PaletteColour& c = p.palette[e];
    char line[32];
    // Three numbers of at most three digits, two spaces and the tab take 12 characters, well
    // inside the buffer. Black is written as "  0   0   0".
    std::snprintf(line, sizeof line, "%3d %3d %3d\t", To8Bit(c.r), To8Bit(c.g), To8Bit(c.b));
    s += line + std::to_string(e) + " " + (e < p.names.size() ? p.names[e] : "free") + "\n";
  }
  return s;
}

// The entry count stands before the colours, and lines end in CRLF throughout.
std::string JascPaletteText(const NamedPalette& p) {
  std::string s = "JASC-PAL\r\n0100\r\n" + std::to_string(p.palette.size()) + "\r\n";
  for (const PaletteColour& c : p.palette) {
    s += std::to_string(To8Bit(c.r)) + " " + std::to_string(To8Bit(c.g)) + " " + std::to_string(To8Bit(c.b)) +
         "\r\n";
  }
  return s;
}

bool WritePaletteFile(const fs::path& out, const NamedPalette& p, const std::string& title,
                      std::string& error) {
  // The comparison is exact, so ".GPL" is refused. Nothing has been written at that point.
  const std::string ext = out.extension().string();
  std::string text;
  if (ext == ".gpl") {
    text = GimpPaletteText(p, title);
  } else if (ext == ".pal") {
    text = JascPaletteText(p);
  } else {
    error = "the palette file's name ends in .gpl (GIMP and most editors) or .pal (JASC-PAL)";
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteAtomicFile(out, std::span<const std::uint8_t>(bytes, text.size()), error);
}

}  // namespace pointclick::authoring
