// `pointclick build` with a fuzzed TOML manifest of the example source: the
// first byte picks the manifest (modulo the number, in the order below),
// the rest is its text.
#include "tests/fuzz/fuzz_build.h"

namespace pointclick::fuzz {

namespace {
const std::vector<std::string> kManifests = {
    "game.toml",           "levels/0/level.toml", "levels/0/responses.toml", "levels/0/dialogues.toml",
    "levels/1/level.toml", "costumes/ego.toml"};
}  // namespace

std::vector<Seed> Seeds(const SeedSources&) {
  std::vector<Seed> seeds;
  for (std::size_t i = 0; i < kManifests.size(); ++i)
    seeds.push_back(SourceFileSeed("example", kManifests[i], i, true));
  seeds.push_back(SourceFileSeed("demo", "game.toml", 0, true));
  seeds.push_back(SourceFileSeed("demo", "levels/0/level.toml", 1, true));
  seeds.push_back(SourceFileSeed("demo", "levels/0/responses.toml", 2, true));
  seeds.push_back(SourceFileSeed("demo", "levels/1/dialogues.toml", 3, true));
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pointclick::fuzz::SourceSession source(pointclick::fuzz::kManifests);
  source.BuildInput(pointclick::fuzz::Bytes(data, size));
  return 0;
}
