// Full-screen images (.bs2) from and to indexed PNG pictures. Palette
// indices are kept as they are; palette components are widened or narrowed
// between the PNG's 8 bits and the display's 6 bits, rounding to nearest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "resources/room.h"
#include "support/png/png_file.h"
#include "support/store_layout.h"

namespace pointclick::authoring {

// A game's source pictures are no larger than its largest, a room of three
// panes, 960 x 144 (every other picture is smaller); a larger one is refused
// before its pixels are allocated.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{kMaxRoomWidth} * kSceneRows;
// Reads a source picture of the game (ReadIndexedPng with that limit).
bool ReadSourcePicture(const std::filesystem::path& path, IndexedPicture& out, std::string& error);
// Reads a source picture of any PNG kind (ReadAnyPng with that limit).
bool ReadSourceArt(const std::filesystem::path& path, AnyPicture& out, std::string& error);

// 8-bit to 6-bit: round(v * 63 / 255); 6-bit to 8-bit: round(v * 255 / 63),
// of the low 6 bits (only those reach the display). Neither has ties.
std::uint8_t To6Bit(std::uint8_t v);
std::uint8_t To8Bit(std::int16_t v);

// A 320 x 200 indexed picture as a full-screen image. Palette entries the
// picture does not have are black. Returns false with a message otherwise.
bool FullScreenFromPicture(const IndexedPicture& picture, FullScreenImage& out, std::string& error);
// The full-screen image as a 320 x 200 picture with a 256-entry palette.
IndexedPicture PictureFromFullScreen(const FullScreenImage& image);
// Parses the bytes of a .bs2 file (0xFD mark, 7-byte header, L bytes: pixels
// then palette). A file with L below 64768 gives 0 for what it lacks.
bool ParseBs2(const std::vector<std::uint8_t>& bytes, FullScreenImage& out, std::string& error);

// png -> bs2 and bs2 -> png on files. A picture that is not 320 x 200 or
// not indexed is refused with a message in `error`.
bool ImportBs2(const std::filesystem::path& png, const std::filesystem::path& bs2, std::string& error);
bool ExportBs2(const std::filesystem::path& bs2, const std::filesystem::path& png, std::string& error);

}  // namespace pointclick::authoring
