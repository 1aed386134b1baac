// The 64-bit xxHash (XXH64, from the xxhash library): the state dump's hash
// of byte areas and the hash of a game's files that a save records. It reads
// eight bytes a step in four independent lanes, about ten times as fast as
// FNV-1a's byte at a time. Its values are the algorithm's published ones, the
// same on every machine and in the page (any xxh64 tool gives them for a
// file). Not for security: it tells changed bytes from unchanged ones.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pointclick {

std::uint64_t Xxh64(std::span<const std::uint8_t> bytes, std::uint64_t seed = 0);
std::uint64_t Xxh64(std::string_view text, std::uint64_t seed = 0);

}  // namespace pointclick
