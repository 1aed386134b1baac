// The port's audio director: the game's music and sounds (its Audio/ table,
// authoring/shared/audio_table.h) played from what the engine's records say
// between two main-loop passes: the Level, the BinVars, the entry of the
// verb responses that answered, the actors' frames; and from the title's
// start and the pause screen's frames. It never writes engine state: a game
// without audio, or a run with --no-audio, plays exactly as without it.
//
// Its cues go to the backend (Platform::CueAudio) and, for a run with
// --audio-log, to a log: one line a cue, stamped with the presented frame,
// the same in every run of the same input.
//   120 music start music/quay.wav loop volume 1 fade 1.5
//   120 music fade-out music/title.wav 1.5
//   120 ambience start sounds/waves.wav loop volume 0.4 fade 0
//   300 effect start sounds/door.wav volume 1
//   410 gain music 0.5
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "authoring/shared/audio_table.h"
#include "core/engine.h"
#include "support/platform/shared/audio_cue.h"

namespace pointclick {

struct AudioSettings {
  bool enabled = true;    // false: --no-audio, nothing reaches the backend
  bool log = false;       // keep the log (--audio-log)
  int musicVolume = 100;  // 0..100
  int effectsVolume = 100;
  bool mute = false;
};

class GameAudio {
 public:
  // Reads the game's table; a damaged one is one warning and silence.
  GameAudio(Engine& e, AudioSettings settings);
  ~GameAudio();
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // As the run starts: `title` when the title sequence is to show.
  void Starting(bool title);
  void BetweenPasses();
  // A saved game was loaded: what plays follows its Level and BinVars, and
  // its Level's entry does not sound (the game was not entered).
  void Restored();
  // The player's volumes and mute, as the options now hold them.
  void SetVolumes(int music, int effects, bool mute);
  // The M key.
  void ToggleMute();
  bool muted() const { return mute_; }
  bool HasAudio() const { return table_.has_value(); }

  // The log's lines so far, each ending in a newline.
  const std::string& log() const { return log_; }
  // Writes the log atomically; false with `error` set when it cannot.
  bool WriteLog(const std::filesystem::path& path, std::string& error) const;

 private:
  void PauseFrame();
  void Cue(AudioCue cue);
  void Gains();
  bool Holds(const authoring::AudioCondition& c) const;
  // The track the story asks for now (empty: none).
  std::string WantedTrack() const;
  void PlayTrack(const std::string& track);
  void EnterLevel(int level, bool entered);
  void Effect(const authoring::EffectRow& row);
  void LineStarted(const std::string& text);

  Engine& e_;
  AudioSettings settings_;
  std::optional<authoring::AudioTable> table_;
  std::string log_;
  bool mute_ = false;
  bool title_ = false;
  bool paused_ = false;
  bool restored_ = false;
  std::optional<double> musicGain_, effectsGain_;  // as last cued
  std::string track_;                              // the music playing
  std::optional<int> level_;                       // the Level last seen
  std::set<std::string> ambience_;
  std::array<std::pair<std::int16_t, std::int16_t>, 26> frames_{};  // each actor's set and frame
  std::vector<AnsweredEntry> answered_;
  // The voice playing for the spoken line.
  std::string voice_;
};

}  // namespace pointclick
