// The names an author gives in game.toml (the BinVars' names, the items'
// names and symbols) and the start presets, which the build writes into the
// game directory for the program: `--set`, `--give` and `--start`, the
// watch panel and the console name things as the sources do. The engine
// never reads the file. A game without it takes numbers only.
//
// names.info is a JSON object; every key may be left out:
//   {"binvars": {"door": 13, "lamp": 17},
//    "items": {"coin": 4001, "oil can": 4003, "oil": 4003},
//    "starts": [{"name": "lamp room", "level": 2, "binvars": {"13": 3}, "items": [4003]}]}
// "items" maps each item's name and symbol to its item number; a start's
// "binvars" maps BinVar numbers (in decimal) to their values.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pointclick::authoring {

inline constexpr std::string_view kGameNamesFile = "names.info";
// A larger file is refused unread: no game's names come near it.
inline constexpr std::size_t kMaxGameNamesBytes = 1024 * 1024;

// A state to start in: a Level, BinVars set and items carried.
struct StartPreset {
  std::string name;
  int level = 0;
  std::map<int, float> binVars;  // by BinVar number
  std::vector<int> items;        // item numbers, in the order carried
  bool operator==(const StartPreset&) const = default;
};

struct GameNames {
  std::map<std::string, int> binVars;  // name -> BinVar number
  std::map<std::string, int> items;    // name or symbol -> item number
  std::vector<StartPreset> starts;

  bool Empty() const { return binVars.empty() && items.empty() && starts.empty(); }
  const StartPreset* Start(std::string_view name) const;
  // The name of a BinVar ("" for none); of several, the first in name order.
  std::string BinVarName(int number) const;
  bool operator==(const GameNames&) const = default;
};

std::string WriteGameNames(const GameNames& names);
std::optional<GameNames> ParseGameNames(std::string_view text, std::string& error);
// The game's names: nothing for a game without the file; for a damaged or
// unreadable one, nothing and the reason in `problem`.
GameNames LoadGameNames(const std::filesystem::path& gameDir, std::string& problem);

}  // namespace pointclick::authoring
