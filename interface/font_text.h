// Fonts and text: glyphs cut from the "Font" picture, the sentence line and
// the dialogue choice lines, and the colours of panel text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "support/store_layout.h"

namespace pointclick {

struct Engine;

inline constexpr int kTextColour = 244;
inline constexpr int kHighlightColour = 245;
inline constexpr int kSentenceY = 145;

// A glyph of either font: where its record lies in the DataBlock, its drop
// below the pen's row and the pen's advance. offset < 0: no glyph.
struct GlyphRule {
  int offset = -1;
  int drop = 0;
  int advance = 0;
};
GlyphRule SmallFontRule(unsigned char c, bool sentenceLine);

// A row of cells of the "Font" picture that LoadFont cuts into records:
// cells first..last, cell k at (left + step x (k - first), top), width x
// height pixels, its record at storeOffset + slotBytes x k.
struct FontPictureCells {
  int first, last;
  int top, left, step;
  int width, height;
  std::int32_t storeOffset;
  int slotBytes;
};
inline constexpr int kSmallGlyphWidth = 5, kSmallGlyphHeight = 7;
inline constexpr int kLargeGlyphWidth = 9, kLargeGlyphHeight = 9;
inline constexpr int kCursorSize = 11;
// In cutting order: S0..S35 (capitals and digits), G0..G25 and G26..G43
// (large capitals, digits, punctuation), M0..M16 and M17..M25 (large small
// letters), L0..L25 (small letters), P0..P1 and P2..P14 (small punctuation),
// C0..C9 (cursor images). Rows 144..199 are the panel (kPanelTopRow).
inline constexpr std::array<FontPictureCells, 9> kFontPictureCells = {{
    {0, 35, 0, 0, 5, kSmallGlyphWidth, kSmallGlyphHeight, kSmallCapitalsOffset, kSmallGlyphSlot},
    {0, 25, 7, 65, 9, kLargeGlyphWidth, kLargeGlyphHeight, kLargeCapitalsOffset, kLargeGlyphSlot},
    {26, 43, 16, 0, 9, kLargeGlyphWidth, kLargeGlyphHeight, kLargeCapitalsOffset, kLargeGlyphSlot},
    {0, 16, 16, 162, 9, kLargeGlyphWidth, kLargeGlyphHeight, kLargeSmallOffset, kLargeGlyphSlot},
    {17, 25, 25, 0, 9, kLargeGlyphWidth, kLargeGlyphHeight, kLargeSmallOffset, kLargeGlyphSlot},
    {0, 25, 0, 180, 5, kSmallGlyphWidth, kSmallGlyphHeight, kSmallLettersOffset, kSmallGlyphSlot},
    {0, 1, 0, 310, 5, kSmallGlyphWidth, kSmallGlyphHeight, kSmallPunctuationOffset, kSmallGlyphSlot},
    {2, 14, 7, 0, 5, kSmallGlyphWidth, kSmallGlyphHeight, kSmallPunctuationOffset, kSmallGlyphSlot},
    {0, kCursorCount - 1, 52, 0, kCursorSize, kCursorSize, kCursorSize, kCursorImageOffset,
     kCursorImageBytes},
}};

// The place in the "Font" picture from which the record at storeOffset is
// cut: its top-left corner and size; nothing for an offset no cell fills.
struct FontPictureCell {
  int x, y, width, height;
};
constexpr std::optional<FontPictureCell> FontPictureCellOf(std::int32_t storeOffset) {
  for (const FontPictureCells& c : kFontPictureCells) {
    const std::int32_t rel = storeOffset - c.storeOffset;
    if (rel < 0 || rel % c.slotBytes != 0) continue;
    const int k = static_cast<int>(rel / c.slotBytes);
    if (k < c.first || k > c.last) continue;
    return FontPictureCell{c.left + c.step * (k - c.first), c.top, c.width, c.height};
  }
  return std::nullopt;
}
GlyphRule LargeFontRule(unsigned char c);

void LoadFont(Engine& e);
void DrawSentenceText(Engine& e, float y, const std::string& text, float colour);
void DrawChoiceText(Engine& e, float y, const std::string& text, float colour);
// Fetches a glyph record into the StagingBuffer and draws it recoloured into
// the SceneBuffer.
void DrawGlyph(Engine& e, int storeOffset, int slotBytes, int x, int y, int colour);

}  // namespace pointclick
