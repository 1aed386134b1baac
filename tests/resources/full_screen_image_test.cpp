// Full-screen images: loading into display memory and the PaletteArray, and
// the conversion from and to indexed PNG pictures.
#include "resources/full_screen_image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "authoring/images.h"
#include "core/engine.h"
#include "core/errors.h"
#include "resources/room.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using authoring::FullScreenImage;

// Binary mode keeps a 0x0A byte from being widened to CR LF on platforms that translate line ends.
// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// loaded right after.
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a repeatable picture whose rows differ, so shifted data shows up. Pixels are the low 8
// bits of the formula: pixel 320, the start of row 1, is 320 * 31 + 1 = 9921, which leaves 193.
// Colours stay within 0..63; entry 32 is (32, 32, 31), which the PNG test below relies on.
FullScreenImage Picture() {
  FullScreenImage img;
  img.pixels = authoring::Bitmap{320, 200, std::vector<std::uint8_t>(64000)};
  for (std::size_t i = 0; i < 64000; ++i) img.pixels.pixels[i] = static_cast<std::uint8_t>(i * 31 + i / 320);
  for (std::size_t i = 0; i < 256; ++i) {
    img.palette[i] = {static_cast<std::int16_t>(i % 64), static_cast<std::int16_t>((i * 5) % 64),
                      static_cast<std::int16_t>(63 - i % 64)};
  }
  return img;
}

class FullScreenImageLoad : public ::testing::Test {
 protected:
  testing::TempDir dir;
  HeadlessPlatform platform;
  // Must stay below dir and platform: members are built in the order of declaration, and the
  // engine is given both. They are destroyed in reverse, so the engine goes first.
  Engine e{platform, GameDirectory(dir.path())};

  // Turns a GameDataError into its message, so success and failure can both be checked by
  // comparing text. Other exceptions pass through and fail the test. The name is given without
  // ".bs2".
  std::string Load(const std::string& name) {
    try {
      LoadFullScreenImage(e, name);
      return "loaded";
    } catch (const GameDataError& err) {
      return err.what();
    }
  }
  // Compares the 64000 pixels with the start of display memory and the 256 colours with the
  // engine's palette array. Display memory behind the pixels is not looked at, so tests that care
  // about it check single bytes themselves.
  void ExpectShows(const FullScreenImage& img) {
    const auto display = Display(e);
    EXPECT_TRUE(std::equal(img.pixels.pixels.begin(), img.pixels.pixels.end(), display.begin())) << "pixels";
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(e.palette[i].r, img.palette[i].r) << "colour " << i;
      EXPECT_EQ(e.palette[i].g, img.palette[i].g) << "colour " << i;
      EXPECT_EQ(e.palette[i].b, img.palette[i].b) << "colour " << i;
    }
  }
};

TEST_F(FullScreenImageLoad, PixelsToDisplayPaletteToPaletteArrayOnly) {
  FullScreenImage img = Picture();
  img.palette[7] = {200, 64, 255};  // bytes above 63 are stored as read
  std::vector<std::uint8_t> bytes = authoring::WriteBs2(img);
  bytes.insert(bytes.end(), 100, 0xEE);  // extra bytes are ignored
  WriteBytes(dir.path() / "Font.bs2", bytes);
  // The picture's own entry 3 is (3, 15, 60), so a load that wrote the display palette would
  // change this red from 1 to 3.
  platform.WritePaletteEntry(3, 1, 2, 3);
  ASSERT_EQ(Load("Font"), "loaded");
  ExpectShows(img);
  // 64000 pixels and 256 * 3 palette bytes make 64768, so this is the first byte after the data. A
  // loader that copied the whole file would leave 0xEE here.
  EXPECT_EQ(Display(e)[64768], 0) << "nothing past the announced length";
  EXPECT_EQ(platform.ReadPaletteEntry(3).r, 1) << "the display palette is not touched";
}

TEST_F(FullScreenImageLoad, AShortLengthKeepsWhatDisplayMemoryHeld) {
  const FullScreenImage first = Picture();
  // This load leaves a full picture, palette bytes included, in display memory for the short one
  // to fall back on.
  WriteBytes(dir.path() / "logo.bs2", authoring::WriteBs2(first));
  ASSERT_EQ(Load("logo"), "loaded");
  // L = 64003: all pixels and the first palette entry only.
  std::vector<std::uint8_t> bytes = authoring::WriteBs2(authoring::FullScreenImage{});
  // The length is stored low byte first at offsets 5 and 6: 64003 is 250 * 256 + 3, so 3 goes here
  // and 250 after it.
  bytes[5] = 64003 & 0xFF;
  bytes[6] = 64003 >> 8;
  // Behind the 7 header bytes and 64000 pixels stands the red of colour 0.
  bytes[7 + 64000] = 9;
  bytes.resize(7 + 64003);
  WriteBytes(dir.path() / "menu.bs2", bytes);
  ASSERT_EQ(Load("menu"), "loaded");
  EXPECT_EQ(Display(e)[0], 0);
  EXPECT_EQ(e.palette[0].r, 9);
  EXPECT_EQ(e.palette[0].g, 0);
  // The palette array is filled from display memory, where the bytes beyond L still belong to the
  // first picture.
  EXPECT_EQ(e.palette[1].r, first.palette[1].r) << "palette 1 from the earlier picture";
  EXPECT_EQ(e.palette[255].b, first.palette[255].b);
}

TEST_F(FullScreenImageLoad, TheLargestLengthStaysInsideDisplayMemory) {
  std::vector<std::uint8_t> bytes = authoring::WriteBs2(Picture());
  bytes[5] = 0xFF;
  bytes[6] = 0xFF;  // L = 65535
  // The file grows from 64768 to 65535 data bytes, and the added ones are 0x42. The last of them
  // has index 65534, which is checked below.
  bytes.resize(7 + 65535, 0x42);
  WriteBytes(dir.path() / "Pause.bs2", bytes);
  ASSERT_EQ(Load("Pause"), "loaded");
  EXPECT_EQ(Display(e)[65534], 0x42);
  EXPECT_EQ(Display(e)[65535], 0) << "the last byte of the 64 KB lies beyond L";
}

TEST_F(FullScreenImageLoad, FailuresNameTheFile) {
  std::vector<std::uint8_t> good = authoring::WriteBs2(Picture());
  std::vector<std::uint8_t> wrongMark = good;
  wrongMark[0] = 0xFE;
  // One byte less than announced, so 64767 of 64768 follow the header.
  std::vector<std::uint8_t> shortData(good.begin(), good.end() - 1);
  // Five of the seven header bytes: the mark is valid, but the length is cut off.
  std::vector<std::uint8_t> shortHeader(good.begin(), good.begin() + 5);
  WriteBytes(dir.path() / "mark.bs2", wrongMark);
  WriteBytes(dir.path() / "short.bs2", shortData);
  WriteBytes(dir.path() / "head.bs2", shortHeader);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {.name = "nothing", .message = "error: nothing.bs2: File not found"},
      {.name = "mark", .message = "error: mark.bs2: Not a full-screen image: the first byte is not 0xFD"},
      {.name = "short",
       .message = "error: short.bs2: Input past end of file (the header announces 64768 bytes of data, 64767 "
                  "follow)"},
      {.name = "head",
       .message = "error: head.bs2: Input past end of file (the 7-byte header is incomplete)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.name), c.message) << c.name;
}

TEST_F(FullScreenImageLoad, ABs2MadeFromAPngLoadsAsThePicture) {
  FullScreenImage img = Picture();
  for (auto& px : img.pixels.pixels)
    px = static_cast<std::uint8_t>(px % 200);  // all within the PNG's palette
  IndexedPicture png = authoring::PictureFromFullScreen(img);
  // 8-bit components that do not come from 6-bit ones round to nearest.
  png.palette[1] = Rgb8{2, 3, 255};
  png.palette.resize(200);  // entries the PNG lacks are black
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(dir.path() / "logo.png", png, error)) << error;
  ASSERT_TRUE(authoring::ImportBs2(dir.path() / "logo.png", dir.path() / "logo.bs2", error)) << error;
  ASSERT_EQ(Load("logo"), "loaded");
  FullScreenImage expected = img;
  // The nearest 6-bit values of (2, 3, 255): 2 * 63 / 255 is 0.49 and gives 0, 3 * 63 / 255 is
  // 0.74 and gives 1, and 255 gives 63.
  expected.palette[1] = {0, 1, 63};
  for (std::size_t i = 200; i < 256; ++i) expected.palette[i] = {};
  ExpectShows(expected);

  // Back to PNG: 6-bit components widened, and the same .bs2 again.
  ASSERT_TRUE(authoring::ExportBs2(dir.path() / "logo.bs2", dir.path() / "back.png", error)) << error;
  IndexedPicture back;
  ASSERT_TRUE(ReadIndexedPng(dir.path() / "back.png", back, error)) << error;
  EXPECT_EQ(back.pixels, img.pixels.pixels);
  ASSERT_EQ(back.palette.size(), 256u);
  // The original (2, 3, 255) does not come back, because the .bs2 kept (0, 1, 63): 1 * 255 / 63 is
  // 4.05, which gives 4.
  EXPECT_EQ(back.palette[1], (Rgb8{0, 4, 255}));
  EXPECT_EQ(back.palette[32], (Rgb8{130, 130, 125})) << "v * 255 / 63 rounded";
  // Widening loses nothing on the way back: 32 became 130, and 130 * 63 / 255 is 32.1, which gives
  // 32 again.
  ASSERT_TRUE(authoring::ImportBs2(dir.path() / "back.png", dir.path() / "again.bs2", error)) << error;
  ASSERT_EQ(Load("again"), "loaded");
  ExpectShows(expected);
}

TEST(Bs2Import, RefusesPicturesThatAreNotFullScreenIndexed) {
  testing::TempDir dir;
  std::string error;
  // Indexed and one column too narrow, so the size alone is wrong here; the RGB picture below has
  // the right size and the wrong kind.
  IndexedPicture small{319, 200, std::vector<std::uint8_t>(319 * 200), {Rgb8{}}};
  ASSERT_TRUE(WriteIndexedPng(dir.path() / "small.png", small, error)) << error;
  EXPECT_FALSE(authoring::ImportBs2(dir.path() / "small.png", dir.path() / "small.bs2", error));
  EXPECT_NE(error.find("must be 320 x 200 pixels, the picture is 319 x 200"), std::string::npos) << error;
  ASSERT_TRUE(WriteRgbPng(dir.path() / "rgb.png", 320, 200, std::vector<std::uint8_t>(320 * 200 * 3), error));
  // Without this, text from an earlier step could be taken for the message of the next import.
  error.clear();
  EXPECT_FALSE(authoring::ImportBs2(dir.path() / "rgb.png", dir.path() / "rgb.bs2", error));
  EXPECT_NE(error.find("not an indexed"), std::string::npos) << error;
  // A refused import must leave no output file behind.
  EXPECT_FALSE(fs::exists(dir.path() / "small.bs2"));
  EXPECT_FALSE(fs::exists(dir.path() / "rgb.bs2"));
}

}  // namespace
}  // namespace pointclick
