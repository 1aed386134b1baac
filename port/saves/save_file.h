// The save file: a header that names what was saved, a thumbnail of the
// scene, the game's identity, the compressed snapshot, and a checksum over
// all of it. Written atomically, read defensively: a damaged file is one
// clear message and never a crash.
//
//   offset  size  what
//   0       8     magic "PCLKSAVE"
//   8       4     format version (kSaveFormatVersion)
//   12      8     body length B
//   20      B     body: engine version, description, Level name, game id
//                 (each a 4-byte length and its bytes), the date (8 bytes,
//                 seconds since 1970), the play time (8-byte double,
//                 seconds), the game's content hash (8 bytes), the
//                 thumbnail (160 x 100 RGB, compressed: 4-byte length and
//                 bytes), the snapshot (8-byte size and 4-byte count of its
//                 pieces, each compressed on its own: 4-byte size, 4-byte
//                 compressed length and the compressed bytes)
//   20 + B  8     FNV-1a 64 over every byte before it
// Numbers are little-endian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/atomic_file.h"

namespace pointclick {

inline constexpr std::uint32_t kSaveFormatVersion = 1;
inline constexpr int kThumbnailWidth = 160;
inline constexpr int kThumbnailHeight = 100;
inline constexpr std::size_t kThumbnailBytes = std::size_t{kThumbnailWidth} * kThumbnailHeight * 3;

// The game a save belongs to: its name (the saves folder is named after it)
// and a hash over its files (a changed game has the same name and another hash).
struct GameIdentity {
  std::string id;
  std::uint64_t contentHash = 0;
  bool operator==(const GameIdentity&) const = default;
};

struct SaveHeader {
  std::uint32_t formatVersion = kSaveFormatVersion;
  std::string engineVersion;
  std::string description;
  std::string levelName;
  std::int64_t savedAt = 0;  // seconds since 1970-01-01 UTC
  double playSeconds = 0;
  GameIdentity game;
};

struct SaveFile {
  SaveHeader header;
  std::vector<std::uint8_t> thumbnail;  // kThumbnailBytes, RGB rows
  std::vector<std::uint8_t> snapshot;   // uncompressed (core/snapshot.h)
};

// Why a file is no save that can be loaded, as a phrase that follows its
// name: "is truncated (1200 of 80412 bytes)".
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The snapshot is packed in pieces of this size (the last one shorter), all
// at the same time.
inline constexpr std::size_t kSnapshotPieceBytes = 256 * 1024;
// A snapshot is about a megabyte (the store and the tables); a saved state
// claiming more than this is no snapshot the engine made.
inline constexpr std::uint64_t kMaxSnapshotBytes = std::uint64_t{64} << 20;
// The largest file a save can be: the largest snapshot packed at worst
// (Deflate adds well under a thousandth to bytes that do not compress, and
// each piece its sizes and a few bytes), with the thumbnail and the texts;
// a sixteenth more is a wide margin. A larger file is refused unread.
inline constexpr std::uint64_t kMaxSaveFileBytes = kMaxSnapshotBytes + kMaxSnapshotBytes / 16;

std::vector<std::uint8_t> EncodeSaveFile(const SaveFile& save);
// The same with the snapshot's pieces already packed: pieces[i] is Deflate
// (support/zlib/deflate.h) of the i-th `pieceBytes` of save.snapshot (a
// save of pieces of any size reads back alike).
std::vector<std::uint8_t> EncodeSaveFile(const SaveFile& save, std::size_t pieceBytes,
                                         std::span<const std::vector<std::uint8_t>> pieces);
// Checks and reads a save file's bytes; with withSnapshot false the
// snapshot is left compressed and unread (listing the slots).
SaveFile DecodeSaveFile(std::span<const std::uint8_t> bytes, bool withSnapshot = true);
// Reads and decodes the file at path (a missing file, a directory and an
// unreadable file each have their own message). Only a regular file is
// opened (a link to one is followed), never a pipe or a device, and at most
// kMaxSaveFileBytes are read.
SaveFile ReadSaveFile(const std::filesystem::path& path, bool withSnapshot = true);
// The same into `save`, whose buffers (the snapshot's megabyte) serve again:
// what loads often keeps one. After a failure `save` holds part of a file.
void DecodeSaveFile(std::span<const std::uint8_t> bytes, SaveFile& save, bool withSnapshot = true);
void ReadSaveFile(const std::filesystem::path& path, SaveFile& save, bool withSnapshot = true);

// Simulated failures of a write and its steps, for tests (support/atomic_file.h).
using WriteFaults = AtomicFileFaults;

// Writes the bytes to a temporary file beside path, flushes it to the disk
// and renames it over path: either the new file is complete at path or the
// one that was there is untouched (and the temporary file is gone).
// Creates the folder if needed. Throws SaveFileError ("cannot write ...: why").
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         const WriteFaults& faults = {});

// The thumbnail of a 320 x 200 RGB picture: every 2 x 2 block averaged.
std::vector<std::uint8_t> MakeThumbnail(std::span<const std::uint8_t> rgb);

// The date as local time, "2024-05-01 14:03".
std::string FormatSaveDate(std::int64_t savedAt);

}  // namespace pointclick
