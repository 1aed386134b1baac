/*
 * Builds a small complete game in memory from computed pictures, so tests need no art files.
 * MinimalGame puts together the full-screen images, two items and one Level with a single room,
 * costume and dialogue; E2eGame starts from it and replaces the Level. TestFontImage draws the
 * font, cursors and panel into one picture at fixed places. WriteTestGame turns a finished set of
 * files into a game directory.
 */
#include "tests/support/test_game.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pointclick::testing {

using authoring::Bitmap;
using authoring::FullScreenImage;
using authoring::GameFiles;
using authoring::Item;

namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 200;

Bitmap Filled(int w, int h, std::uint8_t colour) {
  return Bitmap{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), colour)};
}

// Ignores points outside the bitmap, so the drawing helpers need no bounds checks of their own.
void Put(Bitmap& b, int x, int y, std::uint8_t c) {
  if (x >= 0 && y >= 0 && x < b.width && y < b.height) {
    b.pixels[static_cast<std::size_t>(y * b.width + x)] = c;
  }
}

void Outline(Bitmap& b, int x1, int y1, int x2, int y2, std::uint8_t c) {
  // The comma makes both calls the loop's body, so each step draws two opposite edges. The end
  // coordinates are part of the outline.
  for (int x = x1; x <= x2; ++x) Put(b, x, y1, c), Put(b, x, y2, c);
  for (int y = y1; y <= y2; ++y) Put(b, x1, y, c), Put(b, x2, y, c);
}

PaletteArray TestPalette(int shift) {
  PaletteArray p{};
  // With the shifts used here each component stays within 0 to 63. Entry 100 with shift 40 becomes
  // {12, 33, 27}.
  for (int i = 0; i < 256; ++i) {
    p[static_cast<std::size_t>(i)] =
        PaletteColour{static_cast<std::int16_t>((i + shift) % 64),
                      static_cast<std::int16_t>((i / 4 + 8) % 64), static_cast<std::int16_t>(63 - i % 64)};
  }
  return p;
}

FullScreenImage GradientImage(int shift) {
  FullScreenImage img;
  img.pixels = Filled(kScreenW, kScreenH, 0);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      // Colours stay below 240. With shift 0 the last pixel, (319, 199), gives 159 + 199 = 358 and
      // wraps to 118.
      Put(img.pixels, x, y, static_cast<std::uint8_t>((x / 2 + y + shift) % 240));
    }
  }
  img.palette = TestPalette(shift);
  return img;
}

// A glyph: border 252, letter pixels 15 in a pattern that depends on the
// glyph's number, the rest 255 (transparent).
void Glyph(Bitmap& b, int left, int top, int w, int h, int k) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      std::uint8_t c = 255;
      if (border) {
        c = 252;
      } else if ((x * 3 + y + k) % 4 == 0) {
        c = 15;
      }
      Put(b, left + x, top + y, c);
    }
  }
}

// An 11 x 11 cursor: a cross in colour 15, a mark in colour 252 at (k, 0).
void Cursor(Bitmap& b, int left, int top, int k) {
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) Put(b, left + x, top + y, (x == 5 || y == 5) ? 15 : 255);
  }
  // Drawn after the cross so that it stays visible; for k = 5 it replaces the cross's top pixel.
  Put(b, left + k, top, 252);
}

Bitmap Sprite(int w, int h, int seed, std::uint8_t base) {
  Bitmap b = Filled(w, h, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      // Leaves every third diagonal at 255. The holes repeat after 3 seeds and the colour after 8,
      // so seeds 0 and 8 share a colour but not their holes, and the 16 frames of a set differ.
      if ((x + y + seed) % 3 != 0) Put(b, x, y, static_cast<std::uint8_t>(base + (seed % 8)));
    }
  }
  return b;
}

std::vector<Item> Command(const std::string& keyword, std::initializer_list<double> numbers = {}) {
  std::vector<Item> items{Item::Text(keyword)};
  for (double n : numbers) items.push_back(Item::Number(n));
  return items;
}

// Adds the items to the flat list without a separator, so the order of the calls is the order of
// the script.
void Append(std::vector<Item>& script, const std::vector<Item>& command) {
  script.insert(script.end(), command.begin(), command.end());
}

}  // namespace

FullScreenImage TestFontImage() {
  FullScreenImage img;
  img.pixels = Filled(kScreenW, kScreenH, 0);
  Bitmap& b = img.pixels;
  // Groups on a row join without gaps: 36 glyphs of step 5 end at column 180, where the next group
  // starts, and 26 more end at 310. Changing a count or step moves a glyph away from its place.
  struct Group {
    int first, last, top, left, step, w, h;
  };
  // The rectangles of the Font picture: glyph k of a group has its left
  // column at left + step * (k - first).
  const Group groups[] = {
      {0, 35, 0, 0, 5, 5, 7},     // S0..S35
      {0, 25, 0, 180, 5, 5, 7},   // L0..L25
      {0, 1, 0, 310, 5, 5, 7},    // P0, P1
      {2, 14, 7, 0, 5, 5, 7},     // P2..P14
      {0, 25, 7, 65, 9, 9, 9},    // G0..G25
      {26, 43, 16, 0, 9, 9, 9},   // G26..G43
      {0, 16, 16, 162, 9, 9, 9},  // M0..M16
      {17, 25, 25, 0, 9, 9, 9},   // M17..M25
  };
  // Runs on across the groups, so the letter pattern does not restart with each of them.
  int serial = 0;
  for (const Group& g : groups) {
    for (int k = g.first; k <= g.last; ++k) {
      Glyph(b, g.left + g.step * (k - g.first), g.top, g.w, g.h, serial++);
    }
  }
  // Ten cursors, each 11 wide, fill columns 0 to 109 from row 52 down, below the last glyph row,
  // which ends at 33.
  for (int k = 0; k < 10; ++k) Cursor(b, 11 * k, 52, k);
  // The panel strip: verb buttons (three columns, three rows) and the
  // eight inventory cells.
  for (int y = 144; y < kScreenH; ++y) {
    // Fills the panel before the outlines are drawn, since a later fill would erase them.
    for (int x = 0; x < kScreenW; ++x) Put(b, x, y, 8);
  }
  // These are edges, one more than there are columns or rows. Neighbouring columns share an edge,
  // while a row ends one pixel above the next: rows 154 to 168, then 169 to 183.
  const int bx[] = {1, 41, 103, 143};
  const int by[] = {154, 169, 184, 198};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) Outline(b, bx[c], by[r], bx[c + 1], by[r + 1] - 1, 7);
  }
  // Cells are 39 wide at a step of 40, which leaves one free column between them: 159 to 197, then
  // 199 to 237.
  for (int k = 0; k < 4; ++k) {
    Outline(b, 159 + 40 * k, 155, 197 + 40 * k, 175, 7);
    Outline(b, 159 + 40 * k, 177, 197 + 40 * k, 197, 7);
  }
  img.palette = TestPalette(3);
  return img;
}

GameFiles MinimalGame() {
  GameFiles g;
  g.images["logo"] = GradientImage(0);
  g.images["menu"] = GradientImage(40);
  g.images["Pause"] = GradientImage(80);
  g.images["Font"] = TestFontImage();

  // The order matters: E2eGame's scripts use 4001 for the key and 4002 for the rope. Colours and
  // the inner frame's left edge differ by k, so the two icons can be told apart.
  for (int k = 0; k < 2; ++k) {
    authoring::InventoryItem item;
    item.name = k == 0 ? "key" : "rope";
    item.icon = Filled(32, 22, 255);
    Outline(item.icon, 0, 0, 31, 21, static_cast<std::uint8_t>(20 + k));
    Outline(item.icon, 4 + k, 4, 27, 17, static_cast<std::uint8_t>(30 + k));
    g.items.push_back(std::move(item));
  }

  authoring::LevelFiles& lv = g.levels[0];
  authoring::LevelFile& level = lv.level;
  level.levelNumber = 0;
  level.roomWidth = 320;
  Poly floor;
  floor.corners = {PolyCorner{0, 100}, PolyCorner{319, 100}, PolyCorner{319, 143}, PolyCorner{0, 143}};
  level.polys = {floor};
  level.nextPoly = {{1.0f}};
  level.polyGate = {{PolyCorner{160, 120}}};
  level.palette = TestPalette(10);
  level.picture = Filled(320, 144, 0);
  level.depth = Filled(320, 144, 100);
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 320; ++x) {
      Put(level.picture, x, y, static_cast<std::uint8_t>((x / 2 + y) % 240));
      // Rows 40 to 59 get depth 5 and the rest keeps 100, which gives a near band across the
      // room's whole width.
      if (y >= 40 && y < 60) Put(level.depth, x, y, 5);
    }
  }

  authoring::Costume costume;
  // The same four sets of 16, 4, 16 and 8 frames as in E2eGame's costumes.
  costume.sets.resize(4);
  for (int f = 0; f < 16; ++f) costume.sets[0].push_back(Sprite(10, 20, f, 100));
  for (int f = 0; f < 4; ++f) costume.sets[1].push_back(Sprite(10, 20, f, 120));
  for (int f = 0; f < 16; ++f) costume.sets[2].push_back(Sprite(8, 6, f, 140));
  for (int f = 0; f < 8; ++f) costume.sets[3].push_back(Sprite(8, 6, f, 160));
  lv.costumes.costumes = {costume};

  std::vector<Item> script1;
  Append(script1, Command("Set Current Poly", {1, 1}));
  Append(script1, Command("Load Costume", {1, 2, 3}));
  Append(script1, Command("Place Actor", {160, 130}));
  Append(script1, Command("Fade In"));
  Append(script1, Command("End Script"));
  // The list position counted from 1 is the script's number, so script1 must come first.
  lv.scripts.scripts = {script1, Command("End Script"), Command("End Script")};

  // One default entry per section, so that no section is left empty.
  for (std::size_t s = 0; s < 8; ++s) lv.verbs.sections[s].entries = {authoring::VerbEntry{}};
  for (auto& sec : lv.iverbs.sections) sec.entries = {authoring::IVerbEntry{}};

  authoring::DialogueNode node;
  node.number = 1;
  node.choices = {"Goodbye."};
  authoring::DialogueResponse response;
  response.lineA = "";
  response.lineB = "Bye.";
  response.actorA = 1;
  response.actorB = 1;
  // With -1 the node leads to no other, so this single choice ends the dialogue.
  response.next = -1;
  response.script = 0;
  node.responses = {response};
  lv.dialogues.dialogues = {authoring::Dialogue{{node}}};
  return g;
}

void WriteTestGame(const std::filesystem::path& dir, const GameFiles& g) {
  authoring::WriteGameDirectory(dir, g);
}

}  // namespace pointclick::testing
