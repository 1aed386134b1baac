// Not built yet.
#include "interface/text.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

GlyphRule SmallFontRule(unsigned char, bool) { return {}; }
GlyphRule LargeFontRule(unsigned char) { return {}; }
void LoadFont(Engine&) {}
void DrawSentenceText(Engine&, float, const std::string&, float) {}
void DrawChoiceText(Engine&, float, const std::string&, float) {}
void DrawGlyph(Engine&, int, int, int, int, int) {}

}  // namespace pointclick
