// Compression of saved games in the zlib format: zlib itself natively, the
// browser's own compression streams in the page (support/platform/web/),
// so that a save written by either is read by both.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pointclick {

// The bytes compressed (zlib format, tuned for speed over size).
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes);
// The bytes compressed as small as the zlib format goes, slowly: for files
// written once and read many times (the game pack). The page's streams
// know one level only, that of Deflate.
std::vector<std::uint8_t> DeflateSmallest(std::span<const std::uint8_t> bytes);

// The bytes cut into pieces of `pieceBytes` (the last one may be shorter),
// each compressed as Deflate does, natively all at once on several cores.
std::vector<std::vector<std::uint8_t>> DeflatePieces(std::span<const std::uint8_t> bytes,
                                                     std::size_t pieceBytes);
// Decompresses into `out`, which it must fill exactly; false when the data
// is damaged or does not give exactly that many bytes.
bool Inflate(std::span<const std::uint8_t> compressed, std::span<std::uint8_t> out);

}  // namespace pointclick
