// Pictures drawn in code: a canvas of palette indices, the one palette the
// bundled games share (with the entries the engine's interface draws with),
// 5 x 7 letter patterns and picture text. The demo's art generator and
// `pointclick new` draw with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/png/png_file.h"

namespace pointclick::art {

// Palette roles. The engine itself draws with some of these entries in every
// room: 1 the border of the dialogue panel, 2..25 the speech of actors 2..25,
// 15 the Ego's speech, 244 and 245 the panel text, 252 the glyph outline,
// 255 transparent; the panel picture adds its own (230..237, 246 here).
enum : int {
  kBlack = 0,
  kDialogueBorder = 1,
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
  kBlue = 80,    // 80..87
  kNight = 88,   // 88..95 night sky
  kSign = 200,   // free for palette effects
  kGlow = 201,
  kPanel = 230,  // 230..237 panel greys
  kText = 244,
  kHighlight = 245,
  kLabel = 246,  // the verb labels and arrows of the panel
  kOutline = 252,
  kClear = 255,
};

// 256 entries of 8-bit components; every picture of a game uses it, so a
// room's palette keeps the entries the interface draws with.
std::vector<Rgb8> StandardPalette();

struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas(int width, int height, int fill);
  void Put(int x, int y, int c);
  int At(int x, int y) const;                        // -1 outside
  void Rect(int x0, int y0, int x1, int y1, int c);  // filled, inclusive corners
  void Frame(int x0, int y0, int x1, int y1, int c);
  void Disc(double cx, double cy, double r, int c);
  void Blit(const Canvas& s, int ox, int oy);  // kClear pixels of s left out
};

// Deterministic texture noise 0..255.
int Noise(int x, int y);

// A 5 x 7 pattern; '#' is a letter pixel. Small letters sit on row 6, the
// descender letters (g j p q y) on row 5, to be drawn one row lower.
using Pattern = const char* const[7];
bool Descends(char c);
// The pattern of a letter, digit or punctuation mark; nullptr when there is
// none (the engine's fonts hold these characters, picture text a few more).
const Pattern* PatternOf(char c);

// Text on a picture, 6 pixels a character at `scale`, with an optional
// shadow one pixel down and right. Throws std::invalid_argument naming a
// character that has no pattern, so that no picture loses a character.
void Text(Canvas& c, int x, int y, std::string_view s, int colour, int scale = 1, int shadow = -1);
int TextWidth(std::string_view s, int scale);
void CentredText(Canvas& c, int cx, int y, std::string_view s, int colour, int scale = 1, int shadow = -1);

// Writes the canvas as an indexed PNG with the standard palette.
bool SavePng(const Canvas& c, const std::filesystem::path& path, std::string& error);

}  // namespace pointclick::art
