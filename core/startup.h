// Start-up: the display mode, the off-screen store, the shared images, the
// title sequence, Level 0 and its opening script.
#pragma once

#include <cstdint>

namespace pointclick {

struct Engine;

// Where a run begins after start-up: by default the title sequence, then
// Level 0. Authors and tests may skip the title sequence and begin at any
// Level (the palette is then black, as the title sequence leaves it).
struct StartAt {
  bool skipTitle = false;
  std::int16_t level = 0;
};

void StartUp(Engine& e, const StartAt& start = {});

}  // namespace pointclick
