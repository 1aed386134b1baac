// The hotspot hint: while the player holds Space (with the option on), the
// hoverable objects of the scene are marked with their names, and its actors
// with their rectangles and the names the sentence line gives them, on the
// port's layer.
#pragma once

#include <string>
#include <vector>

#include "port/overlay/overlay_canvas.h"

namespace pointclick {

struct Engine;

// A name of the hint and where it is drawn: above its marker where it can
// be, else a line further up, below the marker or further down, so that no
// two overlap; always on the screen.
struct HintLabel {
  std::string text;
  OverlayRect rect;  // the text's cells
};
std::vector<HintLabel> HotspotHintLabels(Engine& e);

// The markers of the hoverable objects and actors of the scene, with their
// names, as the hint draws them.
void DrawHotspotHint(OverlayCanvas& canvas, Engine& e);

}  // namespace pointclick
