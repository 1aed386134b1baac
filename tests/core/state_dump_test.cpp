/*
 * Tests the JSON dump of the engine's state at three levels. At compile time, small records show
 * that a field list must name each member exactly once. At run time, an Engine is filled with
 * distinct values, dumped, and looked up by JSON pointer, and a dump is also written by an input
 * script and parsed back from its file. The last test checks the comparison that reports the first
 * difference between two dumps.
 */
#include "core/state_dump.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "support/field_list.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#include "tests/fixtures/engine_fixture.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

using nlohmann::json;

// The completeness check on small records: std::array and std::string
// members count as one each; a list that misses a member, or names one twice
// in place of another, is refused at compile time.
struct Whole {
  std::int16_t a = 0;
  std::array<std::string, 3> names{};
  std::array<std::array<float, 2>, 2> table{};
  std::string text;
};
// The tag argument carries only the type, so no Whole is built to get its list. Each record has
// its own overload, which must be declared before the static_assert that relies on it.
constexpr auto FieldList(std::type_identity<Whole>) {
  return std::tuple{POINTCLICK_FIELD(Whole, a), POINTCLICK_FIELD(Whole, names),
                    POINTCLICK_FIELD(Whole, table), POINTCLICK_FIELD(Whole, text)};
}
// The four members are a, names, table and text. Counting array elements one by one would give 1 +
// 3 + 4 + 1 = 9 and refuse a list that is in fact complete.
static_assert(MemberCount<Whole>() == 4 && ListsEveryMember<Whole>());

struct MissingOne {
  std::int16_t a = 0, b = 0;
};
constexpr auto FieldList(std::type_identity<MissingOne>) {
  return std::tuple{POINTCLICK_FIELD(MissingOne, a)};
}
// One name stands against two members, so the count alone gives this list away.
static_assert(!ListsEveryMember<MissingOne>());

struct NamedTwice {
  std::int16_t a = 0, b = 0;
};
constexpr auto FieldList(std::type_identity<NamedTwice>) {
  return std::tuple{POINTCLICK_FIELD(NamedTwice, a), POINTCLICK_FIELD(NamedTwice, a)};
}
// Two names for two members: the count agrees, so the refusal has to come from noticing that a is
// repeated and b is absent.
static_assert(!ListsEveryMember<NamedTwice>());

TEST(StateDumpTest, HoldsEveryTableUnderItsFieldNames) {
  HeadlessPlatform p;
  Engine e(p);
  // Dumped before AllocateStore on purpose: a dump must work on an engine that has no memory
  // blocks yet. BinVars run from 0 to 1000, hence 1001 entries.
  const json before = DumpStateJson(e, 0, 0.0f);
  EXPECT_EQ(before["binVars"].size(), 1001u);
  EXPECT_EQ(before["binVars"][1000], 0.0) << "no store yet: BinVars read as 0";

  testing::AllocateStore(e);
  const float value = 2.5f;
  // BinVars are 4-byte floats laid end to end from the start of the data block, so number 7 sits
  // at byte 28. The block must be allocated before this write.
  std::memcpy(BlockBytes(e.store, e.store.dataBlock).data() + 4 * 7, &value, 4);
  e.state.levelNumber = 12;
  e.state.levelName = "12";
  e.state.choiceText[21] = "Bye.";
  // With a count of 2, "/inventory" holds positions 1 and 2 only, 4003 and 4001. The 4009 at
  // position 3 lies past the count and shows only in the raw "/inventoryTable".
  e.state.inventoryCount = 2;
  e.inventory.positions = {0, 4003, 4001, 4009};
  e.inventory.itemNames[3] = "rope";
  e.room.width = 640;
  // Objects are numbered from 1, but the "/roomObjects" array starts at 0 and is as long as this
  // count, so object 1 is its sole element, with its name merged in.
  e.room.objectCount = 1;
  e.room.objects[1].walkToX = 77;
  e.room.objectNames[1] = "door";
  e.room.actorNames[2] = "Guard";
  e.costumes.costumeStart[2] = 15732;
  e.walkAreas.polys[3].corners[2] = {40, 120};
  e.walkAreas.nextPoly[1][3] = 2;
  e.walkAreas.polyGate[2][3] = {50, 110};
  e.actor(25).scriptSlot = 3;
  e.actorTable.actorCount = 4;
  e.actorTable.walkPace = 9.75f;
  e.actorTable.scaleSlope = 0.5f;
  e.slot(25).walkWait = -1;
  e.scripts.scriptCount = 2;
  e.scripts.scriptStart[2] = 88;
  e.walk.legFrame = 4;
  e.walk.routeLegs = 3;
  e.palette[9] = {1, 2, 3};
  e.paletteEffects[4].interval = 0.5f;
  // Five bytes are opened and one number is read: "7" and its comma are consumed, which leaves the
  // position at 2.
  e.scriptChannel.OpenBytes("Scripts/12.scr", {'7', ',', '8', '\r', '\n'});
  (void)e.scriptChannel.ReadInt16();
  e.runningSlot = 5;
  // This goes to the platform's palette, dumped under "/palette" as plain triples. The engine's
  // own e.palette is a separate table, dumped under "/paletteArray" with r, g and b keys.
  p.WritePaletteEntry(255, 63, 1, 2);

  const json j = DumpStateJson(e, 42, 36000.5f);
  // JSON numbers compare by value, so 2.0 matches a stored 2. The fractions used, such as 9.75 and
  // 36000.5, are exact in binary and survive the step from float to double.
  const struct {
    const char* path;
    json want;
  } cases[] = {
      // The keys of the first dumps.
      {"/frame", 42},
      {"/clock", 36000.5},
      {"/engine/levelNumber", 12},
      {"/engine/levelName", "12"},
      {"/engine/cameraFollow", -1.0},
      {"/engine/firstVisibleEntry", 1},
      {"/engine/choiceText/21", "Bye."},
      {"/walk/legFrame", 4},
      {"/actors/25/scriptSlot", 3},
      {"/slots/25/walkWait", -1},
      {"/binVars/7", 2.5},
      {"/inventory", json::array({4003, 4001})},
      {"/roomObjects", json::array({json::object({{"cursor", 0},
                                                  {"height", 0},
                                                  {"imageCount", 0},
                                                  {"imageOffset", 0},
                                                  {"number", 0},
                                                  {"spare", 0},
                                                  {"stateBinVar", 0},
                                                  {"walkToX", 77},
                                                  {"walkToY", 0},
                                                  {"width", 0},
                                                  {"x", 0},
                                                  {"y", 0},
                                                  {"name", "door"}})})},
      {"/palette/255", json::array({63, 1, 2})},
      // Every other table of the engine.
      {"/walk/routeLegs", 3},
      {"/actorCount", 4},
      {"/walkPace", 9.75},
      {"/scaleSlope", 0.5},
      {"/scriptCount", 2.0},
      {"/scriptStart/2", 88.0},
      {"/room/width", 640},
      {"/room/objects/1/walkToX", 77},
      {"/room/objectNames/1", "door"},
      {"/room/actorNames/2", "Guard"},
      {"/costumes/costumeStart/2", 15732.0},
      {"/walkAreas/polys/3/corners/2", json::object({{"x", 40}, {"y", 120}})},
      {"/walkAreas/nextPoly/1/3", 2.0},
      {"/walkAreas/polyGate/2/3", json::object({{"x", 50}, {"y", 110}})},
      {"/inventoryTable/positions/3", 4009.0},
      {"/inventoryTable/itemNames/3", "rope"},
      {"/paletteArray/9", json::object({{"r", 1}, {"g", 2}, {"b", 3}})},
      {"/paletteEffects/4/interval", 0.5},
      {"/scriptChannel/name", "Scripts/12.scr"},
      {"/scriptChannel/open", true},
      {"/scriptChannel/pos", 2},
      {"/scriptChannel/data/bytes", 5},
      {"/dialogueChannel/open", false},
      {"/runningSlot", 5},
      {"/options/trace", false},
      {"/store/dataBlock", 1},
      {"/store/blocks/0/bytes", kDataBlockBytes},
      {"/staging/bytes", kStagingBufferBytes},
      {"/display/bytes", kAreaBytes},
  };
  for (const auto& c : cases) {
    const json::json_pointer at(c.path);
    // Indexing a const document at a missing path is not allowed, so a missing path ends the test
    // here, while a wrong value below lets the remaining cases run.
    ASSERT_TRUE(j.contains(at)) << c.path;
    EXPECT_EQ(j[at], c.want) << c.path;
  }
  EXPECT_FALSE(j.contains("game")) << "the game directory's path depends on the machine";
  EXPECT_FALSE(j.contains("actorTable")) << "the actor table's fields stand at the top";
}

TEST(StateDumpTest, AByteAreaIsItsLengthAndAHashOfItsBytes) {
  HeadlessPlatform p;
  Engine e(p);
  const json before = DumpStateJson(e, 0, 0.0f);
  // Index 125 is the last of the 126 bytes, so a hash that stopped short of the end would leave
  // both dumps equal.
  e.cursorImage[125] = 1;
  const json after = DumpStateJson(e, 0, 0.0f);
  EXPECT_EQ(after["cursorImage"]["bytes"], 126);
  // The xxh64 any tool gives for 125 zero bytes and a 1.
  EXPECT_EQ(after["cursorImage"]["xxh64"], "01c62fdf04ef85f3");
  EXPECT_NE(after["cursorImage"]["xxh64"], before["cursorImage"]["xxh64"]) << "the last byte counts";
  // Finding the text at position 0 makes this a prefix check. It also shows that nothing earlier
  // in key order changed, the unchanged length included.
  EXPECT_EQ(testing::FirstDifference(after, before).rfind("cursorImage.xxh64: ", 0), 0u);
}

TEST(StateDumpTest, StateCommandWritesTheDumperText) {
  testing::TempDir dir;
  HeadlessPlatform p;
  Engine e(p);
  // A line of a game written in an 8-bit code page: its byte 0xE4 is no UTF-8.
  e.state.speechText = "K\xE4se";
  // The dumper holds e and p by reference, so both must outlive the script's run. It is called
  // when the script reaches its state line, after 3 frames.
  p.stateDumper = [&] { return DumpStateText(e, p.FramesPresented(), p.PeekClock()); };
  const auto file = dir.path() / "s.json";
  InputScriptPlayer player(p, ParseInputScript("wait 3\nstate " + file.string() + "\nwait 1\n", "t"),
                           std::nullopt);
  // The loop has no exit of its own: each retrace moves the script on, and QuitRequested ends it
  // once the script has run out.
  try {
    for (;;) p.WaitRetrace();
  } catch (const QuitRequested&) {
  }
  std::ifstream in(file);
  // The parser rejects invalid UTF-8, so this line also proves that the odd byte was replaced
  // before the text was written.
  const json j = json::parse(in);
  EXPECT_EQ(j["frame"], 3);
  // 10 hours are 36000 seconds; the bound is a lower one because the clock may have moved on
  // during the frames.
  EXPECT_GE(j["clock"].get<double>(), 36000.0) << "the headless clock starts at 10:00";
  EXPECT_EQ(j["engine"]["speechText"], "K\uFFFDse") << "the odd byte shown as U+FFFD";
}

// The comparison of whole dumps names the first differing path in key order
// and both values (this run's first).
TEST(StateDumpComparison, NamesTheFirstDifferingPathAndBothValues) {
  // The second actor has no y, so the shorter-array case can expect the whole missing element as
  // {"x":300}.
  const json base =
      json::parse(R"({"actors": [{"x": 300, "y": 90}, {"x": 300}], "engine": {"levelName": "1"}})");
  // An empty want means no difference. Keys are visited in sorted order, not in the order written:
  // "actors" comes before "engine", so actors[0].x is named although y and levelName differ too.
  const struct {
    const char* name;
    const char* got;
    std::string want;
  } cases[] = {
      {"equal", R"({"engine": {"levelName": "1"}, "actors": [{"y": 90, "x": 300}, {"x": 300}]})", ""},
      {"whole numbers equal their float form", R"({"actors": [{"x": 300.0, "y": 90}, {"x": 300}],
        "engine": {"levelName": "1"}})",
       ""},
      {"a value", R"({"actors": [{"x": 300, "y": 90}, {"x": 302}], "engine": {"levelName": "1"}})",
       "actors[1].x: 302 != 300"},
      {"the first in key order",
       R"({"actors": [{"x": 1, "y": 2}, {"x": 300}], "engine": {"levelName": "2"}})",
       "actors[0].x: 1 != 300"},
      {"a missing key", R"({"actors": [{"x": 300, "y": 90}, {"x": 300}], "engine": {}})",
       "engine.levelName: missing != \"1\""},
      {"an added key",
       R"({"actors": [{"x": 300, "y": 90}, {"x": 300}], "engine": {"levelName": "1"}, "a": 0})",
       "a: 0 != missing"},
      {"a shorter array", R"({"actors": [{"x": 300, "y": 90}], "engine": {"levelName": "1"}})",
       "actors[1]: missing != {\"x\":300}"},
      {"another type", R"({"actors": 3, "engine": {"levelName": "1"}})",
       "actors: 3 != [{\"x\":300,\"y\":90},{\"x\":300}]"},
  };
  for (const auto& c : cases) {
    // The order of arguments matters: the first document's value is printed to the left of "!=",
    // so swapping them would turn "302 != 300" around.
    EXPECT_EQ(testing::FirstDifference(json::parse(c.got), base), c.want) << c.name;
  }
}

}  // namespace
}  // namespace pointclick
