// The game's music and sounds as the build writes them into the game
// directory for the port: Audio/audio.json beside the sound files it names,
// every name and symbol of the sources already turned into the numbers the
// engine's records hold. The engine never reads the folder; a game without it
// plays in silence, exactly as before.
//
//   {"fade": 1.5,
//    "title": {"track": "music/title.wav", "source": "audio.toml:3"},
//    "pause": {...}, "end": {"level": 3, "binvar": 17, "value": 3, "track": ..., "source": ...},
//    "music": [{"level": 2, "binvar": 17, "value": 3, "track": "music/lamp.wav", "source": ...}],
//    "ambience": [{"level": 0, "sound": "sounds/waves.wav", "volume": 0.4, "source": ...}],
//    "effects": [{"on": "response", "level": 1, "verb": 2, "target": 5, "item": 0, ...},
//                {"on": "entry", "level": 1, ...},
//                {"on": "frame", "level": 1, "actor": 2, "set": 5, "frame": 3, ...},
//                {"on": "line", "level": -1, "text": "Hello.", ...}]}
//
// A condition is a BinVar and the value it must hold ("binvar" -1: none); a
// level of -1 is every Level. Each row keeps the place in audio.toml that
// wrote it, for the check's findings.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pointclick::authoring {

inline constexpr std::string_view kAudioFolder = "Audio";
inline constexpr std::string_view kAudioTableFile = "audio.json";   // in kAudioFolder
inline constexpr std::string_view kAudioSourceFile = "audio.toml";  // beside game.toml
// Every sound file is mixed at this rate; a file of another rate is refused.
inline constexpr int kAudioRate = 44100;
// A table larger than this is refused unread.
inline constexpr std::size_t kMaxAudioTableBytes = std::size_t{1} << 20;
inline constexpr double kDefaultFadeSeconds = 1.0;
inline constexpr double kMaxFadeSeconds = 30.0;
inline constexpr int kAnyLevel = -1;
inline constexpr int kNoBinVar = -1;

struct AudioCondition {
  int binVar = kNoBinVar;
  double value = 0;
  bool operator==(const AudioCondition&) const = default;
};

// A looping track: of a Level (under a condition, or always), the title's,
// the pause screen's, the end's.
struct MusicRow {
  int level = kAnyLevel;
  AudioCondition when;
  std::string track;   // relative to Audio/
  std::string source;  // "audio.toml:12"
  bool operator==(const MusicRow&) const = default;
};

struct AmbienceRow {
  int level = kAnyLevel;
  std::string sound;
  double volume = 1.0;  // 0..1
  std::string source;
  bool operator==(const AmbienceRow&) const = default;
};

// kLine: a voice, as a line with its text is spoken (stopped when the line
// ends or another begins).
enum class EffectCue : unsigned char { kResponse, kEntry, kFrame, kLine };

struct EffectRow {
  EffectCue on = EffectCue::kEntry;
  int level = kAnyLevel;
  // kResponse: the verb (its number, 0 walk to), the target as the
  // response's file names it (an object number or actor id in the verb file;
  // an object's place, an actor id or an item number in the item file) and
  // the item (0: a verb without an item).
  int verb = 0;
  int target = 0;
  int item = 0;
  // kFrame: the actor and its frame set and frame.
  int actor = 0;
  int set = 0;
  int frame = 0;
  // kLine: the line's text as the engine shows it ("~" breaks it).
  std::string text;
  std::string sound;
  double volume = 1.0;
  std::string source;
  bool operator==(const EffectRow&) const = default;
};

struct AudioTable {
  double fade = kDefaultFadeSeconds;
  std::optional<MusicRow> title, pause, end;
  std::vector<MusicRow> music;
  std::vector<AmbienceRow> ambience;
  std::vector<EffectRow> effects;
  bool operator==(const AudioTable&) const = default;
};

// One sound file the table names and the place that names it.
struct NamedAudioFile {
  std::string file;  // relative to Audio/
  std::string source;
};
// Every file the table names, each once, in the order first named.
std::vector<NamedAudioFile> AudioFilesOf(const AudioTable& table);

// Why a sound file's name cannot stand in the table (absolute, leaves the
// folder, not .wav or .ogg); nothing when it can.
std::optional<std::string> RefuseAudioName(std::string_view name);

std::string WriteAudioTable(const AudioTable& table);
// Reads the text; on a damaged one, nothing and the reason in `error`.
std::optional<AudioTable> ParseAudioTable(std::string_view text, std::string& error);
// The game's table: nothing without Audio/audio.json (a silent game); for a
// damaged, oversized or unreadable one, nothing and the reason in `problem`.
std::optional<AudioTable> LoadAudioTable(const std::filesystem::path& gameDir, std::string& problem);

}  // namespace pointclick::authoring
