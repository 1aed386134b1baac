// Fonts and text: glyphs cut from the "Font" picture, the sentence line and
// the dialogue choice lines, and the colours of panel text.
#pragma once

#include <string>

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
GlyphRule LargeFontRule(unsigned char c);

void LoadFont(Engine& e);
void DrawSentenceText(Engine& e, float y, const std::string& text, float colour);
void DrawChoiceText(Engine& e, float y, const std::string& text, float colour);
// Fetches a glyph record into the StagingBuffer and draws it recoloured into
// the SceneBuffer.
void DrawGlyph(Engine& e, int storeOffset, int slotBytes, int x, int y, int colour);

}  // namespace pointclick
