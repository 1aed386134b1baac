/*
 * Tests the offscreen store: blocks that are reached by handle and copied to and from, and pages
 * that are seen through a mapped window. StoreTest starts each test with a fresh engine whose
 * blocks and pages are already allocated. The refusal test instead uses a bare store on a platform
 * that grants nothing.
 */
#include "support/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/engine_fixture.h"

namespace pointclick {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the engine is ready here even though it is
  // declared further down.
  StoreTest() { testing::AllocateStore(e); }
  std::span<std::uint8_t> Data() { return BlockBytes(e.store, e.store.dataBlock); }
  // Must stay declared before the engine, which is constructed from it and is destroyed first.
  HeadlessPlatform p;
  Engine e{p};
};

TEST_F(StoreTest, StartUpOrderGivesFourBlocksOfTheirSizes) {
  EXPECT_EQ(e.store.dataBlock, 1);
  EXPECT_EQ(e.store.objectBlock, 4);
  // Sizes are whole kilobytes: 65 * 1024 = 66560, 340 * 1024 = 348160 and 200 * 1024 = 204800.
  EXPECT_EQ(BlockBytes(e.store, e.store.dataBlock).size(), 66560u);
  EXPECT_EQ(BlockBytes(e.store, e.store.pictureBlock).size(), 348160u);
  EXPECT_EQ(BlockBytes(e.store, e.store.depthBlock).size(), 204800u);
  EXPECT_EQ(BlockBytes(e.store, e.store.objectBlock).size(), 204800u);
  EXPECT_EQ(StoreDetect(e.store, p), -1) << "extended memory answers -1";
  EXPECT_EQ(PagesDetect(e.store, p), 1) << "expanded memory answers 1, not -1";
}

// Copies move even lengths only, and a copy that does not fit moves nothing.
TEST_F(StoreTest, WriteMovesEvenLengthsAndRefusesRangesOutsideTheBlock) {
  struct Case {
    const char* name;
    StoreHandle handle;
    std::int32_t offset, length;
    std::size_t placeSize;
    int result;
    int moved;  // bytes that arrive at `offset`
  };
  // Result 1 with nothing moved differs from result 0: lengths 0 and 1 succeed without copying,
  // while a refused copy fails. At the block's end, 66552 + 8 = 66560 just fits and 66554 + 8 =
  // 66562 is two bytes too far.
  const Case cases[] = {
      {.name = "5 bytes move 4",
       .handle = 1,
       .offset = 100,
       .length = 5,
       .placeSize = 16,
       .result = 1,
       .moved = 4},
      {.name = "1 byte moves none",
       .handle = 1,
       .offset = 100,
       .length = 1,
       .placeSize = 16,
       .result = 1,
       .moved = 0},
      {.name = "0 bytes move none and succeed",
       .handle = 1,
       .offset = 100,
       .length = 0,
       .placeSize = 16,
       .result = 1,
       .moved = 0},
      {.name = "range ending at the block end",
       .handle = 1,
       .offset = 66560 - 8,
       .length = 8,
       .placeSize = 16,
       .result = 1,
       .moved = 8},
      {.name = "range running past the end",
       .handle = 1,
       .offset = 66560 - 6,
       .length = 8,
       .placeSize = 16,
       .result = 0,
       .moved = 0},
      {.name = "negative offset",
       .handle = 1,
       .offset = -2,
       .length = 8,
       .placeSize = 16,
       .result = 0,
       .moved = 0},
      {.name = "no block", .handle = 0, .offset = 100, .length = 8, .placeSize = 16, .result = 0, .moved = 0},
      {.name = "handle past the four blocks",
       .handle = 5,
       .offset = 100,
       .length = 8,
       .placeSize = 16,
       .result = 0,
       .moved = 0},
      {.name = "place smaller than the length",
       .handle = 1,
       .offset = 100,
       .length = 8,
       .placeSize = 6,
       .result = 0,
       .moved = 0},
  };
  for (const Case& c : cases) {
    // Refilled for each case, so bytes written by an earlier case cannot pass for a result of this
    // one.
    std::fill(Data().begin(), Data().end(), 0xEE);
    std::vector<std::uint8_t> place(c.placeSize);
    // The source holds 1, 2, 3 and so on, none of which equals the 0xEE filler in these short
    // places, so a moved byte can be told from an untouched one.
    std::iota(place.begin(), place.end(), 1);
    const int result = StoreWrite(e.store, place, c.handle, c.offset, c.length);
    EXPECT_EQ(result, c.result) << c.name;
    // A negative offset cannot be used as an index, so that case checks bytes 0 to 7 instead.
    // Cases with a bad handle also look at the data block, which must stay untouched.
    const auto at = static_cast<std::size_t>(std::max(c.offset, 0));
    // The second condition stops at the block's end: from offset 66554 just six bytes can be
    // checked.
    for (int i = 0; i < 8 && at + static_cast<std::size_t>(i) < Data().size(); ++i) {
      // With length 5 and four bytes moved, bytes 0 to 3 must be 1 to 4, and byte 4 must still be
      // 0xEE.
      const std::uint8_t expected = i < c.moved ? static_cast<std::uint8_t>(i + 1) : 0xEE;
      EXPECT_EQ(Data()[at + static_cast<std::size_t>(i)], expected) << c.name << ", byte " << i;
    }
  }
}

TEST_F(StoreTest, ReadDropsTheOddByteAndLeavesThePlaceAloneWhenRefused) {
  for (std::size_t i = 0; i < 16; ++i) Data()[200 + i] = static_cast<std::uint8_t>(i + 1);
  std::vector<std::uint8_t> place(8, 0xAA);
  // Seven bytes are asked for and six arrive, so the last two places keep 0xAA.
  EXPECT_EQ(StoreRead(e.store, place, e.store.dataBlock, 200, 7), 1);
  EXPECT_EQ(place, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 0xAA, 0xAA}))
      << "odd length drops its last byte";
  std::fill(place.begin(), place.end(), 0xAA);
  // The first four bytes of this range do exist, yet the read is refused as a whole and not
  // shortened.
  EXPECT_EQ(StoreRead(e.store, place, e.store.dataBlock, 66560 - 4, 8), 0);
  EXPECT_EQ(place, std::vector<std::uint8_t>(8, 0xAA)) << "refused read keeps the old bytes";
}

// Different values at the same offset of both buffers show which one the window is looking at.
TEST_F(StoreTest, WindowShowsTheDepthPagesOnlyWhileMapped) {
  SceneBufferArea(e.store)[1000] = 11;
  DepthBufferArea(e.store)[1000] = 44;
  EXPECT_EQ(PageFrame(e.store)[1000], 11) << "start-up maps the SceneBuffer";
  PagesMapWindow(e.store, kDepthWindowPage);
  EXPECT_EQ(PageFrame(e.store)[1000], 44) << "pages 4..7 show the DepthBuffer";
  // Offset 2000 is written through the window alone, so finding 45 in the DepthBuffer later proves
  // that the window is no separate copy.
  PageFrame(e.store)[2000] = 45;
  PagesMapWindow(e.store, kSceneWindowPage);
  EXPECT_EQ(PageFrame(e.store)[1000], 11) << "the SceneBuffer is back unchanged";
  EXPECT_EQ(PageFrame(e.store)[2000], 0);
  EXPECT_EQ(DepthBufferArea(e.store)[2000], 45) << "a write through the window lands in the depth pages";
}

// A platform whose memory services refuse, as on a machine without drivers.
class NoMemoryPlatform : public HeadlessPlatform {
 public:
  // Both the presence checks and the grants refuse, so allocation fails even when it is called
  // without detection first.
  bool ExtendedMemoryPresent() override { return false; }
  bool GrantExtendedBlock(int) override { return false; }
  bool ExpandedMemoryPresent() override { return false; }
  bool GrantExpandedPages(int) override { return false; }
};

TEST(StoreRefusalTest, RefusedServicesGiveZeroHandles) {
  NoMemoryPlatform p;
  OffscreenStore store;
  EXPECT_EQ(StoreDetect(store, p), 0);
  EXPECT_EQ(PagesDetect(store, p), 0);
  EXPECT_EQ(StoreAllocate(store, p, kDataBlockKb), kNoBlock);
  EXPECT_EQ(PagesAllocate(store, p, kPageCount), 0);
  std::vector<std::uint8_t> place(4);
  // Handle 1 is the number the first block would have had; the write must still fail because the
  // store holds no block.
  EXPECT_EQ(StoreWrite(store, place, 1, 0, 4), 0) << "no block was granted";
}

}  // namespace
}  // namespace pointclick
