// Draws every picture of the demo game "The Dark Lamp" as indexed PNGs:
// the Font sheet (glyphs, cursors, panel), the title, menu and pause
// screens, the four rooms with their depth masks, object images, item icons
// and the costume sheets. All art is made here from code (with the pixel-art
// kit of the authoring tools); run once with the games/demo folder as
// argument and commit the PNGs it writes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/art/figures.h"
#include "authoring/art/interface_art.h"
#include "authoring/art/pixel_art.h"
#include "core/title_menus.h"

namespace {

namespace fs = std::filesystem;
using namespace pointclick::art;

// main sets this before the first drawing call, and Save joins it to each relative path, so the
// picture functions name files only as they lie inside the demo folder.
fs::path gRoot;

// A failed write ends the program here with status 1. std::exit does not unwind the stack, so the
// catch in main does not see it, and pictures written earlier stay on disk.
void Save(const Canvas& c, const std::string& rel) {
  std::string error;
  if (!SavePng(c, gRoot / rel, error)) {
    std::fprintf(stderr, "%s: %s\n", (gRoot / rel).c_str(), error.c_str());
    std::exit(1);
  }
}

// ---------------------------------------------------------------- the game's icon
// The lit lighthouse over the evening sea, 32 pixels square: the window's
// and the page's icon (game.toml's "icon").
void GameIcon() {
  constexpr int kSide = 32;
  constexpr int kHorizon = 24;
  Canvas c(kSide, kSide, kBlack);
  // Eight shades over 24 rows give three rows each: row 0 has shade 0 and row 23 has 23 * 8 / 24 =
  // 7.
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kSide; ++x) c.Put(x, y, kNight + std::min(7, y * 8 / kHorizon));
  for (const int star : {3, 9, 27}) c.Put(star, Noise(star, 5) % 8, kWhite);
  c.Rect(0, kHorizon, kSide - 1, kSide - 1, kSea);
  // Halving x gives both pixels of a pair the same noise arguments, so the ripples come out as
  // dashes two pixels wide.
  for (int y = kHorizon; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (Noise(x / 2, y) % 5 == 0) c.Put(x, y, kSea + 2);
  // The tower, widening to its foot, in red and white bands.
  constexpr int kCentre = 20;
  // The gallery, lamp, roof and cap are stacked upward from here, and the cap starts at kTop - 10.
  // With 10 it lands exactly on row 0; a smaller value would push it off the canvas.
  constexpr int kTop = 10;
  // The tower runs two rows below the horizon so that its foot stands in the sea, which must
  // therefore be painted first. Its width grows from 5 pixels at row 10 to 9 at row 26, and the
  // bands change every four rows.
  for (int y = kTop; y <= kHorizon + 2; ++y) {
    const int half = 2 + (y - kTop) / 6;
    const bool band = ((y - kTop) / 4) % 2 == 0;
    for (int x = kCentre - half; x <= kCentre + half; ++x)
      c.Put(x, y, (band ? kRed + 3 : kStone + 6) + (x > kCentre ? 1 : 0));
  }
  c.Rect(kCentre - 5, kTop - 2, kCentre + 5, kTop - 1, kStone + 1);   // the gallery
  c.Rect(kCentre - 3, kTop - 6, kCentre + 3, kTop - 3, kYellow + 7);  // the lamp, lit
  c.Rect(kCentre - 4, kTop - 8, kCentre + 4, kTop - 7, kRed + 1);     // the roof
  c.Rect(kCentre - 1, kTop - 10, kCentre + 1, kTop - 9, kRed + 1);
  // The beam, out over the sea to the left.
  for (int x = 0; x < kCentre - 4; ++x) {
    // The beam is two rows high beside the lamp (rows 5 and 6 at x 15) and widens to rows 2 to 9
    // at x 0. Painting only every other pixel lets the sky show through.
    const int spread = (kCentre - 4 - x) / 5;
    for (int y = kTop - 5 - spread; y <= kTop - 4 + spread; ++y)
      if ((x + y) % 2 == 0) c.Put(x, y, kYellow + 4);
  }
  Save(c, "images/icon.png");
}

// ---------------------------------------------------------------- title screens
void Sky(Canvas& c, int x0, int x1, int y0, int y1, int first) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // The rows from y0 to y1 are split into eight equal bands. With 140 rows, row 17 gives 136 /
      // 140 = 0 and row 18 gives 144 / 140 = 1.
      const int band = (y - y0) * 8 / (y1 - y0 + 1);
      // In the later half of a band the odd pixels of the checkerboard already take the next
      // shade, which softens the step. With 140 rows, row 10 leaves remainder 80, above 69, so it
      // is dithered; row 5 leaves 40 and is plain.
      const int dither = ((x + y) & 1) && ((y - y0) * 8 % (y1 - y0 + 1)) > (y1 - y0) / 2 ? 1 : 0;
      // The last band dithers too and would reach first + 8, so the limit keeps the sky within its
      // eight palette entries.
      c.Put(x, y, first + std::min(7, band + dither));
    }
}

// The height counts the tower alone; gallery, lamp and roof add 24 rows above it. It must not be
// zero, since the taper divides by it. A base of 180 and a height of 60 put the top of the roof at
// row 96.
void Lighthouse(Canvas& c, int cx, int base, int height, bool lit) {
  for (int y = base - height; y <= base; ++y) {
    const double t = static_cast<double>(y - (base - height)) / height;
    // The half width goes from 8 at the top to 16 at the base, so the tower is 17 to 33 pixels
    // wide.
    const int half = static_cast<int>(8 + 8 * t);
    for (int x = cx - half; x <= cx + half; ++x) {
      const bool stripe = ((y - (base - height)) / 12) % 2 == 1;
      // Three vertical zones make the tower look round. At half width 16 the lowest shade lies
      // left of cx - 5 and the highest right of cx + 8.
      const int shade = x < cx - half / 3 ? 0 : x > cx + half / 2 ? 2 : 1;
      c.Put(x, y, stripe ? kRed + 3 + shade : kStone + 5 + shade);
    }
  }
  const int top = base - height;
  c.Rect(cx - 10, top - 4, cx + 10, top, kStone + 1);
  c.Rect(cx - 7, top - 16, cx + 7, top - 5, lit ? kGlow : kStone + 2);
  // The bars go over the glass, so they must follow it.
  for (int x = cx - 7; x <= cx + 7; x += 4) c.Rect(x, top - 16, x, top - 5, kStone);
  c.Rect(cx - 9, top - 20, cx + 9, top - 17, kRed + 1);
  c.Rect(cx - 3, top - 24, cx + 3, top - 21, kRed + 1);
}

void Logo() {
  Canvas c(320, 200, kBlack);
  Sky(c, 0, 319, 0, 139, kNight);
  // Noise values from 0 to 255 scale to columns 0 to 318 and rows 0 to 129, which keeps the stars
  // above the sea at row 140.
  for (int i = 0; i < 60; ++i) c.Put(Noise(i, 1) * 320 / 256, Noise(i, 2) * 130 / 256, kWhite - (i % 2) * 8);
  c.Rect(0, 140, 319, 199, kSea);
  for (int y = 140; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (Noise(x / 3, y) % 11 == 0) c.Put(x, y, kSea + 2);
  Lighthouse(c, 250, 150, 80, true);
  // The beam.
  for (int x = 0; x < 240; ++x) {
    // The beam reaches only half as far down as up, so it tilts skyward: rows 17 to 77 at x 0,
    // narrowing to row 57 beside the lamp. It stops at column 239, just short of the gallery's
    // left edge at 240.
    const int spread = (240 - x) / 6;
    for (int y = 57 - spread; y <= 57 + spread / 2; ++y)
      if ((x + y) % 2 == 0) c.Put(x, y, kYellow + 2);
  }
  // The lettering comes after the beam, which would otherwise speckle it.
  CentredText(c, 120, 92, "THE DARK LAMP", kYellow + 7, 3, kBlack);
  CentredText(c, 120, 124, "a short tale from the harbour", kLabel, 1);
  Save(c, "images/logo.png");
}

void Menu() {
  Canvas c(320, 200, kBlack);
  Sky(c, 0, 319, 0, 199, kNight);
  c.Rect(0, 176, 319, 199, kSea + 1);
  Lighthouse(c, 40, 180, 60, true);
  CentredText(c, 160, 20, "THE DARK LAMP", kYellow + 7, 2, kBlack);
  // TitleMenu tests the pointer against these same rectangles, so the painted buttons and the
  // clickable areas move together. The quit rectangle also serves PauseScreen, so moving it
  // affects the pause picture too.
  MenuButton(c, pointclick::kStartButton, "Start");
  MenuButton(c, pointclick::kQuitButton, "Quit");
  CentredText(c, 160, 96, "Left click walks and acts.", kLabel);
  CentredText(c, 160, 108, "Right click: back to walking.", kLabel);
  CentredText(c, 160, 120, "F5 pauses, Esc skips the intro.", kLabel);
  Save(c, "images/menu.png");
}

// ---------------------------------------------------------------- rooms
void Planks(Canvas& c, int x0, int x1, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int row = (y - y0) / 5;
      // Each plank is five rows high with its seam on the first. The end joints come every 48
      // columns and shift by 17 from plank to plank, so they do not line up: columns 0 and 48 in
      // the first, 31 and 79 in the second.
      const bool seam = (y - y0) % 5 == 0 || (x + row * 17) % 48 == 0;
      c.Put(x, y,
            seam ? kWood + 1 : kWood + 3 + (Noise(x / 4, y) % 3 == 0 ? 1 : 0) + (y - y0) * 2 / (y1 - y0 + 1));
    }
}

void Harbour() {
  // The depth mask starts at 127 throughout, and things that stand in front write 5 at the pixels
  // they cover. The room and its mask share coordinates, so a shape that moves on one must move on
  // the other.
  Canvas c(640, 144, kBlack), d(640, 144, 127);
  Sky(c, 0, 639, 0, 60, kSky);
  // Low evening clouds: three puffs each, cut flat underneath.
  for (int i = 0; i < 7; ++i) {
    const int cx = 60 + 90 * i, cy = 18 + (i % 3) * 6, r = 6 + i % 3;
    // Each cloud is built on its own clear canvas, so that it can be cut flat and copied without
    // its empty pixels wiping out the sky.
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
  // Alternate courses start their joints eight columns further right: the course at row 30 starts
  // at column 48, the one at row 36 at column 40.
  for (int y = 30; y <= 95; y += 6)
    for (int x = 40 + (y / 6 % 2) * 8; x <= 150; x += 16) c.Rect(x, y, x, y + 5, kStone + 2);
  // Each roof row is three pixels shorter at both ends than the one below. It starts at columns 34
  // to 156, six beyond the walls, and ends at 91 to 99.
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
  // This block is wider than the tower's foot (columns 544 to 576) and covers its stripes, so it
  // has to be painted after the tower.
  c.Rect(538, 55, 582, 100, kStone + 5);
  c.Frame(538, 55, 582, 100, kStone + 2);
  // A bollard in front of the back quay, hiding the Ego there.
  for (int y = 100; y <= 124; ++y)
    for (int x = 330; x <= 343; ++x) {
      const int shade = x < 334 ? 1 : x > 340 ? 3 : 5;
      c.Put(x, y, y < 104 ? kStone + 7 : kStone + shade);
      d.Put(x, y, 5);
    }
  // The cap sticks out two columns on each side of the post, so it needs its own rectangle in the
  // mask as well.
  c.Rect(328, 100, 345, 102, kStone + 7);
  d.Rect(328, 100, 345, 102, 5);
  Save(c, "levels/0/room.png");
  Save(d, "levels/0/depth.png");
}

void KeeperRoom() {
  Canvas c(320, 144, kBlack), d(320, 144, 127);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 320; ++x) {
      // Courses are ten rows high, and the joints, 22 columns apart, shift by half of that each
      // time: columns 0 and 22, then 11 and 33.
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
      // The top is five rows thick and each leg five columns wide. The space between the legs is
      // left alone on both canvases, so the floor shows there and the mask keeps 127.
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
  // For noise values up to 255 the stars end at row 99, just above the sill at row 100. The window
  // bars come later and cover any star behind them.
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
    // As in Logo, the beam ends right beside the gallery, whose left edge is at column 250, and
    // opens more upward than downward.
    const int spread = (250 - x) / 7;
    for (int y = 34 - spread; y <= 34 + spread / 2; ++y)
      if ((x + y) % 2 == 0) c.Put(x, y, kYellow + 2);
  }
  CentredText(c, 120, 60, "The End", kYellow + 7, 3, kBlack);
  CentredText(c, 120, 90, "Press F5, then Quit.", kLabel, 1, kBlack);
  Save(c, "levels/3/room.png");
  Save(d, "levels/3/depth.png");
}

// ---------------------------------------------------------------- objects and icons
void Objects() {
  // The crate: in place, then pushed aside (the coin lies where it stood).
  for (int state = 0; state < 2; ++state) {
    // Both states use the same canvas size, so the crate can move inside the picture while the
    // image keeps its place. It shifts 18 columns, from 2 to 20, and its right edge at 41 still
    // fits.
    Canvas c(44, 22, kClear);
    const int x0 = state == 0 ? 2 : 20;
    c.Rect(x0, 2, x0 + 21, 21, kWood + 4);
    c.Frame(x0, 2, x0 + 21, 21, kWood + 1);
    // The brace runs between the inner corners, from row 3 at the left to 3 + 19 * 18 / 20 = 20 at
    // the right.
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
    // The leaf is 24, 14 and then 4 columns wide; the rest of the canvas stays black as the
    // opening.
    const int leaf = 24 - state * 10;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < leaf; ++x) c.Put(x, y, x % 6 == 0 ? kWood + 1 : kWood + 3);
    // The handle sits at columns 18 and 19, which the leaf covers only when closed; at 14 columns
    // it would float in the opening.
    if (state == 0) c.Rect(18, 20, 19, 22, kYellow + 4);
    c.Frame(0, 0, 23, 39, kWood);
    Save(c, "levels/0/door_" + std::to_string(state + 1) + ".png");
  }
  // The great lamp: empty, filled, lit.
  for (int state = 0; state < 3; ++state) {
    Canvas c(30, 30, kClear);
    c.Rect(4, 24, 25, 29, kYellow + 1);
    const int glass = state == 2 ? kGlow : state == 1 ? kYellow + 3 : kStone + 2;
    // The half coordinate puts the centre between columns 14 and 15, the middle of a canvas 30
    // wide.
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
    // Half a sine wave shapes the body. The cast cuts fractions off, so the nose at x 4 is a
    // single pixel and the thickest part spans rows 6 to 16.
    const int half = static_cast<int>(6 * std::sin((x - 4) * 3.14159 / 20));
    for (int y = 11 - half; y <= 11 + half; ++y) fish.Put(x, y, (y < 11) ? kSea + 6 : kStone + 6);
  }
  // The tail starts one row high, where the body has tapered to one row, and opens to 11 rows at
  // column 29.
  for (int i = 0; i < 6; ++i)
    for (int y = 11 - i; y <= 11 + i; ++y) fish.Put(24 + i, y, kSea + 5);
  fish.Put(8, 9, kBlack);
  Save(fish, "items/herring.png");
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
    // The head is painted after its stick and covers the stick's top pixel.
    matches.Rect(8 + k * 5, 2, 9 + k * 5, 3, kRed + 4);
  }
  Save(matches, "items/matches.png");
}

// ---------------------------------------------------------------- costumes
void SaveCostume(const Look& l, const std::string& name, bool walks) {
  // The walks flag is passed to the drawing kit and also decides whether a reach sheet is saved.
  // The walk sheet is written either way, so a costume gives four files without it and five with
  // it.
  const CostumeSheets sheets = DrawCostume(l, walks);
  Save(sheets.walk, "costumes/" + name + "_walk.png");
  Save(sheets.stand, "costumes/" + name + "_stand.png");
  Save(sheets.talk, "costumes/" + name + "_talk.png");
  Save(sheets.heads, "costumes/" + name + "_head.png");
  if (walks) Save(sheets.reach, "costumes/" + name + "_reach.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pointclick_demo_art <games/demo folder>\n");
    return 2;
  }
  // This has to come before the first Save, which builds its paths from it.
  gRoot = argv[1];
  try {
    Save(FontSheet(), "images/font.png");
    GameIcon();
    Logo();
    Menu();
    Save(PausePicture(), "images/pause.png");
    Harbour();
    KeeperRoom();
    LampRoom();
    EndScreen();
    Objects();
    Icons();
    // Only wren is drawn with walks set, and so is the only costume with a reach sheet.
    SaveCostume(Look{kBlue + 4, kWood + 1, kHair + 1, kSkin + 2, false}, "wren", true);
    SaveCostume(Look{kRed + 4, kBlue + 1, kHair, kSkin + 1, false}, "maris", false);
    SaveCostume(Look{kGreen + 3, kWood + 2, kHair + 3, kSkin + 2, true}, "tobb", false);
  } catch (const std::exception& e) {
    // This handles exceptions thrown while drawing; a picture that cannot be written has already
    // ended the program in Save. Both give status 1, while a wrong argument count gives 2.
    std::fprintf(stderr, "pointclick_demo_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
