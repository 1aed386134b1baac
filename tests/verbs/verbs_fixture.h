// A headless engine over a small test game, for the verb panel, inventory,
// verb-file and dialogue tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "resources/level_loader.h"
#include "support/platform/headless/headless_platform.h"
#include "support/store.h"
#include "support/store_layout.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_game.h"
#include "tests/support/test_paths.h"

namespace pointclick::testing {

// The sentence line as it stands in PanelImage.
inline std::vector<std::uint8_t> SentenceStrip(Engine& e) {
  auto block = BlockBytes(e.store, e.store.pictureBlock);
  return {block.begin() + kPanelImageOffset, block.begin() + kPanelImageOffset + 320 * 9};
}

class VerbsFixture : public ::testing::Test {
 protected:
  // Writes the game, makes the engine with its store; the Level itself is
  // loaded only by LoadLevel0 (tests of tables set them up directly).
  void Start(const authoring::GameFiles& game) {
    WriteTestGame(dir.path(), game);
    engine = std::make_unique<Engine>(platform, GameDirectory(dir.path()));
    AllocateStore(*engine);
  }
  void StartWithoutFiles() {
    engine = std::make_unique<Engine>(platform, GameDirectory(dir.path()));
    AllocateStore(*engine);
  }
  // Loads Level 0 so that scripts can start and run one pass at a time.
  void LoadLevel0() {
    e().state.levelName = "0";
    LoadLevel(e());
    e().state.runToEnd = 0.0f;
  }

  Engine& e() { return *engine; }

  // BinVar n as the store holds it (4 bytes at 4n of the DataBlock).
  void SetBinVar(int n, float value) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    StoreWrite(e().store, bytes, e().store.dataBlock, kBinVarOffset + 4 * n, 4);
  }

  // The one running slot's (actor, script), or (-1, -1) when none runs.
  std::pair<int, int> StartedScript() {
    for (int i = 1; i <= kMaxScriptSlots; ++i) {
      if (e().slot(i).script != 0) return {e().slot(i).actor, e().slot(i).script};
    }
    return {-1, -1};
  }

  HeadlessPlatform platform;
  TempDir dir;
  std::unique_ptr<Engine> engine;
};

}  // namespace pointclick::testing
