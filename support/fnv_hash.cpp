#include "support/fnv_hash.h"

namespace pointclick {

// Out of line, so that the fuzzing build can leave the loop over every byte
// of a file without its coverage hooks.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * kFnvPrime;
  return hash;
}

std::uint64_t Fnv1a64(std::string_view text, std::uint64_t hash) {
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
  return hash;
}

}  // namespace pointclick
