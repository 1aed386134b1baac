/*
 * Holds the table of the player's options and moves their values between KEY=VALUE words, the TOML
 * config file and a PlayerOptions. A source's values travel as an OptionLayer, loosely typed by
 * key; CheckOption judges a value against the row of its key, and ResolveOptions writes layers
 * over a starting set. ReadOptionsFile and WriteOptionsFile carry such layers from and to disk,
 * and RecordOptionsChange edits them in between. The table is constant and the only state the
 * functions share.
 */
#include "port/options/player_options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <type_traits>
#include <variant>

#include "authoring/shared/toml_limits.h"
#include "port/player_toml.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

using O = PlayerOptions;
// The kind and the member's type must agree: bool for kSwitch, std::string for kChoice, float or
// int for kNumber and kWhole. CheckOption tests a value by the kind, but Assign unpacks it by the
// member's type, so a mismatched row would make std::get throw. The ranges in the help texts are
// typed by hand and have to follow the limits when those change.
const std::array<OptionRow, 13> kRows{{
    {.key = "skip-lines",
     .kind = OptionKind::kSwitch,
     .member = &O::skipLines,
     .help = "a left click or . ends the spoken line",
     .label = "Skip lines (click, .)"},
    {.key = "text-speed",
     .kind = OptionKind::kNumber,
     .member = &O::textSpeed,
     .min = kMinTextSpeed,
     .max = kMaxTextSpeed,
     .step = 0.25,
     .help = "a factor on the time spoken lines show (0.5..3)",
     .label = "Text speed"},
    {.key = "skip-intro",
     .kind = OptionKind::kSwitch,
     .member = &O::skipIntro,
     .help = "a click or key during the intro goes to the menu",
     .offHelp = "show the whole intro whatever is pressed",
     .label = "Skip intro"},
    {.key = "hotspot-hint",
     .kind = OptionKind::kSwitch,
     .member = &O::hotspotHint,
     .help = "Space held shows what can be hovered",
     .label = "Hotspot hint (Space)"},
    {.key = "confirm-quit",
     .kind = OptionKind::kSwitch,
     .member = &O::confirmQuit,
     .help = "ask before quitting with unsaved progress",
     .offHelp = "quit without asking",
     .label = "Confirm quit"},
    {.key = "scale",
     .kind = OptionKind::kWhole,
     .member = &O::scale,
     .min = 1,
     .max = kMaxScale,
     .help = "window scale factor (default: the largest that fits)"},
    {.key = "fullscreen",
     .kind = OptionKind::kSwitch,
     .member = &O::fullscreen,
     .help = "start full screen (Alt+Enter toggles)"},
    {.key = "aspect-ratio",
     .kind = OptionKind::kSwitch,
     .member = &O::aspect,
     .help = "show the picture as on a 4:3 monitor"},
    {.key = "filter",
     .kind = OptionKind::kChoice,
     .member = &O::filter,
     .choices = {"sharp", "sharp-bilinear"},
     .help = "scaling: sharp (whole factors) or sharp-bilinear (fills the window)",
     .label = "Scaling (restart)"},
    {.key = "music-volume",
     .kind = OptionKind::kWhole,
     .member = &O::musicVolume,
     .min = 0,
     .max = kMaxVolume,
     .step = 10,
     .help = "the loudness of the game's music (0..100)",
     .label = "Music volume"},
    {.key = "effects-volume",
     .kind = OptionKind::kWhole,
     .member = &O::effectsVolume,
     .min = 0,
     .max = kMaxVolume,
     .step = 10,
     .help = "the loudness of the game's sounds (0..100)",
     .label = "Effects volume"},
    {.key = "mute",
     .kind = OptionKind::kSwitch,
     .member = &O::mute,
     .help = "start with the music and sounds muted (M toggles)",
     .label = "Mute (M)"},
    {.key = "audio",
     .kind = OptionKind::kSwitch,
     .member = &O::audio,
     .help = "play the game's music and sounds",
     .offHelp = "play no music or sounds and open no sound device"},
}};
// No option may take this key: at the top of the file a table of this name is read as the games'
// sections.
constexpr std::string_view kGamesTable = "game";

// Stores a checked value in the member, whose type picks the variant's alternative. Numbers travel
// as double whatever the member is, so an int or float is cast back here. Precondition:
// CheckOption accepted the value, or std::get throws.
template <typename T>
void Assign(PlayerOptions& o, T PlayerOptions::*member, const OptionValue& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    o.*member = std::get<T>(value);
  } else {
    o.*member = static_cast<T>(std::get<double>(value));
  }
}

// %g drops trailing zeros, so limits read "0.5" and "100" in messages where std::to_string would
// give "0.500000" and "100.000000".
std::string Trimmed(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  return text;
}

std::string Where(const fs::path& path, const toml::source_region& at) { return TomlWarningAt(path, at); }

// Integers and floats both become double, so `text-speed = 2` and `scale = 2.0` are read alike and
// CheckOption decides whether a fraction is allowed. value_exact keeps the other types from
// converting into each other. Arrays, tables and dates give nothing.
std::optional<OptionValue> ValueOf(const toml::node& node) {
  if (const auto b = node.value_exact<bool>()) return OptionValue(*b);
  if (node.is_number()) return OptionValue(*node.value<double>());
  if (const auto s = node.value_exact<std::string>()) return OptionValue(*s);
  return std::nullopt;
}

// Fills `layer` with the entries that pass CheckOption and adds a warning for each that does not.
// With `global` set it also descends into the games' sections, one level only: inside a section
// `game` is just an unknown key.
void ReadLayer(const toml::table& table, OptionLayer& layer, const fs::path& path, bool global,
               std::map<std::string, OptionLayer, std::less<>>& games, std::vector<std::string>& warnings) {
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    // A `game` that is no table, as in `game = 1`, falls through to the unknown-key warning below.
    if (global && name == kGamesTable && node.is_table()) {
      for (const auto& [game, section] : *node.as_table()) {
        if (!section.is_table()) {
          warnings.push_back(Where(path, game.source()) + "game \"" + std::string(game.str()) +
                             "\" is not a section");
          continue;
        }
        // Indexing creates the game's layer even when nothing in its section turns out valid. The
        // reference stays good during the call, since a std::map does not move its elements.
        ReadLayer(*section.as_table(), games[std::string(game.str())], path, false, games, warnings);
      }
      continue;
    }
    if (FindOption(name) == nullptr) {
      warnings.push_back(Where(path, key.source()) + "unknown key \"" + name + "\"");
      continue;
    }
    const auto value = ValueOf(node);
    // A node without a plain value gets a problem of its own, so `value` is known to be set once
    // the check below has passed.
    const auto problem = value ? CheckOption(name, *value) : std::optional<std::string>("has no plain value");
    if (problem) {
      warnings.push_back(Where(path, key.source()) + "key \"" + name + "\" " + *problem);
      continue;
    }
    layer[name] = *value;
  }
}

// Adds the layer's entries to `table`, turning each variant back into a TOML type.
void PutLayer(toml::table& table, const OptionLayer& layer) {
  for (const auto& [key, value] : layer) {
    if (const bool* b = std::get_if<bool>(&value)) {
      table.insert_or_assign(key, *b);
    } else if (const double* d = std::get_if<double>(&value)) {
      // Layers hold whole numbers as double; without this case a volume of 50 would be written as
      // 50.0.
      if (const OptionRow* row = FindOption(key); row != nullptr && row->kind == OptionKind::kWhole) {
        table.insert_or_assign(key, static_cast<std::int64_t>(std::lround(*d)));
      } else {
        table.insert_or_assign(key, *d);
      }
    } else {
      table.insert_or_assign(key, std::get<std::string>(value));
    }
  }
}

}  // namespace

std::span<const OptionRow> OptionRows() { return kRows; }

// Null means the key is unknown. The pointer leads into the constant table, so callers may keep
// it.
const OptionRow* FindOption(std::string_view key) {
  for (const OptionRow& row : kRows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

std::optional<std::string> CheckOption(std::string_view key, const OptionValue& value) {
  const OptionRow* row = FindOption(key);
  if (row == nullptr) return "is no option";
  const double* d = std::get_if<double>(&value);
  switch (row->kind) {
    case OptionKind::kSwitch:
      if (!std::holds_alternative<bool>(value)) return "expects true or false";
      return std::nullopt;
    case OptionKind::kChoice: {
      const std::string* s = std::get_if<std::string>(&value);
      // The message names both choices, so a kChoice row has to fill both places of its array.
      if (s == nullptr || std::find(row->choices.begin(), row->choices.end(), *s) == row->choices.end())
        return "expects \"" + std::string(row->choices[0]) + "\" or \"" + std::string(row->choices[1]) + "\"";
      return std::nullopt;
    }
    case OptionKind::kWhole:
      // Infinity equals its own floor but fails the range test; NaN fails the first comparison,
      // being unequal to everything.
      if (d == nullptr || *d != std::floor(*d) || *d < row->min || *d > row->max)
        return "expects a whole number " + Trimmed(row->min) + ".." + Trimmed(row->max);
      return std::nullopt;
    case OptionKind::kNumber:
      // Written as "not inside the range" so that NaN, which TOML can spell, is refused; `*d < min
      // || *d > max` would let it through. Both ends are allowed.
      if (d == nullptr || !(*d >= row->min && *d <= row->max))
        return "expects a number " + Trimmed(row->min) + ".." + Trimmed(row->max);
      return std::nullopt;
  }
  return std::nullopt;
}

// Splits at the first '=' and leaves `layer` untouched unless the value fits. A key given twice
// keeps the later value.
std::optional<std::string> ParseOptionAssignment(std::string_view text, OptionLayer& layer) {
  const std::size_t eq = text.find('=');
  // Without an '=' the whole text is the key, so a bare "mute" is told it needs a value while a
  // bare unknown word is told it is no option.
  const std::string key(text.substr(0, eq));
  const OptionRow* row = FindOption(key);
  if (row == nullptr) return "\"" + key + "\" is no option";
  if (eq == std::string_view::npos) return "\"" + key + "\" needs a value (" + key + "=VALUE)";
  const std::string word(text.substr(eq + 1));
  // The value starts as the plain word and changes type only when the word converts. "mute=yes"
  // thus stays a string, and CheckOption answers "expects true or false".
  OptionValue value = word;
  if (row->kind == OptionKind::kSwitch) {
    if (word == "true" || word == "on" || word == "1") value = true;
    if (word == "false" || word == "off" || word == "0") value = false;
  } else if (row->kind != OptionKind::kChoice) {
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    // The number must use up the whole word: "1.5x" stops at the x, stays a string and is refused.
    if (!word.empty() && end == word.c_str() + word.size() && std::isfinite(d)) value = d;
  }
  if (const auto problem = CheckOption(key, value)) return "\"" + key + "\" " + *problem;
  layer[key] = value;
  return std::nullopt;
}

// Works on its own copy of `o`. An option no layer gives keeps the value it came with: with
// text-speed 1.5 in the first layer and 2 in the second the result is 2, and without the second it
// is 1.5.
PlayerOptions ResolveOptions(PlayerOptions o, std::initializer_list<const OptionLayer*> layers) {
  for (const OptionLayer* layer : layers) {
    if (layer == nullptr) continue;
    for (const auto& entry : *layer) {
      // The value by name: a lambda may not capture a structured binding in
      // every compiler the project builds with (the web build's).
      const OptionValue& value = entry.second;
      // A value that does not fit is skipped without a word, leaving what an earlier layer set.
      // The check also refuses unknown keys, which is why FindOption can be dereferenced next.
      if (CheckOption(entry.first, value)) continue;
      const OptionRow& row = *FindOption(entry.first);
      std::visit([&o, &value](auto member) { Assign(o, member, value); }, row.member);
    }
  }
  return o;
}

// The reverse of ResolveOptions, except that a whole number below its range is left out: scale 0
// is under its minimum of 1 and gets no entry, while music-volume 0 is in range and does.
OptionLayer LayerOf(const PlayerOptions& o) {
  OptionLayer l;
  for (const OptionRow& row : kRows) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(o.*member)>;
          if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            l[std::string(row.key)] = o.*member;
          } else {
            // A whole number below its range is "not set" (the scale's 0: the
            // largest that fits).
            if (row.kind == OptionKind::kWhole && o.*member < row.min) return;
            l[std::string(row.key)] = static_cast<double>(o.*member);
          }
        },
        row.member);
  }
  return l;
}

// The member's type picks the form, not the row's kind: a float always shows as a factor, such as
// 1.25 as "1.25x", and an int as plain digits.
std::string OptionValueText(const OptionRow& row, const PlayerOptions& o) {
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(o.*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          return o.*member ? "on" : "off";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return o.*member;
        } else if constexpr (std::is_same_v<T, float>) {
          char text[16];
          std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(o.*member));
          return text;
        } else {
          return std::to_string(o.*member);
        }
      },
      row.member);
}

// A game without a section passes a null layer, which ResolveOptions skips.
PlayerOptions OptionsForGame(const OptionsFile& file, std::string_view gameId, const OptionLayer& flags,
                             const PlayerOptions& base) {
  const auto section = file.games.find(gameId);
  return ResolveOptions(base,
                        {&file.global, section == file.games.end() ? nullptr : &section->second, &flags});
}

// Compares the two layers key by key and touches the file's values only where they differ. If a
// section holds music-volume 40 and the player moves it to 50, the global value becomes 50 and the
// section's entry goes, as it would otherwise win over the new one. A key missing from `after`
// changes nothing.
void RecordOptionsChange(OptionsFile& file, std::string_view gameId, const OptionLayer& before,
                         const OptionLayer& after) {
  const auto section = file.games.find(gameId);
  for (const auto& [key, value] : after) {
    const auto was = before.find(key);
    if (was != before.end() && was->second == value) continue;
    file.global[key] = value;
    if (section != file.games.end()) section->second.erase(key);
  }
  // Comes after the loop because erasing the section ends the iterator's life. A section left with
  // no entries would otherwise be written as a bare heading.
  if (section != file.games.end() && section->second.empty()) file.games.erase(section);
}

std::optional<fs::path> OptionsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and $HOME
  // is tried instead.
  if (config != nullptr && fs::path(config).is_absolute()) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = fs::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return base / "pointclick" / "pointclick.toml";
}

std::optional<fs::path> PicturesFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && fs::path(pictures).is_absolute()) return fs::path(pictures);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return std::nullopt;
  // Waits for the command to finish. If the tool is not installed, the shell's complaint is
  // dropped and the output is empty; an empty path is not absolute, so the default below is used.
  if (FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
    std::string out;
    char chunk[256];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // xdg-user-dir answers the home folder itself when no pictures folder is set.
    if (fs::path(out).is_absolute() && fs::path(out) != fs::path(home)) return fs::path(out);
  }
  return fs::path(home) / "Pictures";
}

OptionsFile ReadOptionsFile(const fs::path& path, std::vector<std::string>& warnings) {
  OptionsFile file;
  std::error_code ec;
  // With `ec` given, a failed lookup does not throw; it counts as a missing file and gives no
  // warning.
  if (!fs::exists(path, ec)) return file;
  const std::optional<std::string> contents = authoring::ReadTextUpTo(path, authoring::kMaxConfigBytes);
  if (!contents) {
    warnings.push_back("warning: " + path.string() + ": cannot be read");
    return file;
  }
  // A file too large or nested too deep is refused whole, before the parser
  // sees it: every option keeps its default.
  if (const auto refusal = authoring::RefuseToml(*contents, authoring::kMaxConfigBytes)) {
    warnings.push_back("warning: " + path.string() +
                       (refusal->line > 0 ? ":" + std::to_string(refusal->line) : std::string()) + ": " +
                       refusal->message + " and every option keeps its default");
    return file;
  }
  // A line that breaks the syntax is left out and the rest read again.
  std::vector<std::string> faults;
  if (const auto root = ParseTomlLeavingOutBrokenLines(*contents, path, faults)) {
    // Adds to the same list as the parser, so syntax faults and bad keys are sorted together.
    // Sorting a separate list keeps warnings the caller already had in their place.
    ReadLayer(*root, file.global, path, true, file.games, faults);
  }
  SortTomlWarnings(faults, path);
  warnings.insert(warnings.end(), faults.begin(), faults.end());
  return file;
}

// The text is built from the layers alone, so comments and refused keys of a file that was read do
// not come back when it is written.
std::string FormatOptionsFile(const OptionsFile& file) {
  toml::table root;
  PutLayer(root, file.global);
  toml::table games;
  for (const auto& [id, layer] : file.games) {
    toml::table section;
    PutLayer(section, layer);
    games.insert_or_assign(id, std::move(section));
  }
  // Added only when there are games, so a file without sections has no empty `game` table.
  if (!games.empty()) root.insert_or_assign(kGamesTable, std::move(games));
  std::ostringstream out;
  out << "# pointclick's options; see pointclick --help\n" << root << '\n';
  return out.str();
}

bool WriteOptionsFile(const fs::path& path, const OptionsFile& file, std::string& error,
                      const AtomicFileFaults& faults) {
  const std::string text = FormatOptionsFile(file);
  // The span only views the bytes of `text`, which therefore has to live until the write returns.
  return WriteAtomicFileCreatingFolder(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      error, faults);
}

}  // namespace pointclick
