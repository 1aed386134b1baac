// Fonts and panel text: the glyphs, cursor images and panel strips cut from
// the "Font" picture, the character tables, and where the sentence line and
// the choice lines put each glyph.
#include "interface/font_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/blitters.h"
#include "tests/fixtures/room_fixture.h"

namespace pointclick {
namespace {

// --- The character tables ---

struct RuleCase {
  char c;
  // A table row expects offset -1 where no glyph is drawn. Drop moves the glyph down in rows, or
  // up when negative, and advance is the distance to the next character. The last two are
  // independent of the glyph: a space has offset -1 and still advances 5.
  int offset, drop, advance;
};

// Capitals and digits form one run of 40-byte records, so '9' is record 35 at 5000 + 40 * 35 =
// 6400. Small letters start a second run at 12460 and punctuation a third at 13500. The table
// takes both ends of the runs and the letters whose drop or advance differs from the usual 0 and
// 6.
TEST(FontRules, SmallFontGlyphsDropsAndAdvances) {
  const RuleCase choice[] = {
      {.c = ' ', .offset = -1, .drop = 0, .advance = 5},
      {.c = 'A', .offset = 5000, .drop = 0, .advance = 6},
      {.c = 'Z', .offset = 5000 + 40 * 25, .drop = 0, .advance = 6},
      {.c = '0', .offset = 5000 + 40 * 26, .drop = 0, .advance = 6},
      {.c = '9', .offset = 5000 + 40 * 35, .drop = 0, .advance = 6},
      {.c = 'a', .offset = 12460, .drop = 0, .advance = 6},
      {.c = 'k', .offset = 12460 + 40 * 10, .drop = 0, .advance = 5},
      {.c = 'r', .offset = 12460 + 40 * 17, .drop = 0, .advance = 5},
      {.c = 'i', .offset = 12460 + 40 * 8, .drop = 0, .advance = 4},
      {.c = 'l', .offset = 12460 + 40 * 11, .drop = 0, .advance = 4},
      {.c = 'j', .offset = 12460 + 40 * 9, .drop = 1, .advance = 5},
      {.c = 'g', .offset = 12460 + 40 * 6, .drop = 1, .advance = 6},
      {.c = 'y', .offset = 12460 + 40 * 24, .drop = 1, .advance = 6},
      {.c = '!', .offset = 13500 + 40, .drop = 0, .advance = 2},
      {.c = ',', .offset = 13500 + 80, .drop = 1, .advance = 3},
      {.c = '.', .offset = 13500 + 200, .drop = 0, .advance = 2},
      {.c = '-', .offset = 13500 + 320, .drop = 0, .advance = 6},
      {.c = '\'', .offset = 13500 + 360, .drop = 1, .advance = 3},
      {.c = '+', .offset = 13500 + 520, .drop = 0, .advance = 4},
      {.c = ';', .offset = 13500 + 560, .drop = 1, .advance = 3},
      {.c = '~', .offset = -1, .drop = 0, .advance = 5},
      {.c = '&', .offset = -1, .drop = 0, .advance = 0},
      {.c = '"', .offset = -1, .drop = 0, .advance = 0},
  };
  for (const RuleCase& c : choice) {
    // The second argument chooses the table: false is a choice line, true the sentence line. '~'
    // tells them apart, since it advances 5 here and 0 in the loop below.
    const GlyphRule r = SmallFontRule(static_cast<unsigned char>(c.c), false);
    EXPECT_EQ(r.offset, c.offset) << "'" << c.c << "' in a choice";
    EXPECT_EQ(r.drop, c.drop) << "'" << c.c << "' in a choice";
    EXPECT_EQ(r.advance, c.advance) << "'" << c.c << "' in a choice";
  }
  // The sentence line knows letters, digits and the space only.
  for (char c : std::string("!,.-'~;?")) {
    const GlyphRule r = SmallFontRule(static_cast<unsigned char>(c), true);
    EXPECT_EQ(r.offset, -1) << "'" << c << "' on the sentence line";
    EXPECT_EQ(r.advance, 0) << "'" << c << "' on the sentence line";
  }
  // Letters keep their drop on the sentence line, so the descender of 'p' still hangs one row
  // lower.
  EXPECT_EQ(SmallFontRule('p', true).drop, 1);
}

// Large records are 86 bytes apart: capitals, digits from record 26, punctuation from record 36,
// and small letters from 10224, which is 6440 + 86 * 44. The apostrophe and the comma share record
// 37 at 9622 and differ only in drop, 4 rows up against 2 rows down, so a change to that picture
// changes both.
TEST(FontRules, LargeFontGlyphsDropsAndAdvances) {
  const RuleCase cases[] = {
      {.c = ' ', .offset = -1, .drop = 0, .advance = 5},
      {.c = 'A', .offset = 6440, .drop = 0, .advance = 8},
      {.c = 'I', .offset = 6440 + 86 * 8, .drop = 0, .advance = 5},
      {.c = 'T', .offset = 6440 + 86 * 19, .drop = 0, .advance = 7},
      {.c = '0', .offset = 6440 + 86 * 26, .drop = 0, .advance = 8},
      {.c = '1', .offset = 6440 + 86 * 27, .drop = 0, .advance = 5},
      {.c = '4', .offset = 6440 + 86 * 30, .drop = 0, .advance = 8},
      {.c = '7', .offset = 6440 + 86 * 33, .drop = 0, .advance = 7},
      {.c = '!', .offset = 6440 + 86 * 36, .drop = 0, .advance = 3},
      {.c = '\'', .offset = 6440 + 86 * 37, .drop = -4, .advance = 4},
      {.c = ',', .offset = 6440 + 86 * 37, .drop = 2, .advance = 4},
      {.c = '-', .offset = 6440 + 86 * 43, .drop = 0, .advance = 6},
      {.c = 'a', .offset = 10224, .drop = 0, .advance = 8},
      {.c = 'c', .offset = 10224 + 86 * 2, .drop = 0, .advance = 7},
      {.c = 'j', .offset = 10224 + 86 * 9, .drop = 2, .advance = 7},
      {.c = 'q', .offset = 10224 + 86 * 16, .drop = 2, .advance = 8},
      {.c = 'l', .offset = 10224 + 86 * 11, .drop = 0, .advance = 5},
      {.c = 't', .offset = 10224 + 86 * 19, .drop = 0, .advance = 6},
      {.c = '~', .offset = -1, .drop = 0, .advance = 0},
      {.c = ';', .offset = -1, .drop = 0, .advance = 0},
  };
  for (const RuleCase& c : cases) {
    const GlyphRule r = LargeFontRule(static_cast<unsigned char>(c.c));
    EXPECT_EQ(r.offset, c.offset) << "'" << c.c << "'";
    EXPECT_EQ(r.drop, c.drop) << "'" << c.c << "'";
    EXPECT_EQ(r.advance, c.advance) << "'" << c.c << "'";
  }
}

// --- Cutting the Font picture ---

class Font : public testing::RoomFixture {};

TEST_F(Font, CutsGlyphsCursorsAndPanelStripsFromThePicture) {
  WriteGame();
  const authoring::Bitmap& picture = game.images["Font"].pixels;
  // The picture as the image loader puts it on the display.
  std::memcpy(Display(e()).data(), picture.pixels.data(), 64000);
  // The filler has to go in before LoadFont, so that a byte the loader leaves alone still reads
  // 0xEE in the checks below.
  FillBlock(e().store.dataBlock, 0xEE);
  LoadFont(e());
  // Offset and slot place the record in the data block, while left and top place its pixels in the
  // picture. The first letter of the name also matters, because the loop takes the height from it.
  struct Cut {
    const char* name;
    int offset, left, top, size, slot;
  };
  // The rows sit on both sides of each wrap in the picture. M0 starts at column 162, so M16 ends
  // at column 315, and M17 would pass 320 and goes to column 0 of the row at 25. In the same way
  // P1 fills columns 315 to 319 and P2 starts at column 0, row 7.
  const Cut cuts[] = {
      {"S0", 5000, 0, 0, 5, 40},
      {"S35", 5000 + 40 * 35, 175, 0, 5, 40},
      {"G0", 6440, 65, 7, 9, 86},
      {"G25", 6440 + 86 * 25, 290, 7, 9, 86},
      {"G26", 6440 + 86 * 26, 0, 16, 9, 86},
      {"G43", 6440 + 86 * 43, 153, 16, 9, 86},
      {"M0", 10224, 162, 16, 9, 86},
      {"M17", 10224 + 86 * 17, 0, 25, 9, 86},
      {"L0", 12460, 180, 0, 5, 40},
      {"L25", 12460 + 40 * 25, 305, 0, 5, 40},
      {"P1", 13500 + 40, 315, 0, 5, 40},
      {"P2", 13500 + 80, 0, 7, 5, 40},
      {"P14", 13500 + 560, 60, 7, 5, 40},
      {"C0", 14100, 0, 52, 11, 126},
      {"C9", 14100 + 126 * 9, 99, 52, 11, 126},
  };
  const auto block = Block(e().store.dataBlock);
  for (const Cut& c : cuts) {
    const int w = c.size, h = c.name[0] == 'S' || c.name[0] == 'L' || c.name[0] == 'P' ? 7 : c.size;
    // A record is a four-byte header, the width times 8 and the height, each with a zero high
    // byte, followed by the pixels row by row. An 11 x 11 cursor image starts with 88, 0, 11, 0.
    std::vector<std::uint8_t> want = {static_cast<std::uint8_t>(w * 8), 0, static_cast<std::uint8_t>(h), 0};
    for (int y = c.top; y < c.top + h; ++y) {
      for (int x = c.left; x < c.left + w; ++x)
        want.push_back(picture.pixels[static_cast<std::size_t>(y * 320 + x)]);
    }
    const std::vector<std::uint8_t> got(block.begin() + c.offset,
                                        block.begin() + c.offset + static_cast<long>(want.size()));
    EXPECT_EQ(got, want) << c.name;
    // The slot is one byte longer than the record: 4 + 5 * 7 = 39 of 40, 4 + 81 = 85 of 86, 4 +
    // 121 = 125 of 126. The comparison above therefore misses the last byte, which has to be
    // written as well.
    EXPECT_NE(block[static_cast<std::size_t>(c.offset + c.slot - 1)], 0xEE) << c.name << " fills its slot";
  }
  // The last cursor image, C9, ends at 14100 + 126 * 10 = 15360, so this is the first byte that
  // must keep the filler.
  EXPECT_EQ(block[15360], 0xEE) << "nothing past the cursor images";
  const auto pictures = Block(e().store.pictureBlock);
  // The strip is stored twice, and both copies must start out equal to the picture's rows from
  // kPanelOffset down.
  for (std::int32_t at : {kPanelImageOffset, kPanelBackgroundOffset}) {
    EXPECT_TRUE(
        std::equal(picture.pixels.begin() + kPanelOffset, picture.pixels.end(), pictures.begin() + at))
        << "panel strip at " << at;
  }
  const auto d = Display(e());
  EXPECT_EQ(std::count(d.begin(), d.begin() + 64000, 0), 64000) << "the display ends up colour 0";
}

// --- Drawing text ---

// Glyph records whose outline pixels spell the glyph's store offset, so
// that a wrong glyph or a wrong place shows in the frame.
class PanelText : public testing::RoomFixture {
 protected:
  // Replaces the real font with made-up records, a panel image and a scene of colour 3, so the
  // expected frames depend on no picture. The loop steps by the slot size of the area it is in, so
  // the areas must follow each other without gaps.
  void SetUp() override {
    RoomFixture::SetUp();
    for (std::int32_t o = kGlyphAreaOffset; o < kCursorImageOffset;) {
      const bool small = o < kLargeCapitalsOffset || o >= kSmallLettersOffset;
      const int w = small ? 5 : 9, h = small ? 7 : 9, slot = small ? 40 : 86;
      std::vector<std::uint8_t> record(static_cast<std::size_t>(slot), 0);
      record[0] = static_cast<std::uint8_t>(w * 8);
      record[2] = static_cast<std::uint8_t>(h);
      // The multiplication wraps modulo 2^64 and scatters the offset over all bits, giving
      // neighbouring records different patterns. Two bits then choose each pixel: 0 is see-through
      // (255), 1 the outline, 2 and 3 the letter colour 7. The shift stays below 61, so it is
      // valid for all 81 pixels of a large glyph.
      std::uint64_t bits = static_cast<std::uint64_t>(o) * 0x9E3779B97F4A7C15ull;
      for (int i = 0; i < w * h; ++i) {
        const int pick = static_cast<int>((bits >> (i % 61)) & 3);
        record[static_cast<std::size_t>(4 + i)] = pick == 0 ? 255 : pick == 1 ? kOutlineColour : 7;
      }
      StoreWrite(e().store, record, e().store.dataBlock, o, slot);
      o += slot;
    }
    std::vector<std::uint8_t> panel(kPanelBytes);
    // Values run from 1 to 13 and are never 0, so the cleared strip stands out. 13 does not divide
    // 320, so a strip shifted by a row shows too.
    for (std::size_t i = 0; i < panel.size(); ++i) panel[i] = static_cast<std::uint8_t>(i % 13 + 1);
    StoreWrite(e().store, panel, e().store.pictureBlock, kPanelImageOffset, kPanelBytes);
    std::memset(SceneBuffer(e()).data(), 3, 64000);
  }

 public:
  // Public because TextCase, outside the class, names it. The y already includes the glyph's drop.
  struct Placed {
    int offset, x, y;
  };

 protected:
  // The buffer the text should leave: `before` with the glyphs drawn on it.
  std::array<std::uint8_t, 65536> Expected(const std::array<std::uint8_t, 65536>& before,
                                           const std::vector<Placed>& glyphs, int colour) {
    // Reads small slots only, so it cannot serve for large glyphs. It checks which glyph lands
    // where, with DrawRecoloured as the reference; KeepsTheOutlineAndRecoloursTheLetter spells out
    // the pixel values without it.
    std::array<std::uint8_t, 65536> want = before;
    for (const Placed& g : glyphs) {
      std::vector<std::uint8_t> record(kSmallGlyphSlot);
      StoreRead(e().store, record, e().store.dataBlock, g.offset, kSmallGlyphSlot);
      DrawRecoloured(colour, want, 0, record, g.x, g.y, 255);
    }
    return want;
  }
  std::array<std::uint8_t, 65536> Scene() {
    std::array<std::uint8_t, 65536> s{};
    std::memcpy(s.data(), SceneBuffer(e()).data(), s.size());
    return s;
  }
  int Differences(const std::array<std::uint8_t, 65536>& want) {
    // Compares the 320 x 200 picture only; the 1536 bytes after it in the buffer are left to
    // NoGlyphPixelLandsOutsideThePicture.
    const auto s = SceneBuffer(e());
    int wrong = 0;
    for (int i = 0; i < 64000; ++i)
      wrong += s[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)];
    return wrong;
  }
  // What DrawSentenceText starts from: the panel image over the scene, the
  // sentence strip cleared.
  std::array<std::uint8_t, 65536> PanelWithClearStrip() {
    // Call it before DrawSentenceText, which stores its result over the panel image read here.
    std::array<std::uint8_t, 65536> s = Scene();
    StoreRead(e().store, std::span<std::uint8_t>(s).subspan(kPanelOffset), e().store.pictureBlock,
              kPanelImageOffset, kPanelBytes);
    FillSentenceStrip(s, 0);
    return s;
  }
};

// Record offsets by index: S(0) is 'A' and S(26) is '0', L(0) is 'a', and P counts punctuation, so
// P(2) is the comma.
constexpr int S(int k) { return 5000 + 40 * k; }
constexpr int L(int k) { return 12460 + 40 * k; }
constexpr int P(int k) { return 13500 + 40 * k; }

struct TextCase {
  const char* text;
  std::vector<PanelText::Placed> glyphs;
};

// The expected starts follow 162 - 3 * length, counting each character as 6 wide, skipped ones
// included. The 11 characters of "Pick up key" start at 129 and the 3 of "a~b" at 153, although
// '~' takes no room when drawn.
TEST_F(PanelText, SentenceLineIsCentredAndSkipsPunctuation) {
  const TextCase cases[] = {
      {.text = "Pick up key",
       .glyphs = {{S(15), 129, 145},
                  {L(8), 135, 145},
                  {L(2), 139, 145},
                  {L(10), 145, 145},
                  {L(20), 155, 145},
                  {L(15), 161, 146},
                  {L(10), 172, 145},
                  {L(4), 177, 145},
                  {L(24), 183, 146}}},
      {.text = "Mr. Smith 2",
       .glyphs = {{S(12), 129, 145},
                  {L(17), 135, 145},
                  {S(18), 145, 145},
                  {L(12), 151, 145},
                  {L(8), 157, 145},
                  {L(19), 161, 145},
                  {L(7), 167, 145},
                  {S(28), 178, 145}}},
      {.text = "a~b", .glyphs = {{L(0), 153, 145}, {L(1), 159, 145}}},
      {.text = "", .glyphs = {}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // Each drawing changes the stored panel image, so every case needs the fixture built anew.
    SetUp();
    const auto want = Expected(PanelWithClearStrip(), c.glyphs, 244);
    DrawSentenceText(e(), 145, c.text, 244);
    EXPECT_EQ(Differences(want), 0);
    // The sentence stays: the panel image now holds the drawn rows.
    std::vector<std::uint8_t> panel(kPanelBytes);
    StoreRead(e().store, panel, e().store.pictureBlock, kPanelImageOffset, kPanelBytes);
    EXPECT_TRUE(std::equal(panel.begin(), panel.end(), want.begin() + kPanelOffset));
  }
}

TEST_F(PanelText, KeepsTheOutlineAndRecoloursTheLetter) {
  DrawSentenceText(e(), 145, "W", 245);
  std::vector<std::uint8_t> record(kSmallGlyphSlot);
  StoreRead(e().store, record, e().store.dataBlock, S(22), kSmallGlyphSlot);
  const auto s = SceneBuffer(e());
  // One character starts at 162 - 3 = 159. See-through pixels show the cleared strip's 0, the
  // outline stays 252 and the rest takes the text colour.
  for (int i = 0; i < 35; ++i) {
    const std::uint8_t p = s[static_cast<std::size_t>((145 + i / 5) * 320 + 159 + i % 5)];
    const std::uint8_t glyph = record[static_cast<std::size_t>(4 + i)];
    EXPECT_EQ(p, glyph == 255 ? 0 : glyph == 252 ? 252 : 245) << "pixel " << i;
  }
}

TEST_F(PanelText, DoesNothingDuringADialogue) {
  e().state.dialogueMode = -1;
  const auto before = Scene();
  DrawSentenceText(e(), 145, "Look at door", 244);
  EXPECT_EQ(Differences(before), 0);
  std::vector<std::uint8_t> panel(kPanelBytes);
  StoreRead(e().store, panel, e().store.pictureBlock, kPanelImageOffset, kPanelBytes);
  // SetUp stored 1 here and filled the scene with 3, so a copy of the untouched scene would show.
  EXPECT_EQ(panel[0], 1) << "the panel image is not saved";
}

// The leading space moves the first glyph from column 0 to 5. Unlike on the sentence line, '~'
// leaves a gap: 'y' at 56 advances 6, '~' 5, and 'x' lands at 67.
TEST_F(PanelText, ChoiceLinesStartAtTheLeftWithTheFullTable) {
  const TextCase c = {" -Hello, jay~x;'",
                      {{P(8), 5, 160},
                       {S(7), 11, 160},
                       {L(4), 17, 160},
                       {L(11), 23, 160},
                       {L(11), 27, 160},
                       {L(14), 31, 160},
                       {P(2), 37, 161},
                       {L(9), 45, 161},
                       {L(0), 50, 160},
                       {L(24), 56, 161},
                       {L(23), 67, 160},
                       {P(14), 73, 161},
                       {P(9), 76, 161}}};
  const auto want = Expected(Scene(), c.glyphs, 245);
  DrawChoiceText(e(), 160, c.text, 245);
  EXPECT_EQ(Differences(want), 0);
}

TEST_F(PanelText, NoGlyphPixelLandsOutsideThePicture) {
  // 60 capitals start the sentence left of column 0; a choice on the last
  // rows runs past row 199. Neither writes past the 320 x 200 picture.
  std::memset(SceneBuffer(e()).data() + 64000, 0xAA, 1536);
  // The start is 162 - 180 = -18, so the first three glyphs lie wholly left of the picture, and
  // the line also runs past column 319.
  DrawSentenceText(e(), 145, std::string(60, 'W'), 244);
  // With its drop of 1, 'g' covers rows 198 to 204. Row 200 would begin at byte 64000, where the
  // 0xAA marks are.
  DrawChoiceText(e(), 197, std::string(60, 'g'), 244);
  const auto s = SceneBuffer(e());
  EXPECT_EQ(std::count(s.begin() + 64000, s.end(), 0xAA), 1536);
}

}  // namespace
}  // namespace pointclick
