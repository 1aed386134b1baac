// A whole Level file: Level 0 of the fuzz game is read again (Esc runs
// "Load Level, 0") from the fuzzed bytes, then the Ego walks between the
// Polys and the verbs are used on what the Level holds.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, LevelFilePath, {{SeedGame::kFuzz, {0}}, {SeedGame::kE2e, {1}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"Levels/0.lvl"},
      "key esc\nwait 1\nclick @left\nwait 6\nclick @right\nwait 6\n"
      "key l\nclick @box\nwait 3\nkey p\nclick @door\nwait 3\nmove @guard\nwait 100\n");
  return target.Run(data, size);
}
