#include "support/xxh64.h"

// The library's header alone, its functions inlined: nothing to link, and
// the page's build takes the same header (support/platform/web/web.cmake).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace pointclick {

std::uint64_t Xxh64(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  return XXH64(bytes.data(), bytes.size(), seed);
}

std::uint64_t Xxh64(std::string_view text, std::uint64_t seed) {
  return XXH64(text.data(), text.size(), seed);
}

}  // namespace pointclick
