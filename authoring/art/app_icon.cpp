#include "authoring/art/app_icon.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

namespace pointclick::art {
namespace {

// The pointing hand, one row a string: 'k' outline, 'H' the hand, 'h' its
// shaded edge, '.' nothing.
constexpr const char* kHandLarge[] = {
    "....kk..........",  //
    "...kHHk.........",  //
    "...kHhk.........",  //
    "...kHhk.........",  //
    "...kHhkkk.......",  //
    "...kHhkHhkkk....",  //
    "...kHhkHhkHhkk..",  //
    "kk.kHhkHhkHhkhk.",  //
    "kHkkHHHHHHHHkhk.",  //
    "kHHkHHHHHHHHHhk.",  //
    ".kHHHHHHHHHHHhk.",  //
    ".kHHHHHHHHHHHhk.",  //
    "..kHHHHHHHHHhk..",  //
    "..kHHHHHHHHHhk..",  //
    "...kHHHHHHHhk...",  //
    "...khhhhhhhhk...",  //
    "...kkkkkkkkkk...",  //
};
constexpr const char* kHandSmall[] = {
    "..kk.....",  //
    ".kHhk....",  //
    ".kHhkkkk.",  //
    "kkHHhHhhk",  //
    "kHHHHHHhk",  //
    ".kHHHHHhk",  //
    "..khhhhk.",  //
    "..kkkkkk.",  //
};

void DrawRows(Canvas& c, std::span<const char* const> rows, int ox, int oy) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    const std::string row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      switch (row[static_cast<std::size_t>(x)]) {
        case 'k':
          c.Put(ox + x, oy + y, kBlack);
          break;
        case 'H':
          c.Put(ox + x, oy + y, kWhite);
          break;
        case 'h':
          c.Put(ox + x, oy + y, kStone + 5);
          break;
        default:
          break;
      }
    }
  }
}

// Inside an arch of half-width `half` whose round top is centred at
// (cx, cy), straight sides below it.
bool InArch(double dx, double dy, double half) {
  return std::abs(dx) <= half && (dy >= 0 || dx * dx + dy * dy <= half * half);
}

// The door and the hand drawn pixel by pixel at m = 16 or 32; u is the
// width of a detail (1 or 2), so the larger one has planks and stones the
// smaller cannot hold.
Canvas DrawMaster(int m) {
  const int u = m / 16;
  Canvas c(m, m, kClear);
  const double cx = m / 2.0 - 0.5;
  const double cy = m * 0.42;
  const double outer = m * 0.40;
  const double inner = m * 0.25;
  const int doorLeft = static_cast<int>(std::ceil(cx - inner));
  for (int y = 0; y < m; ++y) {
    for (int x = 0; x < m; ++x) {
      const double dx = x - cx;
      const double dy = y - cy;
      if (!InArch(dx, dy, outer)) continue;
      const bool edge =
          !InArch(dx - 1, dy, outer) || !InArch(dx + 1, dy, outer) || !InArch(dx, dy - 1, outer);
      if (InArch(dx, dy, inner)) {
        const int plank = (x - doorLeft) / (2 * u);
        const bool groove = (x - doorLeft) % (2 * u) == 2 * u - 1 && u > 1;
        const bool band = u > 1 && (y == static_cast<int>(cy) + 1 || y == m - 5);
        int colour = plank % 2 == 0 ? kWood + 5 : kWood + 4;
        if (groove) colour = kWood + 2;
        if (band) colour = kStone + 2;
        if (!InArch(dx, dy - 1, inner) || !InArch(dx - 1, dy, inner)) colour = kWood + 1;
        c.Put(x, y, colour);
      } else if (edge) {
        c.Put(x, y, kStone + 1);
      } else {
        // Stone lit from the left; on the larger one, blocks with their joints.
        int colour = dx < 0 ? kStone + 6 : kStone + 4;
        if (u > 1 && ((y % 5 == 0) || (std::abs(dx) > inner + 2 && (x + (y / 5) * 2) % 6 == 0)))
          colour = kStone + 2;
        c.Put(x, y, colour);
      }
    }
  }
  // The hand in the lower right corner, its fingertip just below the door's
  // ring.
  const int handX = u > 1 ? m - 16 : m - 9;
  const int handY = u > 1 ? m - 17 : m - 8;
  const int tipX = handX + (u > 1 ? 4 : 2);
  const int ringY = handY - (u > 1 ? 3 : 2);
  c.Rect(tipX, ringY, tipX + u - 1, ringY + u - 1, kYellow + 6);
  if (u > 1) c.Put(tipX + 1, ringY + 1, kYellow + 3);
  if (u > 1) {
    DrawRows(c, kHandLarge, handX, handY);
  } else {
    DrawRows(c, kHandSmall, handX, handY);
  }
  return c;
}

}  // namespace

Canvas DrawAppIcon(int size) {
  if (size <= 0 || size % 16 != 0) throw std::invalid_argument("an icon size is a multiple of 16");
  const int master = size % 32 == 0 ? 32 : 16;
  const Canvas small = DrawMaster(master);
  const int factor = size / master;
  Canvas c(size, size, kClear);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) c.Put(x, y, small.At(x / factor, y / factor));
  return c;
}

std::vector<std::uint8_t> IconRgba(const Canvas& c) {
  const std::vector<Rgb8> palette = StandardPalette();
  std::vector<std::uint8_t> rgba;
  rgba.reserve(c.px.size() * 4);
  for (const std::uint8_t v : c.px) {
    const Rgb8 colour = v == kClear ? Rgb8{} : palette[v];
    rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(v == kClear ? 0 : 255)});
  }
  return rgba;
}

}  // namespace pointclick::art
