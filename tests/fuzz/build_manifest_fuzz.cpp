// `pointclick build` with a fuzzed TOML manifest of the example source: the
// first byte picks the manifest (modulo the number, in the order below),
// the rest is its text.
#include <string>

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
  // Route tables given instead of computed.
  Seed routes = SourceFileSeed("example", kManifests[1], 1, true);
  routes.name += "-with-routes";
  const std::string table =
      "\n[routes]\nnext = [[1, 2, 2], [1, 2, 3], [2, 2, 3]]\n"
      "gates = [[[-1, -1], [300, 121], [300, 121]], [[300, 121], [-1, -1], [570, 100]], "
      "[[570, 100], [570, 100], [-1, -1]]]\n";
  routes.bytes.insert(routes.bytes.end(), table.begin(), table.end());
  seeds.push_back(routes);
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pointclick::fuzz::SourceSession source(pointclick::fuzz::kManifests);
  source.BuildInput(pointclick::fuzz::Bytes(data, size));
  return 0;
}
