/*
 * Reads the game's audio source into a table of music, ambience and effect rows plus a list of
 * sound files, and writes both into the game's audio folder. ReadAudioSource opens the manifest
 * and lets an AudioReader walk it section by section; a row that fails is reported and left out
 * while reading goes on, so one run can show several errors. Success is then judged by whether the
 * error count grew. Sound gathers the files as the rows name them, and WriteAudioFolder later
 * copies that list and writes the table beside it.
 */
#include "authoring/build/audio_source.h"

#include <charconv>
#include <fstream>
#include <map>
#include <system_error>

#include "authoring/build/manifest.h"
#include "authoring/shared/audio_files.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "script/actors.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {

// Builds one AudioBuild from one manifest. The row methods return nothing when a field is bad,
// having reported it, and Read adds only whole rows. It keeps references to the manifest and the
// Levels, so both must outlive it.
class AudioReader {
 public:
  AudioReader(Manifest& m, const GameSources& sources) : m_(m), levels_(sources.levels) {
    const auto& levels = sources.levels;
    // The game's own names (BinVars, items) are in every Level's.
    if (!levels.empty()) gameSymbols_ = levels.begin()->second.symbols;
  }

  // May be called once per reader, since it moves the result out at the end.
  AudioBuild Read() {
    const toml::table& t = m_.table();
    m_.Keys(t, {"fade", "title", "pause", "end", "music", "ambience", "effects", "voices"});
    if (const auto fade = m_.Float(t, "fade", kDefaultFadeSeconds)) {
      if (*fade < 0 || *fade > kMaxFadeSeconds) {
        m_.Error(t.get("fade"),
                 "a cross-fade lasts 0.." + std::to_string(static_cast<int>(kMaxFadeSeconds)) + " seconds");
      } else {
        out_.table.fade = *fade;
      }
    }
    // Pairs each key with the table slot it fills, so the three screens share one loop. A screen
    // that is absent or faulty leaves its slot as it was.
    const std::pair<const char*, std::optional<MusicRow>*> screens[] = {
        {"title", &out_.table.title}, {"pause", &out_.table.pause}, {"end", &out_.table.end}};
    for (const auto& [key, row] : screens) {
      const toml::node* n = t.get(key);
      if (!n) continue;
      const toml::table* st = n->as_table();
      if (!st) {
        m_.Error(n, std::string("[") + key + "] is a table with a track");
        continue;
      }
      // The end screen alone may depend on a Level and a condition; title and pause take just a
      // track.
      const bool end = std::string_view(key) == "end";
      m_.Keys(*st, end ? std::initializer_list<std::string_view>{"track", "level", "when"}
                       : std::initializer_list<std::string_view>{"track"});
      if (auto music = Music(*st, end, false)) *row = std::move(*music);
    }
    for (const toml::table* mt : TablesOf(m_, t, "music")) {
      m_.Keys(*mt, {"level", "when", "track"});
      if (auto music = Music(*mt, true, true)) out_.table.music.push_back(std::move(*music));
    }
    for (const toml::table* at : TablesOf(m_, t, "ambience")) {
      m_.Keys(*at, {"level", "sound", "volume"});
      AmbienceRow row;
      row.source = Place(at);
      // All three fields are read before any is tested, so that a row with a bad Level and a bad
      // volume gets both errors at once.
      const auto level = Level(*at, true);
      const auto sound = Sound(*at, "sound");
      const auto volume = Volume(*at);
      if (!level || !sound || !volume) continue;
      row.level = *level;
      row.sound = *sound;
      row.volume = *volume;
      out_.table.ambience.push_back(std::move(row));
    }
    for (const toml::table* et : TablesOf(m_, t, "effects")) {
      if (auto row = Effect(*et)) out_.table.effects.push_back(std::move(*row));
    }
    // Voices join the effects list and are told apart there by their cue, kLine.
    for (const toml::table* vt : TablesOf(m_, t, "voices")) {
      if (auto row = Voice(*vt)) out_.table.effects.push_back(std::move(*row));
    }
    return std::move(out_);
  }

 private:
  std::string Place(const toml::node* n) const { return m_.file() + ":" + std::to_string(LineOf(n)); }

  // A Level the game has; `required` for a row of one Level.
  std::optional<int> Level(const toml::table& t, bool required) {
    // An absent Level is an error for rows that need one, and otherwise becomes kAnyLevel. A Level
    // that is given must exist in either case.
    if (!t.get("level")) {
      if (required) m_.Error(&t, "\"level\" names the Level the row belongs to");
      return required ? std::nullopt : std::optional<int>(kAnyLevel);
    }
    const auto level = m_.Int(t, "level", 0, 32767);
    if (!level) return std::nullopt;
    if (!levels_.contains(static_cast<int>(*level))) {
      m_.Error(t.get("level"), "the game has no Level " + std::to_string(*level));
      return std::nullopt;
    }
    return static_cast<int>(*level);
  }

  const Symbols& SymbolsOf(int level) const {
    // A Level that is not found falls back on the game-wide names instead of failing.
    const auto it = levels_.find(level);
    return it == levels_.end() ? gameSymbols_ : it->second.symbols;
  }

  // "&lamp = 3": a BinVar (a name or a number) and the value it must hold.
  std::optional<AudioCondition> When(const toml::table& t) {
    // No "when" gives a default condition, not an error; an empty optional is kept for a condition
    // that was written wrongly.
    const toml::node* n = t.get("when");
    if (!n) return AudioCondition{};
    const auto* text = n->as_string();
    // A value that is not a string becomes empty text, which has no '=' and so ends in the same
    // error as a misshapen one.
    const std::string_view s = text ? std::string_view(text->get()) : std::string_view();
    const std::size_t eq = s.find('=');
    const auto trim = [](std::string_view v) {
      while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
      while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
      return v;
    };
    const std::string shape = "\"when\" is written \"&binvar = value\"";
    if (eq == std::string_view::npos) {
      m_.Error(n, shape);
      return std::nullopt;
    }
    // "&lamp = 3" splits into "&lamp" and "3" once the spaces around each part are trimmed.
    const std::string_view var = trim(s.substr(0, eq));
    const std::string_view value = trim(s.substr(eq + 1));
    AudioCondition c;
    if (!var.empty() && var.front() == '&') {
      std::string why;
      // Conditions use the game-wide names, not a Level's, because a BinVar means the same in
      // every Level.
      const auto v = gameSymbols_.Resolve(var, SymbolUse::kScript, why);
      if (!v) {
        m_.Error(n, why.empty() ? "unknown BinVar " + std::string(var) : why);
        return std::nullopt;
      }
      c.binVar = static_cast<int>(*v);
    } else if (std::from_chars(var.data(), var.data() + var.size(), c.binVar).ec != std::errc{} ||
               c.binVar < 0 || c.binVar > 1000) {
      m_.Error(n, shape + " (a BinVar by its &name or its number 0..1000)");
      return std::nullopt;
    }
    if (std::from_chars(value.data(), value.data() + value.size(), c.value).ec != std::errc{}) {
      m_.Error(n, shape + " (the value is a number)");
      return std::nullopt;
    }
    return c;
  }

  // A sound file named by `key`, relative to audio.toml; it must be there
  // and play.
  std::optional<std::string> Sound(const toml::table& t, std::string_view key) {
    // The checks run from the cheap to the costly: the name itself, then whether the file is
    // there, then whether its content can be played. Each stops at the first failure, so a row
    // gets one error for its sound.
    const auto name = m_.String(t, key);
    if (!name) return std::nullopt;
    // Normalising gives one spelling per file: "steps/../door.wav" and "door.wav" both become
    // "door.wav", in the table as in the list of copies.
    const fs::path relative = fs::path(*name).lexically_normal();
    const std::string shown = relative.generic_string();
    if (const auto refusal = RefuseAudioName(shown)) {
      m_.Error(t.get(key), "the " + *refusal);
      return std::nullopt;
    }
    const fs::path from = m_.Resolve(*name);
    if (!m_.FileExists(t.get(key), from)) return std::nullopt;
    if (const auto refusal = RefuseSoundFile(from)) {
      m_.Error(t.get(key), m_.Shown(from) + " " + *refusal);
      return std::nullopt;
    }
    // emplace succeeds only for a name not seen before, so a sound shared by many rows is listed
    // for copying once.
    if (copied_.emplace(shown, from).second) out_.files.push_back({shown, from});
    return shown;
  }

  std::optional<double> Volume(const toml::table& t) {
    // A missing volume means full volume, 1.0. The test for a value comes first because an
    // unreadable one arrives here empty.
    const auto v = m_.Float(t, "volume", 1.0);
    if (v && (*v < 0 || *v > 1)) {
      m_.Error(t.get("volume"), "a volume is 0..1");
      return std::nullopt;
    }
    return v;
  }

  std::optional<MusicRow> Music(const toml::table& t, bool levelAllowed, bool levelRequired) {
    MusicRow row;
    row.source = Place(&t);
    // Where no Level is allowed, the row is for any Level and the key is not looked at.
    const auto level = levelAllowed ? Level(t, levelRequired) : std::optional<int>(kAnyLevel);
    const auto when = When(t);
    const auto track = Sound(t, "track");
    if (!level || !when || !track) return std::nullopt;
    row.level = *level;
    row.when = *when;
    row.track = *track;
    return row;
  }

  // A voice: a sound as a line of that text is spoken, in a Level or any.
  std::optional<EffectRow> Voice(const toml::table& t) {
    m_.Keys(t, {"level", "line", "sound", "volume"});
    EffectRow row;
    row.on = EffectCue::kLine;
    row.source = Place(&t);
    const auto level = Level(t, false);
    const auto line = m_.String(t, "line");
    const auto sound = Sound(t, "sound");
    const auto volume = Volume(t);
    if (!level || !line || !sound || !volume) return std::nullopt;
    // Checked apart from a missing line, since an empty string is present and would pass the test
    // above.
    if (line->empty()) {
      m_.Error(t.get("line"), "a voice is for a line of text (\"line\" is empty)");
      return std::nullopt;
    }
    row.level = *level;
    row.text = *line;
    row.sound = *sound;
    row.volume = *volume;
    return row;
  }

  std::optional<EffectRow> Effect(const toml::table& t) {
    EffectRow row;
    row.source = Place(&t);
    // The kind of effect is told by which key is present: "verb", "entry" or "actor". Exactly one
    // must be there; a row with both "verb" and "actor" sums to 2 and is refused, as is one with
    // none.
    const bool response = t.get("verb") != nullptr;
    const bool entry = t.get("entry") != nullptr;
    const bool frame = t.get("actor") != nullptr;
    if (static_cast<int>(response) + static_cast<int>(entry) + static_cast<int>(frame) != 1) {
      m_.Error(&t,
               "an effect plays on one of: a verb's response (verb, target), the Level's entry "
               "(entry = true) or an actor's frame (actor, set, frame)");
      return std::nullopt;
    }
    // Required for every kind of effect, also because the names further down are resolved among
    // that Level's symbols.
    const auto level = Level(t, true);
    if (response) {
      m_.Keys(t, {"level", "verb", "target", "item", "sound", "volume"});
    } else if (entry) {
      m_.Keys(t, {"level", "entry", "sound", "volume"});
    } else {
      m_.Keys(t, {"level", "actor", "set", "frame", "sound", "volume"});
    }
    const auto sound = Sound(t, "sound");
    const auto volume = Volume(t);
    // Must come before SymbolsOf, which needs the Level's value.
    if (!level || !sound || !volume) return std::nullopt;
    row.level = *level;
    row.sound = *sound;
    row.volume = *volume;
    const Symbols& symbols = SymbolsOf(*level);
    if (response) {
      row.on = EffectCue::kResponse;
      const auto verb = m_.String(t, "verb");
      if (!verb) return std::nullopt;
      bool known = false;
      for (std::size_t v = 0; v < kVerbWords.size(); ++v) {
        // The verb is compared with the symbol made from each panel word, and the row stores the
        // word's index in kVerbWords.
        if (DefaultSymbol(kVerbWords[v]) == *verb) {
          row.verb = static_cast<int>(v);
          known = true;
        }
      }
      if (!known) {
        m_.Error(t.get("verb"),
                 "unknown verb \"" + *verb + "\" (verbs are named as responses.toml names them)");
        return std::nullopt;
      }
      // With an item the response is the item file's, which names objects by place.
      const bool withItem = t.get("item") != nullptr;
      const SymbolUse use = withItem ? SymbolUse::kIVerbFile : SymbolUse::kVerbFile;
      const auto target = m_.Number(t, "target", symbols, use, std::nullopt);
      // Without an "item" key this gives 0, so an empty result means that the key was there but
      // could not be resolved.
      const auto item = m_.Number(t, "item", symbols, use, 0.0);
      if (!target || !item) return std::nullopt;
      row.target = static_cast<int>(*target);
      row.item = static_cast<int>(*item);
    } else if (entry) {
      row.on = EffectCue::kEntry;
      const toml::node* n = t.get("entry");
      // The type is tested before the value, as as_boolean gives null for anything that is not a
      // boolean. `entry = false` is refused too, because the key's presence already chose this
      // kind.
      if (!n->as_boolean() || !n->as_boolean()->get()) {
        m_.Error(n, "\"entry\" is true: the sound plays as the Level is entered");
        return std::nullopt;
      }
    } else {
      row.on = EffectCue::kFrame;
      const auto actor = m_.Number(t, "actor", symbols, SymbolUse::kScript, std::nullopt);
      const auto set = m_.Int(t, "set", 0, 32767);
      const auto shown = m_.Int(t, "frame", 0, 32767);
      if (!actor || !set || !shown) return std::nullopt;
      // The lower bound is the Ego, so the Ego's own frames can have sounds as well.
      if (*actor < kEgo || *actor > static_cast<double>(kMaxActors)) {
        m_.Error(t.get("actor"), "an actor is one of the Level's (%ego or %name)");
        return std::nullopt;
      }
      row.actor = static_cast<int>(*actor);
      row.set = static_cast<int>(*set);
      row.frame = static_cast<int>(*shown);
    }
    return row;
  }

  Manifest& m_;
  const std::map<int, LevelSources>& levels_;
  // A copy of the first Level's symbols; it stays empty when the game has no Levels.
  Symbols gameSymbols_;
  AudioBuild out_;
  // The names already put in out_.files, with the path each came from.
  std::map<std::string, fs::path> copied_;
};

}  // namespace

// An empty result has two meanings, told apart by `ok`: untouched when the game has no audio
// source, false when the source has errors. `ok` is never set to true here, so the caller must
// start it off.
std::optional<AudioBuild> ReadAudioSource(const fs::path& sourceDir, const GameSources& levels,
                                          Findings& findings, bool& ok) {
  const fs::path path = sourceDir / kAudioSourceFile;
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  // The findings may already hold errors from elsewhere, so only growth counts: 2 before and 2
  // after is a success, 2 and 3 a failure.
  const int before = findings.ErrorCount();
  Manifest m(sourceDir, path, findings);
  if (!m.ok()) {
    ok = false;
    return std::nullopt;
  }
  AudioBuild audio = AudioReader(m, levels).Read();
  if (findings.ErrorCount() > before) {
    ok = false;
    return std::nullopt;
  }
  return audio;
}

// Expects a build that ReadAudioSource returned. The filesystem calls are the throwing kind, so a
// failed copy or folder leaves as std::filesystem_error.
void WriteAudioFolder(const fs::path& gameDir, const AudioBuild& audio) {
  const fs::path folder = gameDir / kAudioFolder;
  fs::create_directories(folder);
  for (const AudioBuild::File& f : audio.files) {
    const fs::path to = folder / f.name;
    // A sound's name may hold folders of its own, such as "steps/door.wav", and copy_file does not
    // create them.
    fs::create_directories(to.parent_path());
    fs::copy_file(f.from, to, fs::copy_options::overwrite_existing);
  }
  // Binary mode keeps the line endings the same on every platform.
  std::ofstream(folder / kAudioTableFile, std::ios::binary) << WriteAudioTable(audio.table);
}

}  // namespace pointclick::authoring
