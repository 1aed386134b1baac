/*
 * Decides whether a sound file can be played by reading its headers, and for Ogg Vorbis also a
 * first block of samples. RefuseSoundFile sends the file to one of two readers by its extension,
 * and both pass the rate and channel count they find to the same test. Each function answers with
 * the reason for a refusal, so an empty optional means the file is accepted.
 */
#include "authoring/shared/audio_files.h"

#include <vorbis/vorbisfile.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "authoring/shared/audio_table.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {

// Assembles the bytes low first whatever the machine's own order. The casts come before the shifts
// because a top byte of 128 or more shifted by 24 does not fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::optional<std::string> RateAndChannels(long rate, int channels) {
  if (channels < 1 || channels > 2) {
    return "has " + std::to_string(channels) + " channels; sounds have 1 or 2";
  }
  if (rate != kAudioRate) {
    return "is " + std::to_string(rate) + " Hz; sounds are " + std::to_string(kAudioRate) + " Hz";
  }
  return std::nullopt;
}

// RIFF chunks: "fmt " says the format, "data" holds the samples.
std::optional<std::string> RefuseWav(const fs::path& path) {
  // A file that cannot be opened fails the first read and gets the same refusal as one with a
  // wrong header.
  std::ifstream in(path, std::ios::binary);
  std::array<std::uint8_t, 12> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
      std::string_view(reinterpret_cast<const char*>(head.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<const char*>(head.data() + 8), 4) != "WAVE") {
    return std::string("cannot be decoded: not a RIFF WAVE file");
  }
  bool format = false;
  // The cap bounds the work on a file made of a great many tiny chunks.
  for (int chunks = 0; chunks < 64; ++chunks) {
    std::array<std::uint8_t, 8> chunk{};
    if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) break;
    const std::string_view id(reinterpret_cast<const char*>(chunk.data()), 4);
    const std::uint32_t size = Le32(chunk.data() + 4);
    if (id == "fmt ") {
      if (size < 16) return std::string("cannot be decoded: its format chunk is short");
      std::array<std::uint8_t, 16> f{};
      if (!in.read(reinterpret_cast<char*>(f.data()), f.size())) {
        return std::string("cannot be decoded: its format chunk is cut short");
      }
      // In the format chunk the tag is at offset 0, the channels at 2, the rate at 4 and the bits
      // per sample at 14; tag 1 is plain PCM.
      const unsigned tag = Le16(f.data());
      const unsigned bits = Le16(f.data() + 14);
      if (tag != 1 || (bits != 8 && bits != 16)) {
        return std::string("cannot be decoded: only PCM samples of 8 or 16 bits are played");
      }
      if (auto refusal = RateAndChannels(static_cast<long>(Le32(f.data() + 4)), Le16(f.data() + 2))) {
        return refusal;
      }
      format = true;
      // Skips what is left of the chunk. Chunks are padded to even length: size 18 leaves 2 bytes
      // to skip, size 19 leaves 3 and a pad byte.
      in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1U)), std::ios::cur);
    } else if (id == "data") {
      // The samples are not read: reaching them after an accepted format settles the answer.
      if (!format) return std::string("cannot be decoded: its samples come before their format");
      return std::nullopt;
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1U)), std::ios::cur);
    }
  }
  return std::string("cannot be decoded: no format and data chunks");
}

std::optional<std::string> RefuseOgg(const fs::path& path) {
  OggVorbis_File file;
  // When opening fails there is nothing to clear, so this early return is allowed; after it, each
  // path must reach ov_clear, which also closes the file.
  if (ov_fopen(path.string().c_str(), &file) != 0)
    return std::string("cannot be decoded: not an Ogg Vorbis file");
  std::optional<std::string> refusal;
  if (const vorbis_info* info = ov_info(&file, -1); info == nullptr) {
    refusal = "cannot be decoded: no Vorbis stream";
  } else {
    refusal = RateAndChannels(info->rate, info->channels);
  }
  if (!refusal) {
    // The first samples: a damaged stream fails here rather than in play.
    std::vector<char> buffer(4096);
    int section = 0;
    // Asks for signed 16-bit little-endian samples. A negative result is an error; 0 means the end
    // of the stream and is not refused.
    if (ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section) < 0) {
      refusal = "cannot be decoded: its first samples are damaged";
    }
  }
  ov_clear(&file);
  return refusal;
}

}  // namespace

std::optional<std::string> RefuseSoundFile(const fs::path& path) {
  // Anything not ending in exactly ".ogg" is read as a WAV, so another kind of file is refused for
  // its missing RIFF header.
  return path.extension() == ".ogg" ? RefuseOgg(path) : RefuseWav(path);
}

}  // namespace pointclick::authoring
