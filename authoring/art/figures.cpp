/*
 * Draws a person as palette entries and lays the frames out in five strips. Head and Body each
 * fill a small clear canvas, Whole stacks the two, and Strip joins frames in the order DrawCostume
 * pushes them. That order is the frame numbering, so the loops there must not be swapped. Within a
 * frame later shapes cover earlier ones.
 */
#include "authoring/art/figures.h"

#include <vector>

namespace pointclick::art {

namespace {

// A head, 10 x 10: direction d (0 right, 1 left, 2 front, 3 back), mouth
// 0..3 (0 closed), eyes shut for a blink.
Canvas Head(const Look& l, int d, int mouth, bool shut) {
  Canvas h(10, 10, kClear);
  h.Disc(4.5, 5, 4.2, l.skin);
  for (int x = 1; x <= 8; ++x) h.Put(x, 1, l.hair), h.Put(x, 2, l.hair);
  h.Rect(2, 0, 7, 0, l.hair);
  // From behind, hair covers the face, so mouth, blink and beard make no difference.
  if (d == 3) {
    h.Disc(4.5, 5, 4.2, l.hair);
    return h;
  }
  const int eye = shut ? l.skin - 1 : kBlack;
  const int mouthY = 7;
  if (d == 2) {
    h.Put(3, 4, eye), h.Put(6, 4, eye);
    if (mouth == 0)
      h.Rect(4, mouthY, 5, mouthY, kRed);
    else
      h.Rect(4, mouthY, 5, mouthY + (mouth == 2 ? 1 : 0), kBlack), h.Put(mouth == 3 ? 6 : 3, mouthY, kBlack);
  } else {
    // The left profile mirrors the right one, x becoming 9 - x: the eye at 6 moves to 3.
    const int side = d == 0 ? 1 : -1;
    const int ex = d == 0 ? 6 : 3, mx = d == 0 ? 7 : 2;
    h.Put(ex, 4, eye);
    for (int y = 1; y <= 6; ++y) h.Put(d == 0 ? 1 : 8, y, l.hair);
    if (mouth == 0)
      h.Put(mx, mouthY, kRed);
    else
      h.Rect(mx - (side < 0 ? 0 : 1), mouthY, mx - (side < 0 ? -1 : 0), mouthY + (mouth >= 2 ? 1 : 0),
             kBlack);
  }
  if (l.beard) {
    for (int x = 2; x <= 7; ++x) h.Put(x, 9, kHair + 3), h.Put(x, 8, (x + 1) % 3 ? kHair + 3 : l.skin);
  }
  return h;
}

// A body, 12 x 26: direction d, walking phase 0 (standing) or 1..4, arm raised for the lamp.
Canvas Body(const Look& l, int d, int phase, int arm = 0) {
  // Sleeves and hands are drawn after the coat to lie over it.
  Canvas b(12, 26, kClear);
  b.Rect(3, 0, 8, 1, l.skin);  // neck
  b.Rect(2, 2, 9, 14, l.coat);
  b.Rect(2, 2, 2, 14, l.coat - 1);
  // Arms.
  const int swing = (phase == 1 || phase == 3) ? 0 : phase == 2 ? 1 : phase == 4 ? -1 : 0;
  if (d >= 2) {
    // Only the arm at x 10 and 11 rises. With arm 1 its sleeve covers y 1 to 7 instead of 3 to 12.
    b.Rect(0, 3, 1, 12, l.coat - 1),
        b.Rect(10, 3 - (arm ? 2 * arm : 0), 11, 12 - (arm ? 5 * arm : 0), l.coat - 1);
    b.Put(0, 13, l.skin), b.Put(11, arm ? 12 - 5 * arm - 1 : 13, l.skin);
  } else {
    // The one visible arm swings the way the figure faces: in phase 2, x is 6 facing right and 4
    // facing left.
    const int ax = 5 + swing * (d == 0 ? 1 : -1);
    b.Rect(ax, 3, ax + 1, 11 - arm * 3, l.coat - 2);
    b.Put(ax + (d == 0 ? 1 : 0), arm ? 7 - arm : 12, l.skin);
  }
  // Legs.
  auto leg = [&](int x, int lift) {
    // A lift shortens the trousers and moves the shoe up, which stays two rows high.
    b.Rect(x, 15, x + 2, 23 - lift, l.trousers), b.Rect(x, 24 - lift, x + 2, 25 - lift, kBlack);
  };
  if (phase == 0) {
    leg(3, 0), leg(6, 0);
  } else if (d >= 2) {
    leg(3, phase == 2 ? 1 : 0), leg(6, phase == 4 ? 1 : 0);
  } else {
    // Legs start at x 4 and 5 when passing, at 3 and 7 in phase 2, and at 2 and 6 in phase 4.
    const int stride = phase == 1 || phase == 3 ? 1 : 3;
    leg(4 - stride / 2 - (phase == 4 ? 1 : 0), 0),
        leg(5 + stride / 2 + (phase == 2 ? 1 : 0), phase == 3 ? 1 : 0);
  }
  return b;
}

Canvas Whole(const Look& l, int d, int phase, int arm = 0) {
  // The 10 rows of head and 26 of body make up the 36.
  Canvas w(12, 36, kClear);
  w.Blit(Head(l, d, 0, false), 1, 0);
  w.Blit(Body(l, d, phase, arm), 0, 10);
  return w;
}

// A strip of frames side by side.
Canvas Strip(const std::vector<Canvas>& frames) {
  // Needs at least one frame, and takes the size of the first for all.
  Canvas s(frames[0].w * static_cast<int>(frames.size()), frames[0].h, kClear);
  for (std::size_t i = 0; i < frames.size(); ++i) s.Blit(frames[i], frames[0].w * static_cast<int>(i), 0);
  return s;
}

}  // namespace

CostumeSheets DrawCostume(const Look& l, bool walks) {
  std::vector<Canvas> walk, stand, talk, heads, reach;
  // A figure that never walks still gets one frame, because Strip reads the first.
  for (int d = 0; d < 4; ++d)
    for (int p = 1; p <= 4; ++p)
      if (walks || (d == 0 && p == 1)) walk.push_back(Whole(l, d, p));
  for (int d = 0; d < 4; ++d) stand.push_back(Body(l, d, 0));
  for (int d = 0; d < 4; ++d)
    for (int m = 0; m < 4; ++m) talk.push_back(Head(l, d, m, false));
  for (int d = 0; d < 4; ++d)
    for (int b = 0; b < 2; ++b) heads.push_back(Head(l, d, 0, b == 1));
  // Reaching is seen from behind, with the arm at its three heights.
  for (int a = 0; a < 3; ++a) reach.push_back(Whole(l, 3, 0, a));
  return CostumeSheets{Strip(walk), Strip(stand), Strip(talk), Strip(heads), Strip(reach)};
}

}  // namespace pointclick::art
