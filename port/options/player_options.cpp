#include "port/options/player_options.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "authoring/shared/toml_limits.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 9> kKeys{"skip-lines",   "text-speed",   "skip-intro",
                                                "hotspot-hint", "confirm-quit", "scale",
                                                "fullscreen",   "aspect-ratio", "filter"};
constexpr std::string_view kGamesTable = "game";
constexpr int kMaxScale = 32;
// A file with more broken lines than this is not read further.
constexpr int kMaxBrokenLines = 50;

bool IsSwitch(std::string_view key) { return key != "text-speed" && key != "scale" && key != "filter"; }

std::string Where(const fs::path& path, const toml::source_region& at) {
  return "warning: " + path.string() + ":" + std::to_string(at.begin.line) + ": ";
}

// The line number a warning of Where names.
int LineOf(const std::string& warning, const fs::path& path) {
  const std::size_t at = std::string("warning: ").size() + path.string().size() + 1;
  return at < warning.size() ? std::atoi(warning.c_str() + at) : 0;
}

std::optional<OptionValue> ValueOf(const toml::node& node) {
  if (const auto b = node.value_exact<bool>()) return OptionValue(*b);
  if (node.is_number()) return OptionValue(*node.value<double>());
  if (const auto s = node.value_exact<std::string>()) return OptionValue(*s);
  return std::nullopt;
}

void ReadLayer(const toml::table& table, OptionLayer& layer, const fs::path& path, bool global,
               std::map<std::string, OptionLayer, std::less<>>& games, std::vector<std::string>& warnings) {
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    if (global && name == kGamesTable && node.is_table()) {
      for (const auto& [game, section] : *node.as_table()) {
        if (!section.is_table()) {
          warnings.push_back(Where(path, game.source()) + "game \"" + std::string(game.str()) +
                             "\" is not a section");
          continue;
        }
        ReadLayer(*section.as_table(), games[std::string(game.str())], path, false, games, warnings);
      }
      continue;
    }
    bool known = false;
    for (const std::string_view k : kKeys) known = known || k == name;
    if (!known) {
      warnings.push_back(Where(path, key.source()) + "unknown key \"" + name + "\"");
      continue;
    }
    const auto value = ValueOf(node);
    const auto problem = value ? CheckOption(name, *value) : std::optional<std::string>("has no plain value");
    if (problem) {
      warnings.push_back(Where(path, key.source()) + "key \"" + name + "\" " + *problem);
      continue;
    }
    layer[name] = *value;
  }
}

void PutLayer(toml::table& table, const OptionLayer& layer) {
  for (const auto& [key, value] : layer) {
    if (const bool* b = std::get_if<bool>(&value)) {
      table.insert_or_assign(key, *b);
    } else if (const double* d = std::get_if<double>(&value)) {
      if (key == "scale") {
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

std::span<const std::string_view> OptionKeys() { return kKeys; }

std::optional<std::string> CheckOption(std::string_view key, const OptionValue& value) {
  if (IsSwitch(key)) {
    if (!std::holds_alternative<bool>(value)) return "expects true or false";
    return std::nullopt;
  }
  if (key == "filter") {
    const std::string* s = std::get_if<std::string>(&value);
    if (s == nullptr || (*s != "sharp" && *s != "sharp-bilinear"))
      return "expects \"sharp\" or \"sharp-bilinear\"";
    return std::nullopt;
  }
  const double* d = std::get_if<double>(&value);
  if (key == "scale") {
    if (d == nullptr || *d != std::floor(*d) || *d < 1 || *d > kMaxScale)
      return "expects a whole number 1..32";
    return std::nullopt;
  }
  if (d == nullptr || !(*d >= kMinTextSpeed && *d <= kMaxTextSpeed)) return "expects a number 0.5..3";
  return std::nullopt;
}

PlayerOptions ResolveOptions(PlayerOptions o, std::initializer_list<const OptionLayer*> layers) {
  for (const OptionLayer* layer : layers) {
    if (layer == nullptr) continue;
    for (const auto& [key, value] : *layer) {
      if (CheckOption(key, value)) continue;
      const bool* b = std::get_if<bool>(&value);
      const double* d = std::get_if<double>(&value);
      if (key == "skip-lines") o.skipLines = *b;
      if (key == "text-speed") o.textSpeed = static_cast<float>(*d);
      if (key == "skip-intro") o.skipIntro = *b;
      if (key == "hotspot-hint") o.hotspotHint = *b;
      if (key == "confirm-quit") o.confirmQuit = *b;
      if (key == "scale") o.scale = static_cast<int>(*d);
      if (key == "fullscreen") o.fullscreen = *b;
      if (key == "aspect-ratio") o.aspect = *b;
      if (key == "filter") o.filter = std::get<std::string>(value);
    }
  }
  return o;
}

OptionLayer LayerOf(const PlayerOptions& o) {
  OptionLayer l{{"skip-lines", o.skipLines},     {"text-speed", static_cast<double>(o.textSpeed)},
                {"skip-intro", o.skipIntro},     {"hotspot-hint", o.hotspotHint},
                {"confirm-quit", o.confirmQuit}, {"fullscreen", o.fullscreen},
                {"aspect-ratio", o.aspect},      {"filter", o.filter}};
  if (o.scale > 0) l["scale"] = static_cast<double>(o.scale);
  return l;
}

PlayerOptions OptionsForGame(const OptionsFile& file, std::string_view gameId, const OptionLayer& flags) {
  const auto section = file.games.find(gameId);
  return ResolveOptions({}, {&file.global, section == file.games.end() ? nullptr : &section->second, &flags});
}

void RecordOptionsChange(OptionsFile& file, std::string_view gameId, const OptionLayer& before,
                         const OptionLayer& after) {
  const auto section = file.games.find(gameId);
  for (const auto& [key, value] : after) {
    const auto was = before.find(key);
    if (was != before.end() && was->second == value) continue;
    file.global[key] = value;
    if (section != file.games.end()) section->second.erase(key);
  }
  if (section != file.games.end() && section->second.empty()) file.games.erase(section);
}

std::optional<fs::path> OptionsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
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
  std::vector<std::string> lines;
  {
    std::istringstream split(*contents);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
  }
  std::vector<std::string> faults;
  for (int attempt = 0; attempt <= kMaxBrokenLines; ++attempt) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    try {
      const toml::table root = toml::parse(text, path.string());
      ReadLayer(root, file.global, path, true, file.games, faults);
      break;
    } catch (const toml::parse_error& err) {
      const auto line = static_cast<std::size_t>(err.source().begin.line);
      // The key of the broken line, when it has one, is named too.
      std::string key;
      if (line >= 1 && line <= lines.size()) {
        const std::string& broken = lines[line - 1];
        const std::size_t from = broken.find_first_not_of(" \t");
        const std::size_t eq = broken.find('=');
        if (from != std::string::npos && eq != std::string::npos && eq > from && broken[from] != '[') {
          key = broken.substr(from, broken.find_last_not_of(" \t", eq - 1) + 1 - from);
        }
      }
      faults.push_back(Where(path, err.source()) + (key.empty() ? "" : "key \"" + key + "\": ") +
                       std::string(err.description()));
      if (line < 1 || line > lines.size() || lines[line - 1].empty()) break;
      lines[line - 1].clear();
    }
  }
  // The table's faults come in the order of its keys: they are told in the file's.
  std::stable_sort(faults.begin(), faults.end(), [&path](const std::string& a, const std::string& b) {
    return LineOf(a, path) < LineOf(b, path);
  });
  warnings.insert(warnings.end(), faults.begin(), faults.end());
  return file;
}

std::string FormatOptionsFile(const OptionsFile& file) {
  toml::table root;
  PutLayer(root, file.global);
  toml::table games;
  for (const auto& [id, layer] : file.games) {
    toml::table section;
    PutLayer(section, layer);
    games.insert_or_assign(id, std::move(section));
  }
  if (!games.empty()) root.insert_or_assign(kGamesTable, std::move(games));
  std::ostringstream out;
  out << "# pointclick's options; see pointclick --help\n" << root << '\n';
  return out.str();
}

bool WriteOptionsFile(const fs::path& path, const OptionsFile& file, std::string& error,
                      const AtomicFileFaults& faults) {
  const std::string text = FormatOptionsFile(file);
  return WriteAtomicFileCreatingFolder(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      error, faults);
}

}  // namespace pointclick
