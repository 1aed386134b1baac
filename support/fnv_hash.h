// The 64-bit FNV-1a hash: the state dump's hash of byte areas, the checksum
// of a save file and the identity of a game's files. Not for security: it
// tells changed bytes from unchanged ones.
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
