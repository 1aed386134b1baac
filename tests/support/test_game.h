// A complete, small, valid game built in code with the project's writers.
// Tests take it, change what they need and write it to a temporary
// directory.
//
// What it holds:
//  - images "logo", "menu", "Pause" (colour gradients) and "Font" (every glyph
//    rectangle filled: border in colour 252, letter pixels in colour 15 in a
//    pattern that differs per glyph, other pixels 255; ten 11 x 11 cursor
//    crosses on 255; the panel strip, rows 144..199, colour 8 with the verb
//    button and inventory cell outlines in colour 7); all palettes non-black;
//  - default.inv with two items, "key" and "rope", 32 x 22 icons;
//  - Level 0: a 320-wide room (picture a gradient; depth mask 100 except a
//    band of depth 5 on rows 40..59), no actors besides the Ego, no objects,
//    one Poly (0,100)-(319,100)-(319,143)-(0,143) with scales 0/0;
//    one costume with sets 1 (16 walking frames), 2 (4 standing), both
//    10 x 20, and 3 (16 talking heads), 4 (8 heads), both 8 x 6;
//    scripts: 1 = "Set Current Poly",1,1 / "Load Costume",1,2,3 /
//    "Place Actor",160,130 / "Fade In" / "End Script"; 2 and 3 = "End Script";
//    verb and IVerb files with one silent default entry (target 0, BinVar 0,
//    value 0, no text, script 0) per section, section 10 empty;
//    one dialogue of one node: choice "Goodbye." answered by the Ego with
//    "Bye.", next -1.
#pragma once

#include <filesystem>

#include "authoring/writers/game_writers.h"

namespace pointclick::testing {

authoring::GameFiles MinimalGame();

// The Font picture of MinimalGame (also usable on its own).
authoring::FullScreenImage TestFontImage();

// Writes every file of the game below dir (WriteGameDirectory).
void WriteTestGame(const std::filesystem::path& dir, const authoring::GameFiles& g);

}  // namespace pointclick::testing
