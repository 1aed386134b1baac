// Full-screen images (.bs2), read at start-up: every run starts the fuzz
// game with the fuzzed bytes as all four pictures (the logo and the menu of
// the title, the Font whose glyphs, cursors and panel the game draws, the
// Pause picture of the pause screen); and `pointclick image export` reads
// them.
#include "authoring/images.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources& s) {
  return {GameFileSeed(s, SeedGame::kFuzz, "Font.bs2"), GameFileSeed(s, SeedGame::kDemo, "Font.bs2"),
          GameFileSeed(s, SeedGame::kDemo, "Pause.bs2")};
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static GameFileTarget target(
      GameSession::Start::kEveryRun, {"logo.bs2", "menu.bs2", "Pause.bs2", "Font.bs2"},
      "move @box\nwait 1\nmove 60 170\nkey f5\nwait 2\nkey f5\nwait 100\n", PlayLimits{8, 400, 60});
  target.Run(data, size);
  // What `pointclick image export` reads the file as (writing the PNG is
  // left out: it tells nothing about the input).
  pointclick::authoring::FullScreenImage image;
  std::string error;
  if (pointclick::authoring::ParseBs2(std::vector<std::uint8_t>(data, data + size), image, error)) {
    (void)pointclick::authoring::PictureFromFullScreen(image);
  } else {
    ExpectOneLine(error, "an image export error");
  }
  return 0;
}
