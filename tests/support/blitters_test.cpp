/*
 * Checks the sprite, masking and screen copy routines by running them on buffers prefilled with
 * one known byte and looking at which bytes changed. Sprite builds small images whose pixel values
 * often encode their own column and row, so a value found in a buffer tells where it should have
 * landed. Buffer stands for a 64 KB area with 320 bytes to a row, and Written lists the changes in
 * it. The masking and room window tests work on an Engine's store instead, which has to be
 * allocated before anything is drawn from it.
 */
#include "support/blitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "support/store.h"
#include "tests/fixtures/engine_fixture.h"

namespace pointclick {
namespace {

// Written cannot tell a drawn 0xEE from an untouched byte, so images whose pixels are counted must
// not contain this value.
constexpr std::uint8_t kOld = 0xEE;  // what a buffer held before the blit

// A SpriteImage of width x height whose pixels come from `pixel(col, row)`.
template <typename F>
std::vector<std::uint8_t> Sprite(int width, int height, F pixel) {
  // The header is two 16-bit numbers, low byte first: the width times 8, then the height. A width
  // of 320 gives 2560, stored as 0 and 10.
  std::vector<std::uint8_t> s = {
      static_cast<std::uint8_t>((width * 8) & 255), static_cast<std::uint8_t>((width * 8) >> 8),
      static_cast<std::uint8_t>(height & 255), static_cast<std::uint8_t>(height >> 8)};
  // Pixels follow the header row by row, so pixel (c, r) is at index 4 + r * width + c.
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) s.push_back(static_cast<std::uint8_t>(pixel(c, r)));
  return s;
}

// The size is a full 16-bit offset range, more than the 64000 bytes of a 320 x 200 picture, so
// that writes into the tail and wrapped offsets can be seen.
struct Buffer {
  Buffer() { bytes.fill(kOld); }
  Area area() { return Area(bytes); }
  // Valid up to column 255 of row 204, which is byte 65535; there is no bounds check.
  std::uint8_t at(int x, int y) const { return bytes[static_cast<std::size_t>(y * 320 + x)]; }
  std::array<std::uint8_t, 65536> bytes{};
};

// Every pixel that differs from kOld, as (offset, value).
std::vector<std::pair<int, int>> Written(const Buffer& b) {
  // Offsets come out in ascending order, which lets tests compare against a literal list or use
  // front and back as the range.
  std::vector<std::pair<int, int>> w;
  for (int i = 0; i < 65536; ++i)
    if (b.bytes[static_cast<std::size_t>(i)] != kOld) w.push_back({i, b.bytes[static_cast<std::size_t>(i)]});
  return w;
}

// 44 >> 3 is 5, the width. The height bytes 3 and 1 give 3 + 256 = 259, while the low byte alone
// gives 3.
TEST(SpriteHeaderTest, WidthCodeDropsItsLowThreeBits) {
  const std::vector<std::uint8_t> image = {44, 0, 3, 1};
  EXPECT_EQ(SpriteWidth(image), 5);
  EXPECT_EQ(SpriteHeight(image), 259);
  EXPECT_EQ(SpriteHeightLow(image), 3) << "the unclipped draws use the low byte only";
}

TEST(DrawSpriteClippedTest, DrawsOnlyThePixelsOnTheScreen) {
  // Pixel values name their image position: 10 * row + col.
  const auto image = Sprite(10, 10, [](int c, int r) { return 10 * r + c; });
  Buffer b;
  // At x = -5 the image columns 5..9 stay visible, and at y = 195 the rows 0..4. Screen pixel (0,
  // 195) must be 5 and (4, 199) must be 49.
  DrawSpriteClipped(b.area(), 0, image, -5, 195, kTransparent);
  const auto written = Written(b);
  ASSERT_EQ(written.size(), 25u) << "5 x 5 pixels land in columns 0..4, rows 195..199";
  for (int y = 195; y < 200; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.at(x, y), 10 * (y - 195) + (x + 5)) << "at " << x << "," << y;
}

TEST(DrawSpriteClippedTest, SkipsTheKeyAndEmptyImages) {
  const auto image = Sprite(2, 1, [](int c, int) { return c == 0 ? 255 : 7; });
  Buffer b;
  DrawSpriteClipped(b.area(), 0, image, 10, 10, -1);
  EXPECT_EQ(Written(b), (std::vector<std::pair<int, int>>{{10 * 320 + 11, 7}})) << "key -1 acts as 255";
  // Both images consist of the four header bytes alone, so a draw that went by the non-zero
  // dimension would find no pixels to read.
  Buffer empty;
  DrawSpriteClipped(empty.area(), 0, Sprite(0, 5, [](int, int) { return 1; }), 0, 0, 255);
  DrawSpriteClipped(empty.area(), 0, Sprite(5, 0, [](int, int) { return 1; }), 0, 0, 255);
  EXPECT_TRUE(Written(empty).empty()) << "width or height 0 draws nothing";
}

// Wherever a sprite is placed, even at the ends of the int range or over the
// end of the 64 KB area, exactly its pixels on the screen are drawn, each at
// the place of its own column and row, and no more pixels than the image
// holds (an image shorter than its header says draws what it has).
TEST(DrawSpriteClippedTest, DrawsEachPixelOnTheScreenAtItsPlaceWhereverTheSpriteIs) {
  // The width of 16 makes a value decodable: value % 16 is the column and value / 16 the row. The
  // largest value is 16 * 13 + 15 = 223, below kOld's 238.
  constexpr int kWidth = 16, kHeight = 14;  // pixel values 16 * row + col stay below kOld
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The defaults describe a whole image drawn at offset 0 with the usual key, so a row names only
  // what differs. drawn is the expected number of changed bytes.
  struct Case {
    const char* name;
    int x, y;
    std::uint16_t destOffset = 0;
    std::size_t pixels = kWidth * kHeight;  // of the image, after its header
    int key = kTransparent;
    std::size_t drawn;
  };
  // Each count is visible columns times visible rows. Key 17 removes one pixel, row 1 column 1,
  // from 224. In the first short image 53 pixels remain; row 0 and columns 0 and 1 are off the
  // screen, so rows 1 and 2 give 14 each and row 3 gives columns 2..4, in all 31.
  const Case cases[] = {
      {.name = "on the screen", .x = 100, .y = 50, .drawn = 224},
      {.name = "its key skipped", .x = 100, .y = 50, .key = 17, .drawn = 223},
      {.name = "past the left edge", .x = -5, .y = 0, .drawn = 11 * 14},
      {.name = "past the right edge", .x = 310, .y = 3, .drawn = 10 * 14},
      {.name = "past the top", .x = 0, .y = -10, .drawn = 16 * 4},
      {.name = "past the bottom", .x = 7, .y = 190, .drawn = 16 * 10},
      {.name = "in the bottom right corner", .x = 319, .y = 199, .drawn = 1},
      {.name = "just left of the screen", .x = -16, .y = 0, .drawn = 0},
      {.name = "just right of it", .x = 320, .y = 0, .drawn = 0},
      {.name = "just above it", .x = 0, .y = -14, .drawn = 0},
      {.name = "just below it", .x = 0, .y = 200, .drawn = 0},
      {.name = "at the int range's top in x", .x = kMax, .y = 0, .drawn = 0},
      {.name = "near it in x", .x = kMax - 5, .y = 10, .drawn = 0},
      {.name = "at its bottom in x", .x = kMin, .y = 0, .drawn = 0},
      {.name = "at its top in y", .x = 0, .y = kMax, .drawn = 0},
      {.name = "near its bottom in y", .x = 0, .y = kMin + 3, .drawn = 0},
      {.name = "at both ends", .x = kMin, .y = kMax, .drawn = 0},
      // 3 whole rows, then 5 pixels of the fourth: columns 2.. of rows 1..3.
      {.name = "short, ending in a row", .x = -2, .y = -1, .pixels = 16 * 3 + 5, .drawn = 14 * 2 + 3},
      {.name = "short, ending left of the screen", .x = -2, .y = 0, .pixels = 16 * 3 + 1, .drawn = 14 * 3},
      {.name = "no pixels", .x = 0, .y = 0, .pixels = 0, .drawn = 0},
      {.name = "over the end of the area", .x = 0, .y = 0, .destOffset = 65530, .drawn = 224},
      {.name = "clipped and over its end", .x = 310, .y = 190, .destOffset = 2000, .drawn = 10 * 10},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image =
        Sprite(kWidth, kHeight, [](int col, int row) { return 16 * row + col; });
    // Cuts the pixels but leaves the header claiming 16 x 14, which makes the short images. With
    // the default of 224 pixels nothing changes.
    image.resize(static_cast<std::size_t>(kSpriteHeaderBytes) + c.pixels);
    Buffer b;
    DrawSpriteClipped(b.area(), c.destOffset, image, c.x, c.y, c.key);
    const auto written = Written(b);
    EXPECT_EQ(written.size(), c.drawn) << c.name;
    for (const auto& [offset, value] : written) {
      // The sum is taken in 64 bits because c.x + 15 would overflow an int for positions near the
      // top of its range.
      const std::int64_t x = std::int64_t{c.x} + value % 16, y = std::int64_t{c.y} + value / 16;
      ASSERT_TRUE(x >= 0 && x < 320 && y >= 0 && y < 200)
          << c.name << ": pixel " << value << " is off the screen";
      // Offsets wrap at 64 KB. With destOffset 65530 the first six pixels of row 0 go to
      // 65530..65535 and the seventh to offset 0. Together with the exact count, this shows that
      // each visible pixel was drawn in its own place.
      EXPECT_EQ(offset, (c.destOffset + y * 320 + x) % 65536) << c.name << ": pixel " << value;
      EXPECT_NE(value, c.key) << c.name;
    }
  }
}

// No clipping happens here: pixel (4, 0), value 5, would be at x = 320 of row 10 and so lands at x
// = 0 of row 11. The spill of row 0 and the start of row 1 share screen row 11 without
// overlapping.
TEST(DrawSpriteTest, RowsRunningPastTheRightEdgeContinueOnTheNextRow) {
  const auto image = Sprite(8, 2, [](int c, int r) { return 1 + 8 * r + c; });
  Buffer b;
  DrawSprite(b.area(), 0, image, 316, 10, kTransparent);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(b.at(316 + c, 10 + r), 1 + 8 * r + c) << "row " << r << " col " << c;
    for (int c = 4; c < 8; ++c) EXPECT_EQ(b.at(c - 4, 11 + r), 1 + 8 * r + c) << "row " << r << " col " << c;
  }
}

// The unclipped draws wrap inside the 64 KB area and never write its tail
// (64000..65535 of display memory hold the palette landing place).
TEST(DrawSpriteTest, UnclippedDrawsWrapButNeverWriteBeyondThePicture) {
  struct Case {
    const char* name;
    int x, y, width, height;
  };
  // Each case reaches the tail or passes the end of the area. For y = -3 and x = 10 the offset is
  // -950, which wraps to 64586, inside the tail.
  const Case cases[] = {
      {.name = "bottom rows", .x = 0, .y = 198, .width = 320, .height = 8},
      {.name = "past the area end", .x = 64, .y = 204, .width = 1, .height = 3},
      {.name = "far below", .x = 100, .y = 300, .width = 16, .height = 16},
      {.name = "above the top", .x = 10, .y = -3, .width = 4, .height = 6},
  };
  for (const Case& c : cases) {
    // Neither the pixel value 9 nor the new colour 3 equals kOld, so a write into the tail by
    // either draw would show.
    const auto image = Sprite(c.width, c.height, [](int, int) { return 9; });
    Buffer plain, recoloured;
    DrawSprite(plain.area(), 0, image, c.x, c.y, kTransparent);
    DrawRecoloured(3, recoloured.area(), 0, image, c.x, c.y, kTransparent);
    for (int i = kScreenBytes; i < 65536; ++i) {
      ASSERT_EQ(plain.bytes[static_cast<std::size_t>(i)], kOld) << c.name << ": DrawSprite wrote byte " << i;
      ASSERT_EQ(recoloured.bytes[static_cast<std::size_t>(i)], kOld)
          << c.name << ": DrawRecoloured wrote " << i;
    }
  }
  // Row 204 starts at 65344 (not drawn); row 205 wraps to offset 128.
  Buffer b;
  DrawSprite(b.area(), 0, Sprite(1, 3, [](int, int r) { return 20 + r; }), 64, 204, kTransparent);
  // Row 206 gives 65984, which wraps to 448. The value 20 of the first row is absent because that
  // row falls into the tail.
  EXPECT_EQ(Written(b), (std::vector<std::pair<int, int>>{{128, 21}, {448, 22}}));
}

TEST(DrawRecolouredTest, KeepsTheOutlineAndRecoloursTheRest) {
  // One pixel for each rule: 255 is the key passed below, 252 is kept as it is, and 15 stands for
  // the values that are replaced by the first argument, 244.
  const auto glyph = Sprite(3, 1, [](int c, int) {
    return std::array{255, 252, 15}[static_cast<std::size_t>(c)];
  });
  Buffer b;
  DrawRecoloured(244, b.area(), 0, glyph, 20, 30, 255);
  EXPECT_EQ(b.at(20, 30), kOld) << "transparent pixel writes nothing";
  EXPECT_EQ(b.at(21, 30), 252) << "outline stays";
  EXPECT_EQ(b.at(22, 30), 244) << "others take the colour";
}

// p is declared before e because e is constructed from it, and members are built in declaration
// order. The store is allocated in the constructor body, when both exist.
class MaskSpriteTest : public ::testing::Test {
 protected:
  MaskSpriteTest() { testing::AllocateStore(e); }
  HeadlessPlatform p;
  Engine e{p};
};

// Depth and threshold are compared as signed bytes. A hidden pixel becomes 255 in the destination,
// and the last source pixel is 255 already, so it stays 255 whatever its depth.
TEST_F(MaskSpriteTest, DepthAtOrBelowTheThresholdHidesThePixel) {
  struct Case {
    int threshold;
    std::array<std::uint8_t, 4> depth;
    std::array<std::uint8_t, 4> expected;  // source is 1, 2, 3, 255
  };
  const Case cases[] = {
      // 200 is -56
      {.threshold = 10, .depth = {10, 200, 11, 127}, .expected = {255, 255, 3, 255}},
      // -1 and -128 hide, 0 shows
      {.threshold = -1, .depth = {255, 128, 0, 127}, .expected = {255, 255, 3, 255}},
      // only the low byte counts: 10
      {.threshold = 266, .depth = {10, 11, 200, 5}, .expected = {255, 2, 255, 255}},
  };
  for (const Case& c : cases) {
    Area depth = DepthBufferArea(e.store);
    // The depth values are placed at column 40 of row 50, the same position that is passed to
    // MaskSprite, so each one faces one pixel of the source row.
    std::copy(c.depth.begin(), c.depth.end(), depth.begin() + 50 * 320 + 40);
    const auto source = Sprite(4, 1, [](int col, int) { return col == 3 ? 255 : col + 1; });
    std::vector<std::uint8_t> dest(source.size(), 0);
    // A marker in the first byte of the SceneBuffer. Reading it back through the page frame after
    // the call shows which buffer is mapped there.
    SceneBufferArea(e.store)[0] = 77;
    MaskSprite(e.store, source, dest, 40, 50, c.threshold);
    EXPECT_EQ(std::vector<std::uint8_t>(dest.begin(), dest.begin() + 4),
              std::vector<std::uint8_t>(source.begin(), source.begin() + 4))
        << "threshold " << c.threshold << ": header copied";
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(dest[4 + i], c.expected[i]) << "threshold " << c.threshold << ", depth " << int(c.depth[i]);
    }
    EXPECT_EQ(PageFrame(e.store)[0], 77) << "the SceneBuffer is mapped back";
  }
}

// Fills the picture block with a room 960 columns wide, stored as three panes of 320 x 144 = 46080
// bytes one after the other. Room column 500 is thus column 180 of the second pane.
class CopyRoomWindowTest : public ::testing::Test {
 protected:
  CopyRoomWindowTest() {
    testing::AllocateStore(e);
    // Three panes; every byte names its room column and row.
    auto picture = BlockBytes(e.store, e.store.pictureBlock);
    for (int k = 0; k < 3; ++k)
      for (int r = 0; r < 144; ++r)
        for (int c = 0; c < 320; ++c)
          picture[static_cast<std::size_t>(46080 * k + 320 * r + c)] = Pixel(320 * k + c, r);
  }
  static std::uint8_t Pixel(int roomColumn, int row) {
    // A shift by one column changes the byte by 7, one by a row changes it by 13, and one by a
    // whole pane by 232, each modulo 251, so a misplaced copy cannot pass as the right one.
    return static_cast<std::uint8_t>((roomColumn * 7 + row * 13) % 251);
  }
  HeadlessPlatform p;
  Engine e{p};
};

TEST_F(CopyRoomWindowTest, ShowsTheRoomColumnsFromX) {
  // 0, 320 and 640 start on a pane, while 100 and 500 need parts of two panes. 640 is the last X
  // whose window still fits, ending at column 959. The values are even; an odd X is tested
  // separately.
  for (int x : {0, 100, 320, 500, 640}) {
    Buffer dest;
    CopyRoomWindow(e.store, x, dest.area(), e.store.pictureBlock);
    // Mismatches are counted so that a wrong copy gives one message for each X instead of
    // thousands.
    int wrong = 0;
    for (int r = 0; r < 144; ++r)
      for (int c = 0; c < 320; ++c) wrong += dest.at(c, r) != Pixel(x + c, r);
    EXPECT_EQ(wrong, 0) << "X = " << x << ": pixels not showing room column X + c";
    EXPECT_EQ(dest.at(0, 144), kOld) << "X = " << x << ": row 144 untouched";
  }
}

// The window is put together from two copies, 320 - 101 = 219 columns from the first pane and 101
// from the second. Both lengths are odd and the last byte of each is not moved, which leaves
// columns 218 and 319 as they were.
TEST_F(CopyRoomWindowTest, OddXLeavesTheLastColumnOfEachCopy) {
  Buffer dest;
  CopyRoomWindow(e.store, 101, dest.area(), e.store.pictureBlock);
  for (int r : {0, 77, 143}) {
    EXPECT_EQ(dest.at(0, r), Pixel(101, r)) << "row " << r;
    EXPECT_EQ(dest.at(217, r), Pixel(318, r)) << "row " << r;
    EXPECT_EQ(dest.at(218, r), kOld) << "column 319 - X keeps its old byte, row " << r;
    EXPECT_EQ(dest.at(219, r), Pixel(320, r)) << "row " << r;
    EXPECT_EQ(dest.at(318, r), Pixel(419, r)) << "row " << r;
    EXPECT_EQ(dest.at(319, r), kOld) << "column 319 keeps its old byte, row " << r;
  }
}

TEST(ScreenCopyTest, CopyOverlayAndFillsTouchOnlyTheirBytes) {
  Buffer source, dest;
  // Values 0..6 differ from kOld, so the byte on either side of the 64000 limit shows whether it
  // was copied.
  for (int i = 0; i < 65536; ++i)
    source.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 7);
  CopyScreen(dest.area(), source.bytes);
  EXPECT_EQ(dest.bytes[63999], 63999 % 7);
  EXPECT_EQ(dest.bytes[64000], kOld) << "CopyScreen moves 64000 bytes";

  Buffer clear, under;
  clear.bytes.fill(255);
  under.bytes[5] = 9;
  const auto before = under.bytes;
  OverlayScreen(clear.bytes, under.area());
  EXPECT_EQ(under.bytes, before) << "an all-transparent overlay changes nothing";
  Buffer partly, target;
  partly.bytes.fill(255);
  // Zero is an ordinary pixel for the overlay; only 255 lets the target show through. The 4 at
  // offset 64000 lies past the picture and must not arrive.
  partly.bytes[10] = 0;
  partly.bytes[64000] = 4;
  OverlayScreen(partly.bytes, target.area());
  EXPECT_EQ(Written(target), (std::vector<std::pair<int, int>>{{10, 0}}));

  Buffer strip;
  FillSentenceStrip(strip.area(), 0);
  const auto written = Written(strip);
  // 2880 bytes are 9 rows of 320, starting at row 144. With exactly that many changes between the
  // first and last offset, the strip has no gaps.
  ASSERT_EQ(written.size(), 2880u);
  EXPECT_EQ(written.front().first, 46080);
  EXPECT_EQ(written.back().first, 46080 + 2879);
  Buffer screen;
  FillScreen(screen.area(), 3);
  EXPECT_EQ(screen.bytes[63999], 3);
  EXPECT_EQ(screen.bytes[64000], kOld);
}

}  // namespace
}  // namespace pointclick
