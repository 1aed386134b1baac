// Every writer's output, read back item by item with the DataFileReader,
// gives the records it was written from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "resources/data_file_reader.h"
#include "tests/fixtures/test_game.h"

namespace pointclick {
namespace {

using namespace authoring;

// A writer's text is opened in memory as if it were a data file, and the tests read it item by
// item and compare each value with the record it came from. The format has no item names to search
// for, so the order of the read calls is the format: one call too many or too few shifts
// everything behind it. For that reason most of the tests end by asking whether the reader is at
// the end, which catches surplus items. Files with start positions are read by seeking instead.
// Records that contradict themselves must make the writer throw.
DataFileReader ReaderOf(const std::string& text, const std::string& name = "test.dat") {
  DataFileReader r;
  r.OpenBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  return r;
}

// The header is two 16-bit numbers, low byte first, and the width is stored times eight: a width
// of 10 is written as 80, 0. The pixels follow, then padding items that are read and dropped. The
// caller gives their number, 2 for room objects and 1 for costume frames and icons.
Bitmap ReadSprite(DataFileReader& r, int padding) {
  const int lo = r.ReadByte(), hi = r.ReadByte();
  const int hlo = r.ReadByte(), hhi = r.ReadByte();
  Bitmap b;
  b.width = (lo | (hi << 8)) / 8;
  b.height = hlo | (hhi << 8);
  for (int i = 0; i < b.width * b.height; ++i) b.pixels.push_back(r.ReadByte());
  for (int i = 0; i < padding; ++i) r.ReadByte();
  return b;
}

void ExpectSameBitmap(const Bitmap& a, const Bitmap& b, const std::string& what) {
  EXPECT_EQ(a.width, b.width) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.pixels, b.pixels) << what;
}

// Reads a Level file in the loader's order.
LevelFile ReadLevel(DataFileReader& r) {
  // Labels are read and dropped throughout: their wording is not compared, but each takes one
  // place in the file.
  LevelFile l;
  r.ReadLabel();
  l.levelNumber = r.ReadInt16();
  r.ReadLabel();
  r.ReadLabel();
  l.unused5 = r.ReadInt16();
  l.roomWidth = r.ReadInt16();
  // The object count stands here in the header, while the objects themselves come last, so it is
  // kept until the final loop.
  const int objects = r.ReadInt16();
  const int actorCount = r.ReadInt16();
  // The count includes actor 1, who has no entry in the file: a count of 3 means two entries, for
  // actors 2 and 3.
  for (int a = 2; a <= actorCount; ++a) {
    LevelActorEntry e;
    e.id = r.ReadInt16();
    e.name = r.ReadText();
    e.kind = r.ReadInt16();
    l.actors.push_back(e);
  }
  r.ReadLabel();
  // The number of Polys also gives the size of the two route tables below, which carry no count of
  // their own.
  const int n = r.ReadInt16();
  for (int p = 0; p < n; ++p) {
    Poly poly;
    for (auto& c : poly.corners) {
      c.x = r.ReadInt16();
      c.y = r.ReadInt16();
    }
    poly.bottomScale = r.ReadFloat();
    poly.topScale = r.ReadFloat();
    poly.zIndex = r.ReadInt16();
    l.polys.push_back(poly);
  }
  r.ReadLabel();
  // The table is given its full N x N size first, because the loop fills the cells in place, row
  // by row.
  l.nextPoly.assign(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(n)));
  for (auto& row : l.nextPoly)
    for (auto& v : row) v = r.ReadFloat();
  r.ReadLabel();
  l.polyGate.assign(static_cast<std::size_t>(n), std::vector<PolyCorner>(static_cast<std::size_t>(n)));
  for (auto& row : l.polyGate)
    for (auto& g : row) {
      g.x = r.ReadInt16();
      g.y = r.ReadInt16();
    }
  r.ReadLabel();
  for (auto& c : l.palette) {
    c.r = r.ReadInt16();
    c.g = r.ReadInt16();
    c.b = r.ReadInt16();
  }
  r.ReadLabel();
  // This count is read as a float, unlike the counts of objects, actors and Polys above.
  const int effects = static_cast<int>(r.ReadFloat());
  for (int k = 0; k < effects; ++k) {
    LevelPaletteEffect e;
    e.colourIndex = r.ReadInt16();
    e.startR = r.ReadInt16();
    e.startG = r.ReadInt16();
    e.startB = r.ReadInt16();
    e.targetR = r.ReadInt16();
    e.targetG = r.ReadInt16();
    e.targetB = r.ReadInt16();
    e.intervalTenths = r.ReadFloat();
    l.effects.push_back(e);
  }
  r.ReadLabel();
  r.ReadLabel();
  l.unused24 = r.ReadInt16();
  r.ReadLabel();
  // A pane is 320 pixels wide: a room of 320 has one, one of 640 has two, and one of 700 has
  // three.
  const int panes = 1 + (l.roomWidth > 320) + (l.roomWidth > 640);
  l.picture =
      Bitmap{l.roomWidth, 144, std::vector<std::uint8_t>(static_cast<std::size_t>(l.roomWidth) * 144)};
  // Copied while still all zero, just to give the depth mask the size of the picture.
  l.depth = l.picture;
  for (int k = 0; k < panes; ++k) {
    // The first pane's label was already read before the loop. The depth mask has a label in each
    // pane.
    if (k > 0) r.ReadLabel();
    for (Bitmap* target : {&l.picture, &l.depth}) {
      if (target == &l.depth) r.ReadLabel();
      for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 320; ++x) {
          const std::uint8_t v = r.ReadByte();
          const int rx = 320 * k + x;
          // A pane is stored at full width even where the room ends inside it. With a width of 700
          // the third pane starts at 640, so its columns 0 to 59 are kept and 60 to 319 are read
          // and dropped to keep the reader in step.
          if (rx < l.roomWidth) target->pixels[static_cast<std::size_t>(y * l.roomWidth + rx)] = v;
        }
      }
    }
  }
  for (int o = 0; o < objects; ++o) {
    LevelObject obj;
    RoomObject& rec = obj.record;
    r.ReadLabel();
    // The list gives the twelve numbers in file order. It has to be read before the images, since
    // imageCount controls their loop.
    for (std::int16_t* f : {&rec.number, &rec.stateBinVar, &rec.spare, &rec.cursor, &rec.imageCount, &rec.x,
                            &rec.y, &rec.width, &rec.height, &rec.imageOffset, &rec.walkToX, &rec.walkToY}) {
      *f = r.ReadInt16();
    }
    obj.name = r.ReadText();
    for (int i = 0; i < rec.imageCount; ++i) {
      r.ReadLabel();
      obj.images.push_back(ReadSprite(r, 2));
    }
    l.objects.push_back(obj);
  }
  return l;
}

// A valid Level whose values are chosen to show mistakes: negative numbers, uneven sizes, and
// tables in which swapped rows or columns would be noticed.
LevelFile WideLevel() {
  LevelFile l;
  l.levelNumber = 7;
  l.unused5 = -3;
  l.roomWidth = 700;  // three panes, the last one partly beyond the room
  // The comma would split an unquoted name in two, and the outer spaces would be lost if the text
  // were trimmed.
  l.actors = {{3002, "guard, the tall one", 1}, {3003, "  cat  ", -1}};
  Poly a, b;
  a.corners = {PolyCorner{0, 100}, PolyCorner{300, 100}, PolyCorner{300, 143}, PolyCorner{0, 143}};
  a.bottomScale = 1.25f;
  // 0.1 has no exact binary form, so the written text needs enough digits to give back the same
  // float.
  a.topScale = 0.1f;
  a.zIndex = 2;
  b.corners = {PolyCorner{300, 90}, PolyCorner{699, 90}, PolyCorner{699, 143}, PolyCorner{300, 143}};
  l.polys = {a, b};
  l.nextPoly = {{1, 1}, {2, 2}};
  l.polyGate = {{PolyCorner{1, 2}, PolyCorner{3, 4}}, {PolyCorner{5, 6}, PolyCorner{-7, 8}}};
  for (int i = 0; i < 256; ++i) {
    // The three channels follow different patterns, so a swap shows: colour 70 is 6, 17, 57.
    l.palette[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i % 64),
                                              static_cast<std::int16_t>(i / 4),
                                              static_cast<std::int16_t>(63 - i % 64)};
  }
  l.effects = {{250, 0, 0, 0, 63, 32, 10, 2.5f}};
  l.unused24 = 9;
  l.picture = Bitmap{700, 144, {}};
  l.depth = Bitmap{700, 144, {}};
  for (int i = 0; i < 700 * 144; ++i) {
    // The value drops its high bits and repeats after 256 pixels. A row of 700 moves it on by
    // 4900, which is 36 modulo 256, so neighbouring rows differ and a shifted row is noticed.
    l.picture.pixels.push_back(static_cast<std::uint8_t>(i * 7));
    // Each depth pixel holds its row number, 0 to 143, which tells the mask apart from the
    // picture.
    l.depth.pixels.push_back(static_cast<std::uint8_t>(i / 700));
  }
  LevelObject door;
  // The record says 0 images although two are attached below: the writer must count the images and
  // not trust this field.
  door.record = RoomObject{12, 40, 1, 2, 0, 100, 50, 3, 2, 1000, 110, 120};
  door.name = "door";
  door.images = {Bitmap{3, 2, {1, 2, 3, 4, 5, 6}}, Bitmap{3, 2, {9, 8, 7, 6, 5, 255}}};
  l.objects = {door};
  return l;
}

// The two Levels cover both pane layouts: one full pane, and several panes with a last one that is
// partly used.
TEST(LevelWriter, ReadsBackAsWritten) {
  struct Case {
    const char* name;
    LevelFile level;
  };
  Case cases[] = {{.name = "minimal 320-wide room", .level = testing::MinimalGame().levels.at(0).level},
                  {.name = "700-wide room with actors, effects, object", .level = WideLevel()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFileReader r = ReaderOf(WriteLevelFile(c.level));
    const LevelFile back = ReadLevel(r);
    EXPECT_TRUE(r.AtEnd()) << "nothing after the last object";
    EXPECT_EQ(back.levelNumber, c.level.levelNumber);
    EXPECT_EQ(back.unused5, c.level.unused5);
    EXPECT_EQ(back.roomWidth, c.level.roomWidth);
    // The sizes are asserted, not just expected, because the loop below indexes both lists and
    // would run past the shorter one.
    ASSERT_EQ(back.actors.size(), c.level.actors.size());
    for (std::size_t i = 0; i < back.actors.size(); ++i) {
      EXPECT_EQ(back.actors[i].id, c.level.actors[i].id);
      EXPECT_EQ(back.actors[i].name, c.level.actors[i].name);
      EXPECT_EQ(back.actors[i].kind, c.level.actors[i].kind);
    }
    ASSERT_EQ(back.polys.size(), c.level.polys.size());
    for (std::size_t i = 0; i < back.polys.size(); ++i) {
      EXPECT_EQ(back.polys[i].corners, c.level.polys[i].corners);
      // Floats are compared exactly, without a tolerance: the text form must not lose a single
      // bit.
      EXPECT_EQ(back.polys[i].bottomScale, c.level.polys[i].bottomScale);
      EXPECT_EQ(back.polys[i].topScale, c.level.polys[i].topScale);
      EXPECT_EQ(back.polys[i].zIndex, c.level.polys[i].zIndex);
    }
    EXPECT_EQ(back.nextPoly, c.level.nextPoly);
    EXPECT_EQ(back.polyGate, c.level.polyGate);
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(back.palette[i].r, c.level.palette[i].r) << "colour " << i;
      EXPECT_EQ(back.palette[i].g, c.level.palette[i].g) << "colour " << i;
      EXPECT_EQ(back.palette[i].b, c.level.palette[i].b) << "colour " << i;
    }
    ASSERT_EQ(back.effects.size(), c.level.effects.size());
    for (std::size_t i = 0; i < back.effects.size(); ++i) {
      EXPECT_EQ(back.effects[i].colourIndex, c.level.effects[i].colourIndex);
      EXPECT_EQ(back.effects[i].targetG, c.level.effects[i].targetG);
      EXPECT_EQ(back.effects[i].intervalTenths, c.level.effects[i].intervalTenths);
    }
    EXPECT_EQ(back.unused24, c.level.unused24);
    ExpectSameBitmap(back.picture, c.level.picture, "picture");
    ExpectSameBitmap(back.depth, c.level.depth, "depth mask");
    ASSERT_EQ(back.objects.size(), c.level.objects.size());
    for (std::size_t o = 0; o < back.objects.size(); ++o) {
      const RoomObject& a = back.objects[o].record;
      const RoomObject& b = c.level.objects[o].record;
      EXPECT_EQ(a.number, b.number);
      EXPECT_EQ(a.stateBinVar, b.stateBinVar);
      EXPECT_EQ(a.cursor, b.cursor);
      // Compared with the number of images and not with the record's own field, which is 0 for the
      // door.
      EXPECT_EQ(a.imageCount, static_cast<int>(c.level.objects[o].images.size()))
          << "imageCount from the images";
      EXPECT_EQ(a.imageOffset, b.imageOffset);
      EXPECT_EQ(a.walkToX, b.walkToX);
      EXPECT_EQ(a.walkToY, b.walkToY);
      EXPECT_EQ(back.objects[o].name, c.level.objects[o].name);
      ASSERT_EQ(back.objects[o].images.size(), c.level.objects[o].images.size());
      for (std::size_t i = 0; i < back.objects[o].images.size(); ++i) {
        ExpectSameBitmap(back.objects[o].images[i], c.level.objects[o].images[i], "object image");
      }
    }
  }
}

// Each case starts from a Level the writer accepts and spoils one thing, so the exception can only
// come from that change.
TEST(LevelWriter, RefusesRecordsItCannotWriteFaithfully) {
  LevelFile wrongImage = WideLevel();
  wrongImage.objects[0].images[1] = Bitmap{2, 2, {1, 2, 3, 4}};
  EXPECT_THROW(WriteLevelFile(wrongImage), std::invalid_argument) << "image size differs from the object's";
  LevelFile wrongTable = WideLevel();
  // One cell for two Polys, where the table needs 2 x 2.
  wrongTable.nextPoly = {{1}};
  EXPECT_THROW(WriteLevelFile(wrongTable), std::invalid_argument) << "route table not N x N";
  LevelFile wrongPicture = WideLevel();
  wrongPicture.picture = Bitmap{320, 144, std::vector<std::uint8_t>(320 * 144)};
  EXPECT_THROW(WriteLevelFile(wrongPicture), std::invalid_argument) << "picture narrower than the room";
}

// The index gives the number of sets for each costume, the number of frames for each set, and an
// offset and a size for each frame. The pixels of all frames follow after it.
TEST(CostumeWriter, IndexOffsetsAreRunningSumsOfSizes) {
  CostumeFile file;
  Costume one, two;
  // A frame's size is its pixels plus the four header bytes: 10 x 10 + 4 = 104 and 6 x 6 + 4 = 40.
  one.sets = {
      {Bitmap{10, 10, std::vector<std::uint8_t>(100, 1)}, Bitmap{6, 6, std::vector<std::uint8_t>(36, 2)}}};
  two.sets = {{Bitmap{1, 1, {3}}}, {Bitmap{2, 1, {4, 5}}, Bitmap{1, 2, {6, 7}}}};
  file.costumes = {one, two};
  DataFileReader r = ReaderOf(WriteCostumeFile(file));
  r.ReadLabel();
  ASSERT_EQ(r.ReadInt16(), 2);
  std::vector<float> index;
  std::vector<std::pair<float, float>> frames;  // offset, size
  for (const Costume& c : file.costumes) {
    EXPECT_EQ(r.ReadFloat(), static_cast<float>(c.sets.size()));
    for (const auto& set : c.sets) {
      EXPECT_EQ(r.ReadFloat(), static_cast<float>(set.size()));
      for (std::size_t f = 0; f < set.size(); ++f) {
        const float offset = r.ReadFloat();
        const float size = r.ReadFloat();
        frames.push_back({offset, size});
      }
    }
  }
  // The first costume is the example of one set of frames of sizes 104 and 40.
  const std::vector<std::pair<float, float>> expected = {{0, 104}, {104, 40}, {144, 5}, {149, 6}, {155, 6}};
  // Offsets run on across sets and costumes: 0, 104, 104 + 40 = 144, 144 + 5 = 149, 149 + 6 = 155.
  // The padding item after each frame is not counted in them.
  EXPECT_EQ(frames, expected);
  r.ReadLabel();
  std::size_t k = 0;
  for (const Costume& c : file.costumes) {
    for (const auto& set : c.sets) {
      for (const Bitmap& frame : set) {
        SCOPED_TRACE("frame " + std::to_string(k++));
        ExpectSameBitmap(ReadSprite(r, 1), frame, "size + 1 items: the frame and one padding item");
      }
    }
  }
  EXPECT_TRUE(r.AtEnd());
}

// The header holds the number of scripts and one start position for each. Those positions count
// from the start of the file, so they depend on the length of the header that contains them.
TEST(ScriptWriter, StartPositionsPointAtEachScriptsFirstCommand) {
  struct Case {
    const char* name;
    ScriptFile file;
  };
  std::vector<Item> big;
  // 400 commands of three items each make the script long enough to push the later start positions
  // into more digits.
  for (int i = 0; i < 400; ++i) {
    big.push_back(Item::Text("Change BinVar"));
    big.push_back(Item::Number(i));
    big.push_back(Item::Number(0.5));
  }
  big.push_back(Item::Text("End Script"));
  Case cases[] = {
      {.name = "minimal game", .file = testing::MinimalGame().levels.at(0).scripts},
      // Positions grow from three to five digits, so the header's length
      // changes while the positions are computed.
      {.name = "long scripts",
       .file = ScriptFile{{big,
                           big,
                           {Item::Text("Say"), Item::Number(1), Item::Text("Hello, you."),
                            Item::Text("End Dialogue"), Item::Text("End Script")}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFileReader r = ReaderOf(WriteScriptFile(c.file));
    const int count = static_cast<int>(r.ReadFloat());
    ASSERT_EQ(count, static_cast<int>(c.file.scripts.size()));
    std::vector<float> starts;
    for (int k = 0; k < count; ++k) starts.push_back(r.ReadFloat());
    // After the header is read, the reader must stand exactly at the first start. A header length
    // worked out with too few digits would fail here.
    EXPECT_EQ(r.Position(), static_cast<std::int32_t>(starts[0])) << "script 1 follows the header";
    for (int k = 0; k < count; ++k) {
      SCOPED_TRACE("script " + std::to_string(k + 1));
      // Seeking, instead of reading on, tests each start position by itself.
      r.Seek(static_cast<std::int32_t>(starts[static_cast<std::size_t>(k)]));
      for (const Item& item : c.file.scripts[static_cast<std::size_t>(k)]) {
        if (item.isText) {
          ASSERT_EQ(r.ReadText(), item.text);
        } else {
          ASSERT_EQ(r.ReadDouble(), item.number);
        }
      }
      // The last script has no successor to compare with.
      if (k + 1 < count) {
        EXPECT_EQ(r.Position(), static_cast<std::int32_t>(starts[static_cast<std::size_t>(k) + 1]))
            << "the next script starts where this one ends";
      }
    }
  }
}

TEST(DialogueWriter, StartPositionsPointAtEachDialoguesNodeCount) {
  DialogueFile file = testing::MinimalGame().levels.at(0).dialogues;
  DialogueNode n2;
  n2.number = 4;
  n2.choices = {"Who are you?", "", "Bye, then."};
  // There is one response for each choice, in the same order. The values include empty lines and a
  // next of -1, so that empty texts and negative numbers are covered.
  n2.responses = {{"", "Nobody, really.", 1, 2, 4, 0}, {"x", "y", 2, 1, 1, 5}, {"Bye", "", 1, 2, -1, 0}};
  // The node numbered 4 is put first, so a node's number differs from its place in the list, and
  // both must survive the writing.
  file.dialogues.push_back(Dialogue{{n2, file.dialogues[0].nodes[0]}});
  DataFileReader r = ReaderOf(WriteDialogueFile(file));
  const int count = static_cast<int>(r.ReadFloat());
  ASSERT_EQ(count, 2);
  // Values in braces are evaluated from left to right, so the first start read is that of dialogue
  // 1.
  std::vector<float> starts = {r.ReadFloat(), r.ReadFloat()};
  for (int d = 0; d < count; ++d) {
    SCOPED_TRACE("dialogue " + std::to_string(d + 1));
    const Dialogue& dia = file.dialogues[static_cast<std::size_t>(d)];
    r.Seek(static_cast<std::int32_t>(starts[static_cast<std::size_t>(d)]));
    ASSERT_EQ(r.ReadInt16(), static_cast<int>(dia.nodes.size()));
    for (const DialogueNode& node : dia.nodes) {
      EXPECT_EQ(r.ReadFloat(), node.number);
      ASSERT_EQ(r.ReadFloat(), static_cast<float>(node.choices.size()));
      for (const auto& choice : node.choices) EXPECT_EQ(r.ReadText(), choice);
      // The responses follow after all the choices and have no count of their own, so a reader has
      // to rely on the number of choices.
      for (const auto& resp : node.responses) {
        EXPECT_EQ(r.ReadText(), resp.lineA);
        EXPECT_EQ(r.ReadText(), resp.lineB);
        EXPECT_EQ(r.ReadFloat(), resp.actorA);
        EXPECT_EQ(r.ReadFloat(), resp.actorB);
        EXPECT_EQ(r.ReadFloat(), resp.next);
        EXPECT_EQ(r.ReadFloat(), resp.script);
      }
    }
  }
  DialogueNode broken;
  broken.choices = {"a", "b"};
  // One response for two choices would leave a reader out of step, so the writer has to refuse it.
  broken.responses = {{}};
  EXPECT_THROW(WriteDialogueFile(DialogueFile{{Dialogue{{broken}}}}), std::invalid_argument);
}

TEST(VerbWriters, SectionsReadBackWithTheirEntries) {
  VerbFile verbs = testing::MinimalGame().levels.at(0).verbs;
  // The entry goes in front of those the minimal game already has, so the section is written with
  // several entries and their order is checked as well.
  verbs.sections[3].entries.insert(verbs.sections[3].entries.begin(),
                                   VerbEntry{12, 40, 1, "An old, heavy door.", 3, 0});
  verbs.sections[4].entries.insert(verbs.sections[4].entries.begin(), VerbEntry{3002, 0, 0, "Hello!", 0, 2});
  verbs.sections[8].entries = {VerbEntry{12, 0, 0, "", 4, 0}};
  DataFileReader r = ReaderOf(WriteVerbFile(verbs));
  for (std::size_t s = 0; s < 9; ++s) {
    SCOPED_TRACE("verb section " + std::to_string(s + 2));
    r.ReadLabel();
    ASSERT_EQ(r.ReadFloat(), static_cast<float>(verbs.sections[s].entries.size()));
    for (const VerbEntry& e : verbs.sections[s].entries) {
      EXPECT_EQ(r.ReadFloat(), e.target);
      EXPECT_EQ(r.ReadFloat(), e.binVar);
      EXPECT_EQ(r.ReadFloat(), e.value);
      EXPECT_EQ(r.ReadText(), e.text);
      EXPECT_EQ(r.ReadFloat(), e.script);
      // Only this section has the extra item. Reading it in another section would swallow the
      // target of the next entry or the next label.
      if (s == 4) {
        EXPECT_EQ(r.ReadFloat(), e.dialogue) << "Talk to entries have six items";
      }
    }
  }
  EXPECT_TRUE(r.AtEnd());

  IVerbFile iverbs = testing::MinimalGame().levels.at(0).iverbs;
  iverbs.sections[0].entries.insert(iverbs.sections[0].entries.begin(),
                                    IVerbEntry{4001, 3002, 7, -1, "Here.", 6});
  DataFileReader ri = ReaderOf(WriteIVerbFile(iverbs));
  // The same walk as for the verbs, but with two targets in each entry and no section that has an
  // extra item.
  for (std::size_t s = 0; s < 9; ++s) {
    SCOPED_TRACE("IVerb section " + std::to_string(s + 1));
    ri.ReadLabel();
    ASSERT_EQ(ri.ReadFloat(), static_cast<float>(iverbs.sections[s].entries.size()));
    for (const IVerbEntry& e : iverbs.sections[s].entries) {
      EXPECT_EQ(ri.ReadFloat(), e.first);
      EXPECT_EQ(ri.ReadFloat(), e.second);
      EXPECT_EQ(ri.ReadFloat(), e.binVar);
      EXPECT_EQ(ri.ReadFloat(), e.value);
      EXPECT_EQ(ri.ReadText(), e.text);
      EXPECT_EQ(ri.ReadFloat(), e.script);
    }
  }
  EXPECT_TRUE(ri.AtEnd());
}

TEST(InventoryWriter, NamesThen709ItemsPerIcon) {
  const auto items = testing::MinimalGame().items;
  const std::string text = WriteInventoryFile(items);
  DataFileReader r = ReaderOf(text);
  ASSERT_EQ(r.ReadFloat(), 2.0f);
  // All names come before the first icon, so names and icons need two separate loops.
  for (const auto& item : items) EXPECT_EQ(r.ReadText(), item.name);
  // An icon is 4 header bytes and 704 pixels, and the padding item makes it 709 items in the file.
  for (const auto& item : items) ExpectSameBitmap(ReadSprite(r, 1), item.icon, "708-byte icon + padding");
  EXPECT_TRUE(r.AtEnd());
  // 1 + 2 + 2 x 709 items: count the separators of the file.
  std::size_t items_ = 0;
  // The first reader is used up, so a second one starts again from the beginning. Reading each
  // item as text counts it whatever its type.
  DataFileReader all = ReaderOf(text);
  while (!all.AtEnd()) all.ReadText(), ++items_;
  // One count, two names and 2 x 709 = 1418 icon items make 1421.
  EXPECT_EQ(items_, 1421u);
}

TEST(TextItems, FormatReadsBackAndRefusesWhatCannotBeRepresented) {
  const std::string texts[] = {"plain", "with, comma", " lead", "trail ", "", "a\r\nb", "tab\tinside"};
  std::string file;
  // FormatText gives the item alone, so the separating comma is added here.
  for (const auto& t : texts) file += FormatText(t) + ",";
  DataFileReader r = ReaderOf(file);
  for (const auto& t : texts) EXPECT_EQ(r.ReadText(), t) << "text [" << t << "]";
  EXPECT_THROW(FormatText("say \"hi\""), std::invalid_argument);
  // A line feed is accepted after a carriage return, as in the list above, but not by itself.
  EXPECT_THROW(FormatText("lone\nfeed"), std::invalid_argument);
  // The values cover a fraction without an exact binary form, a negative number, very small and
  // very large exponents, and 2 to the power of 24, beyond which a float no longer holds every
  // whole number.
  const float floats[] = {0.1f, -2.5f, 1e-7f, 3e20f, 16777216.0f};
  for (float f : floats) {
    // The text has no comma behind it, so this also shows that the end of the file closes an item.
    DataFileReader rf = ReaderOf(FormatFloat(f));
    EXPECT_EQ(rf.ReadFloat(), f) << FormatFloat(f);
  }
}

}  // namespace
}  // namespace pointclick
