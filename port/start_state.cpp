/*
 * Turns the words of a start request into numbers and appends them to a StartAt. ResolveStart
 * takes the preset first, then the sets, then the gives, and stops at the first word it cannot
 * resolve, returning that message; nothing returned means success. Names are looked up in
 * GameNames before a word is tried as a number, so a name made of digits wins over the number it
 * spells.
 */
#include "port/start_state.h"

#include <charconv>
#include <cmath>
#include <string>

#include "authoring/shared/near_names.h"
#include "interface/verb_panel.h"
#include "script/script_slots.h"

namespace pointclick {

namespace {

// The whole word must be consumed, so "12a" gives nothing. The empty word needs its own test,
// because from_chars stops at once and that is already the end.
std::optional<int> WholeNumber(std::string_view word) {
  int n = 0;
  const char* end = word.data() + word.size();
  if (word.empty() || std::from_chars(word.data(), end, n).ptr != end) return std::nullopt;
  return n;
}

std::string Suggestion(std::string_view word, const std::map<std::string, int>& known) {
  std::vector<std::string> names;
  names.reserve(known.size());
  for (const auto& [name, n] : known) names.push_back(name);
  return authoring::DidYouMean(word, names);
}

}  // namespace

std::optional<int> BinVarNumber(const authoring::GameNames& names, std::string_view word) {
  if (const auto it = names.binVars.find(std::string(word)); it != names.binVars.end()) return it->second;
  const auto n = WholeNumber(word);
  if (n && *n >= 0 && *n <= kMaxBinVar) return n;
  return std::nullopt;
}

std::optional<int> ItemNumber(const authoring::GameNames& names, std::string_view word) {
  if (const auto it = names.items.find(std::string(word)); it != names.items.end()) return it->second;
  const auto n = WholeNumber(word);
  if (!n) return std::nullopt;
  // With kFirstItemNumber at 4000 and 30 places, "3" becomes 4003 here, while "4003" passes
  // unchanged below; 0, 31 and 4000 match neither range.
  if (*n >= 1 && *n <= kMaxInventory) return kFirstItemNumber + *n;
  if (*n > kFirstItemNumber && *n <= kFirstItemNumber + kMaxInventory) return n;
  return std::nullopt;
}

std::optional<float> ValueOf(std::string_view word) {
  float v = 0;
  // from_chars also reads "inf" and "nan" as floats, hence the isfinite test.
  const char* end = word.data() + word.size();
  if (word.empty() || std::from_chars(word.data(), end, v).ptr != end || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<std::string> ResolveStart(const authoring::GameNames& names, const StartRequest& request,
                                        StartAt& start) {
  if (!request.preset.empty()) {
    const authoring::StartPreset* preset = names.Start(request.preset);
    if (preset == nullptr) {
      std::vector<std::string> known;
      for (const auto& s : names.starts) known.push_back(s.name);
      return "the game has no start called \"" + request.preset + "\"" +
             (known.empty() ? std::string(" (its game.toml gives none)")
                            : authoring::DidYouMean(request.preset, known));
    }
    start.skipTitle = true;
    start.level = static_cast<std::int16_t>(preset->level);
    // Appended, not merged: a BinVar that is also in a set gets a second entry, behind this one.
    for (const auto& [number, value] : preset->binVars) start.binVars.emplace_back(number, value);
    for (const int item : preset->items) start.items.push_back(static_cast<float>(item));
  }
  for (const std::string& set : request.sets) {
    // The first equals sign splits the text, so "door=1=2" has the value "1=2", which is refused
    // as no number.
    const std::size_t equals = set.find('=');
    if (equals == std::string::npos) return "--set " + set + ": give NAME=VALUE";
    const std::string name = set.substr(0, equals);
    const auto number = BinVarNumber(names, name);
    if (!number) return "--set: no BinVar is called \"" + name + "\"" + Suggestion(name, names.binVars);
    const auto value = ValueOf(std::string_view(set).substr(equals + 1));
    if (!value) return "--set " + set + ": the value is no number";
    start.binVars.emplace_back(*number, *value);
  }
  for (const std::string& give : request.gives) {
    const auto item = ItemNumber(names, give);
    if (!item) return "--give: no item is called \"" + give + "\"" + Suggestion(give, names.items);
    start.items.push_back(static_cast<float>(*item));
  }
  // Checked once at the end, so it counts the preset's items, the gives and whatever `start` held
  // before; exactly kMaxInventory items still pass.
  if (start.items.size() > static_cast<std::size_t>(kMaxInventory)) {
    return "the start carries more than " + std::to_string(kMaxInventory) + " items";
  }
  return std::nullopt;
}

}  // namespace pointclick
