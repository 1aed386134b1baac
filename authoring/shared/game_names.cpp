/*
 * Converts a game's names and start presets to JSON text and back, and looks them up by name or
 * number. LoadGameNames reads the file and hands its text to ParseGameNames, which limits size and
 * nesting before parsing and then fills the result through ReadNumbers and ReadStart. Those two
 * write into the caller's object as they go, so after a false return it may be half filled;
 * ParseGameNames then drops the whole result.
 */
#include "authoring/shared/game_names.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "authoring/shared/json_limits.h"
#include "authoring/shared/toml_limits.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An object of name -> whole number.
bool ReadNumbers(const json& in, const char* key, std::map<std::string, int>& out, std::string& error) {
  const auto it = in.find(key);
  // A missing key is a success and leaves `out` as it was.
  if (it == in.end()) return true;
  if (!it->is_object()) {
    error = std::string("\"") + key + "\" is not an object of names and numbers";
    return false;
  }
  for (const auto& [name, number] : it->items()) {
    // The parser stores a number with a decimal point as a float, so even 13.0 is refused here.
    if (!number.is_number_integer()) {
      error = std::string("\"") + key + "\": \"" + name + "\" is not a whole number";
      return false;
    }
    out[name] = number.get<int>();
  }
  return true;
}

bool ReadStart(const json& in, StartPreset& start, std::string& error) {
  if (!in.is_object()) {
    error = "a start is not an object";
    return false;
  }
  const auto name = in.find("name");
  const auto level = in.find("level");
  // The type is tested before get_ref, which throws on a value that is not a string. The name
  // comes first because the later messages quote it.
  if (name == in.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    error = "a start has no name";
    return false;
  }
  start.name = name->get<std::string>();
  if (level == in.end() || !level->is_number_integer()) {
    error = "start \"" + start.name + "\" has no Level number";
    return false;
  }
  start.level = level->get<int>();
  if (const auto b = in.find("binvars"); b != in.end()) {
    if (!b->is_object()) {
      error = "the BinVars of start \"" + start.name + "\" are not an object";
      return false;
    }
    for (const auto& [number, value] : b->items()) {
      // JSON keys are texts, so the BinVar number has to be parsed. stoi stops at the first
      // character that does not fit: "13x" uses 2 of 3 characters and is refused. It throws on no
      // number or one beyond int, and `used` is then 0; testing for 0 also catches the empty key,
      // whose size is 0 too.
      std::size_t used = 0;
      int n = 0;
      try {
        n = std::stoi(number, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != number.size() || !value.is_number()) {
        error = "start \"" + start.name + "\" sets BinVar \"" + number + "\" to no number";
        return false;
      }
      start.binVars[n] = value.get<float>();
    }
  }
  if (const auto items = in.find("items"); items != in.end()) {
    if (!items->is_array()) {
      error = "the items of start \"" + start.name + "\" are not a list";
      return false;
    }
    for (const json& item : *items) {
      if (!item.is_number_integer()) {
        error = "start \"" + start.name + "\" carries an item that is no number";
        return false;
      }
      start.items.push_back(item.get<int>());
    }
  }
  return true;
}

}  // namespace

const StartPreset* GameNames::Start(std::string_view name) const {
  // Of several starts with one name the first is found. The pointer leads into `starts` and holds
  // only until that list changes.
  for (const StartPreset& s : starts) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string GameNames::BinVarName(int number) const {
  for (const auto& [name, n] : binVars) {
    if (n == number) return name;
  }
  return {};
}

std::string WriteGameNames(const GameNames& names) {
  json out = json::object();
  if (!names.binVars.empty()) out["binvars"] = names.binVars;
  if (!names.items.empty()) out["items"] = names.items;
  if (!names.starts.empty()) {
    json starts = json::array();
    for (const StartPreset& s : names.starts) {
      // The JSON library makes an object, not a list, of braces that hold only pairs beginning
      // with a text.
      json start = {{"name", s.name}, {"level", s.level}};
      if (!s.binVars.empty()) {
        json b = json::object();
        for (const auto& [n, v] : s.binVars) {
          // A whole value is written as one, so that the file reads as the source does.
          if (std::floor(v) == v && std::abs(v) < 1e9F) {
            // 3.0F is written as 3. The bound in the test keeps the value well within long long,
            // so the cast cannot overflow.
            b[std::to_string(n)] = static_cast<long long>(v);
          } else {
            // The float is widened to a double: 0.1F is written as 0.10000000149011612 and reads
            // back as the same float.
            b[std::to_string(n)] = v;
          }
        }
        start["binvars"] = b;
      }
      if (!s.items.empty()) start["items"] = s.items;
      starts.push_back(start);
    }
    out["starts"] = starts;
  }
  return out.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<GameNames> ParseGameNames(std::string_view text, std::string& error) {
  if (text.size() > kMaxGameNamesBytes) {
    error = "larger than " + std::to_string(kMaxGameNamesBytes / 1024) + " KB";
    return std::nullopt;
  }
  // The file nests four deep at most (the starts' BinVars and items).
  if (JsonNestedDeeperThan(text, 4)) {
    error = "nested deeper than a names.info is";
    return std::nullopt;
  }
  const json parsed = json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GameNames names;
  if (!ReadNumbers(parsed, "binvars", names.binVars, error)) return std::nullopt;
  if (!ReadNumbers(parsed, "items", names.items, error)) return std::nullopt;
  if (const auto starts = parsed.find("starts"); starts != parsed.end()) {
    if (!starts->is_array()) {
      error = "\"starts\" is not a list";
      return std::nullopt;
    }
    for (const json& s : *starts) {
      StartPreset start;
      if (!ReadStart(s, start, error)) return std::nullopt;
      names.starts.push_back(std::move(start));
    }
  }
  return names;
}

GameNames LoadGameNames(const fs::path& gameDir, std::string& problem) {
  const fs::path path = gameDir / kGameNamesFile;
  std::error_code ec;
  // Without the file `problem` is left untouched, so it should be empty on entry.
  if (!fs::exists(path, ec)) return {};
  if (!fs::is_regular_file(path, ec)) {
    problem = "not a file";
    return {};
  }
  const std::optional<std::string> text = ReadTextUpTo(path, kMaxGameNamesBytes);
  if (!text) {
    problem = "cannot be read";
    return {};
  }
  auto names = ParseGameNames(*text, problem);
  return names ? *names : GameNames{};
}

}  // namespace pointclick::authoring
