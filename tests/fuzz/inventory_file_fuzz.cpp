// The item file with its icons (default.inv), read once at start-up: every
// run starts the fuzz game, whose opening script puts both items into the
// inventory; the icons are drawn, hovered (their names in the sentence
// line) and used together.
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return {GameFileSeed(s, SeedGame::kFuzz, "default.inv"), GameFileSeed(s, SeedGame::kDemo, "default.inv")};
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kEveryRun, {"default.inv"},
      "move @key\nwait 1\nmove @rope\nwait 1\nkey u\nclick @key\nclick @rope\nwait 100\n",
      PlayLimits{10, 400, 60});
  return target.Run(data, size);
}
