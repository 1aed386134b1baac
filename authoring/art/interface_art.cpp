#include "authoring/art/interface_art.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/main_loop.h"
#include "core/title_menus.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "interface/verb_panel.h"
#include "support/store_layout.h"

namespace pointclick::art {

namespace {

// The cell of a glyph record, cleared: a later character that shares the
// record (the large font's apostrophe and comma) replaces an earlier one.
FontPictureCell ClearedCell(Canvas& c, int storeOffset) {
  const auto cell = FontPictureCellOf(storeOffset);
  if (!cell) throw std::logic_error("a glyph record outside the Font picture's cells");
  c.Rect(cell->x, cell->y, cell->x + cell->width - 1, cell->y + cell->height - 1, kClear);
  return *cell;
}

const Pattern& MustHavePattern(char ch) {
  const Pattern* g = PatternOf(ch);
  if (!g) throw std::logic_error(std::string("the font has a glyph for '") + ch + "' but no pattern");
  return *g;
}

// A small glyph: letter pixels only (the cell is too small for an outline).
void SmallGlyph(Canvas& c, int x, int y, const Pattern& g, int colour) {
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 5; ++k)
      if (g[r][k] == '#') c.Put(x + k, y + r, colour);
}

// A large glyph: the pattern at (1, 1 + dy) of its 9 x 9 cell, ringed by
// outline pixels (drawn unchanged whatever the speech colour).
void LargeGlyph(Canvas& c, int x, int y, const Pattern& g, int dy) {
  Canvas cell(kLargeGlyphWidth, kLargeGlyphHeight, kClear);
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 5; ++k)
      if (g[r][k] == '#') cell.Put(1 + k, 1 + r + dy, kWhite);
  Canvas out = cell;
  for (int yy = 0; yy < cell.h; ++yy)
    for (int xx = 0; xx < cell.w; ++xx) {
      if (cell.At(xx, yy) != kClear) continue;
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
          if (cell.At(xx + ox, yy + oy) == kWhite) out.Put(xx, yy, kOutline);
    }
  c.Blit(out, x, y);
}

void Cursor(Canvas& c, int k) {
  Canvas s(kCursorSize, kCursorSize, kClear);
  const int mid = kCursorSize / 2;
  switch (k) {
    case 0:  // the normal pointer: a cross with an open centre
      for (int i = 0; i < kCursorSize; ++i) {
        if (i >= mid - 1 && i <= mid + 1) continue;
        s.Put(i, mid, kWhite), s.Put(mid, i, kWhite);
      }
      break;
    case 1:  // over a character (and objects of cursor kind 0): a ring
      for (int a = 0; a < 32; ++a) {
        const double t = a * 3.14159265 / 16;
        s.Put(mid + static_cast<int>(std::lround(4 * std::cos(t))),
              mid + static_cast<int>(std::lround(4 * std::sin(t))), kHighlight);
      }
      s.Put(mid, mid, kHighlight);
      break;
    case 2:  // objects of cursor kind 1, the exits: an arrow pointing up
      for (int i = 0; i < 5; ++i)
        for (int x = mid - i; x <= mid + i; ++x) s.Put(x, 1 + i, kHighlight);
      s.Rect(mid - 1, 6, mid + 1, 10, kHighlight);
      break;
    default:  // further kinds: a diamond in a colour of its own
      for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x)
          if (std::abs(x - mid) + std::abs(y - mid) == 4 || (x == mid && y == mid))
            s.Put(x, y, kGreen + k - 2);
      break;
  }
  const FontPictureCells& cells = kFontPictureCells.back();
  c.Blit(s, cells.left + cells.step * k, cells.top);
}

// The width of a verb word on the sentence line's rules.
int SentenceWidth(std::string_view w) {
  int width = 0;
  for (char ch : w) width += SmallFontRule(static_cast<unsigned char>(ch), true).advance;
  return width;
}

}  // namespace

void DrawPanel(Canvas& c) {
  c.Rect(0, kPanelTopRow, 319, 199, kPanel + 1);
  c.Rect(0, kPanelTopRow, 319, kPanelTopRow + 9, kBlack);  // the sentence line
  for (std::size_t i = 0; i < kVerbButtons.size(); ++i) {
    // The face is exactly the pixels that hit (the bounds are exclusive).
    const ScreenRect& b = kVerbButtons[i];
    const int x0 = static_cast<int>(b.x1) + 1, x1 = static_cast<int>(b.x2) - 1;
    const int y0 = static_cast<int>(b.y1) + 1, y1 = static_cast<int>(b.y2) - 1;
    c.Rect(x0, y0, x1, y1, kPanel + 3);
    c.Frame(x0, y0, x1, y1, kPanel + 5);
    for (int x = x0; x <= x1; ++x) c.Put(x, y1, kPanel);
    for (int y = y0; y <= y1; ++y) c.Put(x1, y, kPanel);
    const std::string_view w = kVerbWords[i + 1];
    int pen = (x0 + x1 + 1) / 2 - SentenceWidth(w) / 2;
    const int y = (y0 + y1) / 2 - 3;
    for (char ch : w) {
      const GlyphRule rule = SmallFontRule(static_cast<unsigned char>(ch), true);
      if (rule.offset >= 0) SmallGlyph(c, pen, y + rule.drop, MustHavePattern(ch), kLabel);
      pen += rule.advance;
    }
  }
  // The inventory arrows.
  for (const ScreenRect* r : {&kUpArrow, &kDownArrow}) {
    const int x0 = static_cast<int>(r->x1) + 1, x1 = static_cast<int>(r->x2) - 1;
    const int y0 = static_cast<int>(r->y1) + 1, y1 = static_cast<int>(r->y2) - 1;
    c.Rect(x0, y0, x1, y1, kPanel + 3);
    c.Frame(x0, y0, x1, y1, kPanel + 5);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const bool up = r == &kUpArrow;
    for (int i = 0; i < 5; ++i) {
      const int yy = up ? cy - 2 + i : cy + 2 - i;
      for (int x = cx - i; x <= cx + 1 + i; ++x) c.Put(x, yy, kLabel);
    }
  }
  // The well of the icon cells and a frame around each cell.
  c.Rect(static_cast<int>(kInventoryIcons.x1) - 1, static_cast<int>(kInventoryIcons.y1),
         static_cast<int>(kInventoryIcons.x2) + 1, static_cast<int>(kInventoryIcons.y2), kPanel);
  for (int cell = 1; cell <= kInventoryCellsShown; ++cell) {
    const IconPosition at = InventoryIconPosition(cell);
    c.Frame(at.x - 1, at.y - 1, at.x + kIconWidth + 1, at.y + kIconHeight, kPanel + 2);
  }
}

void MenuButton(Canvas& c, const ScreenRect& r, std::string_view label) {
  const int x1 = static_cast<int>(r.x1), y1 = static_cast<int>(r.y1);
  const int x2 = static_cast<int>(r.x2), y2 = static_cast<int>(r.y2);
  c.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kPanel + 3);
  c.Frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kYellow + 5);
  CentredText(c, (x1 + x2) / 2 + 1, (y1 + y2) / 2 - 3, label, kLabel);
}

Canvas PausePicture() {
  Canvas c(320, 200, kClear);
  c.Rect(90, 80, 229, 110, kPanel);
  c.Frame(90, 80, 229, 110, kYellow + 5);
  CentredText(c, 160, 85, "PAUSED", kYellow + 7, 3);
  c.Rect(120, 140, 191, 178, kPanel);
  c.Frame(120, 140, 191, 178, kYellow + 5);
  CentredText(c, 156, 144, "F5 to play", kLabel);
  MenuButton(c, kQuitButton, "Quit");
  return c;
}

Canvas FontSheet() {
  Canvas c(320, 200, kClear);
  for (int code = 33; code < 127; ++code) {
    const char ch = static_cast<char>(code);
    const GlyphRule small = SmallFontRule(static_cast<unsigned char>(ch), false);
    if (small.offset >= 0) {
      const FontPictureCell cell = ClearedCell(c, small.offset);
      SmallGlyph(c, cell.x, cell.y, MustHavePattern(ch), kWhite);
    }
    const GlyphRule large = LargeFontRule(static_cast<unsigned char>(ch));
    if (large.offset >= 0) {
      const FontPictureCell cell = ClearedCell(c, large.offset);
      // Descending letters sit a row higher in their cell: the font drops them by 2.
      LargeGlyph(c, cell.x, cell.y, MustHavePattern(ch), Descends(ch) ? -1 : 0);
    }
  }
  for (int k = 0; k < kCursorCount; ++k) Cursor(c, k);
  DrawPanel(c);
  return c;
}

}  // namespace pointclick::art
