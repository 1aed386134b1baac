// The costume file (the CostumeIndex as floats, costumeStart, frameBase,
// frames by their sizes) and the item file (names and icons), with the
// limits that keep both inside their store areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "resources/inventory_icons.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "tests/fixtures/room_fixture.h"

namespace pointclick {
namespace {

using authoring::Bitmap;
using testing::ObjectImage;

// Tests write a costume file through UseCostumes, load room 2 and then look at the raw data block,
// so they check the stored layout itself and not only the engine's view of it.
class Costumes : public testing::RoomFixture {
 protected:
  // Entry r, counted from 0, is the 4-byte float at the costume area's start plus 4 * r. It is
  // copied out because the block is plain bytes.
  float IndexEntry(int r) {
    float v = 0;
    std::memcpy(&v, Block(e().store.dataBlock).data() + kCostumeAreaOffset + 4 * r, 4);
    return v;
  }
  std::vector<float> Index(int count) {
    std::vector<float> v;
    for (int r = 0; r < count; ++r) v.push_back(IndexEntry(r));
    return v;
  }
  // Compares only the first bytes of the encoded frame, since an odd-sized frame is stored one
  // byte short. The count must not exceed the record's size.
  bool FrameAt(const Bitmap& frame, std::size_t at, std::size_t bytes) {
    const auto record = authoring::EncodeSprite(frame);
    const auto block = Block(e().store.dataBlock);
    return std::equal(record.begin(), record.begin() + static_cast<long>(bytes),
                      block.begin() + static_cast<long>(at));
  }
  void UseCostumes(std::vector<authoring::Costume> costumes) {
    RoomOfWidth(2, 320).costumes.costumes = std::move(costumes);
  }
};

TEST_F(Costumes, OneCostumeOfTwoFramesLaysOutIndexAndFrames) {
  const Bitmap a = ObjectImage(10, 10, 1), b = ObjectImage(6, 6, 2);  // 104 and 40 bytes
  UseCostumes({authoring::Costume{{{a, b}}}});
  // Filled before loading, so that a byte the loader did not write can be recognised afterwards.
  FillBlock(e().store.dataBlock, 0xEE);
  Load(2);
  // One set, two frames, then offset and size for each frame: 0 and 104, 104 and 40. Offsets count
  // from frameBase.
  EXPECT_EQ(Index(6), (std::vector<float>{1, 2, 0, 104, 104, 40}));
  EXPECT_EQ(e().costumes.costumeCount, 1);
  EXPECT_EQ(e().costumes.costumeStart[1], 15360.0f);
  // Six entries of 4 bytes follow 15360, which gives 15384. The second frame lies 104 bytes on at
  // 15488 and ends before 15528.
  EXPECT_EQ(e().costumes.frameBase, 15384.0f);
  EXPECT_TRUE(FrameAt(a, 15384, 104));
  EXPECT_TRUE(FrameAt(b, 15488, 40));
  EXPECT_EQ(Block(e().store.dataBlock)[15528], 0xEE) << "nothing after the last frame";
}

TEST_F(Costumes, TheSecondCostumeStartsAfterTheFirstCostumesEntries) {
  const Bitmap a = ObjectImage(10, 10, 1), b = ObjectImage(6, 6, 2), c = ObjectImage(3, 3, 3);  // 13: odd
  const Bitmap d = ObjectImage(4, 4, 4);
  // Costume 1: two sets (one frame, two frames) = 1 + 1 + 2 + 1 + 4 = 9 entries.
  UseCostumes({authoring::Costume{{{a}, {b, c}}}, authoring::Costume{{{d}}}});
  FillBlock(e().store.dataBlock, 0xEE);
  Load(2);
  EXPECT_EQ(e().costumes.costumeStart[2], 15360.0f + 4 * 9);
  // Costume 1 has 2 sets: 1 frame (0, 104), then 2 frames (104, 40 and 144, 13). Costume 2 has 1
  // set of 1 frame (157, 20). Offsets run on across costumes, and 144 + 13 = 157 keeps the odd
  // size.
  EXPECT_EQ(Index(13), (std::vector<float>{2, 1, 0, 104, 2, 104, 40, 144, 13, 1, 1, 157, 20}));
  const std::size_t base = 15360 + 4 * 13;
  EXPECT_EQ(e().costumes.frameBase, static_cast<float>(base));
  EXPECT_TRUE(FrameAt(a, base, 104));
  EXPECT_TRUE(FrameAt(b, base + 104, 40));
  // The odd frame loses only its last byte; the next starts at its full size.
  EXPECT_TRUE(FrameAt(c, base + 144, 12));
  EXPECT_EQ(Block(e().store.dataBlock)[base + 156], 0xEE);
  EXPECT_TRUE(FrameAt(d, base + 157, 20));
}

// The lookup walks the index with the loader's counts: a set count of 1.6
// means one set (a loop from 1 to 1.6), so the next costume's entries are not
// read as a second set of the first.
TEST_F(Costumes, TheLookupCountsSetsAsTheLoaderDoes) {
  RoomOfWidth(2, 320);
  Load(2);
  const float index[] = {1.6f, 1, 0, 8,   // costume 1: one set of one frame
                         1,    1, 8, 8};  // costume 2: the same, 8 bytes on
  std::memcpy(Block(e().store.dataBlock).data() + kCostumeAreaOffset, index, sizeof index);
  const auto frameBase = static_cast<std::size_t>(kCostumeAreaOffset + sizeof index);
  // The first eight bytes are 1 and the last eight 2, so the fetched value shows which costume's
  // frame was found.
  const std::uint8_t frames[16] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
  std::memcpy(Block(e().store.dataBlock).data() + frameBase, frames, sizeof frames);
  e().costumes.costumeCount = 2;
  e().costumes.frameBase = static_cast<float>(frameBase);
  ASSERT_TRUE(FetchActorImage(e(), 2, 1, 1));
  EXPECT_EQ(e().staging[kStagingFetch], 2);
  EXPECT_EQ(e().staging[kStagingFetch + 7], 2);
  // Counting 1.6 as two sets would take costume 2's entries for that second set and return an
  // image.
  EXPECT_FALSE(FetchActorImage(e(), 1, 2, 1)) << "costume 1 has no second set";
}

struct CostumeLimit {
  const char* name;
  std::vector<authoring::Costume> costumes;
  const char* message;
};

TEST_F(Costumes, RefusesAFileThatWouldLeaveTheCostumeArea) {
  const Bitmap big = ObjectImage(83, 82, 1);   // 6810 bytes
  const Bitmap wide = ObjectImage(80, 80, 2);  // 6404 bytes
  // The 80 x 80 frames each pass the size limit and fail together. At the eighth, 18 index entries
  // take 72 bytes and the frames 8 * 6404 = 51232, so the end is 15360 + 72 + 51232 - 1 = 66663,
  // past 66559.
  const CostumeLimit cases[] = {
      {.name = "26 costumes",
       .costumes = std::vector<authoring::Costume>(26),
       .message = "error: Costumes/2.cos:2:1: costume count 26 is outside 0..25"},
      {.name = "frame of 6810 bytes",
       .costumes = {authoring::Costume{{{big}}}},
       .message = "error: Costumes/2.cos:5:3: costume 1 set 1 frame 1 size 6810 is outside 0..6788 bytes"},
      {.name = "frames past the area",
       .costumes = {authoring::Costume{{std::vector<Bitmap>(9, wide)}}},
       .message =
           "error: Costumes/2.cos:12:7: costume index and frames need DataBlock offsets 15360..66663; the "
           "costume "
           "area ends at 66559"},
  };
  for (const CostumeLimit& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp once per test, so it is repeated here to give each case a new game
    // and store.
    SetUp();
    UseCostumes(c.costumes);
    FillBlock(e().store.dataBlock, 0xEE);
    const GameDataError error = LoadFails(2);
    EXPECT_EQ(FormatDataError(error), c.message);
    const auto block = Block(e().store.dataBlock).subspan(kCostumeAreaOffset);
    // The first 128 bytes are left out because index entries may be written before the error; the
    // longest index here, 20 entries, takes 80 bytes.
    EXPECT_EQ(std::count(block.begin() + 128, block.end(), 0xEE), static_cast<long>(block.size() - 128))
        << "no frame was written";
  }
}

// The item file is loaded without a room. Items must be chosen before LoadIcons, which writes the
// game's files first.
class Icons : public testing::RoomFixture {
 protected:
  void Items(int n) {
    game.items.clear();
    for (int k = 1; k <= n; ++k) {
      game.items.push_back({"item " + std::to_string(k), ObjectImage(32, 22, k)});
    }
  }
  void LoadIcons() {
    WriteGame();
    LoadInventoryIcons(e());
  }
};

TEST_F(Icons, NamesAndIconsLandInTheirTables) {
  Items(2);
  FillBlock(e().store.depthBlock, 0xEE);
  LoadIcons();
  EXPECT_EQ(e().inventory.itemKinds, 2);
  EXPECT_EQ(e().inventory.itemNames[2], "item 2");
  const auto block = Block(e().store.depthBlock);
  for (int k = 1; k <= 2; ++k) {
    const auto record = authoring::EncodeSprite(game.items[static_cast<std::size_t>(k - 1)].icon);
    ASSERT_EQ(record.size(), 708u);
    // Icons are packed without gaps: each record is 32 * 22 pixels plus a 4-byte header, 708
    // bytes, so item 2 starts at 138948.
    const std::size_t at = 138240u + 708u * static_cast<std::size_t>(k - 1);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), block.begin() + static_cast<long>(at)))
        << "icon " << k;
  }
  EXPECT_EQ(block[138948 + 708], 0xEE) << "the padding item is not stored";
}

TEST_F(Icons, NoItemsReadsNothingMore) {
  Items(0);
  LoadIcons();
  EXPECT_EQ(e().inventory.itemKinds, 0);
}

TEST_F(Icons, RefusesMoreItemsThanTheNameTableHolds) {
  Items(31);
  FillBlock(e().store.depthBlock, 0xEE);
  try {
    LoadIcons();
    // Without this a load that wrongly succeeds would leave the try block and skip the check of
    // the message.
    ADD_FAILURE() << "31 items loaded";
  } catch (const GameDataError& error) {
    EXPECT_EQ(FormatDataError(error),
              "error: default.inv:1:1: item count 31 is above the 30 kinds of item the game may have");
  }
  EXPECT_EQ(Block(e().store.depthBlock)[138240], 0xEE);
}

TEST_F(Icons, RefusesAnIconHeaderLargerThanItsRecord) {
  Items(2);
  WriteGame();
  // The writer only writes sound headers; make icon 2 claim 32 x 23 pixels.
  // Its record starts line 7 (count, two names, three lines of icon 1).
  std::string text = authoring::WriteInventoryFile(game.items);
  std::size_t line7 = 0;
  for (int k = 0; k < 6; ++k) line7 = text.find("\r\n", line7) + 2;
  // Stops the test if the file's layout has changed, before the replacement can alter the wrong
  // text. The new text has the same length, so nothing after it moves.
  ASSERT_EQ(text.compare(line7, 9, "0,1,22,0,"), 0);
  text.replace(line7, 9, "0,1,23,0,");
  // Binary mode keeps the CR LF line ends as they are, and the temporary stream closes the file at
  // the end of this statement, before the load.
  std::ofstream(dir.path() / "default.inv", std::ios::binary) << text;
  FillBlock(e().store.depthBlock, 0xEE);
  try {
    // Called directly: LoadIcons would write the game again and replace the altered file.
    LoadInventoryIcons(e());
    ADD_FAILURE() << "a 32 x 23 icon header loaded";
  } catch (const GameDataError& error) {
    EXPECT_EQ(FormatDataError(error),
              "error: default.inv:7:1: icon of item 2 is 32 x 23 pixels; an icon holds at most 704 pixels "
              "(708-byte record)");
  }
  // This is where icon 2 would start. Icon 1 is valid, so the bytes before it are not checked.
  EXPECT_EQ(Block(e().store.depthBlock)[138948], 0xEE);
}

}  // namespace
}  // namespace pointclick
