// Indexed PNG pictures: read any size (room panes, depth masks, sprites,
// icons, full screens) and write (screenshots, exported images).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/atomic_file.h"

namespace pointclick {

// Pictures are refused before their pixels are allocated when their header
// claims more pixels than the reader takes (the caller says how many, and
// why that many); no more than 4096 x 4096 unless it says otherwise.
inline constexpr std::int64_t kMaxAnyPicturePixels = std::int64_t{4096} * 4096;

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices, row by row
  std::vector<Rgb8> palette;         // up to 256 entries, 8-bit components
};

// Reads an indexed (palette) PNG with 1, 2, 4 or 8 bits per pixel. Returns
// false with a message in `error` for a missing file, a broken PNG, a
// picture that is not indexed or one of more than `maxPixels` (the message
// then ends in `limitReason`, when given).
bool ReadIndexedPng(const std::filesystem::path& path, IndexedPicture& out, std::string& error,
                    std::int64_t maxPixels = kMaxAnyPicturePixels, std::string_view limitReason = {});

// A PNG of any kind, as the build maps pictures by colour: an indexed PNG
// keeps its indices, its palette and the alpha its tRNS chunk gives each
// entry (entries it leaves out are opaque); any other (RGB, RGBA, grey,
// grey with alpha, of any bit depth) becomes 8-bit RGBA, 4 bytes a pixel.
struct AnyPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint8_t> pixels;  // indexed: one index a pixel; else r, g, b, a
  std::vector<Rgb8> palette;
  std::vector<std::uint8_t> paletteAlpha;
};

// Reads any PNG, with ReadIndexedPng's messages and limit.
bool ReadAnyPng(const std::filesystem::path& path, AnyPicture& out, std::string& error,
                std::int64_t maxPixels = kMaxAnyPicturePixels, std::string_view limitReason = {});

// Writes an 8-bit indexed PNG whole or not at all (WriteAtomicFile). Returns
// false with a message naming the file and the reason on failure.
bool WriteIndexedPng(const std::filesystem::path& path, const IndexedPicture& picture, std::string& error,
                     const AtomicFileFaults& faults = {});

// Writes a 24-bit RGB PNG of width x height pixels (rgb holds 3 bytes a
// pixel), as WriteIndexedPng does.
bool WriteRgbPng(const std::filesystem::path& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb, std::string& error,
                 const AtomicFileFaults& faults = {});

// Writes a 32-bit RGBA PNG (rgba holds 4 bytes a pixel, alpha last), as
// WriteIndexedPng does: icons, whose outside is transparent.
bool WriteRgbaPng(const std::filesystem::path& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba, std::string& error,
                  const AtomicFileFaults& faults = {});

// Reads any PNG as 8-bit RGB (tests compare window captures with it).
bool ReadRgbPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& rgb,
                std::string& error);

}  // namespace pointclick
