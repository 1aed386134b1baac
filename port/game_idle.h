// Whether a game stands idle, for input scripts that wait until it does.
#pragma once

namespace pointclick {

struct Engine;

// No script runs or waits (for time, a walk or an animation that ends), the
// Ego does not walk, no sentence waits to be carried out and no line is
// spoken. A script whose only business is
// an endless animation (a character's idle loop) does not count.
bool GameIsIdle(const Engine& e);

}  // namespace pointclick
