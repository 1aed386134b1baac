#include "support/zlib/deflate.h"

#include <zlib.h>

#include <limits>

namespace pointclick {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  // The fastest level: a save is taken while the game waits, and most of
  // the store is empty or flat picture that every level packs alike.
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

bool Inflate(std::span<const std::uint8_t> compressed, std::size_t size, std::vector<std::uint8_t>& out) {
  if (size > std::numeric_limits<uLong>::max() || compressed.size() > std::numeric_limits<uLong>::max()) {
    return false;
  }
  out.assign(size, 0);
  uLongf produced = static_cast<uLongf>(size);
  uLong consumed = static_cast<uLong>(compressed.size());
  const int rc = uncompress2(out.data(), &produced, compressed.data(), &consumed);
  return rc == Z_OK && produced == size && consumed == compressed.size();
}

}  // namespace pointclick
