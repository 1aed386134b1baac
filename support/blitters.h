// Pixel operations on 320-wide, 256-colour buffers. Buffers are 64 KB areas
// addressed by 16-bit offsets that wrap inside the area, so an unclipped draw
// never touches memory outside it; draws into the display or the
// SceneBuffer additionally never write outside the 320 x 200 picture.
//
// SpriteImage layout: 16-bit width x 8 (low 3 bits ignored), 16-bit height,
// then the pixels row by row.
#pragma once

#include <cstdint>
#include <span>

namespace pointclick {

struct OffscreenStore;
using StoreHandle = std::int16_t;

using Area = std::span<std::uint8_t, 65536>;
using Image = std::span<const std::uint8_t>;

inline constexpr int kSpriteHeaderBytes = 4;
inline constexpr std::uint8_t kTransparent = 255;
inline constexpr std::uint8_t kOutlineColour = 252;

// Header fields of a SpriteImage (0 when the image is shorter than its header).
int SpriteWidth(Image image);      // width code >> 3
int SpriteHeight(Image image);     // whole 16-bit height
int SpriteHeightLow(Image image);  // low byte of the height

// Draws with the top-left pixel at (x, y), skipping pixels equal to key.
// No clipping: a row running past column 319 continues on the next row.
void DrawSprite(Area dest, std::uint16_t destOffset, Image image, int x, int y, int key);
// As DrawSprite, but only pixels inside 0..319 x 0..199 are written.
void DrawSpriteClipped(Area dest, std::uint16_t destOffset, Image image, int x, int y, int key);
// As DrawSprite, but a drawn 252 stays 252 and every other drawn pixel
// becomes `colour`.
void DrawRecoloured(int colour, Area dest, std::uint16_t destOffset, Image image, int x, int y, int key);
// Copies source into destination with every pixel hidden by the
// DepthBuffer (window byte <= threshold, both signed 8-bit) set to 255.
// Maps the depth pages into the window for its run and maps the scene pages
// back before it returns.
void MaskSprite(OffscreenStore& store, Image source, std::span<std::uint8_t> destination, int x, int y,
                int threshold);
// Copies the 320 x 144 window at room column x of a three-pane room picture
// or depth mask in a block into rows 0..143 of dest: two even-length copies
// per row.
void CopyRoomWindow(OffscreenStore& store, std::int32_t x, Area dest, StoreHandle handle);
void CopyScreen(Area dest, std::span<const std::uint8_t, 65536> source);
// Copies 64000 bytes, leaving dest unchanged where source is 255.
void OverlayScreen(std::span<const std::uint8_t, 65536> source, Area dest);
void FillScreen(Area buffer, int colour);
// Rows 144..152 (2880 bytes from offset 46080) become colour.
void FillSentenceStrip(Area buffer, int colour);

}  // namespace pointclick
