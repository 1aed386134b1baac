// The two bitmap fonts, the cursor images and the panel strips, all cut
// once from the "Font" picture, and the panel text: the sentence line and
// the dialogue choice lines. Glyphs are not cached: every character is one
// read of its record from the store and one recoloured blit.
#include "interface/font_text.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/numeric.h"
#include "resources/full_screen_image.h"
#include "support/blitters.h"
#include "support/store.h"

namespace pointclick {

namespace {

inline int SmallCapital(int k) { return kSmallCapitalsOffset + kSmallGlyphSlot * k; }
inline int SmallLetter(int k) { return kSmallLettersOffset + kSmallGlyphSlot * k; }
inline int SmallPunctuation(int k) { return kSmallPunctuationOffset + kSmallGlyphSlot * k; }
inline int LargeCapital(int k) { return kLargeCapitalsOffset + kLargeGlyphSlot * k; }
inline int LargeSmall(int k) { return kLargeSmallOffset + kLargeGlyphSlot * k; }

// Cuts the rectangle (left, top, width x height) of the picture on the
// display as a SpriteImage and stores it in its slot; the last byte of the
// slot is padding.
void CutGlyph(Engine& e, int left, int top, int width, int height, std::int32_t offset, int slotBytes) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(slotBytes), 0);
  const int code = width * 8;
  record[0] = static_cast<std::uint8_t>(code);
  record[1] = static_cast<std::uint8_t>(code >> 8);
  record[2] = static_cast<std::uint8_t>(height);
  record[3] = static_cast<std::uint8_t>(height >> 8);
  const auto display = Display(e);
  std::size_t at = 4;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) record[at++] = display[static_cast<std::size_t>(y * 320 + x)];
  }
  StoreWrite(e.store, record, e.store.dataBlock, offset, slotBytes);
}

void CutCells(Engine& e, const FontPictureCells& c) {
  for (int k = c.first; k <= c.last; ++k) {
    CutGlyph(e, c.left + c.step * (k - c.first), c.top, c.width, c.height, c.storeOffset + c.slotBytes * k,
             c.slotBytes);
  }
}

void DrawSmallText(Engine& e, int x, int y, const std::string& text, int colour, bool sentenceLine) {
  int pen = x;
  for (const char ch : text) {
    const GlyphRule rule = SmallFontRule(static_cast<unsigned char>(ch), sentenceLine);
    if (rule.offset >= 0) DrawGlyph(e, rule.offset, kSmallGlyphSlot, pen, y + rule.drop, colour);
    pen += rule.advance;
  }
}

}  // namespace

GlyphRule SmallFontRule(unsigned char c, bool sentenceLine) {
  if (c == ' ') return {-1, 0, 5};
  if (c >= 'A' && c <= 'Z') return {SmallCapital(c - 'A'), 0, 6};
  if (c >= '0' && c <= '9') return {SmallCapital(c - 22), 0, 6};
  if (c >= 'a' && c <= 'z') {
    const int glyph = SmallLetter(c - 'a');
    switch (c) {
      case 'k':
      case 'r':
        return {glyph, 0, 5};
      case 'i':
      case 'l':
        return {glyph, 0, 4};
      case 'j':
        return {glyph, 1, 5};
      case 'g':
      case 'p':
      case 'q':
      case 'y':
        return {glyph, 1, 6};
      default:
        return {glyph, 0, 6};
    }
  }
  // The sentence line knows only letters, digits and the space; every other
  // character there draws nothing and takes no room.
  if (sentenceLine) return {};
  switch (c) {
    case '!':
      return {SmallPunctuation(1), 0, 2};
    case ',':
      return {SmallPunctuation(2), 1, 3};
    case '$':
      return {SmallPunctuation(3), 0, 6};
    case '*':
      return {SmallPunctuation(4), 0, 6};
    case '.':
      return {SmallPunctuation(5), 0, 2};
    case '^':
      return {SmallPunctuation(6), 0, 4};
    case '?':
      return {SmallPunctuation(7), 0, 6};
    case '-':
      return {SmallPunctuation(8), 0, 6};
    case '\'':
      return {SmallPunctuation(9), 1, 3};
    case '@':
      return {SmallPunctuation(10), 0, 6};
    case '/':
      return {SmallPunctuation(11), 0, 6};
    case '#':
      return {SmallPunctuation(12), 0, 6};
    case '+':
      return {SmallPunctuation(13), 0, 4};
    case ';':
      return {SmallPunctuation(14), 1, 3};
    case '~':
      return {-1, 0, 5};  // a gap like a space
    default:
      return {};
  }
}

GlyphRule LargeFontRule(unsigned char c) {
  if (c == ' ') return {-1, 0, 5};
  if (c >= 'A' && c <= 'Z') {
    const int advance = c == 'I' ? 5 : (c == 'T' || c == 'Y') ? 7 : 8;
    return {LargeCapital(c - 'A'), 0, advance};
  }
  if (c >= '0' && c <= '9') {
    const int advance = (c == '0' || c == '4') ? 8 : c == '1' ? 5 : 7;
    return {LargeCapital(c - 22), 0, advance};
  }
  if (c >= 'a' && c <= 'z') {
    int advance = 7;
    switch (c) {
      case 'a':
      case 'b':
      case 'd':
      case 'g':
      case 'h':
      case 'k':
      case 'm':
      case 'p':
      case 'q':
      case 'w':
        advance = 8;
        break;
      case 'i':
      case 'l':
        advance = 5;
        break;
      case 't':
        advance = 6;
        break;
      default:
        break;
    }
    const bool descender = c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
    return {LargeSmall(c - 'a'), descender ? 2 : 0, advance};
  }
  switch (c) {
    case '!':
      return {LargeCapital(36), 0, 3};
    // The apostrophe and the comma share one glyph and differ in their drop.
    case '\'':
      return {LargeCapital(37), -4, 4};
    case ',':
      return {LargeCapital(37), 2, 4};
    case '$':
      return {LargeCapital(38), 0, 6};
    case '*':
      return {LargeCapital(39), 0, 8};
    case '.':
      return {LargeCapital(40), 0, 3};
    case '^':
      return {LargeCapital(41), 0, 4};
    case '?':
      return {LargeCapital(42), 0, 7};
    case '-':
      return {LargeCapital(43), 0, 6};
    default:
      return {};  // "~" is the speech line break, handled by the speech layout
  }
}

void LoadFont(Engine& e) {
  LoadFullScreenImage(e, "Font");
  for (const FontPictureCells& cells : kFontPictureCells) CutCells(e, cells);

  const auto panel =
      std::span<const std::uint8_t>(Display(e))
          .subspan(static_cast<std::size_t>(kPanelOffset), static_cast<std::size_t>(kPanelBytes));
  StoreWrite(e.store, panel, e.store.pictureBlock, kPanelImageOffset, kPanelBytes);
  StoreWrite(e.store, panel, e.store.pictureBlock, kPanelBackgroundOffset, kPanelBytes);
  FillScreen(Display(e), 0);
}

void DrawGlyph(Engine& e, int storeOffset, int slotBytes, int x, int y, int colour) {
  const std::span<std::uint8_t> staging(e.staging);
  StoreRead(e.store, staging, e.store.dataBlock, storeOffset, slotBytes);
  const int bytes = slotBytes < 0 ? 0 : (slotBytes > kStagingBufferBytes ? kStagingBufferBytes : slotBytes);
  DrawRecoloured(colour, SceneBuffer(e), 0, staging.first(static_cast<std::size_t>(bytes)), x, y,
                 kTransparent);
}

void DrawSentenceText(Engine& e, float y, const std::string& text, float colour) {
  if (e.state.dialogueMode == kOn) return;
  auto scene = SceneBuffer(e);
  const auto panel = scene.subspan(static_cast<std::size_t>(kPanelOffset));
  StoreRead(e.store, panel, e.store.pictureBlock, kPanelImageOffset, kPanelBytes);
  FillSentenceStrip(scene, 0);
  // Centred by the length of the whole text, drawn characters or not.
  const int length = static_cast<int>(text.size());
  DrawSmallText(e, 162 - 6 * length / 2, toInt32(y), text, toInt32(colour), true);
  // Saved back so that the sentence stays in every following frame.
  if (e.state.dialogueMode != kOn) {
    StoreWrite(e.store, panel, e.store.pictureBlock, kPanelImageOffset, kPanelBytes);
  }
}

void DrawChoiceText(Engine& e, float y, const std::string& text, float colour) {
  DrawSmallText(e, 0, toInt32(y), text, toInt32(colour), false);
}

}  // namespace pointclick
