/*
 * Mixes sounds into a buffer of mono float samples and turns the buffer into the bytes of a sound
 * file. A Samples object starts as silence of a fixed length; Note, Noise and Surf add to what is
 * there, so they can overlap and be called in any order, and whatever runs past the end is cut
 * off. Nothing limits the sum while mixing: WavBytes clamps it to -1..1, while OggBytes passes the
 * values to the encoder as they are. WriteSound chooses between the two by the file name.
 */
#include "authoring/sound/synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "authoring/shared/audio_table.h"
#include "support/atomic_file.h"

namespace pointclick::authoring {

namespace {

constexpr double kRate = kAudioRate;
// Seconds a note takes to reach full level. A triangle starts at -1 and a square at 0.6, so
// without this ramp such a note would begin with a jump, heard as a click.
constexpr double kAttack = 0.01;

// Converts seconds to a sample index, rounding down. Negative times become 0, which keeps the
// conversion to an unsigned type defined.
std::size_t At(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate); }

double WaveAt(Wave wave, double phase) {  // phase in turns
  // Keeps only the fraction of a turn, in 0..1, for negative phases too: 2.25 and -0.75 both give
  // 0.25.
  const double t = phase - std::floor(phase);
  switch (wave) {
    case Wave::kSine:
      return std::sin(2 * std::numbers::pi * t);
    case Wave::kTriangle:
      // Rises from -1 at 0 through 0 at a quarter turn to 1 at half, then falls back the same way.
      return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    case Wave::kSquare:
      return t < 0.5 ? 0.6 : -0.6;
  }
  return 0;
}

// The same numbers on every machine (no library generator).
std::uint32_t NextRandom(std::uint32_t& state) {
  // The unsigned product wraps modulo 2^32, which is defined behaviour and part of the sequence.
  // Changing a constant changes each sound made with a given seed.
  state = state * 1664525u + 1013904223u;
  return state;
}

// Writes the lowest byte first, as RIFF requires: 0x1234 in two bytes becomes 34 12. At most 4
// bytes, since a shift by 32 is undefined.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Samples::Samples(double seconds) : v(At(seconds), 0.0f) {}

double Samples::seconds() const { return static_cast<double>(v.size()) / kRate; }

void Samples::Note(double start, double length, double hz, double gain, Wave wave) {
  const std::size_t from = At(start);
  const std::size_t count = At(length);
  // At most half the note, so that short notes still fade: 1 second releases over 0.25, 0.2
  // seconds over 0.1.
  const double release = std::min(0.25, length / 2);
  for (std::size_t i = 0; i < count && from + i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The lowest of full level, attack ramp and release ramp counts, and the exponential makes the
    // note die away like a plucked string, to about 0.22 after one second.
    const double env = std::min({1.0, t / kAttack, (length - t) / release}) * std::exp(-1.5 * t);
    v[from + i] += static_cast<float>(gain * env * WaveAt(wave, hz * t));
  }
}

void Samples::Noise(double start, double length, double gain, double smooth, double attack, double release,
                    std::uint32_t seed) {
  const std::size_t from = At(start);
  const std::size_t count = At(length);
  double last = 0;
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < count && from + i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The upper 24 bits become a number from -1 up to just below 1.
    const double white = static_cast<double>(NextRandom(state) >> 8) / double(1 << 24) * 2 - 1;
    last = smooth * last + (1 - smooth) * white;
    // An attack or release of 0 switches that ramp off and avoids dividing by zero. If both
    // together exceed the length, the ramps cross below full level.
    const double env = std::clamp(
        std::min(attack > 0 ? t / attack : 1.0, release > 0 ? (length - t) / release : 1.0), 0.0, 1.0);
    // Smoothing makes noise quieter, so the division lifts it again: the factor is 0.3 for smooth
    // 0, 3 for 0.9 and no more than 6.
    v[from + i] += static_cast<float>(gain * env * last / std::max(0.05, 1 - smooth) * 0.3);
  }
}

void Samples::Surf(double gain, int swells, std::uint32_t seed) {
  double last = 0;
  std::uint32_t state = seed;
  const double total = seconds();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double white = static_cast<double>(NextRandom(state) >> 8) / double(1 << 24) * 2 - 1;
    last = 0.97 * last + 0.03 * white;
    // Loudness runs between 0.1 and 1. With 2 swells in 8 seconds the peaks are at 2 and 6
    // seconds, and a whole number of swells ends as quietly as it began.
    const double swell = 0.55 - 0.45 * std::cos(2 * std::numbers::pi * swells * t / total);
    v[i] += static_cast<float>(gain * swell * last * 6);
  }
}

// Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
double Pitch(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::vector<std::uint8_t> WavBytes(const Samples& s) {
  const auto dataBytes = static_cast<std::uint32_t>(s.v.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
  // The RIFF size leaves out its own first 8 bytes. For 100 samples the data is 200 bytes, this
  // field 236 and the file 244.
  Put(out, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // one channel
  Put(out, kAudioRate, 4);
  Put(out, kAudioRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  for (char c : std::string_view("data")) out.push_back(static_cast<std::uint8_t>(c));
  Put(out, dataBytes, 4);
  for (const float x : s.v) {
    // Clamping comes before the conversion because a louder sum would not fit 16 bits. Full level
    // gives 32767 or -32767, and 0.5 gives 16384.
    const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    Put(out, static_cast<std::uint16_t>(sample), 2);
  }
  return out;
}

std::vector<std::uint8_t> OggBytes(const Samples& s) {
  constexpr float kQuality = 0.3f;
  constexpr int kChunk = 1024;
  std::vector<std::uint8_t> out;
  // Copies each page at once, because libogg reuses its memory for the next one.
  const auto page = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 1, kAudioRate, kQuality);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The stream's serial number is fixed instead of random, so equal samples give equal bytes.
  ogg_stream_init(&os, 1);
  ogg_packet header, comments, codes;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
  // Vorbis needs its three header packets first and in this order. The flush after them lets the
  // audio start on a page of its own.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codes);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) page(og);
  std::size_t done = 0;
  for (;;) {
    // 2500 samples go in as 1024, 1024 and 452; the following round has n = 0, which tells the
    // encoder to finish, and its last blocks are still drained before the loop ends.
    const std::size_t n = std::min<std::size_t>(kChunk, s.v.size() - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, kChunk);
      std::copy_n(s.v.begin() + static_cast<std::ptrdiff_t>(done), n, buffer[0]);
      done += n;
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0: the end
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) page(og);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &og) != 0) page(og);
  // Cleared in the reverse order of setup, since the block and the encoder state refer to what was
  // set up before them.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// The whole file is encoded in memory before the disk is touched. The extension is compared with
// its case.
bool WriteSound(const std::filesystem::path& path, const Samples& s, std::string& error) {
  return WriteAtomicFileCreatingFolder(path, path.extension() == ".ogg" ? OggBytes(s) : WavBytes(s), error);
}

}  // namespace pointclick::authoring
