// Costs of the script and actor subsystems per frame: drawing eight actors
// with heads against a depth mask, one interpreter pass of 25 running
// slots, and a whole frame with both and one spoken line.
#include <benchmark/benchmark.h>

#include <fstream>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "interface/font_text.h"
#include "interface/speech.h"
#include "resources/costume_loader.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/engine_fixture.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

using authoring::Item;

authoring::Bitmap Pattern(int w, int h, int seed) {
  authoring::Bitmap b;
  b.width = w;
  b.height = h;
  for (int i = 0; i < w * h; ++i)
    b.pixels.push_back(static_cast<std::uint8_t>((i + seed) % 7 == 0 ? 255 : 40 + seed));
  return b;
}

struct Scene {
  testing::TempDir dir;
  HeadlessPlatform platform;
  Engine e{platform, GameDirectory(dir.path())};

  Scene() {
    testing::AllocateStore(e);
    // Eight costumes of the usual shape: walking, standing and two head sets.
    authoring::CostumeFile costumes;
    for (int c = 0; c < 8; ++c) {
      authoring::Costume k;
      k.sets.resize(4);
      // Small walking frames keep eight costumes inside the costume area.
      for (int f = 0; f < 16; ++f) k.sets[0].push_back(Pattern(2, 2, c + f));
      for (int f = 0; f < 2; ++f) k.sets[1].push_back(Pattern(20, 40, c + f));
      for (int f = 0; f < 16; ++f) k.sets[2].push_back(Pattern(12, 10, c + f));
      for (int f = 0; f < 8; ++f) k.sets[3].push_back(Pattern(12, 10, c + f));
      costumes.costumes.push_back(k);
    }
    std::filesystem::create_directories(dir.path() / "Costumes");
    std::ofstream(dir.path() / "Costumes" / "0.cos", std::ios::binary)
        << authoring::WriteCostumeFile(costumes);
    const auto font = authoring::WriteBs2(testing::TestFontImage());
    std::ofstream(dir.path() / "Font.bs2", std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    e.state.levelName = LevelNameFor(0);
    LoadCostumes(e);
    LoadFont(e);
    // A depth mask with a band in front of the actors' feet.
    auto depth = DepthBuffer(e);
    for (int i = 0; i < 144 * 320; ++i) depth[static_cast<std::size_t>(i)] = i / 320 > 110 ? 5 : 100;
    e.actorTable.actorCount = 8;
    for (int n = 1; n <= 8; ++n) {
      Actor& a = e.actor(n);
      a.costume = static_cast<std::int16_t>(n);
      a.frameSet = 2;
      a.frame = 1;
      a.x = static_cast<std::int16_t>(30 + 35 * n);
      a.y = 130;
      a.zIndex = 10;
      a.headTime = Clock(e);
    }
    // 25 scripts of one command each, rewound before every pass.
    authoring::ScriptFile file;
    for (int k = 0; k < 25; ++k) {
      file.scripts.push_back({Item::Text("IF BV Equals"), Item::Number(k), Item::Number(0)});
    }
    const std::string bytes = authoring::WriteScriptFile(file);
    e.scriptChannel.OpenBytes("Scripts/0.scr", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    e.scripts.scriptCount = e.scriptChannel.ReadFloat();
    for (int k = 1; k <= 25; ++k)
      e.scripts.scriptStart[static_cast<std::size_t>(k)] = e.scriptChannel.ReadFloat();
    for (int k = 1; k <= 25; ++k) StartScript(e, static_cast<float>(k % 9), static_cast<float>(k));
    e.state.runToEnd = 0;
  }

  void Rewind() {
    for (int k = 1; k <= 25; ++k)
      e.slot(k).filePos = static_cast<std::int16_t>(e.scripts.scriptStart[static_cast<std::size_t>(k)]);
  }
};

void BM_DrawEightActorsWithHeads(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    DrawActors(s.e);
    benchmark::DoNotOptimize(SceneBuffer(s.e).data());
  }
}
BENCHMARK(BM_DrawEightActorsWithHeads);

void BM_InterpreterPassOf25Slots(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.Rewind();
    RunScripts(s.e);
  }
}
BENCHMARK(BM_InterpreterPassOf25Slots);

// The main loop's heavier frame: the spoken line's redraw (actors, glyphs,
// presentation) plus an interpreter pass of 25 slots.
void BM_FrameWithActorsSlotsAndSpeech(benchmark::State& state) {
  Scene s;
  const std::string line = "Nothing is certain but the weather~and the tide, said the Guard.";
  for (auto _ : state) {
    s.Rewind();
    RunScripts(s.e);
    s.e.state.speechShowing = 0;
    ShowSpeech(s.e, line, 0, 0, 2);
  }
}
BENCHMARK(BM_FrameWithActorsSlotsAndSpeech);

}  // namespace
}  // namespace pointclick
