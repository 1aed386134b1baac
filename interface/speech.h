// Spoken text over actors: a line broken at "~", drawn in the large font
// above its speaker for a time that grows with its length.
#pragma once

#include <string>

namespace pointclick {

struct Engine;

inline constexpr int kEgoSpeechColour = 15;
inline constexpr char kSpeechLineBreak = '~';

// Width in pixels of the spoken line that starts at `from`, up to the next
// "~" or the end of the text.
int SpokenLineWidth(const std::string& text, std::size_t from);

void ShowSpeech(Engine& e, const std::string& text, float x, float y, float actor);

// Whether the line that shows has had its time. With the player's line skip
// on, a click or '.' counts its timer as expired (the time is set to 0).
bool SpokenLineOver(Engine& e);

}  // namespace pointclick
