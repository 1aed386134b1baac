// People drawn in code: the frame sheets of a costume whose frame sets are
// the ones the engine relies on (1 walking, 2 standing bodies, 3 heads while
// talking, 4 heads with a blink), and a fifth of reaching up.
#pragma once

#include "authoring/art/pixel_art.h"

namespace pointclick::art {

// Palette entries of a figure's clothes, hair and skin (the entry below
// `coat` shades it, the one below `skin` closes the eyes).
struct Look {
  int coat, trousers, hair, skin;
  bool beard;
};

// The sheets of one costume, frames side by side: walking 16 frames of 12 x
// 36 (direction x 4 + phase; a figure that never walks gets one), standing
// bodies 4 of 12 x 26, talking heads 16 of 10 x 10 (direction x 4 + mouth),
// heads 8 of 10 x 10 (direction x 2 + blink), reaching up 3 of 12 x 36.
struct CostumeSheets {
  Canvas walk, stand, talk, heads, reach;
};
CostumeSheets DrawCostume(const Look& look, bool walks);

// The frame widths of the sheets, for the costume files.
inline constexpr int kBodyFrameWidth = 12;
inline constexpr int kHeadFrameWidth = 10;

}  // namespace pointclick::art
