/*
 * Turns the table of music and sounds into JSON and back, and lists the sound files it names.
 * LoadAudioTable checks the file's size and hands the text to ParseAudioTable, which checks the
 * nesting, parses, and then reads field by field through small helpers. Those helpers throw
 * Damaged with a phrase naming the row and the key; ParseAudioTable catches it, so callers see an
 * empty result and a reason. The writer and the parser must agree on keys and cue words: a field
 * added to one has to be added to the other.
 */
#include "authoring/shared/audio_table.h"

#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "authoring/shared/findings.h"
#include "authoring/shared/json_limits.h"
#include "authoring/shared/toml_limits.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The table is an object of objects and lists of objects: anything nested
// deeper is damaged, and refusing it before the parser keeps a file of
// brackets from costing a deep tree.
constexpr int kMaxTableNesting = 3;

// Used for writing and for reading, so the words cannot drift apart. A new cue needs a case here
// and a branch in ParseAudioTable. The last return serves a value outside the enumeration.
constexpr std::string_view CueName(EffectCue cue) {
  switch (cue) {
    case EffectCue::kResponse:
      return "response";
    case EffectCue::kEntry:
      return "entry";
    case EffectCue::kFrame:
      return "frame";
    case EffectCue::kLine:
      return "line";
  }
  return "entry";
}

json MusicJson(const MusicRow& row) {
  return json{{"level", row.level},
              {"binvar", row.when.binVar},
              {"value", row.when.value},
              {"track", row.track},
              {"source", row.source}};
}

// Reading: every problem is thrown as a phrase and caught once.
struct Damaged {
  std::string why;
};

// `where` opens the message, as in: a music row has no "track". The result refers into `o`, so `o`
// must outlive it.
const json& Member(const json& o, const char* key, const char* where) {
  if (!o.is_object()) throw Damaged{std::string(where) + " is not an object"};
  const auto it = o.find(key);
  if (it == o.end()) throw Damaged{std::string(where) + " has no \"" + key + "\""};
  return *it;
}

int Whole(const json& o, const char* key, const char* where, int lo, int hi) {
  const json& v = Member(o, key, where);
  // 3.0 is refused, being stored as a floating-point number. The range is tested in long long
  // before narrowing, so 40000000000 is refused rather than cut down to some int.
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
    throw Damaged{std::string(where) + "'s \"" + key + "\" is not a whole number " + RangeText(lo, hi)};
  }
  return v.get<int>();
}

double Number(const json& o, const char* key, const char* where, double lo, double hi) {
  const json& v = Member(o, key, where);
  // Whole numbers pass as well, so a volume of 1 needs no decimal point. Both bounds are included.
  if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
    throw Damaged{std::string(where) + "'s \"" + key + "\" is not a number in range"};
  }
  return v.get<double>();
}

std::string Text(const json& o, const char* key, const char* where) {
  const json& v = Member(o, key, where);
  if (!v.is_string()) throw Damaged{std::string(where) + "'s \"" + key + "\" is not a text"};
  return v.get<std::string>();
}

std::string SoundName(const json& o, const char* key, const char* where) {
  std::string name = Text(o, key, where);
  // The refusal begins with "sound file", which completes the sentence: a music row's sound file
  // must be a .wav or an .ogg file.
  if (const auto refusal = RefuseAudioName(name)) throw Damaged{std::string(where) + "'s " + *refusal};
  return name;
}

// Also reads the title, pause and end tracks, which have the same five fields as a music row;
// `where` tells them apart in messages.
MusicRow ReadMusic(const json& o, const char* where) {
  MusicRow row;
  row.level = Whole(o, "level", where, kAnyLevel, 32767);
  row.when.binVar = Whole(o, "binvar", where, kNoBinVar, 1000);
  row.when.value = Number(o, "value", where, -1e30, 1e30);
  row.track = SoundName(o, "track", where);
  row.source = Text(o, "source", where);
  return row;
}

// The key has to be there even when the list is empty; WriteAudioTable accordingly writes empty
// lists out.
const json& List(const json& o, const char* key) {
  const json& v = Member(o, key, "the table");
  if (!v.is_array()) throw Damaged{std::string("\"") + key + "\" is not a list"};
  return v;
}

}  // namespace

std::vector<NamedAudioFile> AudioFilesOf(const AudioTable& table) {
  std::vector<NamedAudioFile> files;
  std::set<std::string, std::less<>> seen;
  const auto add = [&](const std::string& file, const std::string& source) {
    // The first mention wins: a track used by the title and by a music row is listed once, with
    // the title's source. Names are compared as text, without resolving paths.
    if (seen.insert(file).second) files.push_back({file, source});
  };
  for (const auto* row : {&table.title, &table.pause, &table.end}) {
    if (*row) add((*row)->track, (*row)->source);
  }
  for (const MusicRow& row : table.music) add(row.track, row.source);
  for (const AmbienceRow& row : table.ambience) add(row.sound, row.source);
  for (const EffectRow& row : table.effects) add(row.sound, row.source);
  return files;
}

std::optional<std::string> RefuseAudioName(std::string_view name) {
  const fs::path p(name);
  // On Windows "C:a.wav" is not absolute, as it depends on that drive's current folder, so the
  // root name is tested too.
  if (name.empty() || p.is_absolute() || p.has_root_name())
    return "sound file must be a path inside the folder";
  for (const auto& part : p) {
    // Compares whole path components: "music/../a.wav" is refused although it stays inside, while
    // "a..b.wav" passes.
    if (part == "..") return std::string("sound file must be a path inside the folder");
  }
  const std::string ext = p.extension().string();
  // The case counts: "a.WAV" is refused.
  if (ext != ".wav" && ext != ".ogg") return std::string("sound file must be a .wav or an .ogg file");
  return std::nullopt;
}

// Values are written as they stand, without range checks, so a table meant to be read back must
// already keep to the limits in ParseAudioTable.
std::string WriteAudioTable(const AudioTable& table) {
  json out = json::object();
  out["fade"] = table.fade;
  // Absent tracks leave their key out instead of writing null, which the parser would refuse as
  // not an object.
  if (table.title) out["title"] = MusicJson(*table.title);
  if (table.pause) out["pause"] = MusicJson(*table.pause);
  if (table.end) out["end"] = MusicJson(*table.end);
  out["music"] = json::array();
  for (const MusicRow& row : table.music) out["music"].push_back(MusicJson(row));
  out["ambience"] = json::array();
  for (const AmbienceRow& row : table.ambience) {
    // A braced list of pairs that each start with a string becomes a JSON object, not a list of
    // lists.
    out["ambience"].push_back(
        {{"level", row.level}, {"sound", row.sound}, {"volume", row.volume}, {"source", row.source}});
  }
  out["effects"] = json::array();
  for (const EffectRow& row : table.effects) {
    // Each row carries the fields of every cue, used or not, because the parser asks for them all.
    out["effects"].push_back({{"on", CueName(row.on)},
                              {"level", row.level},
                              {"verb", row.verb},
                              {"target", row.target},
                              {"item", row.item},
                              {"actor", row.actor},
                              {"set", row.set},
                              {"frame", row.frame},
                              {"text", row.text},
                              {"sound", row.sound},
                              {"volume", row.volume},
                              {"source", row.source}});
  }
  // Indents by one space a level. The texts must be valid UTF-8, since dump throws on other bytes.
  return out.dump(1) + "\n";
}

std::optional<AudioTable> ParseAudioTable(std::string_view text, std::string& error) {
  // The table is level 1, a list in it 2 and a row in that list 3, so a list or object inside a
  // row is refused.
  if (JsonNestedDeeperThan(text, kMaxTableNesting)) {
    error = "nested deeper than a table of music and sounds";
    return std::nullopt;
  }
  // With exceptions switched off, a syntax error gives a discarded value. Valid JSON of another
  // shape, such as [], gets past this and is refused at the first Member call.
  const json in = json::parse(text, nullptr, false);
  if (in.is_discarded()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  try {
    // Local to the try block, so damage in a late row discards the rows already read.
    AudioTable t;
    t.fade = Number(in, "fade", "the table", 0, kMaxFadeSeconds);
    // The key must be tested first: the const operator[] may not be used with a key that is
    // absent.
    if (in.contains("title")) t.title = ReadMusic(in["title"], "the title's track");
    if (in.contains("pause")) t.pause = ReadMusic(in["pause"], "the pause screen's track");
    if (in.contains("end")) t.end = ReadMusic(in["end"], "the end's track");
    for (const json& row : List(in, "music")) t.music.push_back(ReadMusic(row, "a music row"));
    for (const json& row : List(in, "ambience")) {
      const char* where = "an ambience row";
      // Braced initialisers run in order, so of several bad fields the first one listed is
      // reported.
      t.ambience.push_back({.level = Whole(row, "level", where, kAnyLevel, 32767),
                            .sound = SoundName(row, "sound", where),
                            .volume = Number(row, "volume", where, 0, 1),
                            .source = Text(row, "source", where)});
    }
    for (const json& row : List(in, "effects")) {
      const char* where = "an effect row";
      EffectRow r;
      const std::string on = Text(row, "on", where);
      if (on == CueName(EffectCue::kResponse)) {
        r.on = EffectCue::kResponse;
      } else if (on == CueName(EffectCue::kEntry)) {
        r.on = EffectCue::kEntry;
      } else if (on == CueName(EffectCue::kFrame)) {
        r.on = EffectCue::kFrame;
      } else if (on == CueName(EffectCue::kLine)) {
        r.on = EffectCue::kLine;
      } else {
        throw Damaged{"an effect row's \"on\" is not response, entry, frame or line"};
      }
      r.level = Whole(row, "level", where, kAnyLevel, 32767);
      // Here and below the ranges apply whatever the cue is; a field the cue does not use still
      // needs a value in range, such as the default 0.
      r.verb = Whole(row, "verb", where, 0, 9);
      r.target = Whole(row, "target", where, -32768, 32767);
      r.item = Whole(row, "item", where, -32768, 32767);
      r.actor = Whole(row, "actor", where, 0, 25);
      r.set = Whole(row, "set", where, -32768, 32767);
      r.frame = Whole(row, "frame", where, -32768, 32767);
      r.text = Text(row, "text", where);
      r.sound = SoundName(row, "sound", where);
      r.volume = Number(row, "volume", where, 0, 1);
      r.source = Text(row, "source", where);
      t.effects.push_back(std::move(r));
    }
    return t;
  } catch (const Damaged& d) {
    error = d.why;
  } catch (const json::exception&) {
    error = "not a table of music and sounds";
  }
  return std::nullopt;
}

std::optional<AudioTable> LoadAudioTable(const fs::path& gameDir, std::string& problem) {
  const fs::path path = gameDir / kAudioFolder / kAudioTableFile;
  std::error_code ec;
  // `problem` is left as it was, so a caller that starts with it empty can tell a silent game from
  // a damaged table.
  if (!fs::exists(path, ec)) return std::nullopt;
  const auto text = ReadTextUpTo(path, kMaxAudioTableBytes);
  // The size is settled before parsing, which bounds the memory the parsed tree can take. Exactly
  // 1048576 bytes are still accepted.
  if (!text || text->size() > kMaxAudioTableBytes) {
    problem = "unreadable or larger than " + std::to_string(kMaxAudioTableBytes) + " bytes";
    return std::nullopt;
  }
  return ParseAudioTable(*text, problem);
}

}  // namespace pointclick::authoring
