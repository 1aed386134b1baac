// What the port draws over the presented picture (its menu, its messages;
// later hints and debug views): a 320 x 200 layer of 0xAARRGGBB pixels that
// a backend lays over the picture after the palette (support/platform.h),
// never into the engine's buffers. The built-in font and a few widgets
// (overlay_widgets.h) draw into it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/platform.h"

namespace pointclick {

struct OverlayRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

constexpr std::uint32_t OverlayColour(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                      std::uint32_t a = 255) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

class OverlayCanvas {
 public:
  OverlayCanvas();  // every pixel transparent
  void Clear();
  // Sets the pixels of the rectangle (clipped to the screen) to the colour.
  void Fill(const OverlayRect& r, std::uint32_t colour);
  // A one-pixel frame along the rectangle's inside edge.
  void Outline(const OverlayRect& r, std::uint32_t colour);
  // An opaque picture of w x h RGB pixels with its top left at (x, y).
  void Picture(int x, int y, int w, int h, std::span<const std::uint8_t> rgb);
  void Pixel(int x, int y, std::uint32_t colour);
  const OverlayPixels& pixels() const { return *pixels_; }

 private:
  std::unique_ptr<OverlayPixels> pixels_;
};

// The built-in font: the port's own 5 x 7 glyphs (descenders two rows lower)
// for the characters ' '..'~'; anything else draws as '?'.
inline constexpr int kGlyphAdvance = 6;  // pixels from one character to the next
inline constexpr int kGlyphHeight = 9;   // capitals on rows 0..6, descenders on 7..8
inline constexpr int kTextLineHeight = 10;

int TextWidth(std::string_view text);
// Draws text with its first cell's top left at (x, y), clipped to the screen.
void DrawText(OverlayCanvas& canvas, int x, int y, std::string_view text, std::uint32_t colour);
// The text cut to fit `width` pixels, ending in ".." when cut.
std::string FitText(std::string_view text, int width);
// A file's path that fits `width` pixels: its folders shortened in the
// middle ("/home/ann/.../shot.png": the leading ones kept as far as they fit)
// and the file's name kept whole; a name too long on its own keeps its end
// ("...-00001.png"). The font has no ellipsis: three dots stand for one.
std::string FitPathText(std::string_view path, int width);

}  // namespace pointclick
