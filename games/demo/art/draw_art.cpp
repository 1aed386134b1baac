// Draws every picture of the demo game "The Dark Lamp" as indexed PNGs:
// the Font sheet (glyphs, cursors, panel), the title, menu and pause
// screens, the four rooms with their depth masks, object images, item icons
// and the costume sheets. All art is made here from code; run once with the
// games/demo folder as argument and commit the PNGs it writes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png/png_file.h"

namespace {

namespace fs = std::filesystem;
using pointclick::IndexedPicture;
using pointclick::Rgb8;

// Palette roles shared by every picture of the game.
enum : int {
  kBlack = 0,
  kSpeech2 = 2,  // actor 2 speaks in colour 2
  kSpeech3 = 3,
  kWhite = 15,   // the Ego's speech
  kSky = 16,     // 16..23 sky, dark to light
  kSea = 24,     // 24..31 sea
  kWood = 32,    // 32..39 wood
  kStone = 40,   // 40..47 stone
  kGreen = 48,   // 48..55
  kSkin = 56,    // 56..59
  kHair = 60,    // 60..63
  kRed = 64,     // 64..71
  kYellow = 72,  // 72..79
  kBlue = 80,    // 80..87 the Ego's coat
  kNight = 88,   // 88..95 night sky
  kSign = 200,   // the inn sign: flickers (palette effect)
  kGlow = 201,   // the lit lamp: glows (palette effect)
  kPanel = 230,  // 230..237 panel greys
  kText = 244,
  kHighlight = 245,
  kLabel = 246,
  kOutline = 252,
  kClear = 255,
};

std::vector<Rgb8> Palette() {
  std::vector<Rgb8> p(256, Rgb8{0, 0, 0});
  auto set = [&](int i, int r, int g, int b) {
    p[i] = Rgb8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  };
  auto ramp = [&](int first, int n, Rgb8 a, Rgb8 b) {
    for (int k = 0; k < n; ++k) {
      const double t = n == 1 ? 0 : static_cast<double>(k) / (n - 1);
      set(first + k, static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t));
    }
  };
  const int basic[16][3] = {{0, 0, 0},      {170, 0, 0},    {120, 230, 120}, {120, 220, 240},
                            {170, 0, 170},  {170, 85, 0},   {170, 170, 170}, {85, 85, 85},
                            {85, 85, 255},  {85, 255, 85},  {85, 255, 255},  {255, 85, 85},
                            {255, 85, 255}, {255, 255, 85}, {200, 200, 200}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) set(i, basic[i][0], basic[i][1], basic[i][2]);
  ramp(kSky, 8, {70, 90, 130}, {190, 205, 220});
  ramp(kSea, 8, {10, 30, 70}, {60, 110, 150});
  ramp(kWood, 8, {50, 30, 15}, {170, 120, 70});
  ramp(kStone, 8, {45, 45, 50}, {185, 180, 170});
  ramp(kGreen, 8, {20, 50, 25}, {110, 170, 90});
  ramp(kSkin, 4, {150, 95, 70}, {240, 190, 160});
  // Hair: Maris dark brown, Wren copper, grey, and Tobb's white.
  set(kHair, 40, 25, 15);
  set(kHair + 1, 175, 80, 30);
  set(kHair + 2, 150, 150, 150);
  set(kHair + 3, 230, 230, 230);
  ramp(kRed, 8, {80, 10, 10}, {230, 90, 70});
  ramp(kYellow, 8, {120, 90, 10}, {255, 240, 150});
  ramp(kBlue, 8, {20, 30, 80}, {100, 140, 210});
  ramp(kNight, 8, {5, 5, 25}, {40, 50, 100});
  set(kSign, 255, 120, 40);
  set(kGlow, 255, 230, 120);
  ramp(kPanel, 8, {15, 15, 25}, {120, 125, 145});
  set(kText, 200, 200, 170);
  set(kHighlight, 255, 255, 120);
  set(kLabel, 230, 220, 190);
  set(kOutline, 0, 0, 0);
  set(kClear, 255, 0, 255);
  return p;
}

struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas(int width, int height, int fill) : w(width), h(height), px(width * height, fill) {}
  void Put(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = static_cast<std::uint8_t>(c);
  }
  int At(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[y * w + x] : -1; }
  void Rect(int x0, int y0, int x1, int y1, int c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Put(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, int c) {
    for (int x = x0; x <= x1; ++x) Put(x, y0, c), Put(x, y1, c);
    for (int y = y0; y <= y1; ++y) Put(x0, y, c), Put(x1, y, c);
  }
  void Disc(double cx, double cy, double r, int c) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(x, y, c);
  }
  void Blit(const Canvas& s, int ox, int oy) {
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        if (s.px[y * s.w + x] != kClear) Put(ox + x, oy + y, s.px[y * s.w + x]);
  }
};

// Deterministic texture noise.
int Noise(int x, int y) {
  unsigned v = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
  v = (v ^ (v >> 13)) * 1274126177u;
  return static_cast<int>((v ^ (v >> 16)) & 0xff);
}

fs::path gRoot;

void Save(const Canvas& c, const std::string& rel) {
  IndexedPicture p{c.w, c.h, c.px, Palette()};
  const fs::path path = gRoot / rel;
  fs::create_directories(path.parent_path());
  std::string error;
  if (!pointclick::WriteIndexedPng(path, p, error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    std::exit(1);
  }
}

// ---------------------------------------------------------------- glyphs
// 5 x 7 patterns; '#' is a letter pixel. Small letters sit on row 6, except
// the descender letters (g j p q y), which sit on row 5 and are dropped.
const char* const kCapitals[26][7] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"###..", ".#...", ".#...", ".#...", ".#...", ".#...", "###.."},  // I
    {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
};
const char* const kDigits[10][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {".#...", "##...", ".#...", ".#...", ".#...", ".#...", "###.."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."},  // 9
};
const char* const kSmall[26][7] = {
    {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"},  // a
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."},  // b
    {".....", ".....", ".###.", "#....", "#....", "#....", ".###."},  // c
    {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"},  // d
    {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."},  // e
    {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."},  // f
    {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."},  // g
    {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"},  // h
    {".#...", ".....", "##...", ".#...", ".#...", ".#...", "###.."},  // i
    {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."},  // j
    {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."},  // k
    {"##...", ".#...", ".#...", ".#...", ".#...", ".#...", "###.."},  // l
    {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"},  // m
    {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"},  // n
    {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."},  // o
    {".....", "####.", "#...#", "#...#", "####.", "#....", "#...."},  // p
    {".....", ".####", "#...#", "#...#", ".####", "....#", "....#"},  // q
    {".....", ".....", "#.##.", "##...", "#....", "#....", "#...."},  // r
    {".....", ".....", ".####", "#....", ".###.", "....#", "####."},  // s
    {".#...", ".#...", "####.", ".#...", ".#...", ".#...", "..##."},  // t
    {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####"},  // u
    {".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."},  // v
    {".....", ".....", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // w
    {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // x
    {".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."},  // y
    {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"},  // z
};
// Punctuation, in the order ! , $ * . ^ ? - ' @ / # + ;
const char* const kPunct[14][7] = {
    {"#....", "#....", "#....", "#....", "#....", ".....", "#...."},  // !
    {".....", ".....", ".....", ".....", ".....", ".#...", "#...."},  // ,
    {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."},  // $
    {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."},  // *
    {".....", ".....", ".....", ".....", ".....", ".....", "#...."},  // .
    {".#...", "#.#..", ".....", ".....", ".....", ".....", "....."},  // ^
    {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."},  // ?
    {".....", ".....", ".....", "#####", ".....", ".....", "....."},  // -
    {".#...", "#....", ".....", ".....", ".....", ".....", "....."},  // '
    {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".###."},  // @
    {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."},  // /
    {".#.#.", "#####", ".#.#.", ".#.#.", "#####", ".#.#.", "....."},  // #
    {".....", ".#...", "###..", ".#...", ".....", ".....", "....."},  // +
    {".....", ".....", ".#...", ".....", ".....", ".#...", "#...."},  // ;
};

using Pattern = const char* const[7];

bool Descends(char c) { return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y'; }

// A small glyph: letter pixels only (the cell is too small for an outline).
void SmallGlyph(Canvas& c, int x, int y, const Pattern& g) {
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 5; ++k)
      if (g[r][k] == '#') c.Put(x + k, y + r, kWhite);
}

// A large glyph: the pattern at (1, 1 + dy) of a 9 x 9 cell, ringed by outline pixels.
void LargeGlyph(Canvas& c, int x, int y, const Pattern& g, int dy = 0) {
  Canvas cell(9, 9, kClear);
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 5; ++k)
      if (g[r][k] == '#') cell.Put(1 + k, 1 + r + dy, kWhite);
  Canvas out = cell;
  for (int yy = 0; yy < 9; ++yy)
    for (int xx = 0; xx < 9; ++xx) {
      if (cell.At(xx, yy) != kClear) continue;
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
          if (cell.At(xx + ox, yy + oy) == kWhite) out.Put(xx, yy, kOutline);
    }
  c.Blit(out, x, y);
}

// Draws text with the small patterns (for pictures, not the engine's font).
int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale; }
void Text(Canvas& c, int x, int y, const std::string& s, int colour, int scale = 1, int shadow = -1) {
  for (char ch : s) {
    const Pattern* g = nullptr;
    int dy = 0;
    if (ch >= 'A' && ch <= 'Z') g = &kCapitals[ch - 'A'];
    if (ch >= 'a' && ch <= 'z') g = &kSmall[ch - 'a'], dy = Descends(ch) ? 1 : 0;
    if (ch >= '0' && ch <= '9') g = &kDigits[ch - '0'];
    if (ch == '\'') g = &kPunct[8];
    if (ch == '!') g = &kPunct[0];
    if (ch == '.') g = &kPunct[4];
    if (g) {
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if ((*g)[r][k] == '#') {
            if (shadow >= 0)
              c.Rect(x + k * scale + 1, y + (r + dy) * scale + 1, x + (k + 1) * scale,
                     y + (r + dy + 1) * scale, shadow);
            c.Rect(x + k * scale, y + (r + dy) * scale, x + (k + 1) * scale - 1, y + (r + dy + 1) * scale - 1,
                   colour);
          }
    }
    x += 6 * scale;
  }
}
void CentredText(Canvas& c, int cx, int y, const std::string& s, int colour, int scale = 1, int shadow = -1) {
  Text(c, cx - TextWidth(s, scale) / 2, y, s, colour, scale, shadow);
}

// ---------------------------------------------------------------- Font sheet
void Cursor(Canvas& c, int k) {
  Canvas s(11, 11, kClear);
  auto plus = [&](int col, int gap) {
    for (int i = 0; i < 11; ++i) {
      if (i >= 5 - gap && i <= 5 + gap) continue;
      s.Put(i, 5, col), s.Put(5, i, col);
    }
  };
  switch (k) {
    case 0:  // the normal pointer: a cross with an open centre
      plus(kWhite, 1);
      break;
    case 1:  // over a character: a ring
      for (int a = 0; a < 32; ++a) {
        const double t = a * 3.14159265 / 16;
        s.Put(5 + static_cast<int>(std::lround(4 * std::cos(t))),
              5 + static_cast<int>(std::lround(4 * std::sin(t))), kHighlight);
      }
      s.Put(5, 5, kHighlight);
      break;
    case 2:  // an exit: an arrow pointing up
      for (int i = 0; i < 5; ++i)
        for (int x = 5 - i; x <= 5 + i; ++x) s.Put(x, 1 + i, kHighlight);
      s.Rect(4, 6, 6, 10, kHighlight);
      break;
    default:  // further kinds: a diamond in a colour of its own
      for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
          if (std::abs(x - 5) + std::abs(y - 5) == 4 || (x == 5 && y == 5)) s.Put(x, y, kGreen + k - 2);
      break;
  }
  c.Blit(s, 11 * k, 52);
}

void Panel(Canvas& c) {
  const int top = 144;
  c.Rect(0, top, 319, 199, kPanel + 1);
  c.Rect(0, top, 319, top + 9, kBlack);  // the sentence line
  static const char* const kWords[3][3] = {
      {"Give", "Open", "Close"}, {"Pick up", "Look at", "Talk to"}, {"Use", "Push", "Pull"}};
  const int cols[4] = {1, 41, 103, 143};
  const int rows[4] = {154, 169, 184, 198};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      const int x0 = cols[col] + 1, x1 = cols[col + 1] - 1, y0 = rows[row] + 1, y1 = rows[row + 1] - 1;
      c.Rect(x0, y0, x1, y1, kPanel + 3);
      c.Frame(x0, y0, x1, y1, kPanel + 5);
      for (int x = x0; x <= x1; ++x) c.Put(x, y1, kPanel);
      for (int y = y0; y <= y1; ++y) c.Put(x1, y, kPanel);
      const std::string w = kWords[col][row];
      int width = 0;
      for (char ch : w) width += ch == ' ' ? 5 : ch == 'i' || ch == 'l' ? 4 : ch == 'k' || ch == 'r' ? 5 : 6;
      int pen = (x0 + x1 + 1) / 2 - width / 2;
      const int y = (y0 + y1) / 2 - 3;
      for (char ch : w) {
        if (ch >= 'A' && ch <= 'Z') SmallGlyph(c, pen, y, kCapitals[ch - 'A']);
        if (ch >= 'a' && ch <= 'z') SmallGlyph(c, pen, y + (Descends(ch) ? 1 : 0), kSmall[ch - 'a']);
        pen += ch == ' ' ? 5 : ch == 'i' || ch == 'l' ? 4 : ch == 'k' || ch == 'r' ? 5 : 6;
      }
      // The letters were drawn in white; the panel shows them in the label colour.
      for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx)
          if (c.At(xx, yy) == kWhite) c.Put(xx, yy, kLabel);
    }
  // Inventory arrows and the cell well.
  for (int half = 0; half < 2; ++half) {
    const int y0 = half == 0 ? 156 : 178, y1 = half == 0 ? 174 : 196;
    c.Rect(145, y0, 156, y1, kPanel + 3);
    c.Frame(145, y0, 156, y1, kPanel + 5);
    for (int i = 0; i < 5; ++i) {
      const int yy = half == 0 ? 162 + i : 190 - i;
      for (int x = 150 - i; x <= 151 + i; ++x) c.Put(x, yy, kLabel);
    }
  }
  c.Rect(158, 155, 318, 197, kPanel);
  for (int k = 0; k < 8; ++k) {
    const int x = 159 + 40 * (k % 4), y = k < 4 ? 155 : 177;
    c.Frame(x, y, x + 34, y + 20 + 3, kPanel + 2);
  }
}

void FontSheet() {
  Canvas c(320, 200, kClear);
  for (int k = 0; k < 26; ++k) SmallGlyph(c, 5 * k, 0, kCapitals[k]);
  for (int k = 0; k < 10; ++k) SmallGlyph(c, 5 * (26 + k), 0, kDigits[k]);
  for (int k = 0; k < 26; ++k) SmallGlyph(c, 180 + 5 * k, 0, kSmall[k]);
  c.Put(312, 3, kWhite);             // P0: cut but unused
  SmallGlyph(c, 315, 0, kPunct[0]);  // P1 !
  for (int k = 2; k <= 14; ++k) SmallGlyph(c, 5 * (k - 2), 7, kPunct[k - 1]);
  for (int k = 0; k < 26; ++k) LargeGlyph(c, 65 + 9 * k, 7, kCapitals[k]);
  for (int k = 0; k < 10; ++k) LargeGlyph(c, 9 * k, 16, kDigits[k]);
  // G36..G43: ! ' (shared with the comma) $ * . ^ ? -
  const int large[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int k = 0; k < 8; ++k) LargeGlyph(c, 9 * (10 + k), 16, kPunct[large[k]]);
  for (int k = 0; k < 26; ++k) {
    const int x = k <= 16 ? 162 + 9 * k : 9 * (k - 17), y = k <= 16 ? 16 : 25;
    LargeGlyph(c, x, y, kSmall[k], Descends(static_cast<char>('a' + k)) ? -1 : 0);
  }
  for (int k = 0; k < 10; ++k) Cursor(c, k);
  Panel(c);
  Save(c, "images/font.png");
}

// ---------------------------------------------------------------- title screens
void Sky(Canvas& c, int x0, int x1, int y0, int y1, int first) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int band = (y - y0) * 8 / (y1 - y0 + 1);
      const int dither = ((x + y) & 1) && ((y - y0) * 8 % (y1 - y0 + 1)) > (y1 - y0) / 2 ? 1 : 0;
      c.Put(x, y, first + std::min(7, band + dither));
    }
}

void Lighthouse(Canvas& c, int cx, int base, int height, bool lit) {
  for (int y = base - height; y <= base; ++y) {
    const double t = static_cast<double>(y - (base - height)) / height;
    const int half = static_cast<int>(8 + 8 * t);
    for (int x = cx - half; x <= cx + half; ++x) {
      const bool stripe = ((y - (base - height)) / 12) % 2 == 1;
      const int shade = x < cx - half / 3 ? 0 : x > cx + half / 2 ? 2 : 1;
      c.Put(x, y, stripe ? kRed + 3 + shade : kStone + 5 + shade);
    }
  }
  const int top = base - height;
  c.Rect(cx - 10, top - 4, cx + 10, top, kStone + 1);
  c.Rect(cx - 7, top - 16, cx + 7, top - 5, lit ? kGlow : kStone + 2);
  for (int x = cx - 7; x <= cx + 7; x += 4) c.Rect(x, top - 16, x, top - 5, kStone);
  c.Rect(cx - 9, top - 20, cx + 9, top - 17, kRed + 1);
  c.Rect(cx - 3, top - 24, cx + 3, top - 21, kRed + 1);
}

void Logo() {
  Canvas c(320, 200, kBlack);
  Sky(c, 0, 319, 0, 139, kNight);
  for (int i = 0; i < 60; ++i) c.Put(Noise(i, 1) * 320 / 256, Noise(i, 2) * 130 / 256, kWhite - (i % 2) * 8);
  c.Rect(0, 140, 319, 199, kSea);
  for (int y = 140; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (Noise(x / 3, y) % 11 == 0) c.Put(x, y, kSea + 2);
  Lighthouse(c, 250, 150, 80, true);
  // The beam.
  for (int x = 0; x < 240; ++x) {
    const int spread = (240 - x) / 6;
    for (int y = 57 - spread; y <= 57 + spread / 2; ++y)
      if ((x + y) % 2 == 0) c.Put(x, y, kYellow + 2);
  }
  CentredText(c, 120, 92, "THE DARK LAMP", kYellow + 7, 3, kBlack);
  CentredText(c, 120, 124, "a short tale from the harbour", kLabel, 1);
  Save(c, "images/logo.png");
}

void Button(Canvas& c, int x1, int y1, int x2, int y2, const std::string& label) {
  c.Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kPanel + 3);
  c.Frame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kYellow + 5);
  CentredText(c, (x1 + x2) / 2 + 1, (y1 + y2) / 2 - 3, label, kLabel);
}

void Menu() {
  Canvas c(320, 200, kBlack);
  Sky(c, 0, 319, 0, 199, kNight);
  c.Rect(0, 176, 319, 199, kSea + 1);
  Lighthouse(c, 40, 180, 60, true);
  CentredText(c, 160, 20, "THE DARK LAMP", kYellow + 7, 2, kBlack);
  Button(c, 104, 54, 199, 70, "Start");
  Button(c, 131, 152, 180, 166, "Quit");
  CentredText(c, 160, 96, "Left click walks and acts.", kLabel);
  CentredText(c, 160, 108, "Right click: back to walking.", kLabel);
  CentredText(c, 160, 120, "F5 pauses, Esc skips the intro.", kLabel);
  Save(c, "images/menu.png");
}

void Pause() {
  Canvas c(320, 200, kClear);
  c.Rect(90, 80, 229, 110, kPanel);
  c.Frame(90, 80, 229, 110, kYellow + 5);
  CentredText(c, 160, 85, "PAUSED", kYellow + 7, 3);
  c.Rect(120, 140, 191, 178, kPanel);
  c.Frame(120, 140, 191, 178, kYellow + 5);
  CentredText(c, 156, 144, "F5 to play", kLabel);
  Button(c, 131, 152, 180, 166, "Quit");
  Save(c, "images/pause.png");
}

// ---------------------------------------------------------------- rooms
void Planks(Canvas& c, int x0, int x1, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int row = (y - y0) / 5;
      const bool seam = (y - y0) % 5 == 0 || (x + row * 17) % 48 == 0;
      c.Put(x, y,
            seam ? kWood + 1 : kWood + 3 + (Noise(x / 4, y) % 3 == 0 ? 1 : 0) + (y - y0) * 2 / (y1 - y0 + 1));
    }
}

void Harbour() {
  Canvas c(640, 144, kBlack), d(640, 144, 127);
  Sky(c, 0, 639, 0, 60, kSky);
  // Low evening clouds: three puffs each, cut flat underneath.
  for (int i = 0; i < 7; ++i) {
    const int cx = 60 + 90 * i, cy = 18 + (i % 3) * 6, r = 6 + i % 3;
    Canvas puff(40, 20, kClear);
    puff.Disc(12, 12, r - 2, kSky + 6);
    puff.Disc(20, 10, r, kSky + 7);
    puff.Disc(28, 12, r - 3, kSky + 6);
    for (int y = 0; y < puff.h; ++y)
      for (int x = 0; x < puff.w; ++x)
        if (puff.At(x, y) != kClear && y <= 13) c.Put(cx - 20 + x, cy - 10 + y, puff.At(x, y));
  }
  // Sea to the left and behind, the quay in front.
  for (int y = 61; y <= 95; ++y)
    for (int x = 0; x < 640; ++x) c.Put(x, y, kSea + 3 + ((Noise(x / 5, y) % 9 == 0) ? 2 : 0));
  Planks(c, 0, 639, 96, 143);
  // The inn: a stone house with a sign.
  c.Rect(40, 30, 150, 95, kStone + 4);
  for (int y = 30; y <= 95; y += 6)
    for (int x = 40 + (y / 6 % 2) * 8; x <= 150; x += 16) c.Rect(x, y, x, y + 5, kStone + 2);
  for (int i = 0; i < 20; ++i) c.Rect(40 + i * 3 - 6, 30 - i, 150 - i * 3 + 6, 30 - i, kRed + 2);
  c.Rect(60, 60, 80, 95, kWood + 2);
  c.Rect(100, 55, 130, 72, kYellow + 1);
  c.Frame(100, 55, 130, 72, kWood);
  c.Rect(85, 38, 123, 50, kWood);
  Text(c, 92, 41, "INN", kSign);
  // Nets and barrels.
  for (int x = 170; x < 230; x += 3)
    for (int y = 70; y < 95; y += 3) c.Put(x + (y / 3) % 2, y, kStone + 6);
  c.Rect(168, 68, 232, 69, kWood + 5);
  // The lighthouse on the right, its door at x 545.
  Lighthouse(c, 560, 100, 75, false);
  c.Rect(538, 55, 582, 100, kStone + 5);
  c.Frame(538, 55, 582, 100, kStone + 2);
  // A bollard in front of the back quay, hiding the Ego there.
  for (int y = 100; y <= 124; ++y)
    for (int x = 330; x <= 343; ++x) {
      const int shade = x < 334 ? 1 : x > 340 ? 3 : 5;
      c.Put(x, y, y < 104 ? kStone + 7 : kStone + shade);
      d.Put(x, y, 5);
    }
  c.Rect(328, 100, 345, 102, kStone + 7);
  d.Rect(328, 100, 345, 102, 5);
  Save(c, "levels/0/room.png");
  Save(d, "levels/0/depth.png");
}

void KeeperRoom() {
  Canvas c(320, 144, kBlack), d(320, 144, 127);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool mortar = y % 10 == 0 || (x + (y / 10) * 11) % 22 == 0;
      c.Put(x, y, mortar ? kStone + 1 : kStone + 3 + (Noise(x / 3, y / 3) % 5 == 0 ? 1 : 0));
    }
  Planks(c, 0, 319, 100, 143);
  // Stairs up on the left.
  for (int s = 0; s < 8; ++s) c.Rect(8 + s * 6, 96 - s * 10, 60, 100 - s * 10, kWood + 4 - s % 2);
  // A window with the grey sea.
  c.Rect(140, 25, 180, 60, kWood);
  c.Rect(143, 28, 177, 57, kSea + 4);
  c.Rect(159, 28, 160, 57, kWood);
  // A stove.
  c.Rect(270, 55, 300, 100, kStone);
  c.Rect(278, 75, 292, 88, kRed + 6);
  // The table in front.
  for (int y = 104; y <= 127; ++y)
    for (int x = 190; x <= 252; ++x) {
      const bool top = y < 109;
      const bool leg = x < 195 || x > 247;
      if (top || leg) {
        c.Put(x, y, top ? kWood + 6 : kWood + 2);
        d.Put(x, y, 5);
      }
    }
  c.Rect(205, 98, 214, 104, kStone + 6);  // a mug
  c.Rect(214, 100, 215, 102, kStone + 6);
  d.Rect(205, 98, 215, 104, 5);
  Save(c, "levels/1/room.png");
  Save(d, "levels/1/depth.png");
}

void LampRoom() {
  Canvas c(320, 144, kBlack), d(320, 144, 127);
  Sky(c, 0, 319, 0, 109, kNight);
  for (int i = 0; i < 40; ++i) c.Put(Noise(i, 7) * 320 / 256, Noise(i, 8) * 100 / 256, kWhite);
  // Window bars of the lamp room.
  for (int x = 0; x < 320; x += 40) c.Rect(x, 0, x + 3, 109, kStone + 2);
  c.Rect(0, 100, 319, 109, kStone + 3);
  Planks(c, 0, 319, 110, 143);
  // The lamp's pedestal (the lamp itself is a room object).
  c.Rect(145, 88, 175, 110, kStone + 5);
  c.Frame(145, 88, 175, 110, kStone + 2);
  Save(c, "levels/2/room.png");
  Save(d, "levels/2/depth.png");
}

void EndScreen() {
  Canvas c(320, 144, kBlack), d(320, 144, 127);
  Sky(c, 0, 319, 0, 110, kNight);
  for (int i = 0; i < 70; ++i) c.Put(Noise(i, 9) * 320 / 256, Noise(i, 10) * 100 / 256, kWhite);
  c.Rect(0, 111, 319, 143, kSea + 1);
  Lighthouse(c, 260, 120, 70, true);
  // The jetty Wren stands on to watch the light.
  Planks(c, 0, 319, 124, 143);
  c.Rect(0, 123, 319, 123, kWood);
  for (int x = 0; x < 250; ++x) {
    const int spread = (250 - x) / 7;
    for (int y = 34 - spread; y <= 34 + spread / 2; ++y)
      if ((x + y) % 2 == 0) c.Put(x, y, kYellow + 2);
  }
  CentredText(c, 120, 60, "The End", kYellow + 7, 3, kBlack);
  Save(c, "levels/3/room.png");
  Save(d, "levels/3/depth.png");
}

// ---------------------------------------------------------------- objects and icons
void Objects() {
  // The crate: in place, then pushed aside (the coin lies where it stood).
  for (int state = 0; state < 2; ++state) {
    Canvas c(44, 22, kClear);
    const int x0 = state == 0 ? 2 : 20;
    c.Rect(x0, 2, x0 + 21, 21, kWood + 4);
    c.Frame(x0, 2, x0 + 21, 21, kWood + 1);
    for (int i = 0; i < 20; ++i) c.Put(x0 + 1 + i, 3 + i * 18 / 20, kWood + 1);
    Save(c, "levels/0/crate_" + std::to_string(state + 1) + ".png");
  }
  Canvas coin(7, 5, kClear);
  coin.Disc(3, 2, 2.4, kStone + 7);
  coin.Put(3, 2, kWhite);
  Save(coin, "levels/0/coin.png");
  // The lighthouse door: closed, ajar, open.
  for (int state = 0; state < 3; ++state) {
    Canvas c(24, 40, kBlack);
    const int leaf = 24 - state * 10;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < leaf; ++x) c.Put(x, y, x % 6 == 0 ? kWood + 1 : kWood + 3);
    if (state == 0) c.Rect(18, 20, 19, 22, kYellow + 4);
    c.Frame(0, 0, 23, 39, kWood);
    Save(c, "levels/0/door_" + std::to_string(state + 1) + ".png");
  }
  // The great lamp: empty, filled, lit.
  for (int state = 0; state < 3; ++state) {
    Canvas c(30, 30, kClear);
    c.Rect(4, 24, 25, 29, kYellow + 1);
    const int glass = state == 2 ? kGlow : state == 1 ? kYellow + 3 : kStone + 2;
    c.Disc(14.5, 13, 10, glass);
    for (int y = 3; y < 24; y += 4) c.Rect(5, y, 24, y, state == 2 ? kYellow + 6 : kStone + 1);
    c.Rect(10, 0, 19, 3, kYellow + 1);
    Save(c, "levels/2/lamp_" + std::to_string(state + 1) + ".png");
  }
}

void Icons() {
  auto icon = [] { return Canvas(32, 22, kClear); };
  Canvas coin = icon();
  coin.Disc(15.5, 10.5, 8, kStone + 5);
  coin.Disc(15.5, 10.5, 6, kStone + 7);
  Text(coin, 13, 7, "1", kStone + 3);
  Save(coin, "items/coin.png");
  Canvas fish = icon();
  for (int x = 4; x < 24; ++x) {
    const int half = static_cast<int>(6 * std::sin((x - 4) * 3.14159 / 20));
    for (int y = 11 - half; y <= 11 + half; ++y) fish.Put(x, y, (y < 11) ? kSea + 6 : kStone + 6);
  }
  for (int i = 0; i < 6; ++i)
    for (int y = 11 - i; y <= 11 + i; ++y) fish.Put(24 + i, y, kSea + 5);
  fish.Put(8, 9, kBlack);
  Save(fish, "items/fish.png");
  Canvas oil = icon();
  oil.Rect(9, 6, 22, 20, kRed + 3);
  oil.Rect(9, 6, 10, 20, kRed + 1);
  oil.Rect(13, 2, 17, 5, kStone + 4);
  oil.Rect(22, 8, 27, 9, kStone + 4);
  Text(oil, 11, 10, "O", kYellow + 6);
  Save(oil, "items/oil.png");
  Canvas matches = icon();
  matches.Rect(5, 8, 26, 17, kYellow + 4);
  matches.Rect(5, 8, 26, 9, kYellow + 2);
  for (int k = 0; k < 4; ++k) {
    matches.Rect(8 + k * 5, 3, 8 + k * 5, 8, kWood + 6);
    matches.Rect(8 + k * 5, 2, 9 + k * 5, 3, kRed + 4);
  }
  Save(matches, "items/matches.png");
}

// ---------------------------------------------------------------- costumes
struct Look {
  int coat, trousers, hair, skin;
  bool beard;
};

// A head, 10 x 10: direction d (0 right, 1 left, 2 front, 3 back), mouth
// 0..3 (0 closed), eyes shut for a blink.
Canvas Head(const Look& l, int d, int mouth, bool shut) {
  Canvas h(10, 10, kClear);
  h.Disc(4.5, 5, 4.2, l.skin);
  for (int x = 1; x <= 8; ++x) h.Put(x, 1, l.hair), h.Put(x, 2, l.hair);
  h.Rect(2, 0, 7, 0, l.hair);
  if (d == 3) {
    h.Disc(4.5, 5, 4.2, l.hair);
    return h;
  }
  const int eye = shut ? l.skin - 1 : kBlack;
  const int mouthY = 7;
  if (d == 2) {
    h.Put(3, 4, eye), h.Put(6, 4, eye);
    if (mouth == 0)
      h.Rect(4, mouthY, 5, mouthY, kRed);
    else
      h.Rect(4, mouthY, 5, mouthY + (mouth == 2 ? 1 : 0), kBlack), h.Put(mouth == 3 ? 6 : 3, mouthY, kBlack);
  } else {
    const int side = d == 0 ? 1 : -1;
    const int ex = d == 0 ? 6 : 3, mx = d == 0 ? 7 : 2;
    h.Put(ex, 4, eye);
    for (int y = 1; y <= 6; ++y) h.Put(d == 0 ? 1 : 8, y, l.hair);
    if (mouth == 0)
      h.Put(mx, mouthY, kRed);
    else
      h.Rect(mx - (side < 0 ? 0 : 1), mouthY, mx - (side < 0 ? -1 : 0), mouthY + (mouth >= 2 ? 1 : 0),
             kBlack);
  }
  if (l.beard) {
    for (int x = 2; x <= 7; ++x) h.Put(x, 9, kHair + 3), h.Put(x, 8, (x + 1) % 3 ? kHair + 3 : l.skin);
  }
  return h;
}

// A body, 12 x 26: direction d, walking phase 0 (standing) or 1..4, arm raised for the lamp.
Canvas Body(const Look& l, int d, int phase, int arm = 0) {
  Canvas b(12, 26, kClear);
  b.Rect(3, 0, 8, 1, l.skin);  // neck
  b.Rect(2, 2, 9, 14, l.coat);
  b.Rect(2, 2, 2, 14, l.coat - 1);
  // Arms.
  const int swing = (phase == 1 || phase == 3) ? 0 : phase == 2 ? 1 : phase == 4 ? -1 : 0;
  if (d >= 2) {
    b.Rect(0, 3, 1, 12, l.coat - 1),
        b.Rect(10, 3 - (arm ? 2 * arm : 0), 11, 12 - (arm ? 5 * arm : 0), l.coat - 1);
    b.Put(0, 13, l.skin), b.Put(11, arm ? 12 - 5 * arm - 1 : 13, l.skin);
  } else {
    const int ax = 5 + swing * (d == 0 ? 1 : -1);
    b.Rect(ax, 3, ax + 1, 11 - arm * 3, l.coat - 2);
    b.Put(ax + (d == 0 ? 1 : 0), arm ? 7 - arm : 12, l.skin);
  }
  // Legs.
  auto leg = [&](int x, int lift) {
    b.Rect(x, 15, x + 2, 23 - lift, l.trousers), b.Rect(x, 24 - lift, x + 2, 25 - lift, kBlack);
  };
  if (phase == 0) {
    leg(3, 0), leg(6, 0);
  } else if (d >= 2) {
    leg(3, phase == 2 ? 1 : 0), leg(6, phase == 4 ? 1 : 0);
  } else {
    const int stride = phase == 1 || phase == 3 ? 1 : 3;
    leg(4 - stride / 2 - (phase == 4 ? 1 : 0), 0),
        leg(5 + stride / 2 + (phase == 2 ? 1 : 0), phase == 3 ? 1 : 0);
  }
  return b;
}

Canvas Whole(const Look& l, int d, int phase, int arm = 0) {
  Canvas w(12, 36, kClear);
  w.Blit(Head(l, d, 0, false), 1, 0);
  w.Blit(Body(l, d, phase, arm), 0, 10);
  return w;
}

// A strip of frames side by side.
void Strip(const std::vector<Canvas>& frames, const std::string& rel) {
  Canvas s(frames[0].w * static_cast<int>(frames.size()), frames[0].h, kClear);
  for (std::size_t i = 0; i < frames.size(); ++i) s.Blit(frames[i], frames[0].w * static_cast<int>(i), 0);
  Save(s, rel);
}

void Costume(const Look& l, const std::string& name, bool walks) {
  std::vector<Canvas> walk, stand, talk, heads, lamp;
  for (int d = 0; d < 4; ++d)
    for (int p = 1; p <= 4; ++p)
      if (walks || (d == 0 && p == 1)) walk.push_back(Whole(l, d, p));
  for (int d = 0; d < 4; ++d) stand.push_back(Body(l, d, 0));
  for (int d = 0; d < 4; ++d)
    for (int m = 0; m < 4; ++m) talk.push_back(Head(l, d, m, false));
  for (int d = 0; d < 4; ++d)
    for (int b = 0; b < 2; ++b) heads.push_back(Head(l, d, 0, b == 1));
  Strip(walk, "costumes/" + name + "_walk.png");
  Strip(stand, "costumes/" + name + "_stand.png");
  Strip(talk, "costumes/" + name + "_talk.png");
  Strip(heads, "costumes/" + name + "_head.png");
  if (walks) {
    for (int a = 0; a < 3; ++a) lamp.push_back(Whole(l, 3, 0, a));
    Strip(lamp, "costumes/" + name + "_reach.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pointclick_demo_art <games/demo folder>\n");
    return 2;
  }
  gRoot = argv[1];
  FontSheet();
  Logo();
  Menu();
  Pause();
  Harbour();
  KeeperRoom();
  LampRoom();
  EndScreen();
  Objects();
  Icons();
  Costume(Look{kBlue + 4, kWood + 1, kHair + 1, kSkin + 2, false}, "wren", true);
  Costume(Look{kRed + 4, kBlue + 1, kHair, kSkin + 1, false}, "maris", false);
  Costume(Look{kGreen + 3, kWood + 2, kHair + 3, kSkin + 2, true}, "tobb", false);
  return 0;
}
