// A run that starts in a state of the author's choosing: `--start NAME` (a
// preset of game.toml), `--set NAME=VALUE` and `--give ITEM`, with the names
// of the game's sources (names.info) or plain numbers. The console takes
// the same names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/shared/game_names.h"
#include "core/startup.h"

namespace pointclick {

// A BinVar by its name or its number 0..kMaxBinVar.
std::optional<int> BinVarNumber(const authoring::GameNames& names, std::string_view word);
// An item by its name or symbol, its place in the game's list (1..30) or its
// item number (4001..4030).
std::optional<int> ItemNumber(const authoring::GameNames& names, std::string_view word);
// A number as the console and the options take it (a decimal, with a
// fraction if need be); nothing for anything else.
std::optional<float> ValueOf(std::string_view word);

struct StartRequest {
  std::string preset;              // --start
  std::vector<std::string> sets;   // --set NAME=VALUE, in order
  std::vector<std::string> gives;  // --give ITEM, in order
  bool Empty() const { return preset.empty() && sets.empty() && gives.empty(); }
};

// Adds the preset's Level, BinVars and items, then the sets and the gives,
// to `start`. On a name the game does not know, the one line that says so
// (and `start` is left as it may be).
std::optional<std::string> ResolveStart(const authoring::GameNames& names, const StartRequest& request,
                                        StartAt& start);

}  // namespace pointclick
