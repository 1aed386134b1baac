// `pointclick build` with a fuzzed indexed PNG of the example source (the
// first byte picks which: a room picture, a depth mask, an object image, an
// item icon, a costume sheet, a full-screen picture; the rest is the PNG),
// and `pointclick image import` of the same picture. The chunks' checksums
// are put right before, so that the reader looks at what the chunks hold
// rather than refusing each mutated picture at its first checksum.
#include <zlib.h>

#include "authoring/images.h"
#include "tests/fuzz/fuzz_build.h"

namespace pointclick::fuzz {

namespace {

const std::vector<std::string> kPictures = {"levels/0/room.png", "levels/0/depth.png",    "levels/0/key.png",
                                            "items/key.png",     "costumes/ego_walk.png", "images/font.png"};

constexpr std::size_t kSignatureBytes = 8;

std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
         b[at + 3];
}

// Each chunk: length, type, data, then the checksum of type and data.
std::vector<std::uint8_t> WithChunkChecksums(Bytes png) {
  std::vector<std::uint8_t> out(png.begin(), png.end());
  std::size_t at = kSignatureBytes;
  while (at + 12 <= out.size()) {
    const std::uint32_t length = BigEndian(out, at);
    if (length > out.size() - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(crc32(0, &out[at + 4], length + 4));
    for (int k = 0; k < 4; ++k) out[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
  return out;
}

}  // namespace

std::vector<Seed> Seeds(const SeedSources&) {
  std::vector<Seed> seeds;
  for (std::size_t i = 0; i < kPictures.size(); ++i) {
    seeds.push_back(SourceFileSeed("example", kPictures[i], i, true));
  }
  seeds.push_back(SourceFileSeed("demo", "levels/0/crate_1.png", 2, true));
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static SourceSession source(kPictures);
  if (size == 0) return 0;
  const PickedFile pick = PickFile(Bytes(data, size), kPictures.size());
  const std::vector<std::uint8_t> png = WithChunkChecksums(pick.content);
  source.Build(pick.index, png);
  std::string error;
  if (!pointclick::authoring::ImportBs2(source.files().dir() / kPictures[pick.index],
                                        ScratchDirectory() / "import.bs2", error)) {
    ExpectOneLine(error, "an image import error");
  }
  return 0;
}
