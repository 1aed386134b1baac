// The engine state as JSON, for input scripts ("state FILE") and tests:
// every field of the shared records under its own name.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace pointclick {

struct Engine;

// `frame` is the number of frames shown so far and `clock` the clock reading
// now; the caller passes them so that taking a dump never counts as a poll.
// Holds: frame, clock, engine (EngineState), walk (WalkState), actors (0..25),
// slots (0..25), binVars (0..1000, 0 while the store is not allocated),
// inventory (item numbers of positions 1..inventoryCount), roomObjects
// (records 1..objectCount with their names) and palette (the 256 entries
// read back from the display, 6-bit [r, g, b]).
nlohmann::json DumpStateJson(Engine& e, std::uint64_t frame, float clock);

}  // namespace pointclick
