// An IVerb file: commands with an item of the fuzz game's inventory: Use the
// key with the rope and with the box, Give the key to the guard, Look at the
// rope. The file is read at every command.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, IVerbFilePath,
                        {{SeedGame::kFuzz, {0}}, {SeedGame::kE2e, {0}}, {SeedGame::kDemo, {0, 1, 2, 3}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"IVerbs/0.ivb"},
      "key u\nclick @key\nclick @rope\nwait 3\nkey u\nclick @rope\nclick @box\nwait 3\n"
      "key g\nclick @key\nclick @guard\nwait 3\nkey l\nclick @rope\nwait 100\n");
  return target.Run(data, size);
}
