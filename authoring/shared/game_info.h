// The game's own title, author, version, icon and Level names, which the
// build writes into the game directory for the port (the window's title, the
// page's title and icon, the saves' names and the saves menu). The engine
// never reads the file. A game without it is shown by its folder's name and
// its Levels by their numbers, as ever.
//
// game.info is a JSON object; every key may be left out, unknown keys are
// passed over:
//   {"title": "The Dark Lamp", "author": "...", "version": "1.0",
//    "icon": "icon.png", "levels": {"0": "The quay", "1": "The inn"}}
// "levels" maps a Level's name as the engine knows it (its number in
// decimal) to the name shown; "icon" is there when the game has icon.png,
// an indexed PNG of at most kMaxGameIconSide pixels a side.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pointclick::authoring {

inline constexpr std::string_view kGameInfoFile = "game.info";
inline constexpr std::string_view kGameIconFile = "icon.png";
// A file larger than this is refused unread: the port reads it at every
// start, and a title line has no use for more.
inline constexpr std::size_t kMaxGameInfoBytes = 64 * 1024;
// Each text (title, author, version, a Level's name) in bytes of UTF-8: it
// must fit a window's title bar and a line of the saves menu.
inline constexpr std::size_t kMaxGameInfoText = 80;
inline constexpr int kMaxGameIconSide = 256;

struct GameInfo {
  std::string title, author, version;
  bool icon = false;
  std::map<std::string, std::string> levelNames;  // by the engine's Level name ("0")

  bool Empty() const {
    return title.empty() && author.empty() && version.empty() && !icon && levelNames.empty();
  }
  // The Level's own name, or "Level N" for a Level without one.
  std::string LevelTitle(const std::string& levelName) const;
  // The game's title, or `fallback` (the folder's name) for a game without one.
  std::string TitleOr(const std::string& fallback) const { return title.empty() ? fallback : title; }
};

// Why a text cannot stand in the file (too long, a control character, not
// UTF-8); nothing when it can.
std::optional<std::string> RefuseInfoText(std::string_view text);

// The file's text.
std::string WriteGameInfo(const GameInfo& info);
// Reads the text; on a damaged one, nothing and the reason in `error`.
std::optional<GameInfo> ParseGameInfo(std::string_view text, std::string& error);
// The game's info: nothing in it for a game without the file; for a damaged,
// oversized or unreadable one, the defaults and the reason in `problem`.
GameInfo LoadGameInfo(const std::filesystem::path& gameDir, std::string& problem);
// The one line the program prints for that reason.
std::string GameInfoWarning(const std::filesystem::path& gameDir, const std::string& problem);

}  // namespace pointclick::authoring
