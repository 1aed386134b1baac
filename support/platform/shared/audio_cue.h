// What the port's audio director tells a backend to play: a track or sound
// started, faded, stopped, and the gain of the music and of the effects.
// The director decides from the engine's records between two passes; a
// backend with a loudspeaker mixes what it is told, off the game thread, and
// one without plays nothing. The same cues, as lines, are a headless run's
// audio log.
#pragma once

#include <cstdint>
#include <string>

namespace pointclick {

struct AudioCue {
  enum class Kind : std::uint8_t {
    kStart,    // file from the start; loop: for ever; fading in over seconds
    kFadeOut,  // the playing file down to silence over seconds, then stopped
    kStop,     // the playing file at once
    kGain,     // the channel's gain (0..1), the player's volume, 0 when muted
    kLoad,     // a file the game may play, told as the run starts: a backend may
               // decode it now rather than at its first start
  };
  // Music is one track at a time (two while they cross-fade); ambience
  // loops and effects are the effects' gain.
  enum class Channel : std::uint8_t { kMusic, kAmbience, kEffect };
  Kind kind = Kind::kStart;
  Channel channel = Channel::kMusic;
  std::string file;  // the game's Audio/ file as its table names it (absent for kGain)
  std::string path;  // where to read it
  bool loop = false;
  double volume = 1.0;   // kStart: the row's; kGain: the gain
  double seconds = 0.0;  // kStart, kFadeOut
};

}  // namespace pointclick
