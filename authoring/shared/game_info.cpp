/*
 * Turns a game's title, author, version, icon flag and Level names into JSON text and back.
 * Loading runs from LoadGameInfo, which reads the file, to ParseGameInfo, which checks size and
 * nesting before the JSON parser runs and then puts each text through RefuseInfoText. A refusal
 * travels back as a phrase that the caller completes with the name of the offending text.
 * LoadGameInfo turns a failure into an empty GameInfo with the reason in `problem`.
 */
#include "authoring/shared/game_info.h"

#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "authoring/shared/json_limits.h"
#include "authoring/shared/toml_limits.h"
#include "core/errors.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The file is an object of texts and one object of texts: anything nested
// deeper is damaged, and refusing it before the parser keeps a file of
// brackets from costing a deep tree.
constexpr int kMaxInfoNesting = 2;

// A text of the file, or the reason it is refused.
std::optional<std::string> TextOf(const json& object, const char* key, std::string& error) {
  const auto it = object.find(key);
  // A missing key gives an empty text, which is a success; nullopt is kept for a refusal, so
  // callers must tell the two apart.
  if (it == object.end()) return std::string();
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a text";
    return std::nullopt;
  }
  const std::string& text = it->get_ref<const std::string&>();
  // The refusal is the second half of a sentence: for an overlong title the message becomes
  // "title" is longer than 80 bytes.
  if (const auto refusal = RefuseInfoText(text)) {
    error = std::string("\"") + key + "\" " + *refusal;
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::string GameInfo::LevelTitle(const std::string& levelName) const {
  const auto it = levelNames.find(levelName);
  return it == levelNames.end() ? "Level " + levelName : it->second;
}

std::optional<std::string> RefuseInfoText(std::string_view text) {
  // The limit counts bytes, not letters: 40 letters of two bytes each just fit, one more is
  // refused.
  if (text.size() > kMaxGameInfoText) {
    return "is longer than " + std::to_string(kMaxGameInfoText) + " bytes";
  }
  if (!IsUtf8(text)) return "is not UTF-8 text";
  for (const char c : text) {
    // Plain char may be signed, and then the bytes of a letter beyond ASCII would be negative and
    // count as below 0x20 without the cast.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "holds a control character";
  }
  return std::nullopt;
}

std::string WriteGameInfo(const GameInfo& info) {
  json out = json::object();
  // Empty members are left out, and ParseGameInfo reads a missing key back as empty, so nothing is
  // lost.
  if (!info.title.empty()) out["title"] = info.title;
  if (!info.author.empty()) out["author"] = info.author;
  if (!info.version.empty()) out["version"] = info.version;
  if (info.icon) out["icon"] = std::string(kGameIconFile);
  if (!info.levelNames.empty()) out["levels"] = info.levelNames;
  // The build refuses what is not UTF-8 first; a stray byte would be replaced.
  return out.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<GameInfo> ParseGameInfo(std::string_view text, std::string& error) {
  if (text.size() > kMaxGameInfoBytes) {
    error = "larger than " + std::to_string(kMaxGameInfoBytes / 1024) + " KB";
    return std::nullopt;
  }
  if (JsonNestedDeeperThan(text, kMaxInfoNesting)) {
    error = "nested deeper than a game.info is";
    return std::nullopt;
  }
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  const json parsed = json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GameInfo info;
  // Each text is read only when the one before it was accepted, so `error` keeps the first refusal
  // and the single test of `icon` covers all four.
  const auto title = TextOf(parsed, "title", error);
  const auto author = title ? TextOf(parsed, "author", error) : std::nullopt;
  const auto version = author ? TextOf(parsed, "version", error) : std::nullopt;
  const auto icon = version ? TextOf(parsed, "icon", error) : std::nullopt;
  if (!icon) return std::nullopt;
  if (!icon->empty() && *icon != kGameIconFile) {
    error = "\"icon\" is not \"" + std::string(kGameIconFile) + "\"";
    return std::nullopt;
  }
  info.title = *title;
  info.author = *author;
  info.version = *version;
  info.icon = !icon->empty();
  if (const auto levels = parsed.find("levels"); levels != parsed.end()) {
    if (!levels->is_object()) {
      error = "\"levels\" is not an object of Level names";
      return std::nullopt;
    }
    for (const auto& [level, name] : levels->items()) {
      if (!name.is_string()) {
        error = "the name of Level \"" + level + "\" is not a text";
        return std::nullopt;
      }
      const std::string& shown = name.get_ref<const std::string&>();
      if (const auto refusal = RefuseInfoText(shown)) {
        error = "the name of Level \"" + level + "\" " + *refusal;
        return std::nullopt;
      }
      info.levelNames[level] = shown;
    }
  }
  return info;
}

std::string GameInfoWarning(const fs::path& gameDir, const std::string& problem) {
  return "warning: " + (gameDir / kGameInfoFile).generic_string() + ": " + problem +
         "; the game is shown by its folder's name and its Levels by number";
}

GameInfo LoadGameInfo(const fs::path& gameDir, std::string& problem) {
  const fs::path path = gameDir / kGameInfoFile;
  std::error_code ec;
  // A missing file is no problem: `problem` stays as the caller passed it, so pass it in empty to
  // tell this case from a failure.
  if (!fs::exists(path, ec)) return {};
  const auto fail = [&](const std::string& why) {
    problem = why;
    return GameInfo{};
  };
  if (!fs::is_regular_file(path, ec)) return fail("not a file");
  // One byte more than the limit tells an oversized file without reading it all.
  const std::optional<std::string> text = ReadTextUpTo(path, kMaxGameInfoBytes);
  if (!text) return fail("cannot be read");
  std::string error;
  auto info = ParseGameInfo(*text, error);
  if (!info) return fail(error);
  return *info;
}

}  // namespace pointclick::authoring
