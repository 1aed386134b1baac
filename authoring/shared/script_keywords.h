// The 40 script commands: keyword and items in reading order, with what
// each item means, for the script compiler and the check.
#pragma once

#include <span>
#include <string_view>

namespace pointclick::authoring {

// How the interpreter reads the item.
enum class ItemType {
  kNum,  // 32-bit float
  kInt,  // straight into a 16-bit field
  kDbl,  // 64-bit float
  kStr,  // text
};

// What a number item names, for symbol resolution and range checks.
enum class ItemRole {
  kPlain,
  kActor,      // actor number 0..25
  kObject,     // room object index of the Level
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
  ItemType type;
  ItemRole role;
  std::string_view name;
};

struct ScriptKeyword {
  std::string_view keyword;
  std::span<const KeywordItem> items;
};

// The commands in the interpreter's dispatch order.
std::span<const ScriptKeyword> ScriptKeywords();
// The command with this exact keyword, or nullptr.
const ScriptKeyword* FindKeyword(std::string_view keyword);
// Whether the command ends its script ("End Script", "Close Script", "Load Level").
bool EndsScript(std::string_view keyword);
// Whether the command is one of the five "IF BV" conditions.
bool IsCondition(std::string_view keyword);

}  // namespace pointclick::authoring
