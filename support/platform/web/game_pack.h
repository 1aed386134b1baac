// A game directory packed into one file, game.pack, that the page loads next
// to the engine and unpacks into the browser's in-memory file system before
// the engine starts (where the engine finds its files case-insensitively, as
// on disk).
//
// Layout, little-endian: the 8 bytes "PCGAME1\n", a 32-bit file count, then
// for every file a 16-bit name length, the name (relative to the game
// directory, '/' between components), a 32-bit size and the bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pointclick {

class GamePackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool operator==(const PackedFile&) const = default;
};

// The files `names` (relative to `dir`, '/' between the parts) in name
// order, so that a pack of the same game is the same bytes. Which files a
// game has is the tools' to say (export-web packs those the engine reads).
// Throws GamePackError naming a file that cannot be read, or one whose name
// or size the layout cannot hold.
std::vector<std::uint8_t> PackGameFiles(const std::filesystem::path& dir, std::vector<std::string> names);

// The files of a pack. Throws GamePackError ("damaged at byte N: ...") for a
// pack that is cut short, has a wrong start, or names a file outside the
// game directory.
std::vector<PackedFile> ReadGamePack(std::span<const std::uint8_t> pack);

// Writes the files of a pack below `dir`, making folders as needed.
void UnpackGame(std::span<const std::uint8_t> pack, const std::filesystem::path& dir);

}  // namespace pointclick
