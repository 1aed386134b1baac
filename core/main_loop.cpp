// Not built yet.
#include "core/frame.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void MainLoopPass(Engine&) {}
void RunMainLoop(Engine& e) { for (;;) MainLoopPass(e); }

}  // namespace pointclick
