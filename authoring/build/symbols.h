// Symbolic names in the sources: "@door" a room object, "%guard" an actor,
// "$key" an item, "&door_open" a BinVar. What a name stands for depends on
// where it is used: an object is its index in IVerb files and its object
// number in scripts and verb files; an actor is its actor number in scripts
// and dialogues and its actor id in verb and IVerb files.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pointclick::authoring {

enum class SymbolUse { kScript, kVerbFile, kIVerbFile, kDialogue };

struct Symbols {
  std::map<std::string, int, std::less<>> objectIndex, objectNumber, actorNumber, actorId, item, binVar;
  // Names given to two things of a kind (two objects both called "door").
  std::set<std::string, std::less<>> ambiguous;
  // The kinds ('@', '%', '$', '&') whose list had errors: an unknown name of
  // such a kind may be one of the refused, and is not reported again.
  std::set<char> incomplete;

  // Whether the token is a symbol (starts with @, %, $ or &).
  static bool IsSymbol(std::string_view token);
  // The number the symbol stands for, or nothing with the reason in `why`
  // ("" when the name may be one of a list that had errors).
  std::optional<double> Resolve(std::string_view token, SymbolUse use, std::string& why) const;
};

// The name a thing gets when no symbol is given: its name in lower case,
// spaces turned into underscores.
std::string DefaultSymbol(std::string_view name);

}  // namespace pointclick::authoring
