/*
 * Converts full-screen images between .bs2 bytes, the in-memory FullScreenImage and indexed PNG
 * pictures, and reads source pictures under the game's size limit. ImportBs2 goes from PNG to
 * picture to image to bytes; ExportBs2 goes the other way, and both stop at the first step that
 * fails and pass its message up. Pixel indices go through unchanged while palette components are
 * rescaled. The .bs2 data have a fixed layout, the pixels first and then three bytes a palette
 * entry, and ParseBs2 relies on it.
 */
#include "authoring/images.h"

#include <algorithm>
#include <fstream>

#include "core/palette.h"
#include "resources/full_screen_image.h"
#include "resources/game_paths.h"
#include "support/platform.h"

namespace pointclick::authoring {

namespace {
// Built once, at the first call, so the reference handed out stays valid. For a room of three
// panes it names 960 x 144 (138240 pixels).
const std::string& LimitReason() {
  static const std::string reason = "the largest a game uses is " + std::to_string(kMaxRoomWidth) + " x " +
                                    std::to_string(kSceneRows) + " (" + std::to_string(kMaxPicturePixels) +
                                    " pixels)";
  return reason;
}
}  // namespace

bool ReadSourcePicture(const std::filesystem::path& path, IndexedPicture& out, std::string& error) {
  return ReadIndexedPng(path, out, error, kMaxPicturePixels, LimitReason());
}

bool ReadSourceArt(const std::filesystem::path& path, AnyPicture& out, std::string& error) {
  return ReadAnyPng(path, out, error, kMaxPicturePixels, LimitReason());
}

namespace {
constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenBytes);
constexpr std::size_t kHeader = kBs2HeaderBytes;
constexpr std::size_t kPalette = static_cast<std::size_t>(kPaletteEntries);
}  // namespace

std::uint8_t To6Bit(std::uint8_t v) {
  // Adding 127, half the divisor, rounds to nearest: 128 gives (8064 + 127) / 255 = 32, where
  // plain division would give 31.
  return static_cast<std::uint8_t>((v * kMaxColourComponent + 127) / 255);
}

std::uint8_t To8Bit(std::int16_t v) {
  // The mask also brings a negative value into 0..63. 32 gives (8160 + 31) / 63 = 130, and To6Bit
  // turns 130 back into 32, so an export followed by an import keeps the colours.
  const int six = v & kMaxColourComponent;
  return static_cast<std::uint8_t>((six * 255 + kMaxColourComponent / 2) / kMaxColourComponent);
}

bool FullScreenFromPicture(const IndexedPicture& picture, FullScreenImage& out, std::string& error) {
  if (picture.width != kWidth || picture.height != kHeight) {
    error = "a full-screen image must be " + std::to_string(kWidth) + " x " + std::to_string(kHeight) +
            " pixels, the picture is " + std::to_string(picture.width) + " x " +
            std::to_string(picture.height);
    return false;
  }
  // A shorter palette is allowed, but a longer one would run past out.palette in the loop below.
  // `out` is still untouched at both refusals.
  if (picture.pixels.size() != kPixels || picture.palette.size() > kPalette) {
    error = "the picture's pixels or palette do not match its size";
    return false;
  }
  out = FullScreenImage{};
  out.pixels = Bitmap{kWidth, kHeight, picture.pixels};
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    const Rgb8& c = picture.palette[i];
    out.palette[i] = PaletteColour{To6Bit(c.r), To6Bit(c.g), To6Bit(c.b)};
  }
  return true;
}

IndexedPicture PictureFromFullScreen(const FullScreenImage& image) {
  IndexedPicture p;
  p.width = kWidth;
  p.height = kHeight;
  p.pixels = image.pixels.pixels;
  // Pads or cuts to exactly one screen, so the picture's size and its pixel count agree even for
  // an image without pixels.
  p.pixels.resize(kPixels, 0);
  for (const PaletteColour& c : image.palette)
    p.palette.push_back(Rgb8{To8Bit(c.r), To8Bit(c.g), To8Bit(c.b)});
  return p;
}

bool ParseBs2(const std::vector<std::uint8_t>& bytes, FullScreenImage& out, std::string& error) {
  if (bytes.size() < kHeader || bytes[0] != kBs2Mark) {
    error = "not a full-screen image (no 0xFD mark and " + std::to_string(kHeader) + "-byte header)";
    return false;
  }
  // The length is stored low byte first: 0x00 then 0xFD is 64768, the pixels and the whole
  // palette.
  const std::size_t length =
      bytes[kBs2LengthOffset] | (static_cast<std::size_t>(bytes[kBs2LengthOffset + 1]) << 8);
  // The header check above keeps this subtraction from wrapping. Bytes beyond the stated length
  // are ignored.
  if (bytes.size() - kHeader < length) {
    error = "the file is shorter than its header says (" + std::to_string(length) + " bytes)";
    return false;
  }
  // The data are a copy of display memory from offset 0 on.
  std::vector<std::uint8_t> memory(kBs2FullLength, 0);
  // A length above the full one is clipped to the buffer; a shorter one leaves zeros, so 64000
  // bytes give a complete picture with a black palette.
  std::copy_n(bytes.begin() + kHeader, std::min(length, memory.size()), memory.begin());
  out = FullScreenImage{};
  out.pixels = Bitmap{kWidth, kHeight, std::vector<std::uint8_t>(memory.begin(), memory.begin() + kPixels)};
  for (std::size_t i = 0; i < kPalette; ++i) {
    out.palette[i] =
        PaletteColour{memory[kPixels + 3 * i], memory[kPixels + 3 * i + 1], memory[kPixels + 3 * i + 2]};
  }
  return true;
}

bool ImportBs2(const std::filesystem::path& png, const std::filesystem::path& bs2, std::string& error) {
  IndexedPicture picture;
  if (!ReadSourcePicture(png, picture, error)) return false;
  FullScreenImage image;
  if (!FullScreenFromPicture(picture, image, error)) {
    error = png.string() + ": " + error;
    return false;
  }
  // The conversion is finished before the target is opened, so a refused picture does not truncate
  // an existing .bs2 file.
  const std::vector<std::uint8_t> bytes = WriteBs2(image);
  std::ofstream out(bs2, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + bs2.string();
    return false;
  }
  return true;
}

bool ExportBs2(const std::filesystem::path& bs2, const std::filesystem::path& png, std::string& error) {
  const auto bytes = ReadFileBytes(bs2);
  if (!bytes) {
    error = "cannot open " + bs2.string();
    return false;
  }
  FullScreenImage image;
  if (!ParseBs2(*bytes, image, error)) {
    error = bs2.string() + ": " + error;
    return false;
  }
  return WriteIndexedPng(png, PictureFromFullScreen(image), error);
}

}  // namespace pointclick::authoring
