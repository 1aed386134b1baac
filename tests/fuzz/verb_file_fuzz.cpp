// A verb file: the verbs of the panel on the fuzz game's box, door, guard
// and cat, and Walk to on the door (a cursor kind reads section 10). The
// file is read at every command.
#include "resources/game_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return LevelFileSeeds(s, VerbFilePath,
                        {{SeedGame::kFuzz, {0}}, {SeedGame::kE2e, {0}}, {SeedGame::kDemo, {0, 1, 2, 3}}});
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kCheckpoint, {"Verbs/0.vrb"},
      "click @door\nwait 2\nkey p\nclick @box\nwait 2\nkey t\nclick @guard\nwait 4\nclick @choice1\nwait 4\n"
      "key o\nclick @door\nwait 2\nkey y\nclick @cat\nwait 2\nkey l\nclick @guard\nwait 100\n");
  return target.Run(data, size);
}
