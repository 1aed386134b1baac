// Pictures are written whole: one that cannot be written is a message naming
// the file and the reason, and the picture that was there stays.
#include "support/png/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// With 16 x 8 = 128 pixels, seed 1 gives each pixel its own value, 0 to 127. Seed 3 passes 255
// from pixel 86 on (258 becomes 2), which the cast to a byte wraps.
constexpr int kWidth = 16;
constexpr int kHeight = 8;

// A picture whose pixels follow `seed`, written as an RGB or an indexed PNG.
bool WritePicture(const fs::path& path, bool indexed, int seed, std::string& error,
                  const AtomicFileFaults& faults = {}) {
  IndexedPicture picture{.width = kWidth, .height = kHeight, .pixels = {}, .palette = {}};
  for (int i = 0; i < kWidth * kHeight; ++i) picture.pixels.push_back(static_cast<std::uint8_t>(i * seed));
  for (int c = 0; c < 256; ++c) {
    const auto v = static_cast<std::uint8_t>(c);
    // Entry c has red equal to c, so a pixel's red reads back as its index, just as the RGB form
    // below stores the pixel value in red. The test's last check relies on this to treat both
    // formats alike.
    picture.palette.push_back({v, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(v * seed)});
  }
  if (indexed) return WriteIndexedPng(path, picture, error, faults);
  std::vector<std::uint8_t> rgb;
  for (const std::uint8_t p : picture.pixels) rgb.insert(rgb.end(), {p, p, static_cast<std::uint8_t>(seed)});
  return WriteRgbPng(path, kWidth, kHeight, rgb, error, faults);
}

TEST(PngFileTest, APictureThatCannotBeWrittenLeavesThePictureThatWasThere) {
  struct Case {
    const char* name;
    bool indexed;
    AtomicFileFaults faults;
  };
  const Case cases[] = {
      {.name = "RGB, the disk fills up", .indexed = false, .faults = {.failAfterBytes = 20}},
      {.name = "indexed, the disk fills up", .indexed = true, .faults = {.failAfterBytes = 20}},
      {.name = "RGB, flushing fails", .indexed = false, .faults = {.failAfterBytes = {}, .failFlush = true}},
      {.name = "indexed, renaming fails",
       .indexed = true,
       .faults = {.failAfterBytes = {}, .failFlush = false, .failRename = true}},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the listing below free of files from the case before.
    TempDir dir;
    const fs::path path = dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(WritePicture(path, c.indexed, 1, error)) << c.name << ": " << error;
    const std::string before = testing::ReadFile(path);
    // Seed 3 instead of 1 changes the pixels, so an overwrite of the old file would show in the
    // byte comparison.
    EXPECT_FALSE(WritePicture(path, c.indexed, 3, error, c.faults)) << c.name;
    // Searching backwards from position 0 can match only at the start, so this pins the prefix and
    // leaves the wording of the reason open.
    EXPECT_EQ(error.rfind("cannot write " + path.string() + ": ", 0), 0u) << c.name << ": " << error;
    EXPECT_EQ(testing::ReadFile(path), before) << c.name << ": the old picture stays";
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"shot.png"}) << c.name << ": no temporary file stays behind";

    // The same write without faults must succeed, which ties the refusal above to the injected
    // fault and shows that a failed attempt does not block the next.
    ASSERT_TRUE(WritePicture(path, c.indexed, 3, error)) << c.name << ": " << error;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(ReadRgbPng(path, w, h, rgb, error)) << c.name << ": " << error;
    // Byte 3 * 5 is the red of pixel 5, which is 5 * 3 = 15 under seed 3 in both formats; the
    // first picture had 5 there.
    EXPECT_EQ(rgb[3 * 5], 15) << c.name << ": the new picture replaced the old";
  }
}

}  // namespace
}  // namespace pointclick
