// Not built yet.
#include "core/frame.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void TitleSequence(Engine&) {}
void TitleMenu(Engine&) {}
void PauseScreen(Engine&) {}
void QuitProgram(Engine&) { throw ProgramEnd{0}; }

}  // namespace pointclick
