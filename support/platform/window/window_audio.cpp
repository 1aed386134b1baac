/*
 * Plays the engine's audio cues through an SDL device, mixing them in software. A cue runs on the
 * caller's thread: it decodes its file once into stereo floats, kept by path, and then changes the
 * list of voices or the gains. SDL calls back on its own thread for each buffer, and the mixer
 * adds the voices up there. Both sides share the voices and the two channel gains, so cues change
 * them only while the device is locked. If no device opens, cues do nothing.
 */
#include "support/platform/window/window_audio.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace pointclick {

namespace {

constexpr int kChannels = 2;

// The samples of a WAV file, converted by SDL to floats in stereo at the rate.
std::vector<float> DecodeWav(const std::string& path) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &wav, &buffer, &length) == nullptr) return {};
  SDL_AudioCVT cvt;
  std::vector<float> out;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels,
                        WindowAudio::kRate) >= 0) {
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input; the result's own length is len_cvt.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) == 0) {
      out.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
      std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
    }
  }
  SDL_FreeWAV(buffer);
  return out;
}

// The samples of an Ogg Vorbis file, in stereo (a mono file on both sides).
std::vector<float> DecodeOgg(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return {};
  std::vector<float> out;
  const vorbis_info* info = ov_info(&file, -1);
  // Nothing resamples Ogg data here: a file at another rate, or with more than two channels, comes
  // back empty and so counts as unplayable.
  if (info != nullptr && info->rate == WindowAudio::kRate && (info->channels == 1 || info->channels == 2)) {
    const bool mono = info->channels == 1;
    for (;;) {
      float** pcm = nullptr;
      int section = 0;
      const long frames = ov_read_float(&file, &pcm, 4096, &section);
      if (frames <= 0) {
        // A negative count is a decoding error: what was read so far is dropped, so a damaged file
        // is silent rather than cut off.
        if (frames < 0) out.clear();
        break;
      }
      for (long i = 0; i < frames; ++i) {
        out.push_back(pcm[0][i]);
        out.push_back(pcm[mono ? 0 : 1][i]);
      }
    }
  }
  ov_clear(&file);
  return out;
}

}  // namespace

WindowAudio::WindowAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "warning: no sound: " << SDL_GetError() << '\n';
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &WindowAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed (the last 0), SDL converts for the hardware itself, and Mix can rely
  // on stereo floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    std::cerr << "warning: no sound: " << SDL_GetError() << '\n';
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // A device opens paused; the callbacks start here.
  SDL_PauseAudioDevice(device_, 0);
}

WindowAudio::~WindowAudio() {
  if (device_ == 0) return;
  // Closing ends the callbacks, which use this object, before its members are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const WindowAudio::Sound> WindowAudio::Load(const std::string& path) {
  if (const auto it = sounds_.find(path); it != sounds_.end()) return it->second;
  auto sound = std::make_shared<Sound>();
  const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  sound->samples = ogg ? DecodeOgg(path) : DecodeWav(path);
  std::shared_ptr<const Sound> kept;
  if (sound->samples.empty()) {
    std::cerr << "warning: " << path << ": cannot be played; it stays silent\n";
  } else {
    kept = std::move(sound);
  }
  // A failure is kept too, as null: the file is neither decoded nor warned about again.
  sounds_[path] = kept;
  return kept;
}

void WindowAudio::Cue(const AudioCue& cue) {
  if (device_ == 0) return;
  if (cue.kind == AudioCue::Kind::kLoad) {
    Load(cue.path);
    return;
  }
  std::shared_ptr<const Sound> sound;
  if (cue.kind == AudioCue::Kind::kStart) {
    sound = Load(cue.path);  // outside the lock: decoding takes a while
    if (!sound) return;
  }
  const float perSecond = static_cast<float>(kRate);
  SDL_LockAudioDevice(device_);
  switch (cue.kind) {
    case AudioCue::Kind::kStart: {
      Voice v;
      v.sound = std::move(sound);
      v.channel = cue.channel;
      v.file = cue.file;
      v.loop = cue.loop;
      v.volume = static_cast<float>(cue.volume);
      v.gain = cue.seconds > 0 ? 0.0f : 1.0f;
      // The gain's change per frame: a fade of 2 seconds gives 1 / (2 * kRate), reaching 1 after 2
      // * kRate frames.
      v.step = cue.seconds > 0 ? 1.0f / (static_cast<float>(cue.seconds) * perSecond) : 0.0f;
      voices_.push_back(std::move(v));
      break;
    }
    case AudioCue::Kind::kFadeOut:
      for (Voice& v : voices_) {
        // A voice already fading keeps its pace when the cue is repeated.
        if (v.channel != cue.channel || v.file != cue.file || v.fadingOut) continue;
        v.fadingOut = true;
        // The fade runs from the present gain: a voice at 0.5 given 2 seconds is silent after 1.
        // With no time given, it ends after one more frame.
        v.step = cue.seconds > 0 ? -1.0f / (static_cast<float>(cue.seconds) * perSecond) : -1.0f;
      }
      break;
    case AudioCue::Kind::kStop:
      std::erase_if(voices_, [&](const Voice& v) { return v.channel == cue.channel && v.file == cue.file; });
      break;
    case AudioCue::Kind::kGain:
      (cue.channel == AudioCue::Channel::kMusic ? musicGain_ : effectsGain_) = static_cast<float>(cue.volume);
      break;
    case AudioCue::Kind::kLoad:
      break;
  }
  SDL_UnlockAudioDevice(device_);
}

void WindowAudio::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<WindowAudio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float) * kChannels));
}

void WindowAudio::Mix(float* out, int frames) {
  const auto n = static_cast<std::size_t>(frames) * kChannels;
  // SDL does not clear the buffer, and the voices are added to it.
  std::fill(out, out + n, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.sound->samples;
    const std::size_t length = s.size() / kChannels;
    const float channelGain = v.channel == AudioCue::Channel::kMusic ? musicGain_ : effectsGain_;
    for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f) {
      // A loop wraps here, in mid-buffer if need be, so it repeats without a gap.
      if (v.frame >= length) {
        if (!v.loop) break;
        v.frame = 0;
      }
      const float g = v.volume * v.gain * channelGain;
      out[f * 2] += s[v.frame * 2] * g;
      out[f * 2 + 1] += s[v.frame * 2 + 1] * g;
      ++v.frame;
      v.gain = std::clamp(v.gain + v.step, 0.0f, 1.0f);
      if (v.fadingOut && v.gain <= 0.0f) break;
    }
  }
  // Finished voices go only after the loop above, which erasing would upset.
  std::erase_if(voices_, [](const Voice& v) {
    return (v.fadingOut && v.gain <= 0.0f) || (!v.loop && v.frame >= v.sound->samples.size() / kChannels);
  });
  // Limited only once all voices are in: 0.7 + 0.7 becomes 1.0, while 0.7 + 0.7 - 0.6 stays 0.8.
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace pointclick
