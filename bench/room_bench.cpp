// A room on screen: loading a 960-pixel Level with ten objects against
// parsing its items alone, and presenting a scrolled frame of it against a
// plain copy of the bytes a frame moves.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "core/frame_presentation.h"
#include "resources/level_loader.h"
#include "resources/room.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/engine_fixture.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

constexpr int kObjects = 10;
constexpr int kObjectWidth = 40, kObjectHeight = 30;

// One game directory for all benchmarks: Level 1 is 960 pixels wide with ten
// objects of two images each spread over the room.
struct WideRoom {
  testing::TempDir dir;
  WideRoom() {
    authoring::GameFiles game = testing::MinimalGame();
    authoring::LevelFiles& lv = game.levels[1];
    lv = game.levels[0];
    lv.level.levelNumber = 1;
    lv.level.roomWidth = 960;
    lv.level.picture = {960, 144, std::vector<std::uint8_t>(960 * 144)};
    lv.level.depth = {960, 144, std::vector<std::uint8_t>(960 * 144)};
    for (int i = 0; i < 960 * 144; ++i) {
      lv.level.picture.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 % 251);
      lv.level.depth.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 120);
    }
    for (int k = 0; k < kObjects; ++k) {
      authoring::LevelObject o;
      o.record.number = static_cast<std::int16_t>(k + 1);
      o.record.stateBinVar = static_cast<std::int16_t>(100 + k);
      o.record.x = static_cast<std::int16_t>(60 + 90 * k);
      o.record.y = static_cast<std::int16_t>(10 + 9 * k);
      o.record.width = kObjectWidth;
      o.record.height = kObjectHeight;
      o.record.imageOffset = static_cast<std::int16_t>(k * 2 * (kObjectWidth * kObjectHeight + 5));
      o.name = "object";
      for (int i = 0; i < 2; ++i) {
        authoring::Bitmap b{
            kObjectWidth, kObjectHeight,
            std::vector<std::uint8_t>(kObjectWidth * kObjectHeight, static_cast<std::uint8_t>(k + i))};
        o.images.push_back(std::move(b));
      }
      lv.level.objects.push_back(std::move(o));
    }
    testing::WriteTestGame(dir.path(), game);
  }
};

WideRoom& Room() {
  static WideRoom room;
  return room;
}

struct LoadedEngine {
  HeadlessPlatform platform;
  Engine e{platform, GameDirectory(Room().dir.path())};
  LoadedEngine() {
    testing::AllocateStore(e);
    e.state.levelName = "1";
  }
};

void BM_LoadWideLevel(benchmark::State& state) {
  auto engine = std::make_unique<LoadedEngine>();
  for (auto _ : state) {
    LoadLevel(engine->e);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadWideLevel)->Unit(benchmark::kMillisecond);

// The floor for the loader: every item of the Level file, split at commas
// and line ends and read with std::from_chars, from memory.
void BM_ParseWideLevelItemsOnly(benchmark::State& state) {
  std::ifstream in(Room().dir.path() / "Levels" / "1.lvl", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    long sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      const char* q = p;
      while (q < end && *q != ',' && *q != '\r') ++q;
      int v = 0;
      std::from_chars(p, q, v);
      sum += v;
      p = q + 1;
      if (p < end && *p == '\n') ++p;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ParseWideLevelItemsOnly)->Unit(benchmark::kMillisecond);

LoadedEngine& ScrolledRoom() {
  static auto engine = [] {
    auto le = std::make_unique<LoadedEngine>();
    LoadLevel(le->e);
    for (int k = 0; k < kObjects; ++k) {
      const float state = 1.0f + static_cast<float>(k % 2);
      std::uint8_t bytes[4];
      std::memcpy(bytes, &state, 4);
      StoreWrite(le->e.store, bytes, le->e.store.dataBlock, 4 * (100 + k), 4);
    }
    le->e.state.TopX = 402;
    return le;
  }();
  return *engine;
}

void BM_PresentScrolledFrame(benchmark::State& state) {
  Engine& e = ScrolledRoom().e;
  for (auto _ : state) {
    PresentFrame(e);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentScrolledFrame)->Unit(benchmark::kMicrosecond);

// The bytes a frame moves: the screen, the room and depth windows, the
// panel, the cursor and every object image, as one plain copy.
void BM_CopyFrameBytes(benchmark::State& state) {
  const std::size_t bytes = 64000 + 2 * 46080 + 17920 + 126 + kObjects * (kObjectWidth * kObjectHeight + 5);
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyFrameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pointclick
