// The Level loader: where panes, objects, actors, Polys, the palette and the
// script header land, what a narrower Level leaves in place, and the limits
// that stop a file before it writes past a table.
#include "resources/level_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/palette.h"
#include "resources/room.h"
#include "tests/fixtures/room_fixture.h"

namespace pointclick {
namespace {

using testing::DepthPixel;
using testing::MakeObject;
using testing::PicturePixel;

// The tests here share one pattern: RoomOfWidth describes a Level, the test edits it through the
// returned reference, and loading comes last, since edits made after the files are written would
// not reach the engine.
class LevelLoad : public testing::RoomFixture {};

// A pane is 320 pixels wide, so panes is width / 320, and maxTopX is width - 320, the furthest
// left edge of a 320-pixel view: 960 gives 3 and 640.
struct WidthCase {
  int width;
  int panes;
  int maxTopX;
};

TEST_F(LevelLoad, ReadsThePanesItsWidthNeedsAndLeavesTheOthers) {
  const WidthCase cases[] = {{.width = 320, .panes = 1, .maxTopX = 0},
                             {.width = 640, .panes = 2, .maxTopX = 320},
                             {.width = 960, .panes = 3, .maxTopX = 640}};
  for (const WidthCase& c : cases) {
    SCOPED_TRACE("room width " + std::to_string(c.width));
    RoomOfWidth(4, c.width);
    // Both blocks are filled before the load, so a pane that is not read can be told by its
    // untouched 0xEE bytes.
    FillBlock(e().store.pictureBlock, 0xEE);
    FillBlock(e().store.depthBlock, 0xEE);
    Load(4);
    EXPECT_EQ(e().state.maxTopX, c.maxTopX);
    EXPECT_EQ(e().room.width, c.width);
    for (int pane = 0; pane < 3; ++pane) {
      // A pane takes 320 * 144 = 46080 bytes, and pane p starts at 46080 * p in both blocks,
      // whatever the room width is.
      const auto picture = Block(e().store.pictureBlock).subspan(46080u * pane, 46080);
      const auto depth = Block(e().store.depthBlock).subspan(46080u * pane, 46080);
      int wrong = 0;
      for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 320; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * 320 + x);
          // The column in the whole room: column 0 of pane 1 is room column 320.
          const int rx = 320 * pane + x;
          const bool read = pane < c.panes;
          // Mismatches are added up, so a misplaced pane gives one failure instead of thousands.
          wrong += picture[at] != (read ? PicturePixel(rx, y) : 0xEE);
          wrong += depth[at] != (read ? DepthPixel(rx, y) : 0xEE);
        }
      }
      EXPECT_EQ(wrong, 0) << "pane " << pane << (pane < c.panes ? " read" : " kept");
    }
    // The reading continued with the objects right after the last pane.
    EXPECT_EQ(e().scripts.scriptCount, 3.0f);
  }
}

TEST_F(LevelLoad, StoresEveryImageOfAnObjectOneRecordApart) {
  auto& lv = RoomOfWidth(4, 320);
  // Object number 7 with state variable 30, and three images of 10 x 10 pixels stored from offset
  // 1000 on.
  lv.level.objects = {MakeObject(7, 30, 10, 10, 10, 10, 1000, 3)};
  FillBlock(e().store.objectBlock, 0xEE);
  Load(4);
  const auto block = Block(e().store.objectBlock);
  for (int k = 0; k < 3; ++k) {
    const auto record = authoring::EncodeSprite(lv.level.objects[0].images[static_cast<std::size_t>(k)]);
    // The records start width * height + 5 = 105 bytes apart, so the three stand at 1000, 1105 and
    // 1210.
    const std::size_t at = 1000u + 105u * static_cast<std::size_t>(k);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), block.begin() + static_cast<long>(at)))
        << "image " << k + 1 << " at " << at;
  }
  // 104 bytes per image (105 rounded down to even): nothing after 1210 + 104.
  EXPECT_EQ(block[1210 + 104], 0xEE);
  // The byte just before the first image, to catch a record that starts too early.
  EXPECT_EQ(block[999], 0xEE);
  // Objects are numbered from 1 in the order of the file, so the first one is entry 1 even though
  // its own number is 7.
  const RoomObject& o = e().room.objects[1];
  EXPECT_EQ(o.number, 7);
  EXPECT_EQ(o.stateBinVar, 30);
  EXPECT_EQ(o.imageCount, 3);
  EXPECT_EQ(o.walkToX, 11);
  EXPECT_EQ(o.walkToY, 12);
  EXPECT_EQ(e().room.objectNames[1], "object 7");
}

TEST_F(LevelLoad, FillsTheTablesOfActorsPolysPaletteEffectsAndScripts) {
  auto& lv = RoomOfWidth(5, 320);
  lv.level.levelNumber = 7;  // the file's own number wins over its name
  // The list starts with actor 2, so two entries give an actor count of 3.
  lv.level.actors = {{3004, "guard", 0}, {3002, "lamp", -1}};
  Poly a, b;
  a.corners = {PolyCorner{0, 90}, PolyCorner{100, 90}, PolyCorner{100, 140}, PolyCorner{0, 140}};
  a.bottomScale = 1.0f;
  a.topScale = 0.5f;
  a.zIndex = 3;
  b.corners = {PolyCorner{100, 90}, PolyCorner{319, 90}, PolyCorner{319, 140}, PolyCorner{100, 140}};
  lv.level.polys = {a, b};
  // nextPoly[to - 1][from - 1]
  lv.level.nextPoly = {{0.0f, 1.0f}, {2.0f, 0.0f}};
  lv.level.polyGate = {{PolyCorner{}, PolyCorner{99, 120}}, {PolyCorner{101, 121}, PolyCorner{}}};
  lv.level.palette[200] = PaletteColour{40, 10, 10};
  // A row holds the colour index, the starting red, green and blue, the final ones, and the
  // seconds for the whole change.
  lv.level.effects = {{200, 0, 0, 0, 63, 63, 63, 2.0f}, {17, 10, 10, 10, 14, 30, 10, 5.0f}};
  // Read before the load, so the time stamps of the effects can be checked against a lower bound.
  const float before = Clock(e());
  Load(5);

  EXPECT_EQ(e().state.levelNumber, 7);
  EXPECT_EQ(e().state.levelName, "5");
  EXPECT_EQ(e().actorTable.actorCount, 3);
  EXPECT_EQ(e().actor(2).id, 3004);
  EXPECT_EQ(e().actor(3).kind, -1);
  // Names are filed by id - 3000, while the actor records follow the order of the list: the guard
  // with id 3004 is actor 2 but has name 4.
  EXPECT_EQ(e().room.actorNames[4], "guard");
  EXPECT_EQ(e().room.actorNames[2], "lamp");

  const WalkAreas& w = e().walkAreas;
  EXPECT_EQ(w.polyCount, 2);
  // Polys count from 1 in the engine and from 0 in the test's list, so this is Poly a.
  EXPECT_EQ(w.polys[1].corners[2], (PolyCorner{100, 140}));
  EXPECT_EQ(w.polys[1].topScale, 0.5f);
  EXPECT_EQ(w.polys[1].zIndex, 3);
  // The engine's table is indexed [from][to], the reverse of the file's order. The 1.0 written at
  // [0][1] stands for "to 1, from 2" and lands at [2][1]. The gates are turned round in the same
  // way.
  EXPECT_EQ(w.nextPoly[2][1], 1.0f) << "NextPoly(from 2, to 1)";
  EXPECT_EQ(w.nextPoly[1][2], 2.0f) << "NextPoly(from 1, to 2)";
  EXPECT_EQ(w.polyGate[2][1], (PolyCorner{99, 120}));
  EXPECT_EQ(w.polyGate[1][2], (PolyCorner{101, 121}));

  EXPECT_EQ(e().palette[200].r, 40);
  EXPECT_EQ(e().state.paletteEffectCount, 2.0f);
  // An effect runs in ten steps. Here green goes from 10 to 30, which is 2 a step, red goes from
  // 10 to 14, where 0.4 becomes 0, and 5 seconds give an interval of 0.5. In effect 0 the step of
  // 6.3 becomes 6.
  const PaletteEffect& fx = e().paletteEffects[1];
  EXPECT_EQ(fx.colourIndex, 17);
  EXPECT_EQ(fx.stepR, 0);
  EXPECT_EQ(fx.stepG, 2);
  EXPECT_EQ(fx.interval, 0.5f);
  EXPECT_EQ(e().paletteEffects[0].stepR, 6);
  EXPECT_EQ(e().paletteEffects[0].lastUpdate, fx.lastUpdate) << "one clock reading for all effects";
  EXPECT_GE(fx.lastUpdate, before);

  EXPECT_EQ(e().scripts.scriptCount, 3.0f);
  EXPECT_GT(e().scripts.scriptStart[3], e().scripts.scriptStart[2]);
  EXPECT_TRUE(e().scriptChannel.IsOpen()) << "the script file stays open";
  EXPECT_FALSE(e().sharedChannel.IsOpen());
}

TEST_F(LevelLoad, ASmallerLevelLeavesTheOldRecordsAboveItsCounts) {
  auto& big = RoomOfWidth(1, 640);
  big.level.objects = {MakeObject(1, 0, 0, 0, 4, 4, 0, 1), MakeObject(2, 0, 0, 0, 4, 4, 100, 1),
                       MakeObject(3, 0, 0, 0, 4, 4, 200, 1)};
  big.level.actors = {{3002, "a", 0}, {3003, "b", 0}};
  big.level.effects = {{1, 0, 0, 0, 10, 10, 10, 1.0f}, {2, 0, 0, 0, 10, 10, 10, 1.0f}};
  // Both Levels are described before the first load, so the second can be loaded later into the
  // same engine.
  auto& small = RoomOfWidth(2, 320);
  small.level.objects = {MakeObject(9, 0, 0, 0, 4, 4, 0, 1)};
  Load(1);
  e().state.levelName = "2";
  // Loaded straight into the running engine: the test is about what the first Level leaves behind,
  // which a fresh engine would not have.
  LoadLevel(e());

  EXPECT_EQ(e().room.objectCount, 1);
  EXPECT_EQ(e().room.objects[1].number, 9);
  EXPECT_EQ(e().room.objects[3].number, 3) << "object 3 of the earlier Level stays";
  EXPECT_EQ(e().room.objectNames[2], "object 2");
  // The small Level lists no actors, and the count is then 1, for the actor that has no entry in
  // the file.
  EXPECT_EQ(e().actorTable.actorCount, 1);
  EXPECT_EQ(e().actor(3).id, 3003);
  EXPECT_EQ(e().state.paletteEffectCount, 0.0f);
  EXPECT_EQ(e().paletteEffects[1].colourIndex, 2);
  EXPECT_EQ(e().state.maxTopX, 0);
  // Pane 1 of the wide room is still in the store.
  EXPECT_EQ(Block(e().store.pictureBlock)[46080], PicturePixel(320, 0));
}

// Where the offending item stands in the written file: `linesAfter` lines
// below the line that starts with `marker`, item `item` (0-based) of it.
struct Place {
  std::string marker;
  int linesAfter;
  int item;
};

// Works out the start of the message, file, line and column, from the text of the file, so the
// table doesn't depend on fixed line numbers.
std::string Expected(const std::string& text, const std::string& file, const Place& at) {
  const std::size_t m = text.find(at.marker);
  // This text can't begin a real message, so a marker that no longer matches shows up as a failed
  // comparison.
  if (m == std::string::npos) return "(marker not found)";
  int line = 1;
  // Lines count from 1, and each CR before the marker adds one.
  for (std::size_t i = 0; i < m; ++i) line += text[i] == '\r';
  std::size_t start = m;
  for (int k = 0; k < at.linesAfter; ++k) start = text.find("\r\n", start) + 2;
  std::size_t col = 1;
  // Moves to the character after the next comma. In "9,300" the comma has offset 1, and 1 + 2 is
  // column 3, where 300 starts. Commas inside quotes are counted too, so no quoted text with a
  // comma may stand before the item on its line.
  for (int k = 0; k < at.item; ++k) col = text.find(',', start + col - 1) - start + 2;
  return "error: " + file + ":" + std::to_string(line + at.linesAfter) + ":" + std::to_string(col) + ": ";
}

struct LimitCase {
  const char* name;
  std::function<void(authoring::LevelFiles&)> change;
  // Chooses both the writer that reproduces the text and the file name expected in the message.
  bool scriptFile;
  Place place;
  const char* limit;  // part of the message
  // Checks that the engine kept its earlier value after the refusal; may be null when the row has
  // nothing to check beyond the ObjectBlock.
  std::function<void(Engine&)> unchanged;
};

// The heading above the counts line. On the line below it, item 1 is the width, item 2 the object
// count and item 3 the actor count, which is what the places in the table refer to.
const std::string kCounts = "\"Unused, width, objects, actors\"\r\n";

TEST_F(LevelLoad, RefusesAFileThatBreaksALimitAtTheOffendingItem) {
  // Returns a change that appends n small objects without images; n is captured by value because
  // the change runs after this call has returned.
  auto objects = [](int n) {
    return [n](authoring::LevelFiles& lv) {
      for (int k = 1; k <= n; ++k)
        lv.level.objects.push_back(MakeObject(static_cast<std::int16_t>(k), 0, 0, 0, 2, 2, 0, 0));
    };
  };
  // The counts go one over their limits. A 143 x 143 image needs 143 * 143 + 6 = 20455 bytes, more
  // than 20364. For the 18 images of 100 x 100 the last one starts at 32767 + 17 * 10005 = 202852
  // and takes 10004 bytes, so they end at 212856, past 204800.
  const LimitCase cases[] = {
      {.name = "room width 300",
       .change =
           [](auto& lv) {
             // The picture and depth are emptied with the change of width. The loader stops at the
             // width item, so it does not get as far as the panes.
             lv.level.roomWidth = 300;
             lv.level.picture = {};
             lv.level.depth = {};
           },
       .scriptFile = false,
       .place = {kCounts, 1, 1},
       .limit = "room width 300 is outside 320..960",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.room.width, 0); }},
      {.name = "room width 962",
       .change =
           [](auto& lv) {
             lv.level.roomWidth = 962;
             lv.level.picture = {};
             lv.level.depth = {};
           },
       .scriptFile = false,
       .place = {kCounts, 1, 1},
       .limit = "outside 320..960",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.state.maxTopX, 0); }},
      {.name = "26 objects",
       .change = objects(26),
       .scriptFile = false,
       .place = {kCounts, 1, 2},
       .limit = "object count 26 is above the 25",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.room.objectCount, 0); }},
      {.name = "actor count 26",
       .change =
           [](auto& lv) {
             // These are 25 entries, numbered from actor 2, which makes the written count 26.
             for (int a = 2; a <= 26; ++a) lv.level.actors.push_back({3001, "x", 0});
           },
       .scriptFile = false,
       .place = {kCounts, 1, 3},
       .limit = "actor count 26 is above the highest actor number 25",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.actorTable.actorCount, 0); }},
      {.name = "actor id 3026",
       .change =
           [](auto& lv) {
             // The first entry is valid and is actor 2, so the error has to name actor 3 and point
             // one line further down.
             lv.level.actors = {{3002, "a", 0}, {3026, "b", 0}};
           },
       .scriptFile = false,
       .place = {kCounts, 3, 0},
       .limit = "actor 3 id 3026 is outside 3000..3025",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.actor(3).id, 0); }},
      {.name = "actor id 2999",
       .change =
           [](auto& lv) {
             lv.level.actors = {{2999, "a", 0}};
           },
       .scriptFile = false,
       .place = {kCounts, 2, 0},
       .limit = "outside 3000..3025",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.actor(2).id, 0); }},
      {.name = "21 Polys",
       .change =
           [](auto& lv) {
             // The tables that link the Polys were made for the old number of them, so they are
             // cleared; loading ends at the count, before they would be read.
             lv.level.polys.assign(21, lv.level.polys[0]);
             lv.level.nextPoly.clear();
             lv.level.polyGate.clear();
           },
       .scriptFile = false,
       .place = {"Polys\r\n", 1, 0},
       .limit = "Poly count 21 is above the 20",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.walkAreas.polyCount, 0); }},
      {.name = "6 palette effects",
       .change =
           [](auto& lv) {
             lv.level.effects.assign(6, {1, 0, 0, 0, 9, 9, 9, 1.0f});
           },
       .scriptFile = false,
       .place = {"Palette effects\r\n", 1, 0},
       .limit = "palette-effect count 6 is outside 0..5",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.paletteEffects[0].colourIndex, 0); }},
      {.name = "object image 143 x 143",
       .change = [](auto& lv) { lv.level.objects = {MakeObject(1, 0, 0, 0, 143, 143, 0, 1)}; },
       .scriptFile = false,
       .place = {"Object 1\r\n", 1, 8},
       .limit = "needs 20455 bytes; an object image (width x height + 6) may take at most 20364",
       .unchanged = nullptr},
      {.name = "image offset -2",
       .change = [](auto& lv) { lv.level.objects = {MakeObject(1, 0, 0, 0, 4, 4, -2, 1)}; },
       .scriptFile = false,
       .place = {"Object 1\r\n", 1, 9},
       .limit = "image offset -2 is outside 0..32767",
       .unchanged = nullptr},
      {.name = "images past the ObjectBlock",
       .change = [](auto& lv) { lv.level.objects = {MakeObject(1, 0, 0, 0, 100, 100, 32767, 18)}; },
       .scriptFile = false,
       .place = {"Object 1\r\n", 1, 9},
       .limit = "images end at ObjectBlock offset 212856, past its 204800 bytes",
       .unchanged = nullptr},
      {.name = "26 scripts",
       .change = [](auto& lv) { lv.scripts.scripts.assign(26, lv.scripts.scripts[1]); },
       .scriptFile = true,
       .place = {"26\r\n", 0, 0},
       .limit = "script count 26 is outside 0..25",
       .unchanged = [](Engine& e) { EXPECT_EQ(e.scripts.scriptCount, 0.0f); }},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh engine and game for each case
    auto& lv = RoomOfWidth(3, 320);
    c.change(lv);
    // Filled before the load, so a single byte written by a refused record can be found
    // afterwards.
    FillBlock(e().store.objectBlock, 0xEE);
    const GameDataError error = LoadFails(3);
    // Written again from the same description the loader's file came from, so the computed line
    // and column fit what was read.
    const std::string text =
        c.scriptFile ? authoring::WriteScriptFile(lv.scripts) : authoring::WriteLevelFile(lv.level);
    const std::string file = c.scriptFile ? "Scripts/3.scr" : "Levels/3.lvl";
    const std::string message = FormatDataError(error);
    // rfind with position 0 tests whether the message starts with the expected place.
    EXPECT_EQ(message.rfind(Expected(text, file, c.place), 0), 0u) << message;
    EXPECT_NE(message.find(c.limit), std::string::npos) << message;
    // Nothing of the offending record reached the store.
    const auto block = Block(e().store.objectBlock);
    EXPECT_EQ(std::count(block.begin(), block.end(), 0xEE), static_cast<long>(block.size()));
    // An empty std::function throws when called, so rows with a null check are skipped.
    if (c.unchanged) c.unchanged(e());
  }
}

// A count below 1 gives no passes: a negative count breaks no limit, so the
// file loads and no record of that table is read.
TEST_F(LevelLoad, ANegativeCountReadsNoRecords) {
  struct Case {
    const char* file;
    // The heading is part of the search text where there is one, because a bare number could match
    // elsewhere in the file.
    std::string from, to;  // the count item as written, and as changed
    std::function<void(Engine&)> check;
  };
  const Case cases[] = {
      {.file = "Levels/3.lvl",
       .from = "Palette effects\r\n0\r\n",
       .to = "Palette effects\r\n-2\r\n",
       .check = [](Engine& e) { EXPECT_EQ(e.state.paletteEffectCount, -2.0f); }},
      {.file = "Costumes/3.cos",
       .from = "Costumes\r\n1\r\n",
       .to = "Costumes\r\n-1\r\n",
       .check = [](Engine& e) { EXPECT_EQ(e.costumes.costumeCount, -1); }},
      {.file = "Scripts/3.scr",
       .from = "3\r\n",
       .to = "-1\r\n",
       .check = [](Engine& e) { EXPECT_EQ(e.scripts.scriptCount, -1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();  // a fresh engine and game for each case
    // With no effects the count is written as 0, which is the text the first row looks for.
    RoomOfWidth(3, 320).level.effects.clear();
    // Writes the files without loading them, so one can be changed on disk first.
    WriteGame();
    const auto path = dir.path() / c.file;
    std::string text;
    {
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Takes the first match. For the script file this is the bare "3", which works because the
    // script count opens that file.
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << "count item not found in " << c.file;
    text.replace(at, c.from.size(), c.to);
    // The temporary stream closes at the end of the statement, so LoadLevel reads the complete
    // changed file.
    std::ofstream(path, std::ios::binary) << text;
    e().state.levelName = "3";
    LoadLevel(e());
    c.check(e());
  }
}

TEST_F(LevelLoad, AnObjectWithoutImagesMayBeLargerThanAnImage) {
  // Bare hot rectangles (exits, painted doors) have no images to stage.
  auto& lv = RoomOfWidth(3, 320);
  // As an image, 320 x 144 would need 46086 bytes, far above the 20364 allowed. The image count of
  // 0 is what lets it load, so the size limit must not be applied to the rectangle itself.
  lv.level.objects = {MakeObject(1, 0, 0, 0, 320, 144, 0, 0)};
  Load(3);
  EXPECT_EQ(e().room.objects[1].width, 320);
}

}  // namespace
}  // namespace pointclick
