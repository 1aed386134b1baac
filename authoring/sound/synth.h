// A small synthesiser for the sounds a game's code makes, as the pixel-art
// kit is for its pictures: notes of a few waveforms with an envelope, shaped
// noise, written as 16-bit mono WAV or Ogg Vorbis files at the rate the port plays
// (kAudioRate). The demo's score is made with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pointclick::authoring {

enum class Wave : std::uint8_t { kSine, kTriangle, kSquare };

struct Samples {
  std::vector<float> v;  // -1..1, mono, at kAudioRate

  explicit Samples(double seconds);
  double seconds() const;
  // A note from `start` for `length` seconds (a short attack, a release at
  // the end); `hz` its pitch.
  void Note(double start, double length, double hz, double gain, Wave wave = Wave::kSine);
  // Noise smoothed towards its last value by `smooth` (0: white, near 1:
  // a low rumble), under an envelope rising for `attack` and falling for
  // `release` seconds; `seed` makes it the same every time.
  void Noise(double start, double length, double gain, double smooth, double attack, double release,
             std::uint32_t seed);
  // Waves on a shore: noise whose loudness swells `swells` times over the
  // whole, so that it loops without a seam.
  void Surf(double gain, int swells, std::uint32_t seed);
};

// The pitch of a note by semitones from A4 (440 Hz).
double Pitch(int semitonesFromA4);

// The file's bytes: RIFF WAVE, PCM 16 bits, one channel, kAudioRate.
std::vector<std::uint8_t> WavBytes(const Samples& s);
// The file's bytes: Ogg Vorbis, one channel, kAudioRate, of a fixed
// quality (the same bytes for the same samples).
std::vector<std::uint8_t> OggBytes(const Samples& s);
// Writes the file atomically, creating its folder; false with `error` set.
// A name ending in .ogg is written as OggBytes, any other as WavBytes.
bool WriteSound(const std::filesystem::path& path, const Samples& s, std::string& error);

}  // namespace pointclick::authoring
