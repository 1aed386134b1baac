// The hotspot hint: while the player holds Space (with the option on), the
// hoverable objects of the scene are marked with their names, and its actors
// with their rectangles, on the port's layer.
#pragma once

#include "port/overlay/overlay_canvas.h"

namespace pointclick {

struct Engine;

// The markers of the hoverable objects (with their names) and actors of the
// scene, as the hint draws them.
void DrawHotspotHint(OverlayCanvas& canvas, Engine& e);

}  // namespace pointclick
