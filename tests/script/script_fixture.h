// A headless engine with its store for the script, animation, actor and
// speech tests: script files and costumes are built with the project's
// writers; tables are set up directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "resources/costume_loader.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace pointclick::testing {

using authoring::Item;
using Script = std::vector<Item>;

inline Item K(const std::string& text) { return Item::Text(text); }
inline Item N(double n) { return Item::Number(n); }

// A solid image of one colour.
inline authoring::Bitmap Solid(int w, int h, std::uint8_t colour) {
  authoring::Bitmap b;
  b.width = w;
  b.height = h;
  b.pixels.assign(static_cast<std::size_t>(w * h), colour);
  return b;
}

// The bounding box of the pixels of one colour in rows 0..143 of an area.
struct Box {
  int left = 9999, top = 9999, right = -1, bottom = -1;
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};
template <typename Span, typename Pred>
Box BoxOf(const Span& area, Pred pred) {
  Box b;
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!pred(area[static_cast<std::size_t>(y * 320 + x)])) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() : engine(std::make_unique<Engine>(platform, GameDirectory(dir.path()))) {
    AllocateStore(e());
    e().state.runToEnd = 0.0f;
    e().actorTable.actorCount = 3;
  }

  Engine& e() { return *engine; }

  // The scripts, as a script file on the script channel with its header
  // read, as Level loading leaves it.
  void UseScripts(const std::vector<Script>& scripts) {
    authoring::ScriptFile file;
    file.scripts = scripts;
    const std::string bytes = authoring::WriteScriptFile(file);
    e().scriptChannel.OpenBytes("Scripts/0.scr", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    e().scripts.scriptCount = e().scriptChannel.ReadFloat();
    for (int k = 1; k <= static_cast<int>(scripts.size()); ++k) {
      e().scripts.scriptStart[static_cast<std::size_t>(k)] = e().scriptChannel.ReadFloat();
    }
  }

  // Costumes in the store through the costume loader (Costumes/0.cos).
  void UseCostumes(const authoring::CostumeFile& file) {
    std::filesystem::create_directories(dir.path() / "Costumes");
    std::ofstream(dir.path() / "Costumes" / "0.cos", std::ios::binary) << authoring::WriteCostumeFile(file);
    e().state.levelName = "0";
    LoadCostumes(e());
  }

  void Passes(int n) {
    for (int i = 0; i < n; ++i) RunScripts(e());
  }
  float Bv(int n) { return ReadBinVar(e(), static_cast<float>(n)); }

  TempDir dir;
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
};

}  // namespace pointclick::testing
