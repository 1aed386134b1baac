/*
 * Turns a symbol such as "%guard" into the number it stands for at its place of use. The first
 * character picks the kind and, together with the use, the table to search; table keys leave that
 * character out. A name that cannot be resolved gives nothing, with the reason passed back as
 * text.
 */
#include "authoring/build/symbols.h"

#include <cctype>
#include <vector>

#include "authoring/shared/near_names.h"

namespace pointclick::authoring {

bool Symbols::IsSymbol(std::string_view t) {
  return !t.empty() && (t[0] == '@' || t[0] == '%' || t[0] == '$' || t[0] == '&');
}

std::optional<double> Symbols::Resolve(std::string_view token, SymbolUse use, std::string& why) const {
  const char kind = token.empty() ? ' ' : token[0];
  const std::string_view name = token.substr(token.empty() ? 0 : 1);
  const std::map<std::string, int, std::less<>>* table = nullptr;
  std::string what;
  std::string full(token);
  switch (kind) {
    case '@':
      table = use == SymbolUse::kIVerbFile ? &objectIndex : &objectNumber;
      what = "room object";
      break;
    case '%':
      if (name == "ego") {
        // Answered before the ambiguous names and the tables are looked at, so an actor entered as
        // "ego" cannot take this name.
        if (use == SymbolUse::kScript || use == SymbolUse::kDialogue) return 1.0;
        why = "the Ego has no actor id to name it by here";
        return std::nullopt;
      }
      table = (use == SymbolUse::kScript || use == SymbolUse::kDialogue) ? &actorNumber : &actorId;
      what = "actor";
      break;
    case '$':
      table = &item;
      what = "item";
      break;
    case '&':
      table = &binVar;
      what = "BinVar";
      break;
    default:
      why = "not a symbol";
      return std::nullopt;
  }
  // Ambiguous names are kept with their kind character, unlike the table keys. This test precedes
  // the lookup because the table may still hold one of the things so named.
  if (ambiguous.contains(full)) {
    why = "\"" + full + "\" names more than one " + what + "; give them symbols of their own";
    return std::nullopt;
  }
  auto it = table->find(name);
  if (it == table->end() && incomplete.contains(kind)) {
    why.clear();
    return std::nullopt;
  }
  if (it == table->end()) {
    std::vector<std::string> names;
    for (const auto& [known, value] : *table) names.push_back(std::string(1, kind) + known);
    // The Ego is resolved above without a table, so it joins the suggestions by hand, only for the
    // uses that accept it.
    if (kind == '%' && (use == SymbolUse::kScript || use == SymbolUse::kDialogue)) names.emplace_back("%ego");
    why = "no " + what + " is called \"" + full + "\"" + DidYouMean(full, names);
    return std::nullopt;
  }
  return static_cast<double>(it->second);
}

std::string DefaultSymbol(std::string_view name) {
  std::string s;
  for (char c : name) {
    // The cast is needed because std::tolower is undefined for negative char values. "Old Door"
    // becomes "old_door", with no kind character in front.
    s += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

}  // namespace pointclick::authoring
