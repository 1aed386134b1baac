// The main loop: input, clicks, the walk, the spoken line, the scripts and
// one presented frame per pass.
#pragma once

namespace pointclick {

struct Engine;

[[noreturn]] void RunMainLoop(Engine& e);
// One pass of the main loop (the loop repeats it for ever).
void MainLoopPass(Engine& e);

}  // namespace pointclick
