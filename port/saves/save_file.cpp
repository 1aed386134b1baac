/*
 * Turns a save held in memory into the bytes of its file and back, and moves such bytes between
 * memory and disk. Encoding appends the header, the thumbnail and the packed pieces of the
 * snapshot to one buffer, then fills in the body's length and ends with a checksum over all before
 * it. Decoding checks the magic, the version, the lengths and the checksum before it reads the
 * body, in the order in which the encoder wrote it. Reading a file ends in that same decoder,
 * while writing takes any bytes and knows nothing of the format. What is wrong with a file comes
 * out as a SaveFileError.
 */
#include "port/saves/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <system_error>

#include "support/fnv_hash.h"
#include "support/zlib/deflate.h"

namespace pointclick {

namespace {

namespace fs = std::filesystem;

// Out and In copy numbers just as they lie in memory, which gives the format's byte order on a
// little-endian machine only.
static_assert(std::endian::native == std::endian::little);

constexpr std::array<std::uint8_t, 8> kMagic{'P', 'C', 'L', 'K', 'S', 'A', 'V', 'E'};
constexpr std::size_t kFixedBytes = 20;  // magic, version, body length
constexpr std::size_t kChecksumBytes = 8;

// Collects the file's bytes in the order of the calls, with no padding between the parts, so the
// order of the calls is the format.
class Out {
 public:
  // The type decides how many bytes the number takes in the file: sizes are cast to a fixed width
  // before they come here, as a bare size_t would tie the format to the machine.
  template <class T>
  void Number(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
  void Raw(std::span<const std::uint8_t> data) {
    // An empty span may have a null pointer, which memcpy must not get even for 0 bytes.
    if (data.empty()) return;
    const std::size_t at = bytes.size();
    bytes.resize(at + data.size());
    std::memcpy(bytes.data() + at, data.data(), data.size());
  }
  // The length goes first and no zero byte ends the text, so it may hold any bytes.
  void Text(std::string_view text) {
    Number(static_cast<std::uint32_t>(text.size()));
    Raw({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  std::vector<std::uint8_t> bytes;
};

[[noreturn]] void Damaged(const std::string& why) { throw SaveFileError("is damaged (" + why + ")"); }

// Reads the parts one after another from bytes it does not own: what Take returns points into
// them, so they must outlive it.
class In {
 public:
  explicit In(std::span<const std::uint8_t> data) : data_(data) {}
  template <class T>
  T Number() {
    T value{};
    // Copied rather than read through a cast pointer: after texts of any length a number may lie
    // at an odd address.
    std::memcpy(&value, Take(sizeof value).data(), sizeof value);
    return value;
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    // pos_ is never past the end, so the subtraction cannot wrap; pos_ + n could, for a huge n.
    if (n > data_.size() - pos_) Damaged("a part runs past the end of the file");
    const auto part = data_.subspan(pos_, n);
    pos_ += n;
    return part;
  }
  std::string Text() {
    const auto part = Take(Number<std::uint32_t>());
    return std::string(part.begin(), part.end());
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// An open file, closed at the end of its scope.
struct Descriptor {
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    // A failed open leaves -1 here, and there is nothing to close.
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

[[noreturn]] void RefuseAsTooLarge(std::uint64_t bytes) {
  throw SaveFileError("is too large for a save (" + std::to_string(bytes) + " bytes; a save has at most " +
                      std::to_string(kMaxSaveFileBytes) + " bytes)");
}

// Only a regular file of a save's size is read: a pipe or a device (a link
// to /dev/zero, say) has no end, and a larger file would be read whole into
// memory for nothing.
void RefuseUnlessSaveSized(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) throw SaveFileError("is a directory, not a save file");
  if (!S_ISREG(info.st_mode)) throw SaveFileError("is not a regular file");
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxSaveFileBytes) {
    RefuseAsTooLarge(static_cast<std::uint64_t>(info.st_size));
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeSaveFile(const SaveFile& save) {
  // The size given and the size the pieces are cut at must be the same, hence the one constant in
  // both places.
  return EncodeSaveFile(save, kSnapshotPieceBytes, DeflatePieces(save.snapshot, kSnapshotPieceBytes));
}

std::vector<std::uint8_t> EncodeSaveFile(const SaveFile& save, std::size_t pieceBytes,
                                         std::span<const std::vector<std::uint8_t>> pieces) {
  // The division rounds up: 600000 bytes in pieces of 262144 make 3, and an empty snapshot makes
  // none. The test for 0 must come before it, and the upper bound is there because a piece's size
  // is written in 4 bytes. A mismatch is the caller's mistake and no fault of a file, hence the
  // logic_error.
  if (pieceBytes == 0 || pieceBytes > std::numeric_limits<std::uint32_t>::max() ||
      pieces.size() != (save.snapshot.size() + pieceBytes - 1) / pieceBytes) {
    throw std::logic_error("a save's snapshot packed in pieces of another size");
  }
  const SaveHeader& h = save.header;
  const std::vector<std::uint8_t> thumbnail = Deflate(save.thumbnail);
  // Written into one buffer of the file's size (64: room for the 56 bytes of
  // lengths, dates and counts between the parts).
  std::size_t size = kFixedBytes + 64 + h.engineVersion.size() + h.description.size() + h.levelName.size() +
                     h.game.id.size() + thumbnail.size() + kChecksumBytes;
  // The 8 bytes are the two 4-byte sizes in front of each piece.
  for (const std::vector<std::uint8_t>& piece : pieces) size += 8 + piece.size();
  Out file;
  file.bytes.reserve(size);
  file.Raw(kMagic);
  file.Number(kSaveFormatVersion);
  const std::size_t bodyLengthAt = file.bytes.size();
  file.Number(std::uint64_t{0});  // the body's length, once it is written
  file.Text(h.engineVersion);
  file.Text(h.description);
  file.Text(h.levelName);
  file.Text(h.game.id);
  file.Number(h.savedAt);
  file.Number(h.playSeconds);
  file.Number(h.game.contentHash);
  file.Number(static_cast<std::uint32_t>(thumbnail.size()));
  file.Raw(thumbnail);
  file.Number(static_cast<std::uint64_t>(save.snapshot.size()));
  file.Number(static_cast<std::uint32_t>(pieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The last piece holds what is left: for 600000 bytes the sizes are 262144, 262144 and 75712.
    // The count checked at the top keeps the subtraction above 0.
    file.Number(static_cast<std::uint32_t>(std::min(pieceBytes, save.snapshot.size() - i * pieceBytes)));
    file.Number(static_cast<std::uint32_t>(pieces[i].size()));
    file.Raw(pieces[i]);
  }
  // Taken before the checksum is appended, which the body's length does not count. It must also be
  // in place before the hash is taken, since the hash covers the fixed part too.
  const auto bodyLength = static_cast<std::uint64_t>(file.bytes.size() - kFixedBytes);
  std::memcpy(file.bytes.data() + bodyLengthAt, &bodyLength, sizeof bodyLength);
  file.Number(Fnv1a64(file.bytes));
  // A member of a local object is not moved on return by itself; without the move the whole file
  // would be copied.
  return std::move(file.bytes);
}

SaveFile DecodeSaveFile(std::span<const std::uint8_t> bytes, bool withSnapshot) {
  SaveFile save;
  DecodeSaveFile(bytes, save, withSnapshot);
  return save;
}

void DecodeSaveFile(std::span<const std::uint8_t> bytes, SaveFile& save, bool withSnapshot) {
  if (bytes.empty()) throw SaveFileError("is empty");
  // A file shorter than the magic is compared as far as it goes: "PCLK" alone is reported as
  // truncated, "ABC" as no save file.
  const std::size_t magic = std::min(bytes.size(), kMagic.size());
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magic), kMagic.begin())) {
    throw SaveFileError("is not a pointclick save file");
  }
  if (bytes.size() < kFixedBytes) {
    throw SaveFileError("is truncated (" + std::to_string(bytes.size()) + " bytes)");
  }
  In fixed(bytes.subspan(kMagic.size(), kFixedBytes - kMagic.size()));
  const auto version = fixed.Number<std::uint32_t>();
  // Tested before the lengths and the checksum, so that a save of a later format is reported as
  // newer and not as damaged, whatever its layout.
  if (version > kSaveFormatVersion) {
    throw SaveFileError("was saved by a newer pointclick (save format " + std::to_string(version) +
                        "; this one reads format " + std::to_string(kSaveFormatVersion) + ")");
  }
  if (version == 0) Damaged("its format version is 0");
  const auto bodyLength = fixed.Number<std::uint64_t>();
  // With this bound the sums below cannot overflow, whatever number the file holds.
  if (bodyLength > kMaxSaveFileBytes - kFixedBytes - kChecksumBytes) {
    Damaged("its body length, " + std::to_string(bodyLength) + " bytes, is more than a save holds");
  }
  const std::uint64_t available = bytes.size() - kFixedBytes;
  // The first test keeps the subtraction in the second from wrapping. A file of 1000 bytes whose
  // body claims 2000 has 980 available, and is reported as 1000 of 2028 bytes.
  if (bodyLength > available || available - bodyLength < kChecksumBytes) {
    const std::uint64_t expected = bodyLength + kFixedBytes + kChecksumBytes;
    throw SaveFileError("is truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) +
                        " bytes)");
  }
  if (available - bodyLength > kChecksumBytes) Damaged("bytes follow its end");
  const std::size_t end = kFixedBytes + static_cast<std::size_t>(bodyLength);
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + end, sizeof checksum);
  // Bytes changed by accident are caught here, before the body is read. The checks further on
  // still matter, as a matching checksum says nothing about whether the sizes inside agree.
  if (Fnv1a64(bytes.first(end)) != checksum) Damaged("its checksum does not match its contents");

  In body(bytes.subspan(kFixedBytes, static_cast<std::size_t>(bodyLength)));
  SaveHeader& h = save.header;
  h.formatVersion = version;
  h.engineVersion = body.Text();
  h.description = body.Text();
  h.levelName = body.Text();
  h.game.id = body.Text();
  h.savedAt = body.Number<std::int64_t>();
  h.playSeconds = body.Number<double>();
  h.game.contentHash = body.Number<std::uint64_t>();
  const auto thumbnail = body.Take(body.Number<std::uint32_t>());
  // The room is fixed at 160 x 100 x 3 = 48000 bytes; the file does not say how large the
  // thumbnail is once unpacked.
  save.thumbnail.resize(kThumbnailBytes);
  if (!Inflate(thumbnail, save.thumbnail)) Damaged("its thumbnail cannot be unpacked");
  const auto snapshotSize = body.Number<std::uint64_t>();
  // Checked before this size is used to allocate the snapshot below.
  if (snapshotSize > kMaxSnapshotBytes)
    Damaged("its saved state claims " + std::to_string(snapshotSize) + " bytes");
  const auto pieces = body.Number<std::uint32_t>();
  // The pieces' sizes are all checked first; then each is unpacked in its
  // place in the snapshot.
  struct Piece {
    std::size_t size;
    std::span<const std::uint8_t> packed;
  };
  std::vector<Piece> packed;
  std::uint64_t unpacked = 0;
  // The count itself is not checked, nor used to reserve memory: each piece takes at least 8 bytes
  // of the body, so too high a count ends in Take's error.
  for (std::uint32_t i = 0; i < pieces; ++i) {
    const auto size = body.Number<std::uint32_t>();
    packed.push_back({size, body.Take(body.Number<std::uint32_t>())});
    unpacked += size;
    if (unpacked > snapshotSize) Damaged("its saved state's pieces exceed its size");
  }
  if (unpacked != snapshotSize) Damaged("its saved state's pieces do not make up its size");
  if (!body.AtEnd()) Damaged("its parts do not fill it");
  // The thumbnail has been unpacked by now but the pieces have not, so a save that lists well may
  // still fail when it is loaded.
  if (!withSnapshot) {
    save.snapshot.clear();
    return;
  }
  // Every byte is unpacked over (the pieces make up the size): a kept
  // snapshot of the same size is not cleared first.
  save.snapshot.resize(static_cast<std::size_t>(snapshotSize));
  std::size_t at = 0;
  for (const Piece& piece : packed) {
    // The sizes add up to the snapshot's, so each part lies within it.
    if (!Inflate(piece.packed, std::span(save.snapshot).subspan(at, piece.size))) {
      Damaged("its saved state cannot be unpacked");
    }
    at += piece.size;
  }
}

SaveFile ReadSaveFile(const fs::path& path, bool withSnapshot) {
  SaveFile save;
  ReadSaveFile(path, save, withSnapshot);
  return save;
}

void ReadSaveFile(const fs::path& path, SaveFile& save, bool withSnapshot) {
  // Looked at before it is opened (opening a pipe waits for a writer, opening
  // a device may do something of its own), and again once it is open, in
  // case it was replaced between the two; the open does not wait either way.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR means that a folder in the path is really a file, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) throw SaveFileError("does not exist");
    throw SaveFileError("cannot be read (" + ErrnoText(errno) + ")");
  }
  RefuseUnlessSaveSized(info);
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
    throw SaveFileError("cannot be read (" + ErrnoText(errno) + ")");
  }
  RefuseUnlessSaveSized(info);
  // Read at the size the file has (plus one byte, which meets the end), in
  // larger pieces should it have grown, and never past the largest save.
  constexpr auto kLimit = static_cast<std::size_t>(kMaxSaveFileBytes);
  // A file of 1000 bytes gets 1001: the first read usually brings 1000, the next one 0, and the
  // loop ends without growing the buffer. The extra byte also keeps the buffer from being empty,
  // so doubling it always makes it larger.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      // The buffer may reach one byte past the limit; only a file that fills that byte too is
      // refused.
      if (have > kLimit) RefuseAsTooLarge(have);
      bytes.resize(std::min(2 * have, kLimit + 1));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
    // A signal came before any byte was read, so the read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw SaveFileError("cannot be read (" + ErrnoText(errno) + ")");
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  DecodeSaveFile(bytes, save, withSnapshot);
}

// Turns the error text of the atomic write into the exception that the rest of this code uses.
void WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         const WriteFaults& faults) {
  std::string error;
  if (!WriteAtomicFileCreatingFolder(path, bytes, error, faults)) throw SaveFileError(error);
}

std::vector<std::uint8_t> MakeThumbnail(std::span<const std::uint8_t> rgb) {
  std::vector<std::uint8_t> out(kThumbnailBytes);
  constexpr std::size_t kWidth = 320;
  // Too small a picture gives a black thumbnail of the full size, so callers get kThumbnailBytes
  // in either case.
  if (rgb.size() < kWidth * 200 * 3) return out;
  for (std::size_t y = 0; y < kThumbnailHeight; ++y) {
    for (std::size_t x = 0; x < kThumbnailWidth; ++x) {
      for (std::size_t c = 0; c < 3; ++c) {
        // Each pixel has 3 bytes, so + 3 is the same colour one pixel to the right and kWidth * 3
        // is one row down. For x = 1, y = 1 and red, top is 1926 and bottom 2886.
        const std::size_t top = ((2 * y) * kWidth + 2 * x) * 3 + c, bottom = top + kWidth * 3;
        const unsigned sum = static_cast<unsigned>(rgb[top] + rgb[top + 3] + rgb[bottom] + rgb[bottom + 3]);
        // Adding 2 rounds to the nearest: a sum of 9 gives 2, and 10 gives 3. The largest sum,
        // 1020, gives 255, which still fits the byte.
        out[(y * kThumbnailWidth + x) * 3 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

std::string FormatSaveDate(std::int64_t savedAt) {
  const auto t = static_cast<std::time_t>(savedAt);
  std::tm local{};
  localtime_r(&t, &local);
  // The date may be any number from a header. A year takes at most 11 characters with its sign,
  // the rest 12, so 32 are enough.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace pointclick
