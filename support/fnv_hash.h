// The 64-bit FNV-1a hash: the checksum of a save file, the snapshot's hash
// of its layout and of each data file, and the hash of a game's files that
// saves made before the xxh64 one (support/xxh64.h) recorded. All of them
// are part of the save file's format. Not for security: it tells changed
// bytes from unchanged ones.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pointclick {

inline constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ULL;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// Continues `hash` over the bytes (start from kFnvOffsetBasis).
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash = kFnvOffsetBasis);
std::uint64_t Fnv1a64(std::string_view text, std::uint64_t hash = kFnvOffsetBasis);

}  // namespace pointclick
