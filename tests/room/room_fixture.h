// A headless engine with its store over a test game directory, and room
// pictures whose pixels differ from pane to pane, for the Level, costume,
// icon, frame and text tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "core/errors.h"
#include "resources/level_loader.h"
#include "support/platform/headless/headless_platform.h"
#include "support/store.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_game.h"
#include "tests/support/test_paths.h"

namespace pointclick::testing {

// Room column x and row y of the test pictures: no two of the three panes
// agree in any column.
inline std::uint8_t PicturePixel(int x, int y) { return static_cast<std::uint8_t>((x * 5 + y * 7) % 251); }
inline std::uint8_t DepthPixel(int x, int y) { return static_cast<std::uint8_t>((x * 3 + y) % 127); }

inline authoring::Bitmap RoomBitmap(int width, std::uint8_t (*pixel)(int, int)) {
  authoring::Bitmap b{width, 144, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 144)};
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < width; ++x) b.pixels[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
  }
  return b;
}

// An object image whose pixels name the object, the image and the position.
inline authoring::Bitmap ObjectImage(int width, int height, int seed) {
  authoring::Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  for (int i = 0; i < width * height; ++i) {
    // Every seventh pixel is transparent so that the draw's key is visible.
    b.pixels[static_cast<std::size_t>(i)] =
        i % 7 == 3 ? 255 : static_cast<std::uint8_t>((seed * 37 + i) % 250);
  }
  return b;
}

inline authoring::LevelObject MakeObject(std::int16_t number, std::int16_t binVar, int x, int y, int width,
                                         int height, std::int16_t imageOffset, int images) {
  authoring::LevelObject o;
  o.record.number = number;
  o.record.stateBinVar = binVar;
  o.record.x = static_cast<std::int16_t>(x);
  o.record.y = static_cast<std::int16_t>(y);
  o.record.width = static_cast<std::int16_t>(width);
  o.record.height = static_cast<std::int16_t>(height);
  o.record.imageOffset = imageOffset;
  o.record.walkToX = static_cast<std::int16_t>(x + 1);
  o.record.walkToY = static_cast<std::int16_t>(y + 2);
  o.name = "object " + std::to_string(number);
  for (int k = 1; k <= images; ++k) o.images.push_back(ObjectImage(width, height, number * 10 + k));
  return o;
}

class RoomFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game = MinimalGame();
    engine = std::make_unique<Engine>(platform, GameDirectory(dir.path()));
    AllocateStore(*engine);
  }

  Engine& e() { return *engine; }
  authoring::LevelFiles& Level(int n) { return game.levels[n]; }

  // A Level of the given width with the test pictures, copied from Level 0
  // of the minimal game (its costume and script files included).
  authoring::LevelFiles& RoomOfWidth(int n, int width) {
    authoring::LevelFiles& lv = game.levels[n];
    lv = game.levels[0];
    lv.level.levelNumber = static_cast<std::int16_t>(n);
    lv.level.roomWidth = static_cast<std::int16_t>(width);
    lv.level.picture = RoomBitmap(width, PicturePixel);
    lv.level.depth = RoomBitmap(width, DepthPixel);
    return lv;
  }

  void WriteGame() { WriteTestGame(dir.path(), game); }
  void Load(int n) {
    WriteGame();
    e().state.levelName = LevelNameFor(static_cast<std::int16_t>(n));
    LoadLevel(e());
  }
  // Loads and returns the error the load stops with (the test fails when
  // it does not stop).
  GameDataError LoadFails(int n) {
    try {
      Load(n);
    } catch (const GameDataError& error) {
      return error;
    }
    ADD_FAILURE() << "Level " << n << " loaded without an error";
    return GameDataError("", 0, 0, "");
  }

  std::span<std::uint8_t> Block(StoreHandle h) { return BlockBytes(e().store, h); }
  void FillBlock(StoreHandle h, std::uint8_t value) {
    auto b = Block(h);
    std::memset(b.data(), value, b.size());
  }

  // BinVar n as the store holds it (4 bytes at 4n of the DataBlock).
  void SetBinVar(int n, float value) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    StoreWrite(e().store, bytes, e().store.dataBlock, kBinVarOffset + 4 * n, 4);
  }

  TempDir dir;
  HeadlessPlatform platform;
  authoring::GameFiles game;
  std::unique_ptr<Engine> engine;
};

}  // namespace pointclick::testing
