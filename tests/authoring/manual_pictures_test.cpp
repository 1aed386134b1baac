// The manual's labelled pictures (docs/authoring/pictures/*_layout.png):
// the starter game's pictures at double size with the engine's own layout
// drawn over them, from the engine's named cells and hit areas, so that the
// pictures cannot drift from the engine. The test draws them and compares
// them with the committed ones; POINTCLICK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "authoring/art/pixel_art.h"
#include "authoring/starter/starter_art.h"
#include "core/main_loop.h"
#include "core/title_menus.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "script/dialogue.h"
#include "support/png/png_file.h"
#include "support/store_layout.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;
using namespace art;
using authoring::StarterPlaces;

// Two levels up from the test data directory. This runs during static initialisation, so
// TestDataDir() must already work before main starts.
const fs::path kPictures = TestDataDir().parent_path().parent_path() / "docs" / "authoring" / "pictures";
// Palette indexes, not RGB values. The room legend calls kMarkA yellow, kMarkB green and kMarkD
// red in plain words, so a new colour here needs new wording there.
constexpr int kMarkA = kHighlight, kMarkB = kGreen + 7, kMarkC = kSky + 7, kMarkD = kRed + 7;
constexpr int kChecker = kPanel + 2;

// A picture enlarged `scale` times (transparent pixels as a checker board)
// with rows for a legend below, and marks drawn over it in picture pixels.
struct Layout {
  // Holds the enlarged picture and, below it, the legend rows. Outline and Cross take picture
  // pixels; Label takes pixels of this canvas.
  Canvas c;
  int s;
  // Each picture pixel becomes a block of s x s. The legend rows start at picture.h * scale and
  // stay black until labels are written there.
  Layout(const Canvas& picture, int scale, int legendRows)
      : c(picture.w * scale, picture.h * scale + legendRows, kBlack), s(scale) {
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x) {
        // Checker squares are 4 x 4 picture pixels: a transparent pixel at (5, 2) gives 1 + 0,
        // which is odd, so it takes kChecker.
        const int v = picture.At(x, y);
        c.Rect(x * s, y * s, x * s + s - 1, y * s + s - 1,
               v == kClear ? (((x / 4 + y / 4) % 2) ? kChecker : kPanel) : v);
      }
  }
  // A rectangle of picture pixels (inclusive corners), outlined around them.
  void Outline(int x0, int y0, int x1, int y1, int colour) {
    // The frame lies one enlarged pixel outside the marked blocks, so it covers none of the marked
    // pixels. At scale 3, columns 10 to 12 fill 30..38 and the frame runs at 29 and 39. A mark
    // starting at 0 asks for column -1, so Frame has to accept places off the canvas.
    c.Frame(x0 * s - 1, y0 * s - 1, (x1 + 1) * s, (y1 + 1) * s, colour);
  }
  // An exclusive hit area: the pixels inside it outlined.
  void Outline(const ScreenRect& r, int colour, int dy = 0) {
    // The bounds themselves hit nothing, so each side moves in by one: x 1-41 marks columns 2..40.
    // dy shifts rows in picture pixels, before scaling.
    Outline(static_cast<int>(r.x1) + 1, static_cast<int>(r.y1) + 1 + dy, static_cast<int>(r.x2) - 1,
            static_cast<int>(r.y2) - 1 + dy, colour);
  }
  void Cross(int x, int y, int colour) {
    // The arms are 3 enlarged pixels long at every scale, and they meet at the top left corner of
    // the pixel's block.
    for (int d = -3; d <= 3; ++d) c.Put(x * s + d, y * s, colour), c.Put(x * s, y * s + d, colour);
  }
  // Text at a place of the enlarged picture.
  void Label(int x, int y, const std::string& text, int colour) { Text(c, x, y, text, colour, 1, kBlack); }
};

// "x 1-41 y 154-168": the exclusive bounds of a hit area.
std::string RectText(const ScreenRect& r) {
  return "x " + std::to_string(static_cast<int>(r.x1)) + "-" + std::to_string(static_cast<int>(r.x2)) +
         " y " + std::to_string(static_cast<int>(r.y1)) + "-" + std::to_string(static_cast<int>(r.y2));
}

// The part of a picture from row y0 to row y1.
Canvas Rows(const Canvas& c, int y0, int y1) {
  // Both rows are included, hence the + 1; row y0 of the source becomes row 0 of the result.
  Canvas out(c.w, y1 - y0 + 1, kBlack);
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < c.w; ++x) out.Put(x, y - y0, c.At(x, y));
  return out;
}

// The glyph and cursor rows of the Font picture (rows 0..62).
Canvas FontLayout(const Canvas& font) {
  // The cursor images start at row 52 and are 11 high, so row 62 is the last one needed.
  constexpr int kCursorRows = 63;
  Layout l(Rows(font, 0, kCursorRows - 1), 3, 130);
  struct Group {
    // Both ends are included. A group spans two entries where its glyphs lie in two runs of cells.
    int first, last;  // entries of kFontPictureCells
    int colour;
    const char* text;
  };
  // The outlines come from kFontPictureCells, but these texts are written by hand and do not
  // follow a change in that table.
  const Group groups[] = {
      {0, 0, kMarkA, "S0-S35: capitals A-Z, digits 0-9 (5 x 7, panel text), rows 0-6 from x 0"},
      {5, 5, kMarkB, "L0-L25: small letters a-z (5 x 7, panel text), rows 0-6 from x 180"},
      {6, 7, kMarkC, "P0-P14: P0 unused, then ! , $ * . ^ ? - ' @ / # + ; (5 x 7, choices), x 310 and row 7"},
      {1, 2, kMarkD,
       "G0-G43: capitals A-Z from x 65 row 7, digits and ! ' $ * . ^ ? - from row 16 (9 x 9, speech)"},
      {3, 4, kWhite, "M0-M25: small letters a-z, from x 162 row 16 and row 25 (9 x 9, speech)"},
      {8, 8, kHighlight, "C0-C9: the cursor images, 11 x 11, row 52 (C0 the pointer, C1 over actors)"},
  };
  int legend = kCursorRows * l.s + 8;
  for (const Group& g : groups) {
    for (int i = g.first; i <= g.last; ++i) {
      const FontPictureCells& cells = kFontPictureCells[static_cast<std::size_t>(i)];
      for (int k = cells.first; k <= cells.last; ++k) {
        // left is the place of cell `first`, not of cell 0, so the run's third cell starts at left
        // + 2 * step.
        const int x = cells.left + cells.step * (k - cells.first);
        l.Outline(x, cells.top, x + cells.width - 1, cells.top + cells.height - 1, g.colour);
      }
    }
    l.Label(8, legend, g.text, g.colour);
    legend += 14;
  }
  l.Label(8, legend + 4, "Letter pixels take the text colour; 252 is the outline; 255 is transparent.",
          kLabel);
  l.Label(8, legend + 18, "Rows 63-143 are free; rows 144-199 are the panel (see the panel's picture).",
          kLabel);
  return l.c;
}

// Rows 144..199 of the Font picture, the panel.
Canvas PanelLayout(const Canvas& font) {
  // After the cut, panel row 0 is screen row kPanelTopRow. The engine's areas below are in screen
  // rows and need dy to land on it.
  Layout l(Rows(font, kPanelTopRow, 199), 3, 130);
  const int dy = -kPanelTopRow;
  // These rows are already counted from the panel's top, so dy is not added.
  l.Outline(0, 0, 319, 8, kMarkC);  // the sentence line, rows 144..152
  for (const ScreenRect& b : kVerbButtons) l.Outline(b, kMarkA, dy);
  l.Outline(kUpArrow, kMarkB, dy);
  l.Outline(kDownArrow, kMarkB, dy);
  // Cells count from 1, both for InventoryIconPosition and in the number drawn on them.
  for (int cell = 1; cell <= kInventoryCellsShown; ++cell) {
    const IconPosition at = InventoryIconPosition(cell);
    l.Outline(at.x, at.y + dy, at.x + kIconWidth - 1, at.y + dy + kIconHeight - 1, kMarkD);
    l.Label(at.x * l.s + 4, (at.y + dy) * l.s + 4, std::to_string(cell), kMarkD);
  }
  int y = (200 - kPanelTopRow) * l.s + 8;
  l.Label(8, y, "Sentence line: rows 144-152, centred on x 162, colour 244 (245 while walking to a target)",
          kMarkC);
  // y moves on inside the calls from here, so the order of the labels is their order on the page.
  l.Label(8, y += 16, "Verb buttons 1-9, exclusive bounds (their borders hit nothing):", kMarkA);
  for (int row = 0; row < 3; ++row) {
    y += 14;
    for (int col = 0; col < 3; ++col) {
      // Buttons run down the columns. kVerbWords is read one place further on than kVerbButtons:
      // row 1, column 2 gives v = 7, button entry 7 and word entry 8.
      const int v = col * 3 + row;
      l.Label(24 + col * 300, y,
              std::string(kVerbWords[static_cast<std::size_t>(v + 1)]) + " " +
                  RectText(kVerbButtons[static_cast<std::size_t>(v)]),
              kMarkA);
    }
  }
  l.Label(8, y += 16, "Inventory arrows: up " + RectText(kUpArrow) + ", down " + RectText(kDownArrow),
          kMarkB);
  l.Label(8, y += 16, "Icon cells 1-8: 32 x 22 icons at x 160, 200, 240, 280 and y 156, 178", kMarkD);
  l.Label(8, y += 16,
          "In a dialogue, choice k (1-" + std::to_string(kMaxShownChoices) +
              ") is written on row 140 + 8k from x 0, over the whole panel",
          kLabel);
  return l.c;
}

Canvas MenuLayout(const Canvas& menu, bool pause) {
  Layout l(menu, 2, 40);
  // Counts on a picture 200 rows high; the legend begins 6 pixels under it.
  int y = 200 * l.s + 6;
  if (!pause) {
    l.Outline(kStartButton, kMarkB);
    l.Label(8, y, "Start (title menu): " + RectText(kStartButton) + ", exclusive bounds", kMarkB);
  } else {
    l.Label(8, y, "Pause: colour 255 (the checker here) shows the frozen game; F5 goes back", kLabel);
  }
  // Drawn for both pictures from the same kQuitButton, while the start button is marked on the
  // title menu only.
  l.Outline(kQuitButton, kMarkA);
  l.Label(8, y + 14, std::string("Quit (title menu and pause screen): ") + RectText(kQuitButton), kMarkA);
  return l.c;
}

Canvas RoomLayout(const Canvas& room) {
  using P = StarterPlaces;
  Layout l(room, 2, 64);
  // Row 143 is the room's last row, so the floor's outline closes at the picture's lower edge.
  l.Outline(P::kFloorLeft, P::kFloorTop, P::kFloorRight, 143, kMarkB);
  l.Label(P::kFloorLeft * l.s + 4, 132 * l.s, "Poly 1", kMarkB);
  // The chest's 32 x 22 size, the walk-to row 110 and Ego's place are plain numbers here. They
  // must be changed by hand if the starter game changes, unlike the places read from
  // StarterPlaces.
  l.Outline(P::kChestX, P::kChestY, P::kChestX + 31, P::kChestY + 21, kMarkA);
  // Seven picture rows up is 14 enlarged pixels, which lifts the name above the outline.
  l.Label(P::kChestX * l.s, (P::kChestY - 7) * l.s, "@chest", kMarkA);
  l.Cross(P::kChestX + 16, 110, kMarkA);
  l.Outline(P::kDoorX, P::kDoorY, P::kDoorX + P::kDoorWidth - 1, P::kDoorY + P::kDoorHeight - 1, kMarkA);
  l.Label(P::kDoorX * l.s, (P::kDoorY - 7) * l.s, "@door", kMarkA);
  l.Cross(P::kDoorX + P::kDoorWidth / 2, 110, kMarkA);
  l.Outline(P::kRugX, P::kRugY, P::kRugX + P::kRugWidth - 1, P::kRugY + P::kRugHeight - 1, kMarkA);
  l.Label((P::kRugX + 44) * l.s, (P::kRugY + 24) * l.s, "@rug", kMarkA);
  l.Cross(80, 128, kMarkD);
  l.Label(84 * l.s, 120 * l.s, "Ego", kMarkD);
  l.Cross(P::kPipX, P::kPipY, kMarkD);
  l.Label((P::kPipX + 4) * l.s, (P::kPipY - 4) * l.s, "Pip", kMarkD);
  int y = 144 * l.s + 6;
  l.Label(8, y, "A room is 320 x 144 (or 640 or 960 wide); room x = screen x + TopX, y the screen row.",
          kLabel);
  l.Label(8, y += 14,
          "Yellow: hot rectangles (x, y their top-left corner) and walk-to points. Green: the Poly.", kMarkA);
  l.Label(8, y += 14, "Red: where characters stand (the middle of their feet). A click on Pip ends at the",
          kMarkD);
  // A step of 12 instead of 14 keeps this line close to the sentence it continues.
  l.Label(8, y += 12, "Poly's edge beside him: the rug lies outside every Poly.", kMarkD);
  return l.c;
}

Canvas CostumeLayout(const std::map<std::string, Canvas>& pictures) {
  const Canvas& walk = pictures.at("costumes/ego_walk.png");
  const Canvas& stand = pictures.at("costumes/ego_stand.png");
  const Canvas& talk = pictures.at("costumes/ego_talk.png");
  const Canvas& heads = pictures.at("costumes/ego_head.png");
  // The four strips are stacked with their tops at 0, 46, 82 and 102. The calls to numbers()
  // repeat these tops, so both lists must change together.
  Canvas sheet(200, 130, kClear);
  sheet.Blit(walk, 0, 0);
  sheet.Blit(stand, 0, 46);
  sheet.Blit(talk, 0, 82);
  sheet.Blit(heads, 0, 102);
  Layout l(sheet, 3, 30);
  auto numbers = [&](const Canvas& s, int top, int frameWidth, int colour) {
    // The frame count follows from the strip's width. With frames 12 wide, the third covers
    // columns 24..35 and is labelled 3, since frames count from 1.
    for (int k = 0; k * frameWidth < s.w; ++k) {
      l.Outline(k * frameWidth, top, (k + 1) * frameWidth - 1, top + s.h - 1, colour);
      l.Label(k * frameWidth * l.s + 2, (top + s.h) * l.s + 2, std::to_string(k + 1), colour);
    }
  };
  numbers(walk, 0, 12, kMarkA);
  numbers(stand, 46, 12, kMarkB);
  numbers(talk, 82, 10, kMarkC);
  numbers(heads, 102, 10, kMarkD);
  l.Label(60 * l.s, 54 * l.s, "Set 2: standing, frame direction + 1", kMarkB);
  l.Label(8, 130 * l.s + 4,
          "Set 1: walking, frame direction x 4 + phase. Set 3: heads talking, direction x 4 + mouth + 1.",
          kMarkA);
  // For example, facing you is direction 2: head frame 5, or 6 for the blink.
  l.Label(8, 130 * l.s + 18,
          "Set 4: heads, direction x 2 + 1 (+ 1 blinks). Directions: 0 right, 1 left, 2 to you, 3 away.",
          kMarkD);
  return l.c;
}

// A failed ASSERT leaves only this function, so the test still goes on to the remaining pictures.
void CompareOrWrite(const std::string& name, const Canvas& c) {
  const fs::path committed = kPictures / name;
  // When updating, the picture is written and nothing is compared.
  if (UpdatingGolden()) {
    std::string error;
    ASSERT_TRUE(SavePng(c, committed, error)) << error;
    return;
  }
  IndexedPicture want;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(committed, want, error))
      << name << ": " << error << " (POINTCLICK_UPDATE_GOLDEN=1 writes it)";
  EXPECT_EQ(want.width, c.w) << name;
  EXPECT_EQ(want.height, c.h) << name;
  // Compares palette indexes, not colours. EXPECT_TRUE on the whole comparison keeps a failure
  // from printing the pixel data.
  EXPECT_TRUE(want.pixels == c.px) << name << " differs from what the layout gives now";
}

TEST(ManualPictures, TheLabelledLayoutsMatchTheEngine) {
  const auto pictures = authoring::StarterPictures("mygame");
  // The font picture serves two layouts: its upper rows here, its panel rows in the next call. A
  // missing name makes at() throw, which fails the test.
  CompareOrWrite("font_layout.png", FontLayout(pictures.at("images/font.png")));
  CompareOrWrite("panel_layout.png", PanelLayout(pictures.at("images/font.png")));
  CompareOrWrite("menu_layout.png", MenuLayout(pictures.at("images/menu.png"), false));
  CompareOrWrite("pause_layout.png", MenuLayout(pictures.at("images/pause.png"), true));
  CompareOrWrite("room_layout.png", RoomLayout(pictures.at("levels/0/room.png")));
  CompareOrWrite("costume_layout.png", CostumeLayout(pictures));
}

}  // namespace
}  // namespace pointclick::testing
