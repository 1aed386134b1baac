// The build of a game of three 960-pixel rooms (target: under a second).
#include <benchmark/benchmark.h>

#include <fstream>

#include "authoring/build/game_build.h"
#include "support/png/png_file.h"
#include "tests/fixtures/test_paths.h"

namespace {

namespace fs = std::filesystem;

// A source of three Levels, each a 960 x 144 room with a depth mask, four
// Polys, an object and the example game's Ego costume.
void WriteSource(const fs::path& dir) {
  const fs::path example = pointclick::testing::TestDataDir() / "authoring" / "example";
  fs::create_directories(dir);
  // Without an overwrite option the copy throws when a target file already exists, so dir must be
  // fresh.
  fs::copy(example / "images", dir / "images", fs::copy_options::recursive);
  fs::copy(example / "items", dir / "items", fs::copy_options::recursive);
  fs::copy(example / "costumes", dir / "costumes", fs::copy_options::recursive);
  std::ofstream game(dir / "game.toml");
  game << "levels = [\"levels/0/level.toml\", \"levels/1/level.toml\", \"levels/2/level.toml\"]\n"
          "[images]\nlogo = \"images/logo.png\"\nmenu = \"images/menu.png\"\nPause = \"images/pause.png\"\n"
          "Font = \"images/font.png\"\n[[items]]\nname = \"key\"\nicon = \"items/key.png\"\n";
  for (int n = 0; n < 3; ++n) {
    const fs::path level = dir / "levels" / std::to_string(n);
    fs::create_directories(level);
    pointclick::IndexedPicture room{960, 144, std::vector<std::uint8_t>(960 * 144), {}};
    // Fills all 256 palette entries, each a different colour, so every byte value in the pictures
    // has an entry.
    for (int i = 0; i < 256; ++i) {
      room.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 40});
    }
    // Values stay within 0..250, and n shifts the pattern so the three rooms differ: x = 10, y =
    // 2, n = 1 gives 70 + 26 + 1 = 97.
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 960; ++x)
        room.pixels[y * 960 + x] = static_cast<std::uint8_t>((x * 7 + y * 13 + n) % 251);
    }
    std::string error;
    pointclick::WriteIndexedPng(level / "room.png", room, error);
    // Turns the picture into the depth mask in place, so room.png has to be written first. Values
    // 201..250 become 120, the rest 0.
    for (auto& p : room.pixels) p = p > 200 ? 120 : 0;
    pointclick::WriteIndexedPng(level / "depth.png", room, error);
    pointclick::IndexedPicture door{30, 50, std::vector<std::uint8_t>(1500, 90), room.palette};
    pointclick::WriteIndexedPng(level / "door.png", door, error);
    // The temporary stream closes at the end of the statement. Script 2 links the rooms in a ring,
    // 0 to 1 to 2 to 0, so its target is always a Level written here.
    std::ofstream(level / "scripts.txt") << "script 1\n  Set Current Poly, 1, 1\n  Choose Actor, 1\n"
                                            "  Load Costume, 1, 2, 1\n  Place Actor, 100, 120\n  End Script\n"
                                            "script 2\n  Load Level, "
                                         << (n + 1) % 3 << "\n";
    std::ofstream(level / "responses.toml")
        << "[verbs.walk_to]\n[[verbs.walk_to.entries]]\ntarget = \"@door\"\n"
           "script = 2\n";
    std::ofstream m(level / "level.toml");
    m << "number = " << n << "\npicture = \"room.png\"\ndepth = \"depth.png\"\nscripts = \"scripts.txt\"\n"
      << "responses = \"responses.toml\"\n"
      << "[[objects]]\nname = \"door\"\ncursor = 1\nx = 900\ny = 50\nimages = [\"door.png\"]\nwalk_to = "
         "[915, 110]\n";
    // Four Polys of 240 pixels side by side span the room: p = 3 runs from 720 to 960 and holds
    // the door's walk_to point, 915, 110.
    for (int p = 0; p < 4; ++p) {
      m << "[[polys]]\ncorners = [[" << p * 240 << ", 100], [" << p * 240 + 240 << ", 100], ["
        << p * 240 + 240 << ", 143], [" << p * 240 << ", 143]]\n";
    }
    m << "[[costumes]]\nsource = \"../../costumes/ego.toml\"\n";
  }
}

void BM_BuildThreeWideRooms(benchmark::State& state) {
  pointclick::testing::TempDir t;
  WriteSource(t.path() / "src");
  // The source is written once, outside the timed loop. Passes after the first build into an
  // output folder that is already filled.
  for (auto _ : state) {
    pointclick::authoring::Findings f;
    if (!pointclick::authoring::BuildGame(t.path() / "src", t.path() / "out", f)) {
      state.SkipWithError("the build failed");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}
BENCHMARK(BM_BuildThreeWideRooms)->Unit(benchmark::kMillisecond);

}  // namespace
