// The 40 script commands for the script compiler and the check: the
// engine's command table (keyword and items with their types) with what each
// item means added.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_table.h"

namespace pointclick::authoring {

// What a number item names, for symbol resolution and range checks.
enum class ItemRole {
  kPlain,
  kActor,      // actor number 0..25
  kObject,     // room object number of the Level
  kItem,       // item number 4001..
  kBinVar,     // BinVar number 0..1000
  kScript,     // script number of the Level's script file
  kLevel,      // Level number (Levels/N.lvl exists)
  kPoly,       // Poly of the Level
  kDirection,  // 0..3
  kAnimMode,   // -2..3
  kCostume,
  kFrameSet,
  kFrame,
  kFlag,  // -1 or 0
};

struct KeywordItem {
  ItemType type;  // from the engine's table
  ItemRole role;
  std::string_view name;
};

struct ScriptKeyword {
  Command command;
  std::string_view keyword;
  std::vector<KeywordItem> items;
};

// The commands in the interpreter's dispatch order.
std::span<const ScriptKeyword> ScriptKeywords();
// The command with this exact keyword, or nullptr.
const ScriptKeyword* FindKeyword(std::string_view keyword);
// Whether the command ends its script ("End Script", "Close Script", "Load Level").
bool EndsScript(Command command);
// Whether the command is one of the five "IF BV" conditions.
bool IsCondition(Command command);
// The command's keyword in double quotes, for messages.
std::string QuotedKeyword(Command command);

}  // namespace pointclick::authoring
