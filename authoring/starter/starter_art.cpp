/*
 * Paints the starter game's pictures pixel by pixel onto art::Canvas objects. StarterPictures
 * cleans the title, calls a drawing helper for each picture and returns the canvases keyed by
 * their path in the game source, which the starter writer joins to its own folder. Within a helper
 * later shapes cover earlier ones, so the order of the calls runs from back to front. The hall's
 * door and rug take their places from StarterPlaces, the same constants that fill the level's
 * TOML, so a hotspot and its painted thing move together.
 */
#include "authoring/starter/starter_art.h"

#include <cctype>
#include <string>

#include "authoring/art/figures.h"
#include "authoring/art/interface_art.h"
#include "core/title_menus.h"

namespace pointclick::authoring {

namespace {

using namespace art;
using P = StarterPlaces;

constexpr int kRoomWidth = 320, kRoomHeight = 144;
constexpr int kOpenDepth = 127;  // hides no actor

// The title in capitals, letters, digits and spaces only, short enough for
// the menu at double size.
std::string ShownTitle(std::string_view title) {
  std::string out;
  for (char ch : title) {
    // std::isalnum and std::toupper need a value in the unsigned char range; a plain char may be
    // negative.
    const unsigned char u = static_cast<unsigned char>(ch);
    // Bytes from 128 up become spaces, so an accented letter in UTF-8 leaves a single gap once
    // repeated spaces are dropped.
    const char c = std::isalnum(u) && u < 128 ? static_cast<char>(std::toupper(u)) : ' ';
    // Leading and repeated spaces are skipped as they come: "--my__game" gives "MY GAME".
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.size() > 24) out.resize(24);
  // A title made only of signs, such as "!!!", leaves nothing to draw and gets this stand-by.
  return out.empty() ? "A NEW GAME" : out;
}

void Gradient(Canvas& c, int y0, int y1, int first, int shades) {
  for (int y = y0; y <= y1; ++y) {
    // Dividing by the row count keeps the band below `shades`: for rows 0..199 and 8 shades each
    // band is 25 rows high, and row 199 gives 199 * 8 / 200 = 7.
    const int band = (y - y0) * shades / (y1 - y0 + 1);
    for (int x = 0; x < c.w; ++x) c.Put(x, y, first + band);
  }
}

void Planks(Canvas& c, int x0, int x1, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Planks are 5 rows high with a dark top row. Each row of planks shifts its end joints by 17
      // pixels, so they don't line up: at columns 0, 48, 96 in row 0 and at 31, 79 in row 1.
      const int row = (y - y0) / 5;
      const bool seam = (y - y0) % 5 == 0 || (x + row * 17) % 48 == 0;
      c.Put(x, y, seam ? kWood + 1 : kWood + 3 + (Noise(x / 4, y) % 3 == 0 ? 1 : 0));
    }
}

Canvas Logo(const std::string& title) {
  Canvas c(320, 200, kBlack);
  Gradient(c, 0, 199, kNight, 8);
  // Stars, placed by noise instead of a random source so that each build draws the same sky. The
  // scaling takes 0..255 to the screen: 255 lands on column 318 and row 199.
  for (int i = 0; i < 50; ++i) c.Put(Noise(i, 3) * 320 / 256, Noise(i, 4) * 200 / 256, kWhite);
  // ShownTitle lets through up to 24 characters; beyond 16 the title drops from scale 3 to scale
  // 2.
  CentredText(c, 160, 80, title, kYellow + 7, title.size() > 16 ? 2 : 3, kBlack);
  CentredText(c, 160, 120, "a game made with pointclick", kLabel);
  return c;
}

Canvas Menu(const std::string& title) {
  Canvas c(320, 200, kBlack);
  Gradient(c, 0, 199, kNight, 8);
  CentredText(c, 160, 20, title, kYellow + 7, 2, kBlack);
  // The button rectangles come from core/title_menus.h, so the painted buttons stay where the
  // engine takes clicks.
  MenuButton(c, kStartButton, "Start");
  MenuButton(c, kQuitButton, "Quit");
  CentredText(c, 160, 96, "Left click walks and acts.", kLabel);
  CentredText(c, 160, 108, "Right click: back to walking.", kLabel);
  CentredText(c, 160, 120, "F5 pauses, Esc skips the intro.", kLabel);
  return c;
}

// A closed door in a wall, its frame around (x, y, w, h).
void Door(Canvas& c, int x, int y, int w, int h) {
  c.Rect(x, y, x + w - 1, y + h - 1, kWood);
  // The leaf reaches the bottom row, so the 3-pixel frame shows at the left, the top and the right
  // only.
  c.Rect(x + 3, y + 3, x + w - 4, y + h - 1, kWood + 4);
  for (int px = x + 3; px <= x + w - 4; px += 7) c.Rect(px, y + 3, px, y + h - 1, kWood + 2);
  c.Rect(x + w - 9, y + h / 2, x + w - 7, y + h / 2 + 2, kYellow + 5);
}

Canvas Hall() {
  Canvas c(kRoomWidth, kRoomHeight, kBlack);
  // Panelled walls, a skirting board, the floor.
  for (int y = 0; y < P::kFloorTop - 4; ++y)
    for (int x = 0; x < kRoomWidth; ++x) {
      const bool seam = x % 40 == 0 || y % 33 == 0;
      c.Put(x, y, seam ? kWood + 1 : kRed + 1 + (Noise(x / 3, y / 5) % 7 == 0 ? 1 : 0));
    }
  c.Rect(0, P::kFloorTop - 4, kRoomWidth - 1, P::kFloorTop - 1, kWood + 2);
  Planks(c, 0, kRoomWidth - 1, P::kFloorTop, kRoomHeight - 1);
  // Drawn after the skirting board, which it must cover: the door's last row is 40 + 64 - 1 = 103,
  // just above the floor at 104.
  Door(c, P::kDoorX, P::kDoorY, P::kDoorWidth, P::kDoorHeight);
  // The rug Pip stands on, beyond the floor the Ego walks.
  const int x1 = P::kRugX + P::kRugWidth - 1, y1 = P::kRugY + P::kRugHeight - 1;
  c.Rect(P::kRugX, P::kRugY, x1, y1, kRed + 3);
  c.Frame(P::kRugX, P::kRugY, x1, y1, kYellow + 2);
  c.Frame(P::kRugX + 3, P::kRugY + 3, x1 - 3, y1 - 3, kYellow + 2);
  return c;
}

Canvas Garden() {
  Canvas c(kRoomWidth, kRoomHeight, kBlack);
  // The sky is painted down to row 59, but the hedge covers it from row 40.
  Gradient(c, 0, 59, kSky, 8);
  // A hedge, the lawn, the house wall on the left with its door.
  for (int y = 40; y < 96; ++y)
    for (int x = 0; x < kRoomWidth; ++x) c.Put(x, y, kGreen + 1 + (Noise(x / 2, y / 2) % 3));
  for (int y = 96; y < kRoomHeight; ++y)
    for (int x = 0; x < kRoomWidth; ++x) c.Put(x, y, kGreen + 4 + (Noise(x, y) % 9 == 0 ? 1 : 0));
  c.Rect(0, 0, 44, 103, kStone + 4);
  for (int y = 0; y < 104; y += 8) c.Rect(0, y, 44, y, kStone + 2);
  Door(c, 8, 40, 30, 64);
  // A tree and a bed of flowers.
  c.Rect(243, 40, 252, 100, kWood + 1);
  c.Disc(248, 34, 26, kGreen + 2);
  c.Disc(236, 40, 14, kGreen + 3);
  c.Disc(262, 42, 13, kGreen + 3);
  c.Rect(120, 96, 190, 104, kWood + 2);
  for (int i = 0; i < 14; ++i) {
    // Fourteen flowers 5 pixels apart, from column 124 to 189, stay within the bed's 120..190; i %
    // 3 varies their height.
    const int x = 124 + i * 5, y = 90 + (i % 3);
    c.Rect(x, y + 2, x, 96, kGreen + 1);
    c.Disc(x, y, 1.6, i % 2 ? kYellow + 6 : kRed + 6);
  }
  return c;
}

Canvas Chest(bool open) {
  // Both states use the same canvas size, because the level writer refuses an object whose images
  // differ in size from the object.
  Canvas c(32, 22, kClear);
  c.Rect(1, 8, 30, 21, kWood + 3);
  c.Frame(1, 8, 30, 21, kWood);
  c.Rect(14, 12, 17, 15, kYellow + 5);
  if (open) {
    c.Rect(1, 0, 30, 5, kWood + 5);  // the lid thrown back
    c.Frame(1, 0, 30, 5, kWood);
    c.Rect(3, 6, 28, 8, kBlack);
  } else {
    c.Rect(0, 4, 31, 9, kWood + 4);
    c.Frame(0, 4, 31, 9, kWood);
  }
  return c;
}

Canvas KeyIcon() {
  Canvas c(32, 22, kClear);
  c.Disc(9, 11, 5, kYellow + 4);
  // Painting kClear over the disc cuts the hole in the key's ring.
  c.Disc(9, 11, 2, kClear);
  c.Rect(14, 10, 27, 12, kYellow + 4);
  c.Rect(22, 13, 23, 16, kYellow + 4);
  c.Rect(26, 13, 27, 17, kYellow + 4);
  return c;
}

// A depth picture with one value throughout; neither room has anything an actor could walk behind.
Canvas Open(int width, int height) { return Canvas(width, height, kOpenDepth); }

// The file names must match the sheet names in the costume TOML, which is filled with the same
// "ego" and "pip". Four sheets are added whether or not the figure walks.
void AddCostume(std::map<std::string, Canvas>& out, const std::string& name, const Look& look, bool walks) {
  CostumeSheets s = DrawCostume(look, walks);
  out.emplace("costumes/" + name + "_walk.png", std::move(s.walk));
  out.emplace("costumes/" + name + "_stand.png", std::move(s.stand));
  out.emplace("costumes/" + name + "_talk.png", std::move(s.talk));
  out.emplace("costumes/" + name + "_head.png", std::move(s.heads));
}

}  // namespace

std::map<std::string, Canvas> StarterPictures(std::string_view title) {
  const std::string shown = ShownTitle(title);
  std::map<std::string, Canvas> out;
  out.emplace("images/font.png", FontSheet());
  out.emplace("images/logo.png", Logo(shown));
  out.emplace("images/menu.png", Menu(shown));
  out.emplace("images/pause.png", PausePicture());
  out.emplace("items/key.png", KeyIcon());
  out.emplace("levels/0/room.png", Hall());
  out.emplace("levels/0/depth.png", Open(kRoomWidth, kRoomHeight));
  out.emplace("levels/0/chest_shut.png", Chest(false));
  out.emplace("levels/0/chest_open.png", Chest(true));
  // The garden's pictures are written too, although game.toml lists only Level 0.
  out.emplace("levels/1/room.png", Garden());
  out.emplace("levels/1/depth.png", Open(kRoomWidth, kRoomHeight));
  AddCostume(out, "ego", Look{kBlue + 4, kWood + 1, kHair + 1, kSkin + 2, false}, true);
  AddCostume(out, "pip", Look{kGreen + 3, kWood + 2, kHair + 2, kSkin + 1, true}, false);
  return out;
}

}  // namespace pointclick::authoring
