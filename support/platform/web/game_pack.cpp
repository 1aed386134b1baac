/*
 * Packs the files of a game into one block of bytes and takes such a block apart again.
 * PackGameFiles writes a start mark, the version and then each file, deflated where that saves
 * room. ReadGamePack walks the same layout through a PackReader, which checks every read against
 * the bytes left, and accepts only a pack of exactly its own version. UnpackGame writes the files
 * it gets from there to a folder. Failures are reported as a GamePackError.
 */
#include "support/platform/web/game_pack.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>

#include "support/zlib/deflate.h"

namespace pointclick {

namespace {

// After these 8 bytes come the version (2-byte length, text) and a 4-byte file count; then for
// each file its name (2-byte length, text), its 4-byte size, its 4-byte stored size and the stored
// bytes. With an empty version and no files a pack is 8 + 2 + 4 = 14 bytes.
constexpr std::string_view kMagic = "PCGAME2\n";
// The start of the packs before the version and the compression.
constexpr std::string_view kFirstMagic = "PCGAME1\n";

// Lowest byte first, whatever the machine's own order: 258 in 2 bytes is written as 2, 1.
// PackReader::Number reads it back the same way.
void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A name is safe when each component is a plain file or folder name: no
// empty component, no "." or "..", no backslash.
bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  // `<=` lets a trailing slash be seen: for "a/" the second round starts at 2, the name's size,
  // finds an empty part and refuses it. "a/b" ends with start at 4, past its size of 3.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
        part.find('\0') != std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// A cursor over the pack. It moves only after a read has been found to fit, so pos_ never passes
// the end and Fail names the byte where the short field begins.
class PackReader {
 public:
  explicit PackReader(std::span<const std::uint8_t> pack) : pack_(pack) {}
  std::uint32_t Number(int bytes, const char* what) {
    Need(static_cast<std::size_t>(bytes), what);
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<std::uint32_t>(pack_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return value;
  }
  // The span looks into the pack itself, without a copy, so it lasts only as long as the pack's
  // bytes.
  std::span<const std::uint8_t> Bytes(std::size_t count, const char* what) {
    Need(count, what);
    const auto bytes = pack_.subspan(pos_, count);
    pos_ += count;
    return bytes;
  }
  [[noreturn]] void Fail(const std::string& message) const {
    throw GamePackError("game.pack: damaged at byte " + std::to_string(pos_) + ": " + message);
  }
  std::size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == pack_.size(); }

 private:
  void Need(std::size_t count, const char* what) const {
    // Compares with what is left instead of adding count to pos_, a sum that could wrap where
    // size_t has 32 bits. At byte 8 of 10, a request for 3 finds 2 left and fails.
    if (pack_.size() - pos_ < count) Fail(std::string("cut short in ") + what);
  }
  std::span<const std::uint8_t> pack_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> PackGameFiles(const std::filesystem::path& dir, std::vector<std::string> names,
                                        std::string_view version) {
  // Sorting brings equal names together, as std::unique needs, and makes the pack independent of
  // the order the names came in. Both steps must come before the file count is written.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  if (version.size() > std::numeric_limits<std::uint16_t>::max())
    throw GamePackError("the version is too long");
  PutNumber(out, static_cast<std::uint32_t>(version.size()), 2);
  out.insert(out.end(), version.begin(), version.end());
  PutNumber(out, static_cast<std::uint32_t>(names.size()), 4);
  for (const std::string& name : names) {
    const std::filesystem::path path = dir / name;
    if (name.size() > std::numeric_limits<std::uint16_t>::max() || !SafeName(name)) {
      throw GamePackError("cannot pack " + path.string() + ": its name cannot be packed");
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without end of file, and is refused here
    // instead of being packed as empty.
    if (!in.good() && !in.eof()) throw GamePackError("cannot read " + path.string());
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw GamePackError("cannot pack " + path.string() + ": larger than 4 GB");
    }
    // A file that deflates to no less than its size goes in as it is.
    std::vector<std::uint8_t> stored = DeflateSmallest(bytes);
    // Equal sizes tell the reader that the bytes are stored plain, so deflated bytes go in only
    // when strictly fewer: 100 bytes deflated to 60 are written with sizes 100 and 60, deflated to
    // 100 or more they go in as they are with 100 and 100. An empty result for a file with content
    // means that Deflate failed.
    if (stored.empty() || stored.size() >= bytes.size()) stored = bytes;
    PutNumber(out, static_cast<std::uint32_t>(name.size()), 2);
    out.insert(out.end(), name.begin(), name.end());
    PutNumber(out, static_cast<std::uint32_t>(bytes.size()), 4);
    PutNumber(out, static_cast<std::uint32_t>(stored.size()), 4);
    out.insert(out.end(), stored.begin(), stored.end());
  }
  return out;
}

std::vector<PackedFile> ReadGamePack(std::span<const std::uint8_t> pack, std::string_view version) {
  PackReader r(pack);
  const auto magic = r.Bytes(kMagic.size(), "its start");
  // Looked at before the general test, so that an old pack gets the advice to export again and not
  // a report of damage. Both marks are 8 bytes long, which this form of std::equal relies on.
  if (std::equal(magic.begin(), magic.end(), kFirstMagic.begin())) {
    throw GamePackError("game.pack: written by an earlier pointclick than this page's (" +
                        std::string(version) + "): export the game again");
  }
  if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) r.Fail("not a game pack");
  const auto packVersion = r.Bytes(r.Number(2, "the version's length"), "the version");
  // Given both ends of both ranges, std::equal compares the lengths too, so "1.2" does not match
  // "1.20".
  if (!std::equal(packVersion.begin(), packVersion.end(), version.begin(), version.end())) {
    throw GamePackError("game.pack: written by pointclick " +
                        std::string(packVersion.begin(), packVersion.end()) + ", this page's engine is " +
                        std::string(version) + ": export the game again");
  }
  const std::uint32_t count = r.Number(4, "the file count");
  std::vector<PackedFile> files;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Kept because the reader has moved past the name by the time it is judged; the message is to
    // point at the entry's start.
    const std::size_t at = r.pos();
    const auto nameBytes = r.Bytes(r.Number(2, "a name length"), "a name");
    std::string name(nameBytes.begin(), nameBytes.end());
    if (!SafeName(name))
      throw GamePackError("game.pack: damaged at byte " + std::to_string(at) + ": the name \"" + name +
                          "\" leads outside the game");
    const std::uint32_t size = r.Number(4, "a file size");
    const std::uint32_t storedSize = r.Number(4, "a stored size");
    const std::size_t storedAt = r.pos();
    const auto stored = r.Bytes(storedSize, ("the file " + name).c_str());
    if (storedSize > size) {
      throw GamePackError("game.pack: damaged at byte " + std::to_string(storedAt) + ": the file " + name +
                          " is stored larger than it is");
    }
    std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
    if (storedSize < size) {
      // Inflate takes the expected size from the length of its output, so the buffer must have the
      // file's full size beforehand.
      bytes.assign(size, 0);
      if (!Inflate(stored, bytes)) {
        throw GamePackError("game.pack: damaged at byte " + std::to_string(storedAt) + ": the file " + name +
                            " does not inflate to its " + std::to_string(size) + " bytes");
      }
    }
    files.push_back({std::move(name), std::move(bytes)});
  }
  // The count and the pack's end must agree; bytes left over mean damage just as missing ones do.
  if (!r.AtEnd()) r.Fail("bytes after the last file");
  return files;
}

void UnpackGame(std::span<const std::uint8_t> pack, std::string_view version,
                const std::filesystem::path& dir) {
  // The whole pack is read before the first file is written, so a damaged one leaves the folder as
  // it was. A failed write stops the loop and leaves the files written before it.
  for (const PackedFile& f : ReadGamePack(pack, version)) {
    const std::filesystem::path path = dir / f.name;
    std::error_code ec;
    // The error code is not looked at: without its folder the file cannot be opened, and the test
    // of `out` below reports that.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) throw GamePackError("cannot write " + path.string());
  }
}

}  // namespace pointclick
