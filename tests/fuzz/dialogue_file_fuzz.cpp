// A dialogue file: Talk to the guard opens dialogue 1 of the fuzzed file;
// its choices are listed and hovered, the first is played (both lines, the
// script it names) and the next node's choices listed. The spoken lines take
// most of a run, so a run plays one choice.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, DialogueFilePath,
                        {{SeedGame::kFuzz, {0}}, {SeedGame::kE2e, {0}}, {SeedGame::kDemo, {1}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"Dialogue/0.dia"},
      "key t\nclick @guard\nwait 3\nmove @choice2\nwait 1\nclick @choice1\nwait 100\n",
      PlayLimits{60, 150, 60});
  return target.Run(data, size);
}
