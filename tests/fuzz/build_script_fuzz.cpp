// `pointclick build` with a fuzzed script source (levels/0/scripts.txt of
// the example source).
#include "tests/fuzz/fuzz_build.h"

namespace pointclick::fuzz {

// Scripts of other levels serve as seeds too, since each input's text lands in
// levels/0/scripts.txt whatever file it came from.
std::vector<Seed> Seeds(const SeedSources&) {
  std::vector<Seed> seeds{SourceFileSeed("example", "levels/0/scripts.txt", 0, false),
                          SourceFileSeed("example", "levels/1/scripts.txt", 0, false)};
  for (const char* f : {"levels/0/scripts.txt", "levels/1/scripts.txt", "levels/2/scripts.txt"}) {
    seeds.push_back(SourceFileSeed("demo", f, 0, false));
  }
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // With a single file, seeds carry no pick byte, hence the false above, and the whole input
  // becomes the script.
  static pointclick::fuzz::SourceSession source({"levels/0/scripts.txt"});
  source.BuildInput(pointclick::fuzz::Bytes(data, size));
  return 0;
}
