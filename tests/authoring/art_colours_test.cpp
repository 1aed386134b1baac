// Art from any pixel editor: pictures mapped by colour to the Level's
// palette, transparency by colour or alpha, the interface's entries kept for
// the interface, and the palette written out for editors.
#include "authoring/build/art_colours.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "authoring/build/game_build.h"
#include "authoring/build/game_source.h"
#include "authoring/images.h"
#include "authoring/palette_export.h"
#include "interface/font_text.h"
#include "support/blitters.h"
#include "support/png/png_file.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;
using authoring::Findings;

// Checks that art saved in foreign colours builds into the same game data as art drawn on the
// room's palette. The first test writes one picture in several PNG forms and compares the built
// bytes; the second gives an interface entry another colour and expects a refusal, then a move;
// the third checks the palette texts made for editors. For the first test, WriteAs replaces a
// picture in a copied example, Build runs the build and loads two output files, and each case ends
// by putting the room-palette picture back, so the next case starts from the same source.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ends each finding with a newline, so a test can compare the whole list at once: an empty text
// means no findings, and one expected message plus "\n" fails as soon as a second finding turns
// up.
std::string Joined(const Findings& f) {
  std::string s;
  for (const auto& l : Lines(f)) s += l + "\n";
  return s;
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and can't stand in
// a function that returns a picture. After a failed read the caller goes on with whatever `pic`
// holds.
IndexedPicture ReadIndexed(const fs::path& p) {
  IndexedPicture pic;
  std::string error;
  EXPECT_TRUE(ReadIndexedPng(p, pic, error)) << error;
  return pic;
}

// A grey PNG (with alpha when `alpha` is given), written with libpng's own
// simple writer: the project writes none.
void WriteGreyPng(const fs::path& p, int w, int h, const std::vector<std::uint8_t>& grey,
                  const std::vector<std::uint8_t>* alpha) {
  // Zeroing the struct clears its `opaque` pointer and flags, which libpng's simple API needs
  // before the version and the size are set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  // The format fixes the layout of `data`: two bytes a pixel, grey then alpha, for PNG_FORMAT_GA,
  // and one byte for PNG_FORMAT_GRAY. The loop below must push in that order.
  image.format = alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    data.push_back(grey[i]);
    // `alpha` must be at least as long as `grey`, because it is indexed by the grey sample's
    // position.
    if (alpha) data.push_back((*alpha)[i]);
  }
  // The first 0 stops a conversion to 8 bits, which these samples don't need; the second lets
  // libpng work out the row length from width and format, so rows must be packed without padding.
  // A failed ASSERT leaves just this helper, and the calling test runs on.
  ASSERT_TRUE(png_image_write_to_file(&image, p.string().c_str(), 0, data.data(), 0, nullptr))
      << image.message;
}

// The result of one build. The two byte strings stay empty when the build is refused, so a test
// has to assert `ok` before it compares them, or two refused builds would look equal.
struct Built {
  bool ok = false;
  Findings findings;
  std::string level0, items;
};

Built Build(const fs::path& src, const fs::path& out, const authoring::BuildOptions& options = {}) {
  Built b;
  b.ok = authoring::BuildGame(src, out, b.findings, options);
  // The first test reuses its `out` folder from case to case. Reading after success alone keeps a
  // refused build from handing back the bytes an earlier case left there.
  if (b.ok) {
    b.level0 = ReadBytes(out / "Levels" / "0.lvl");
    b.items = ReadBytes(out / "default.inv");
  }
  return b;
}

// The same picture as an editor may save it. `key` is the object's image
// (indices of the room palette), `room` that palette.
enum class Kind {
  // The reference form: the key's indices as they are, with the full room palette. The first test
  // also uses it to restore a picture after each case.
  kSamePalette,
  // A palette of just the used colours, in the order the pixels first use them, so the indices
  // differ from the room's.
  kOwnInOrder,
  kOwnShuffled,
  kRgb,
  // Transparent pixels carry alpha 0 and a colour that isn't the transparent one, so the alpha has
  // to decide.
  kRgbaAlpha,
  kGrey,
  kGreyOpaque,
  // Writes the same file as kLackingNearest; the two cases differ in the remap option given to the
  // build.
  kLacking,
  kLackingNearest
};

// Writes `key` to `to` in the form `kind` asks for. The pixels of `key` are used as indices into
// `room` without a check, so `room` must reach past the highest of them and past kTransparent; the
// first test resizes it to kPaletteEntries before the first call.
void WriteAs(Kind kind, const fs::path& to, const IndexedPicture& key, const std::vector<Rgb8>& room) {
  const Rgb8 transparent = room[kTransparent];
  std::string error;
  switch (kind) {
    case Kind::kSamePalette:
      ASSERT_TRUE(WriteIndexedPng(to, IndexedPicture{key.width, key.height, key.pixels, room}, error))
          << error;
      return;
    case Kind::kOwnInOrder:
    case Kind::kOwnShuffled: {
      // Only the colours the picture uses, transparent last by colour.
      std::vector<int> used;
      for (std::uint8_t v : key.pixels) {
        if (v != kTransparent && std::find(used.begin(), used.end(), v) == used.end()) used.push_back(v);
      }
      // Reversing is enough to change the numbering while the colours stay the same. If the pixels
      // first use 5, 9, 7, the palette holds them in that order for kOwnInOrder and as 7, 9, 5
      // here.
      if (kind == Kind::kOwnShuffled) std::reverse(used.begin(), used.end());
      IndexedPicture own{key.width, key.height, {}, {}};
      for (int v : used) own.palette.push_back(room[static_cast<std::size_t>(v)]);
      own.palette.push_back(transparent);
      // Renumbers each pixel to its colour's place in the small palette; transparent goes to the
      // entry appended last. With pixels 5, 9, transparent, 7 the in-order palette gives 0, 1, 3,
      // 2 and the reversed one 2, 1, 3, 0. At most 255 other values can occur, so the index fits a
      // byte.
      for (std::uint8_t v : key.pixels) {
        const auto at = std::find(used.begin(), used.end(), v);
        own.pixels.push_back(static_cast<std::uint8_t>(v == kTransparent ? used.size() : at - used.begin()));
      }
      ASSERT_TRUE(WriteIndexedPng(to, own, error)) << error;
      return;
    }
    case Kind::kRgb:
    case Kind::kRgbaAlpha:
    case Kind::kLacking:
    case Kind::kLackingNearest: {
      const bool alpha = kind == Kind::kRgbaAlpha;
      std::vector<std::uint8_t> data;
      bool changed = false;
      for (std::uint8_t v : key.pixels) {
        // With alpha, transparent pixels get {1, 2, 3}, so a build that went by colour there would
        // give other bytes. Without alpha, the room's transparent colour is the sole mark.
        Rgb8 c = v == kTransparent ? (alpha ? Rgb8{1, 2, 3} : transparent) : room[v];
        // Changes the first pixel that isn't transparent and no other, so the finding has one
        // known place. Flipping bit 0x20 moves red by 32: the finding's #dfc83c comes from a red
        // of 0xff, which becomes 0xdf.
        if ((kind == Kind::kLacking || kind == Kind::kLackingNearest) && v != kTransparent && !changed) {
          c = Rgb8{static_cast<std::uint8_t>(c.r ^ 0x20), c.g, c.b};  // a colour no entry has
          changed = true;
        }
        data.insert(data.end(), {c.r, c.g, c.b});
        if (alpha) data.push_back(v == kTransparent ? 0 : 255);
      }
      // The bytes pushed above have to match the writer chosen here: four a pixel for RGBA, three
      // for RGB.
      ASSERT_TRUE(alpha ? WriteRgbaPng(to, key.width, key.height, data, error)
                        : WriteRgbPng(to, key.width, key.height, data, error))
          << error;
      return;
    }
    case Kind::kGrey:
    case Kind::kGreyOpaque: {
      std::vector<std::uint8_t> grey, a;
      for (std::uint8_t v : key.pixels) {
        // Takes red as the grey value, which is right just for entries with equal red, green and
        // blue. The first test sees to that by redrawing the key in a grey entry before it asks
        // for these kinds.
        grey.push_back(room[v].r);
        a.push_back(v == kTransparent ? 0 : 255);
      }
      WriteGreyPng(to, key.width, key.height, grey, kind == Kind::kGrey ? &a : nullptr);
      return;
    }
  }
}

// The object's image and an item's icon, saved by an editor in each way,
// build into the very bytes of the picture drawn on the Level's palette.
TEST(ArtColoursTest, PicturesOfEveryKindMapByColour) {
  TempDir t;
  CopyExample(t.path() / "src");
  const fs::path src = t.path() / "src";
  std::vector<Rgb8> room = ReadIndexed(src / "levels/0/room.png").palette;
  // A PNG may hold fewer entries than the full palette. Padding it makes room[kTransparent] and
  // the search for a grey below valid.
  room.resize(static_cast<std::size_t>(kPaletteEntries));
  // A grey picture: the key drawn in the lowest grey entry of the palette.
  int grey = -1;
  // Takes the first entry whose three components agree; `grey < 0` ends the loop at the first hit.
  // A grey equal to the transparent colour is passed over, because in a picture without alpha it
  // would read as transparent.
  for (int e = 1; e < kTransparent && grey < 0; ++e) {
    const Rgb8 c = room[static_cast<std::size_t>(e)];
    if (c.r == c.g && c.g == c.b && c.r != room[kTransparent].r) grey = e;
  }
  ASSERT_GE(grey, 0) << "the example's palette has a grey";
  // Built once from the untouched example. The cases that redraw the key or the icon in the same
  // colours must all reproduce these bytes.
  const Built baseline = Build(src, t.path() / "baseline");
  ASSERT_TRUE(baseline.ok) << Joined(baseline.findings);

  struct Case {
    const char* name;
    Kind kind;
    const char* file;  // below src
    authoring::Remap remap = authoring::Remap::kRefuse;
    // Also picks the branch below: null asks for a clean build with equal bytes, a text for
    // exactly that finding.
    const char* expected = nullptr;  // the one finding; none when null
  } cases[] = {
      {.name = "indexed, the Level's palette", .kind = Kind::kSamePalette, .file = "levels/0/key.png"},
      {.name = "indexed, its own palette in order", .kind = Kind::kOwnInOrder, .file = "levels/0/key.png"},
      {.name = "indexed, its own palette shuffled", .kind = Kind::kOwnShuffled, .file = "levels/0/key.png"},
      {.name = "RGB, transparent by colour", .kind = Kind::kRgb, .file = "levels/0/key.png"},
      {.name = "RGBA, transparent by alpha", .kind = Kind::kRgbaAlpha, .file = "levels/0/key.png"},
      {.name = "grey with alpha", .kind = Kind::kGrey, .file = "levels/0/key.png"},
      {.name = "grey, no alpha", .kind = Kind::kGreyOpaque, .file = "levels/0/key.png"},
      {.name = "icon, its own palette", .kind = Kind::kOwnShuffled, .file = "items/key.png"},
      {.name = "icon, RGBA", .kind = Kind::kRgbaAlpha, .file = "items/key.png"},
      {.name = "a colour the palette lacks",
       .kind = Kind::kLacking,
       .file = "levels/0/key.png",
       .expected =
           "levels/0/level.toml:29:11: error: levels/0/key.png: the pixel (0, 0) has the colour #dfc83c, "
           "which the Level's palette lacks; the nearest is entry 245 (#ffc63d): draw with the Level's "
           "colours (pointclick palette export gives them), or build with --remap nearest"},
      {.name = "--remap nearest",
       .kind = Kind::kLackingNearest,
       .file = "levels/0/key.png",
       .remap = authoring::Remap::kNearest,
       .expected =
           "levels/0/level.toml:29:11: warning: levels/0/key.png: the pixel (0, 0) has the colour "
           "#dfc83c, which the Level's palette lacks; the nearest is entry 245 (#ffc63d): mapped to the "
           "nearest entries"},
  };
  const IndexedPicture key0 = ReadIndexed(src / "levels/0/key.png");
  const IndexedPicture icon0 = ReadIndexed(src / "items/key.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool icon = std::string(c.file).starts_with("items");
    IndexedPicture key = icon ? icon0 : key0;
    if (c.kind == Kind::kGrey) {
      for (std::uint8_t& v : key.pixels)
        v = v == kTransparent ? kTransparent : static_cast<std::uint8_t>(grey);
    } else if (c.kind == Kind::kGreyOpaque) {
      // Without alpha, nothing marks a pixel as left out, so the whole picture becomes grey,
      // including pixels that were transparent.
      for (std::uint8_t& v : key.pixels) v = static_cast<std::uint8_t>(grey);  // no pixel left out
    }
    // What the editor's picture must build into: the same drawn on the Level's palette.
    WriteAs(Kind::kSamePalette, src / c.file, key, room);
    // The grey kinds draw another picture than the example's, so the baseline can't serve them.
    // Their reference is built from the room-palette drawing before the next WriteAs overwrites
    // that same file.
    const bool own = c.kind == Kind::kGrey || c.kind == Kind::kGreyOpaque;
    const Built expected = own ? Build(src, t.path() / "expected") : baseline;
    ASSERT_TRUE(expected.ok) << Joined(expected.findings);
    WriteAs(c.kind, src / c.file, key, room);
    const Built got = Build(src, t.path() / "out", {.art = {.remap = c.remap}});
    if (!c.expected) {
      ASSERT_TRUE(got.ok) << Joined(got.findings);
      EXPECT_EQ(Joined(got.findings), "");
      // Comparing inside EXPECT_TRUE keeps gtest from printing two binary files when they differ.
      EXPECT_TRUE(got.level0 == expected.level0) << "the Level file differs";
      EXPECT_TRUE(got.items == expected.items) << "the items file differs";
    } else {
      // The same file is refused by default and accepted with kNearest, where the finding is a
      // warning.
      EXPECT_EQ(got.ok, c.remap == authoring::Remap::kNearest);
      EXPECT_EQ(Joined(got.findings), std::string(c.expected) + "\n");
    }
    // Restores the original picture, not `key`, which the grey cases have redrawn. Without this,
    // the next case would build on the changed file.
    WriteAs(Kind::kSamePalette, src / c.file, icon ? icon0 : key0, room);
  }
}

// A room palette that changes an entry the interface keeps for itself is
// refused, and --move-interface-colours moves the room's colour off it.
TEST(ArtColoursTest, InterfaceEntriesStayTheInterfaces) {
  const IndexedPicture room0 = ReadIndexed(ExampleSource() / "levels/0/room.png");
  // Any colour other than the Font picture's would do for entry 244; the drawn case looks for this
  // one again after the move.
  const Rgb8 odd{200, 10, 10};
  struct Case {
    const char* name;
    bool drawn;  // the room picture's pixels use entry 244
    const char* refused;
  } cases[] = {
      {.name = "drawn with",
       .drawn = true,
       .refused =
           "levels/0/level.toml:3:11: error: the room palette gives 1 entry the interface keeps for itself "
           "other colours than the Font picture's: 244 (the panel's text); the room picture draws with 244 "
           "(the panel's text): move those colours to free entries (pointclick build "
           "--move-interface-colours moves them and remaps the art)"},
      {.name = "unused",
       .drawn = false,
       .refused =
           "levels/0/level.toml:3:11: error: the room palette gives 1 entry the interface keeps for itself "
           "other colours than the Font picture's: 244 (the panel's text); no pixel of the room uses them "
           "(pointclick build --move-interface-colours gives them back the interface's colours)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    CopyExample(t.path() / "src");
    IndexedPicture room = room0;
    // The room's PNG may stop before entry 244, and the next line writes to it.
    room.palette.resize(static_cast<std::size_t>(kPaletteEntries));
    room.palette[kTextColour] = odd;
    // These positions are repeated in the check on the moved pixels below; change both together.
    std::vector<std::size_t> drawnAt = {0, 1, 700};
    if (c.drawn) {
      for (std::size_t i : drawnAt) room.pixels[i] = kTextColour;
    }
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(t.path() / "src/levels/0/room.png", room, error)) << error;
    Findings refused;
    EXPECT_FALSE(authoring::ReadGameSource(t.path() / "src", refused));
    EXPECT_EQ(Joined(refused), std::string(c.refused) + "\n");

    Findings moved;
    // The same source is read again with the option set. Findings go into a new list, because the
    // old one already holds the refusal.
    auto game = authoring::ReadGameSource(t.path() / "src", moved, nullptr, {.moveInterfaceColours = true});
    ASSERT_TRUE(game) << Joined(moved);
    // The move is reported by one finding, a warning, so the author hears of it while the read
    // succeeds.
    ASSERT_EQ(moved.list().size(), 1U) << Joined(moved);
    EXPECT_FALSE(moved.list()[0].error);
    const auto& level = game->levels[0].level;
    const PaletteColour font = game->images["Font"].palette[kTextColour];
    const PaletteColour at = level.palette[kTextColour];
    EXPECT_EQ(std::tie(at.r, at.g, at.b), std::tie(font.r, font.g, font.b)) << "244 is the interface's again";
    for (std::size_t i = 0; i < room.pixels.size(); ++i) {
      const std::uint8_t v = level.picture.pixels[i];
      if (c.drawn && (i == 0 || i == 1 || i == 700)) {
        // A moved pixel must have a new index and still show the odd colour. The level's palette
        // holds 6-bit components, so the 8-bit colour is converted before the two are compared.
        ASSERT_NE(v, kTextColour);
        const PaletteColour m = level.palette[v];
        EXPECT_EQ(std::tie(m.r, m.g, m.b), std::make_tuple(authoring::To6Bit(odd.r), authoring::To6Bit(odd.g),
                                                           authoring::To6Bit(odd.b)))
            << "pixel " << i << " keeps its colour in a free entry";
      } else {
        // `room` already contains the changes made above, so the pixels outside the moved ones
        // must match it index for index. In the unused case that is the whole picture.
        ASSERT_EQ(v, room.pixels[i]) << "pixel " << i << " is left alone";
      }
    }
  }
}

// The palette for editors: every entry named, and the same from the source
// as from the game built from it.
TEST(ArtColoursTest, PaletteExportNamesFreeAndReservedEntries) {
  TempDir t;
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "game", f)) << Joined(f);
  auto fromSource = authoring::LevelPaletteOf(ExampleSource(), 0, f);
  auto fromGame = authoring::LevelPaletteOf(t.path() / "game", 0, f);
  ASSERT_TRUE(fromSource && fromGame) << Joined(f);
  const std::string gpl = authoring::GimpPaletteText(*fromSource, "example Level 0");
  EXPECT_EQ(gpl, authoring::GimpPaletteText(*fromGame, "example Level 0"));
  std::vector<std::string> lines;
  std::istringstream in(gpl);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Four heading lines, then one line an entry, so entry e is at lines[4 + e]: entry 244 is at
  // 248.
  ASSERT_EQ(lines.size(), 4U + 256U);
  EXPECT_EQ(lines[0], "GIMP Palette");
  EXPECT_EQ(lines[1], "Name: example Level 0");
  struct Case {
    int entry;
    const char* name;
  } cases[] = {
      {.entry = 15, .name = "reserved: the Ego's speech"},
      {.entry = 2, .name = "reserved: actor 2's speech"},
      {.entry = 3, .name = "free"},
      {.entry = kTextColour, .name = "reserved: the panel's text"},
      {.entry = kOutlineColour, .name = "reserved: the letters' outline"},
      {.entry = 250, .name = "reserved: a palette effect"},
      {.entry = kTransparent, .name = "reserved: transparent"},
  };
  for (const Case& c : cases) {
    const std::string& l = lines[static_cast<std::size_t>(4 + c.entry)];
    // Matching the end of the line covers the number and the name and leaves out the colour in
    // front of the tab.
    EXPECT_TRUE(l.ends_with("\t" + std::to_string(c.entry) + " " + c.name)) << l;
  }
  const std::string pal = authoring::JascPaletteText(*fromSource);
  EXPECT_TRUE(pal.starts_with("JASC-PAL\r\n0100\r\n256\r\n")) << pal.substr(0, 40);
  // JASC-PAL has three heading lines. The count holds only if the last entry ends with a newline
  // too.
  EXPECT_EQ(std::count(pal.begin(), pal.end(), '\n'), 3 + 256);
  // Entry 244's colour, the same in both files.
  const PaletteColour c = fromSource->palette[kTextColour];
  const std::string rgb = std::to_string(authoring::To8Bit(c.r)) + " " +
                          std::to_string(authoring::To8Bit(c.g)) + " " +
                          std::to_string(authoring::To8Bit(c.b));
  std::istringstream pin(pal);
  std::string l;
  for (int k = 0; k <= 3 + kTextColour; ++k) std::getline(pin, l);
  // getline removes "\n" and leaves the "\r" of the CRLF line end.
  EXPECT_EQ(l, rgb + "\r");
  std::string error;
  // The extension chooses the format; .txt names none, and the error has to mention one that would
  // work.
  EXPECT_FALSE(authoring::WritePaletteFile(t.path() / "palette.txt", *fromSource, "x", error));
  EXPECT_NE(error.find(".gpl"), std::string::npos) << error;
}

}  // namespace
}  // namespace pointclick::testing
