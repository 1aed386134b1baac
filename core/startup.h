// Start-up: the display mode, the off-screen store, the shared images, the
// title sequence, Level 0 and its opening script.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pointclick {

struct Engine;

// Where a run begins after start-up: by default the title sequence, then
// Level 0. Authors and tests may skip the title sequence and begin at any
// Level (the palette is then black, as the title sequence leaves it).
struct StartAt {
  bool skipTitle = false;
  std::int16_t level = 0;
  // A state to start in (--set, --give, --start): once start-up has cleared
  // the BinVars and the inventory, these BinVars (number, value) are set and
  // these items carried, in order, before the Level is entered, so that its
  // opening script sees them. Empty for a start as ever.
  std::vector<std::pair<int, float>> binVars{};
  std::vector<float> items{};
};

void StartUp(Engine& e, const StartAt& start = {});

}  // namespace pointclick
