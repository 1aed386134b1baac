// `pointclick check` on the fuzz game with one fuzzed file. The first byte
// of an input picks the file (modulo the number of files, in the order
// below), the rest is its content. The check reads every file and never
// throws; each finding is one line.
#include <string>
#include <vector>

#include "authoring/check/game_check.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

namespace {
const std::vector<std::string> kFiles = {"Levels/0.lvl", "Costumes/0.cos", "Scripts/0.scr", "Verbs/0.vrb",
                                         "IVerbs/0.ivb", "Dialogue/0.dia", "default.inv",   "logo.bs2",
                                         "menu.bs2",     "Pause.bs2",      "Font.bs2"};
}  // namespace

std::vector<Seed> Seeds(const SeedSources& s) {
  std::vector<Seed> seeds;
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const std::string demoFile = kFiles[i] == "Dialogue/0.dia" ? "Dialogue/1.dia" : kFiles[i];
    for (auto [game, file] : {std::pair{SeedGame::kFuzz, kFiles[i]}, std::pair{SeedGame::kDemo, demoFile}}) {
      // The demo's Level file is large and its pictures are like the fuzz game's.
      if (game == SeedGame::kDemo && (i == 0 || i >= 7)) continue;
      Seed seed = GameFileSeed(s, game, file);
      seeds.push_back(Seed{seed.name, WithPick(i, seed.bytes)});
    }
  }
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static FileSwapper game = [] {
    const auto dir = ScratchDirectory() / "check-game";
    pointclick::authoring::WriteGameDirectory(dir, FuzzGame());
    return FileSwapper(dir, kFiles);
  }();
  const PickedFile pick = PickFile(Bytes(data, size), game.size());
  if (size == 0) return 0;
  game.Replace(pick.index, pick.content);
  pointclick::authoring::Findings findings;
  pointclick::authoring::CheckGame(game.dir(), findings);
  for (const auto& f : findings.list())
    ExpectOneLine(pointclick::authoring::FormatFinding(f), "a check finding");
  return 0;
}
