// A script file run by the interpreter: Level 0 of the fuzz game is read
// again (Esc runs "Load Level, 0") with the fuzzed scripts, whose script 1
// runs to its end; then the verbs start the scripts their responses name,
// and a run ends at the next Level load (reading the Level costs most of a
// run). The run is bounded by passes and virtual time too: a script that
// waits for ever is no finding.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, ScriptFilePath,
                        {{SeedGame::kFuzz, {0}}, {SeedGame::kE2e, {0, 2}}, {SeedGame::kDemo, {0, 1, 2, 3}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"Scripts/0.scr"},
      "key esc\nwait 1\nkey p\nclick @box\nwait 2\nkey s\nclick @box\nwait 2\nkey l\nclick @guard\nwait 4\n"
      "key u\nclick @key\nclick @rope\nwait 10\n",
      PlayLimits{.passes = 36, .frames = 200, .seconds = 60, .levelLoads = 1});
  return target.Run(data, size);
}
