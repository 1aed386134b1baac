// Reading a game's audio.toml (beside its game.toml): the music, the
// ambience and the effects, each sound file checked, into the audio table
// the build writes into the game's Audio/ folder with the files it names.
// A game without audio.toml has no Audio/ folder and plays in silence.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/build/game_source.h"
#include "authoring/shared/audio_table.h"
#include "authoring/shared/findings.h"

namespace pointclick::authoring {

struct AudioBuild {
  AudioTable table;
  struct File {
    std::string name;  // in Audio/, as the table names it
    std::filesystem::path from;
  };
  std::vector<File> files;
};

// Nothing when the source has no audio.toml; findings for each problem, and
// `ok` false when there were errors.
std::optional<AudioBuild> ReadAudioSource(const std::filesystem::path& sourceDir, const GameSources& levels,
                                          Findings& findings, bool& ok);

// Writes the table and copies the files into `gameDir`/Audio/.
void WriteAudioFolder(const std::filesystem::path& gameDir, const AudioBuild& audio);

}  // namespace pointclick::authoring
