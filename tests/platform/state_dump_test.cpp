/*
 * Checks that the engine's state comes out as JSON under its field names, with tables cut or
 * indexed as readers of the dump expect. One test fills an Engine by hand and calls DumpStateJson
 * directly, first without a store and then with one. The other takes the route used during a run:
 * an input script's state command calls the platform's stateDumper and writes the text to a file.
 * Each test owns its platform and engine, and the engine is built on the platform.
 */
#include "core/state_dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/engine.h"
#include "core/errors.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace pointclick {
namespace {

TEST(StateDumpTest, HoldsEveryTableUnderItsFieldNames) {
  HeadlessPlatform p;
  Engine e(p);
  nlohmann::json before = DumpStateJson(e, 0, 0.0f);
  EXPECT_EQ(before["binVars"].size(), 1001u);
  EXPECT_EQ(before["binVars"][1000], 0.0) << "no store yet: BinVars read as 0";

  testing::AllocateStore(e);
  const float value = 2.5f;
  // BinVars are 4-byte floats from the start of the data block, so number 7 lies at byte 28.
  std::memcpy(BlockBytes(e.store, e.store.dataBlock).data() + 4 * 7, &value, 4);
  e.state.levelNumber = 12;
  e.state.levelName = "12";
  e.state.choiceText[21] = "Bye.";
  e.state.inventoryCount = 2;
  // Position 0 is unused, and the count of 2 ends the list: the dump must hold 4003 and 4001 but
  // not 4009.
  e.inventory.positions = {0, 4003, 4001, 4009};
  e.room.objectCount = 1;
  // Room objects count from 1 in the engine and from 0 in the dump, so this one appears as
  // roomObjects[0].
  e.room.objects[1].walkToX = 77;
  e.room.objectNames[1] = "door";
  e.actor(25).scriptSlot = 3;
  e.slot(25).walkWait = -1;
  e.walk.legFrame = 4;
  p.WritePaletteEntry(255, 63, 1, 2);

  const nlohmann::json j = DumpStateJson(e, 42, 36000.5f);
  EXPECT_EQ(j["frame"], 42);
  EXPECT_EQ(j["clock"], 36000.5);
  EXPECT_EQ(j["engine"]["levelNumber"], 12);
  EXPECT_EQ(j["engine"]["levelName"], "12");
  EXPECT_EQ(j["engine"]["cameraFollow"], -1.0);
  EXPECT_EQ(j["engine"]["firstVisibleEntry"], 1);
  EXPECT_EQ(j["engine"]["choiceText"].size(), 22u);
  EXPECT_EQ(j["engine"]["choiceText"][21], "Bye.");
  EXPECT_EQ(j["engine"].size(), 48u) << "every EngineState field (a new field belongs in the dump too)";
  EXPECT_EQ(j["walk"]["legFrame"], 4);
  ASSERT_EQ(j["actors"].size(), 26u);
  EXPECT_EQ(j["actors"][25]["scriptSlot"], 3);
  EXPECT_EQ(j["actors"][0].size(), 18u) << "every Actor field";
  ASSERT_EQ(j["slots"].size(), 26u);
  EXPECT_EQ(j["slots"][25]["walkWait"], -1);
  EXPECT_EQ(j["slots"][0].size(), 15u) << "every ScriptSlot field";
  EXPECT_EQ(j["binVars"][7], 2.5);
  EXPECT_EQ(j["inventory"], nlohmann::json::array({4003, 4001}));
  ASSERT_EQ(j["roomObjects"].size(), 1u);
  EXPECT_EQ(j["roomObjects"][0]["walkToX"], 77);
  EXPECT_EQ(j["roomObjects"][0]["name"], "door");
  ASSERT_EQ(j["palette"].size(), 256u);
  EXPECT_EQ(j["palette"][255], nlohmann::json::array({63, 1, 2}));
}

TEST(StateDumpTest, StateCommandWritesTheDumperText) {
  testing::TempDir dir;
  HeadlessPlatform p;
  Engine e(p);
  // The callback holds references to e and p, so both must outlive its last call.
  p.stateDumper = [&] { return DumpStateJson(e, p.FramesPresented(), p.PeekClock()).dump(2); };
  const auto file = dir.path() / "s.json";
  InputScriptPlayer player(p, ParseInputScript("wait 3\nstate " + file.string() + "\nwait 1\n", "t"),
                           std::nullopt);
  try {
    // The loop has no end of its own; QuitRequested, thrown once the input script has run out,
    // leaves it.
    for (;;) p.WaitRetrace();
  } catch (const QuitRequested&) {
  }
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["frame"], 3);
  EXPECT_GE(j["clock"].get<double>(), 36000.0) << "the headless clock starts at 10:00";
}

}  // namespace
}  // namespace pointclick
