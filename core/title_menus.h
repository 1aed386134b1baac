// The title sequence, the title menu, the pause screen and the one way the
// program ends normally.
#pragma once

#include "interface/verb_panel.h"

namespace pointclick {

struct Engine;

// The fixed hit areas of the title menu and pause pictures (exclusive
// bounds); the pictures must paint their buttons there.
inline constexpr ScreenRect kStartButton{104, 54, 199, 70};   // title menu
inline constexpr ScreenRect kQuitButton{131, 152, 180, 166};  // title menu and pause screen

void TitleSequence(Engine& e);
void TitleMenu(Engine& e);
void PauseScreen(Engine& e);
[[noreturn]] void QuitProgram(Engine& e);

}  // namespace pointclick
