// Start-up: the display mode, the off-screen store, the shared images, the
// title sequence, Level 0 and its opening script.
#pragma once

namespace pointclick {

struct Engine;

void StartUp(Engine& e);

}  // namespace pointclick
