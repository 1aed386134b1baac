// A costume file: Level 0 of the fuzz game is read again (Esc runs
// "Load Level, 0") with the fuzzed costumes; its opening script loads them
// for the Ego, the guard and the cat, and the Ego walks (walking frames,
// scaled by depth), talks and turns.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, CostumeFilePath, {{SeedGame::kFuzz, {0}}, {SeedGame::kDemo, {1}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"Costumes/0.cos"},
      "key esc\nwait 1\nclick @left\nwait 12\nkey l\nclick @guard\nwait 20\nkey s\nclick @box\nwait 100\n");
  return target.Run(data, size);
}
