// Spoken text over actors: a line broken at "~", drawn in the large font
// above its speaker for a time that grows with its length.
#pragma once

#include <string>

namespace pointclick {

struct Engine;

inline constexpr int kEgoSpeechColour = 15;

void ShowSpeech(Engine& e, const std::string& text, float x, float y, float actor);

// Whether the line that shows has had its time. With the player's line skip
// on, a click or '.' counts its timer as expired (the time is set to 0).
bool SpokenLineOver(Engine& e);

}  // namespace pointclick
