// The pictures of the interface, drawn in code to fit the engine's own
// layout. The "Font" picture the engine cuts its fonts, cursor images and
// panel from: every character of both fonts in the cell the engine cuts it
// from, the ten cursor images, and the panel with the verb labels on the
// buttons the main loop tests, the inventory arrows and the icon cells. And
// the buttons of the title menu and pause pictures, at their fixed places.
#pragma once

#include <string_view>

#include "authoring/art/pixel_art.h"
#include "interface/verb_panel.h"

namespace pointclick::art {

Canvas FontSheet();
// The panel alone (rows 144..199 of a 320 x 200 canvas).
void DrawPanel(Canvas& c);
// A labelled button whose face covers exactly the pixels of a hit area.
void MenuButton(Canvas& c, const ScreenRect& r, std::string_view label);
// The Pause picture: "PAUSED", "F5 to play" and the Quit button over
// transparent pixels, through which the frozen game shows.
Canvas PausePicture();

}  // namespace pointclick::art
