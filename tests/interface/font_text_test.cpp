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
  int offset, drop, advance;
};

TEST(FontRules, SmallFontGlyphsDropsAndAdvances) {
  const RuleCase choice[] = {
      {' ', -1, 0, 5},
      {'A', 5000, 0, 6},
      {'Z', 5000 + 40 * 25, 0, 6},
      {'0', 5000 + 40 * 26, 0, 6},
      {'9', 5000 + 40 * 35, 0, 6},
      {'a', 12460, 0, 6},
      {'k', 12460 + 40 * 10, 0, 5},
      {'r', 12460 + 40 * 17, 0, 5},
      {'i', 12460 + 40 * 8, 0, 4},
      {'l', 12460 + 40 * 11, 0, 4},
      {'j', 12460 + 40 * 9, 1, 5},
      {'g', 12460 + 40 * 6, 1, 6},
      {'y', 12460 + 40 * 24, 1, 6},
      {'!', 13500 + 40, 0, 2},
      {',', 13500 + 80, 1, 3},
      {'.', 13500 + 200, 0, 2},
      {'-', 13500 + 320, 0, 6},
      {'\'', 13500 + 360, 1, 3},
      {'+', 13500 + 520, 0, 4},
      {';', 13500 + 560, 1, 3},
      {'~', -1, 0, 5},
      {'&', -1, 0, 0},
      {'"', -1, 0, 0},
  };
  for (const RuleCase& c : choice) {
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
  EXPECT_EQ(SmallFontRule('p', true).drop, 1);
}

TEST(FontRules, LargeFontGlyphsDropsAndAdvances) {
  const RuleCase cases[] = {
      {' ', -1, 0, 5},
      {'A', 6440, 0, 8},
      {'I', 6440 + 86 * 8, 0, 5},
      {'T', 6440 + 86 * 19, 0, 7},
      {'0', 6440 + 86 * 26, 0, 8},
      {'1', 6440 + 86 * 27, 0, 5},
      {'4', 6440 + 86 * 30, 0, 8},
      {'7', 6440 + 86 * 33, 0, 7},
      {'!', 6440 + 86 * 36, 0, 3},
      {'\'', 6440 + 86 * 37, -4, 4},
      {',', 6440 + 86 * 37, 2, 4},
      {'-', 6440 + 86 * 43, 0, 6},
      {'a', 10224, 0, 8},
      {'c', 10224 + 86 * 2, 0, 7},
      {'j', 10224 + 86 * 9, 2, 7},
      {'q', 10224 + 86 * 16, 2, 8},
      {'l', 10224 + 86 * 11, 0, 5},
      {'t', 10224 + 86 * 19, 0, 6},
      {'~', -1, 0, 0},
      {';', -1, 0, 0},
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
  FillBlock(e().store.dataBlock, 0xEE);
  LoadFont(e());
  struct Cut {
    const char* name;
    int offset, left, top, size, slot;
  };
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
    std::vector<std::uint8_t> want = {static_cast<std::uint8_t>(w * 8), 0, static_cast<std::uint8_t>(h), 0};
    for (int y = c.top; y < c.top + h; ++y) {
      for (int x = c.left; x < c.left + w; ++x)
        want.push_back(picture.pixels[static_cast<std::size_t>(y * 320 + x)]);
    }
    const std::vector<std::uint8_t> got(block.begin() + c.offset,
                                        block.begin() + c.offset + static_cast<long>(want.size()));
    EXPECT_EQ(got, want) << c.name;
    EXPECT_NE(block[static_cast<std::size_t>(c.offset + c.slot - 1)], 0xEE) << c.name << " fills its slot";
  }
  EXPECT_EQ(block[15360], 0xEE) << "nothing past the cursor images";
  const auto pictures = Block(e().store.pictureBlock);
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
  void SetUp() override {
    RoomFixture::SetUp();
    for (std::int32_t o = kGlyphAreaOffset; o < kCursorImageOffset;) {
      const bool small = o < kLargeCapitalsOffset || o >= kSmallLettersOffset;
      const int w = small ? 5 : 9, h = small ? 7 : 9, slot = small ? 40 : 86;
      std::vector<std::uint8_t> record(static_cast<std::size_t>(slot), 0);
      record[0] = static_cast<std::uint8_t>(w * 8);
      record[2] = static_cast<std::uint8_t>(h);
      std::uint64_t bits = static_cast<std::uint64_t>(o) * 0x9E3779B97F4A7C15ull;
      for (int i = 0; i < w * h; ++i) {
        const int pick = static_cast<int>((bits >> (i % 61)) & 3);
        record[static_cast<std::size_t>(4 + i)] = pick == 0 ? 255 : pick == 1 ? kOutlineColour : 7;
      }
      StoreWrite(e().store, record, e().store.dataBlock, o, slot);
      o += slot;
    }
    std::vector<std::uint8_t> panel(kPanelBytes);
    for (std::size_t i = 0; i < panel.size(); ++i) panel[i] = static_cast<std::uint8_t>(i % 13 + 1);
    StoreWrite(e().store, panel, e().store.pictureBlock, kPanelImageOffset, kPanelBytes);
    std::memset(SceneBuffer(e()).data(), 3, 64000);
  }

 public:
  struct Placed {
    int offset, x, y;
  };

 protected:
  // The buffer the text should leave: `before` with the glyphs drawn on it.
  std::array<std::uint8_t, 65536> Expected(const std::array<std::uint8_t, 65536>& before,
                                           const std::vector<Placed>& glyphs, int colour) {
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
    const auto s = SceneBuffer(e());
    int wrong = 0;
    for (int i = 0; i < 64000; ++i)
      wrong += s[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)];
    return wrong;
  }
  // What DrawSentenceText starts from: the panel image over the scene, the
  // sentence strip cleared.
  std::array<std::uint8_t, 65536> PanelWithClearStrip() {
    std::array<std::uint8_t, 65536> s = Scene();
    StoreRead(e().store, std::span<std::uint8_t>(s).subspan(kPanelOffset), e().store.pictureBlock,
              kPanelImageOffset, kPanelBytes);
    FillSentenceStrip(s, 0);
    return s;
  }
};

constexpr int S(int k) { return 5000 + 40 * k; }
constexpr int L(int k) { return 12460 + 40 * k; }
constexpr int P(int k) { return 13500 + 40 * k; }

struct TextCase {
  const char* text;
  std::vector<PanelText::Placed> glyphs;
};

TEST_F(PanelText, SentenceLineIsCentredAndSkipsPunctuation) {
  const TextCase cases[] = {
      {"Pick up key",
       {{S(15), 129, 145},
        {L(8), 135, 145},
        {L(2), 139, 145},
        {L(10), 145, 145},
        {L(20), 155, 145},
        {L(15), 161, 146},
        {L(10), 172, 145},
        {L(4), 177, 145},
        {L(24), 183, 146}}},
      {"Mr. Smith 2",
       {{S(12), 129, 145},
        {L(17), 135, 145},
        {S(18), 145, 145},
        {L(12), 151, 145},
        {L(8), 157, 145},
        {L(19), 161, 145},
        {L(7), 167, 145},
        {S(28), 178, 145}}},
      {"a~b", {{L(0), 153, 145}, {L(1), 159, 145}}},
      {"", {}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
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
  EXPECT_EQ(panel[0], 1) << "the panel image is not saved";
}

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
  DrawSentenceText(e(), 145, std::string(60, 'W'), 244);
  DrawChoiceText(e(), 197, std::string(60, 'g'), 244);
  const auto s = SceneBuffer(e());
  EXPECT_EQ(std::count(s.begin() + 64000, s.end(), 0xAA), 1536);
}

}  // namespace
}  // namespace pointclick
