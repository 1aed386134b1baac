// Saved games of a 960-pixel room: taking a save and writing it (snapshot,
// thumbnail, compression, the atomic write with its flush to the disk), and
// reading one and restoring it; the file's size is a counter. The room's
// picture is painted like pixel art (broad areas, each pixel a few shades
// off), the hardest kind of picture for the compression that a room has.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/main_loop.h"
#include "port/saves/game_saves.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

authoring::GameFiles WideRoomGame() {
  authoring::GameFiles game = testing::MinimalGame();
  authoring::LevelFile& level = game.levels[0].level;
  level.roomWidth = 960;
  level.picture = {960, 144, std::vector<std::uint8_t>(960 * 144)};
  level.depth = {960, 144, std::vector<std::uint8_t>(960 * 144)};
  std::mt19937 noise(7);
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 960; ++x) {
      const int area = (x / 37 + y / 23) % 9;
      const auto at = static_cast<std::size_t>(y * 960 + x);
      level.picture.pixels[at] = static_cast<std::uint8_t>(16 + area * 24 + static_cast<int>(noise() % 5));
      level.depth.pixels[at] = static_cast<std::uint8_t>(y < 100 ? 120 : 20 + x / 96);
    }
  }
  return game;
}

struct SavingRoom {
  SavingRoom() : game(WideRoomGame()), saves(*game.engine, Options()) {
    for (int i = 0; i < 30; ++i) game.Pass(200, 120);
    file = folder.path() / "bench.pcsave";
  }
  SavesOptions Options() const {
    SavesOptions o;
    o.saveDir = folder.path();
    return o;
  }
  testing::TempDir folder;
  testing::StartedGame game;
  GameSaves saves;
  fs::path file;
};

SavingRoom& Room() {
  static SavingRoom room;
  return room;
}

void BM_TakeAndWriteSave(benchmark::State& state) {
  SavingRoom& r = Room();
  for (auto _ : state) {
    if (r.saves.Save({std::nullopt, r.file}, "bench")) state.SkipWithError("the save failed");
  }
  state.counters["file_KB"] = static_cast<double>(fs::file_size(r.file)) / 1024.0;
}
BENCHMARK(BM_TakeAndWriteSave)->Unit(benchmark::kMillisecond);

void BM_ReadAndRestoreSave(benchmark::State& state) {
  SavingRoom& r = Room();
  if (r.saves.Save({std::nullopt, r.file}, "bench")) state.SkipWithError("the save failed");
  r.saves.Identity();  // computed once a run, before the first load
  for (auto _ : state) {
    if (r.saves.Load({std::nullopt, r.file})) state.SkipWithError("the load failed");
  }
}
BENCHMARK(BM_ReadAndRestoreSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pointclick
