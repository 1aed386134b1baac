// A game directory packed into one file, game.pack, that the page loads next
// to the engine and unpacks into the browser's in-memory file system before
// the engine starts (where the engine finds its files case-insensitively, as
// on disk).
//
// Layout, little-endian: the 8 bytes "PCGAME2\n", a 16-bit length and the
// version of the pointclick that wrote it, a 32-bit file count, then for
// every file a 16-bit name length, the name (relative to the game
// directory, '/' between components), its 32-bit size, the 32-bit size S of
// what follows and S bytes: the file deflated (the zlib format of the saves,
// support/zlib/deflate.h), or the file as it is when S equals its size.
// The page plays only a pack of its own engine's version: the layout and the
// game's files may change between versions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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
// order, so that a pack of the same game is the same bytes, marked with
// `version` (the program's). Which files a
// game has is the tools' to say (export-web packs those the engine reads).
// Throws GamePackError naming a file that cannot be read, or one whose name
// or size the layout cannot hold.
std::vector<std::uint8_t> PackGameFiles(const std::filesystem::path& dir, std::vector<std::string> names,
                                        std::string_view version);

// The files of a pack written by pointclick `version`. Throws GamePackError
// for a pack of another version (naming both) and ("damaged at byte N: ...")
// for one that is cut short, has a wrong start, names a file outside the
// game directory or holds a file that does not inflate to its size.
std::vector<PackedFile> ReadGamePack(std::span<const std::uint8_t> pack, std::string_view version);

// Writes the files of a pack below `dir`, making folders as needed.
void UnpackGame(std::span<const std::uint8_t> pack, std::string_view version,
                const std::filesystem::path& dir);

}  // namespace pointclick
