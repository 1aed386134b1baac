// The window's sound: what the port's audio director cues, mixed in SDL's
// audio callback (off the game thread, so the frames keep their timing) at
// 44100 Hz in stereo. Ogg Vorbis files are decoded with libvorbisfile, WAV
// files with SDL_LoadWAV; each file once, as the run starts (kLoad), and
// kept.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/platform/shared/audio_cue.h"

namespace pointclick {

class WindowAudio {
 public:
  // Opens the default sound device; without one, every cue is ignored
  // (one warning).
  WindowAudio();
  ~WindowAudio();
  WindowAudio(const WindowAudio&) = delete;
  WindowAudio& operator=(const WindowAudio&) = delete;

  void Cue(const AudioCue& cue);

  static constexpr int kRate = 44100;

 private:
  struct Sound {
    std::vector<float> samples;  // interleaved left, right
  };
  struct Voice {
    std::shared_ptr<const Sound> sound;
    AudioCue::Channel channel = AudioCue::Channel::kEffect;
    std::string file;
    std::size_t frame = 0;
    bool loop = false;
    float volume = 1.0f;
    float gain = 1.0f;  // the fade's
    float step = 0.0f;  // per output frame
    bool fadingOut = false;
  };
  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(float* out, int frames);
  std::shared_ptr<const Sound> Load(const std::string& path);

  SDL_AudioDeviceID device_ = 0;
  std::map<std::string, std::shared_ptr<const Sound>> sounds_;  // by path; nullptr: undecodable
  // Shared with the callback under the device's lock.
  std::vector<Voice> voices_;
  float musicGain_ = 1.0f;
  float effectsGain_ = 1.0f;
  std::vector<float> mix_;
};

}  // namespace pointclick
