// The main loop: input, clicks, the walk, the spoken line, the scripts and
// one presented frame per pass.
#pragma once

#include <array>

#include "interface/verb_panel.h"

namespace pointclick {

struct Engine;

// The panel's hit areas (exclusive bounds: border pixels never hit).
inline constexpr ScreenRect kVerbArea{1, 154, 143, 198};
// Verbs 1..9: three columns (x 1-41, 41-103, 103-143) of three rows.
inline constexpr std::array<ScreenRect, 9> kVerbButtons{{
    {1, 154, 41, 168},     // Give
    {1, 169, 41, 183},     // Open
    {1, 184, 41, 198},     // Close
    {41, 154, 103, 168},   // Pick up
    {41, 169, 103, 183},   // Look at
    {41, 184, 103, 198},   // Talk to
    {103, 154, 143, 168},  // Use
    {103, 169, 143, 183},  // Push
    {103, 184, 143, 198},  // Pull
}};
inline constexpr ScreenRect kUpArrow{144, 155, 157, 175};
inline constexpr ScreenRect kDownArrow{144, 177, 157, 197};
inline constexpr ScreenRect kInventoryIcons{159, 155, 317, 197};
inline constexpr ScreenRect kScene{-1, -1, 320, 144};

[[noreturn]] void RunMainLoop(Engine& e);
// One pass of the main loop (the loop repeats it for ever).
void MainLoopPass(Engine& e);

}  // namespace pointclick
