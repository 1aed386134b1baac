#include "support/zlib/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace pointclick {

namespace {

std::vector<std::uint8_t> DeflateAt(std::span<const std::uint8_t> bytes, int level) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace

// The fastest level: a save is taken while the game waits, and most of the
// store is empty or flat picture that every level packs alike.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
  return DeflateAt(bytes, Z_BEST_SPEED);
}

std::vector<std::uint8_t> DeflateSmallest(std::span<const std::uint8_t> bytes) {
  return DeflateAt(bytes, Z_BEST_COMPRESSION);
}

std::vector<std::vector<std::uint8_t>> DeflatePieces(std::span<const std::uint8_t> bytes,
                                                     std::size_t pieceBytes) {
  const std::size_t count = pieceBytes == 0 ? 0 : (bytes.size() + pieceBytes - 1) / pieceBytes;
  std::vector<std::vector<std::uint8_t>> pieces(count);
  // A save is taken while the player waits: the pieces share the cores.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      pieces[i] = Deflate(bytes.subspan(i * pieceBytes, std::min(pieceBytes, bytes.size() - i * pieceBytes)));
    }
  };
  const std::size_t helpers =
      std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency())) - 1;
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < helpers && count > 1; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return pieces;
}

bool Inflate(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out) {
  if (out.size() > std::numeric_limits<uLong>::max() ||
      compressed.size() > std::numeric_limits<uLong>::max()) {
    return false;
  }
  uLongf produced = static_cast<uLongf>(out.size());
  uLong consumed = static_cast<uLong>(compressed.size());
  // zlib takes a place to write even for nothing to write.
  std::uint8_t none = 0;
  const int rc = uncompress2(out.empty() ? &none : out.data(), &produced, compressed.data(), &consumed);
  return rc == Z_OK && produced == out.size() && consumed == compressed.size();
}

}  // namespace pointclick
