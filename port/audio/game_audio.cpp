/*
 * Turns what happens in the engine into audio cues for the platform: music, looping ambience,
 * effects and the voices of spoken lines. The constructor loads the game's table and sets three
 * callbacks on the engine's port, which queue answered verb entries, start voices and bring in the
 * pause music. Starting readies the files before play; from then on BetweenPasses compares the
 * engine's records with what it last saw and cues the differences. Every cue passes through Cue,
 * which logs it, fills in the file's path and hands it on. Without a table no callback is set and
 * no cue is sent.
 */
#include "port/audio/game_audio.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "core/engine_state.h"
#include "core/number_text.h"
#include "script/interpreter.h"
#include "support/atomic_file.h"
#include "support/store.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

using authoring::AudioCondition;
using authoring::EffectCue;
using authoring::EffectRow;
using authoring::kAnyLevel;
using authoring::kNoBinVar;

constexpr const char* ChannelName(AudioCue::Channel c) {
  switch (c) {
    case AudioCue::Channel::kMusic:
      return "music";
    case AudioCue::Channel::kAmbience:
      return "ambience";
    case AudioCue::Channel::kEffect:
      return "effect";
  }
  return "music";
}

// A kLoad cue would yield a line with just the frame number; Cue keeps those out of the log.
std::string CueLine(std::uint64_t frame, const AudioCue& c) {
  std::string line = NumberText(frame) + " ";
  switch (c.kind) {
    case AudioCue::Kind::kStart:
      line += std::string(ChannelName(c.channel)) + " start " + c.file + (c.loop ? " loop" : "") +
              " volume " + NumberText(c.volume);
      // Effects start at full volume without a fade, so their lines carry no fade time.
      if (c.channel != AudioCue::Channel::kEffect) line += " fade " + NumberText(c.seconds);
      break;
    case AudioCue::Kind::kFadeOut:
      line += std::string(ChannelName(c.channel)) + " fade-out " + c.file + " " + NumberText(c.seconds);
      break;
    case AudioCue::Kind::kStop:
      line += std::string(ChannelName(c.channel)) + " stop " + c.file;
      break;
    case AudioCue::Kind::kGain:
      line += std::string("gain ") + (c.channel == AudioCue::Channel::kMusic ? "music " : "effects ") +
              NumberText(c.volume);
      break;
    case AudioCue::Kind::kLoad:
      break;
  }
  return line + "\n";
}

AudioCue MakeCue(AudioCue::Kind kind, AudioCue::Channel channel, std::string file = {}, double volume = 1.0,
                 double seconds = 0.0) {
  AudioCue c;
  c.kind = kind;
  c.channel = channel;
  c.file = std::move(file);
  // Looping follows from kind and channel: a start of music or ambience loops, an effect plays
  // once, and the other kinds leave the flag false.
  c.loop = kind == AudioCue::Kind::kStart && channel != AudioCue::Channel::kEffect;
  c.volume = volume;
  c.seconds = seconds;
  return c;
}

// Used for the end track and the spoken lines, which may apply in any Level; the other rows
// compare their Level directly.
bool InLevel(int rowLevel, int level) { return rowLevel == kAnyLevel || rowLevel == level; }

}  // namespace

GameAudio::GameAudio(Engine& e, AudioSettings settings) : e_(e), settings_(settings), mute_(settings.mute) {
  if (!settings_.enabled) return;
  std::string problem;
  table_ = authoring::LoadAudioTable(e_.game.root(), problem);
  if (!problem.empty()) {
    std::cerr << "warning: "
              << (e_.game.root() / authoring::kAudioFolder / authoring::kAudioTableFile).string() << ": "
              << problem << "; the game plays in silence\n";
  }
  if (!table_) return;
  // The callbacks capture this, so the object must stay where it is while they are set. They exist
  // just when there is a table, and the destructor uses the same test to remove them.
  e_.port.pauseScreenFrame = [this] { PauseFrame(); };
  // Answers are queued, not sounded here; BetweenPasses matches them against the table, or drops
  // them if the Level has changed.
  e_.port.entryAnswered = [this](const AnsweredEntry& entry) { answered_.push_back(entry); };
  e_.port.lineStarted = [this](const std::string& text) { LineStarted(text); };
}

// Writes to the engine's port, so the engine must outlive this object.
GameAudio::~GameAudio() {
  if (!table_) return;
  e_.port.pauseScreenFrame = nullptr;
  e_.port.entryAnswered = nullptr;
  e_.port.lineStarted = nullptr;
}

void GameAudio::Cue(AudioCue cue) {
  // The log holds what plays; a file made ready plays nothing.
  if (settings_.log && cue.kind != AudioCue::Kind::kLoad) log_ += CueLine(e_.framesPresented, cue);
  // Gain cues name no file and keep an empty path.
  if (!cue.file.empty()) cue.path = (e_.game.root() / authoring::kAudioFolder / cue.file).string();
  e_.platform.CueAudio(cue);
}

// Cues a gain only when it differs from the last one sent. Both optionals start empty and an empty
// one differs from any number, so the first call sends both. A volume of 50 gives 0.5; mute gives
// 0 and leaves the stored volumes alone.
void GameAudio::Gains() {
  const double music = mute_ ? 0.0 : settings_.musicVolume / 100.0;
  const double effects = mute_ ? 0.0 : settings_.effectsVolume / 100.0;
  if (musicGain_ != music) {
    musicGain_ = music;
    Cue(MakeCue(AudioCue::Kind::kGain, AudioCue::Channel::kMusic, {}, music));
  }
  if (effectsGain_ != effects) {
    effectsGain_ = effects;
    Cue(MakeCue(AudioCue::Kind::kGain, AudioCue::Channel::kEffect, {}, effects));
  }
}

void GameAudio::Starting(bool title) {
  if (!table_) return;
  // Every file made ready before the first frame, so that no start waits
  // for its decoding in play.
  for (const authoring::NamedAudioFile& f : authoring::AudioFilesOf(*table_)) {
    Cue(MakeCue(AudioCue::Kind::kLoad, AudioCue::Channel::kEffect, f.file));
  }
  Gains();
  title_ = title;
  // The title's music begins here, ahead of the first pass; the first BetweenPasses clears title_
  // and the Level's music takes over.
  if (title_ && table_->title) PlayTrack(table_->title->track);
}

void GameAudio::SetVolumes(int music, int effects, bool mute) {
  // Repeating the same options returns early, so a mute toggled with the M key survives it.
  if (settings_.musicVolume == music && settings_.effectsVolume == effects && settings_.mute == mute) return;
  // A change of the option's mute sets it; the M key toggles it in between.
  if (settings_.mute != mute) mute_ = mute;
  settings_.musicVolume = music;
  settings_.effectsVolume = effects;
  settings_.mute = mute;
  if (table_) Gains();
}

void GameAudio::ToggleMute() {
  mute_ = !mute_;
  if (table_) Gains();
}

bool GameAudio::Holds(const AudioCondition& c) const {
  return c.binVar == kNoBinVar || static_cast<double>(PeekBinVar(e_, c.binVar)) == c.value;
}

// Order decides: the pause track wins over the title, the title over the end track, and the end
// track over the Level's music rows. A title without a track of its own is silent and does not
// fall through to the Level.
std::string GameAudio::WantedTrack() const {
  const authoring::AudioTable& t = *table_;
  if (paused_ && t.pause) return t.pause->track;
  if (title_) return t.title ? t.title->track : std::string();
  const int level = e_.state.levelNumber;
  if (t.end && InLevel(t.end->level, level) && Holds(t.end->when)) return t.end->track;
  // The first row of the Level whose condition holds.
  for (const authoring::MusicRow& row : t.music) {
    if (row.level == level && Holds(row.when)) return row.track;
  }
  return {};
}

void GameAudio::PlayTrack(const std::string& track) {
  // The same track goes on without restarting.
  if (track == track_) return;
  const double fade = table_->fade;
  if (!track_.empty()) {
    // Cued before track_ is overwritten, while it still names the music that has to fade. An empty
    // new track ends here, with the old one fading into silence.
    Cue(MakeCue(AudioCue::Kind::kFadeOut, AudioCue::Channel::kMusic, track_, 1.0, fade));
  }
  track_ = track;
  if (!track_.empty()) {
    Cue(MakeCue(AudioCue::Kind::kStart, AudioCue::Channel::kMusic, track_, 1.0, fade));
  }
}

void GameAudio::Effect(const EffectRow& row) {
  Cue(MakeCue(AudioCue::Kind::kStart, AudioCue::Channel::kEffect, row.sound, row.volume));
}

void GameAudio::Restored() { restored_ = true; }

// Called when the Level differs from the last one seen or after a load; entered is false for a
// load, which keeps the entry effects quiet.
void GameAudio::EnterLevel(int level, bool entered) {
  level_ = level;
  const authoring::AudioTable& t = *table_;
  // The ambience of the Level: what the last one had and this one has not
  // fades out, what this one adds fades in; a loop both have goes on.
  std::set<std::string> wanted;
  for (const authoring::AmbienceRow& row : t.ambience) {
    if (row.level == level) wanted.insert(row.sound);
  }
  for (const std::string& sound : ambience_) {
    if (!wanted.contains(sound)) {
      Cue(MakeCue(AudioCue::Kind::kFadeOut, AudioCue::Channel::kAmbience, sound, 1.0, t.fade));
    }
  }
  for (const authoring::AmbienceRow& row : t.ambience) {
    // ambience_ still holds the previous Level's sounds here, so it may be replaced only after
    // this loop.
    if (row.level != level || ambience_.contains(row.sound)) continue;
    Cue(MakeCue(AudioCue::Kind::kStart, AudioCue::Channel::kAmbience, row.sound, row.volume, t.fade));
  }
  ambience_ = std::move(wanted);
  for (const EffectRow& row : t.effects) {
    if (entered && row.on == EffectCue::kEntry && row.level == level) Effect(row);
  }
  // The actors' frames as the Level begins: a frame sounds when it is shown
  // anew.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    frames_[i] = {e_.actorTable.actors[i].frameSet, e_.actorTable.actors[i].frame};
  }
}

// A voice starts with its line and stops when another line begins or, at
// the next pass, when no line shows (its time up, or skipped).
void GameAudio::LineStarted(const std::string& text) {
  if (!voice_.empty()) {
    Cue(MakeCue(AudioCue::Kind::kStop, AudioCue::Channel::kEffect, voice_));
    voice_.clear();
  }
  const int level = e_.state.levelNumber;
  // The first matching row wins, so a line has at most one voice.
  for (const EffectRow& row : table_->effects) {
    if (row.on == EffectCue::kLine && InLevel(row.level, level) && row.text == text) {
      Effect(row);
      voice_ = row.sound;
      return;
    }
  }
}

void GameAudio::PauseFrame() {
  // The pause screen calls this for each of its frames; only the first one switches the music.
  // BetweenPasses clears the flag once the main loop runs again.
  if (paused_) return;
  paused_ = true;
  PlayTrack(WantedTrack());
}

void GameAudio::BetweenPasses() {
  if (!table_) return;
  title_ = false;
  paused_ = false;
  const authoring::AudioTable& t = *table_;
  const int level = e_.state.levelNumber;
  // level_ is empty before the first pass, so that pass counts as an entry. A load forces this
  // branch even when the saved game is in the same Level.
  if (level_ != level || restored_) {
    answered_.clear();  // answered in the Level left, or before the load
    EnterLevel(level, !restored_);
    restored_ = false;
  }
  for (const AnsweredEntry& a : answered_) {
    if (a.byDefault) continue;
    for (const EffectRow& row : t.effects) {
      if (row.on != EffectCue::kResponse || row.level != level || static_cast<float>(row.verb) != a.verb)
        continue;
      const auto target = static_cast<float>(row.target);
      // A row with target 5 and item 12 also answers target 12 with item 5. The test for a nonzero
      // item stops the swap for plain verbs: otherwise target 5 without an item would match a row
      // with target 0 and item 5.
      const auto item = static_cast<float>(row.item);
      // An item's response names the two either way round.
      if ((a.target == target && a.item == item) || (a.item != 0 && a.target == item && a.item == target)) {
        Effect(row);
      }
    }
  }
  // Emptied each pass, so an answer sounds once.
  answered_.clear();
  // Starts at 1 because actors are numbered from 1. An actor that holds its frame is skipped, so a
  // frame's effect sounds on the change to it and not on every pass.
  for (std::size_t i = 1; i < frames_.size(); ++i) {
    const Actor& actor = e_.actorTable.actors[i];
    const std::pair<std::int16_t, std::int16_t> now{actor.frameSet, actor.frame};
    if (now == frames_[i]) continue;
    frames_[i] = now;
    for (const EffectRow& row : t.effects) {
      if (row.on == EffectCue::kFrame && row.level == level && row.actor == static_cast<int>(i) &&
          row.set == now.first && row.frame == now.second) {
        Effect(row);
      }
    }
  }
  if (!voice_.empty() && e_.state.speechShowing == 0) {
    Cue(MakeCue(AudioCue::Kind::kStop, AudioCue::Channel::kEffect, voice_));
    voice_.clear();
  }
  // Comes last, after the Level and flags are up to date; PlayTrack does nothing if the wanted
  // track already plays.
  PlayTrack(WantedTrack());
}

bool GameAudio::WriteLog(const std::filesystem::path& path, std::string& error) const {
  return WriteAtomicFile(path, std::span(reinterpret_cast<const std::uint8_t*>(log_.data()), log_.size()),
                         error);
}

}  // namespace pointclick
