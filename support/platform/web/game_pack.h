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

// Every regular file below `dir`, in name order (so that a pack of the same
// game is the same bytes). Throws GamePackError naming a file that cannot be
// read or is too large for the layout.
std::vector<std::uint8_t> PackGameDirectory(const std::filesystem::path& dir);

// The files of a pack. Throws GamePackError ("damaged at byte N: ...") for a
// pack that is cut short, has a wrong start, or names a file outside the
// game directory.
std::vector<PackedFile> ReadGamePack(std::span<const std::uint8_t> pack);

// Writes the files of a pack below `dir`, making folders as needed.
void UnpackGame(std::span<const std::uint8_t> pack, const std::filesystem::path& dir);

}  // namespace pointclick
