// The title sequence, the title menu, the pause screen and the one way the
// program ends normally.
#pragma once

namespace pointclick {

struct Engine;

void TitleSequence(Engine& e);
void TitleMenu(Engine& e);
void PauseScreen(Engine& e);
[[noreturn]] void QuitProgram(Engine& e);

}  // namespace pointclick
