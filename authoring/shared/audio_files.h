// Whether a sound file is one the port can play: a PCM WAV (8 or 16 bits)
// or an Ogg Vorbis file, of one or two channels at kAudioRate. The build and
// the check ask it of every file the audio table names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pointclick::authoring {

// Why the file cannot be played ("is not a WAV file: ...", "is 22050 Hz;
// sounds are 44100 Hz"); nothing when it can.
std::optional<std::string> RefuseSoundFile(const std::filesystem::path& path);

}  // namespace pointclick::authoring
