/*
 * Joins the engine's command table with a local table of what each command's items mean. The two
 * tables are compared while compiling, so a command without a meaning or with the wrong number of
 * items stops the build instead of failing at run time. The joined list is built once, on the
 * first call of ScriptKeywords(), and FindKeyword() searches it and hands out pointers into it.
 * The remaining functions answer questions about a single command without using the joined list.
 */
#include "authoring/shared/script_keywords.h"

#include <array>
#include <cstddef>

namespace pointclick::authoring {

namespace {
// What the items of one command mean, in reading order.
struct ItemMeaning {
  ItemRole role;
  std::string_view name;
};
// One row of kMeanings. It owns nothing: the span points into one of the constexpr arrays below
// and {} stands for a command without items, so several commands can share an array.
struct CommandMeaning {
  Command command;
  std::span<const ItemMeaning> items;
};

using R = ItemRole;
constexpr ItemMeaning kSeconds[] = {{R::kPlain, "seconds"}};
constexpr ItemMeaning kFlag[] = {{R::kFlag, "flag"}};
constexpr ItemMeaning kWalkTo[] = {{R::kActor, "actor"}, {R::kPlain, "x"}, {R::kPlain, "y"}};
constexpr ItemMeaning kWalkToObject[] = {{R::kActor, "actor"}, {R::kObject, "object"}};
constexpr ItemMeaning kZIndex[] = {{R::kActor, "actor"}, {R::kPlain, "z"}};
constexpr ItemMeaning kDirection[] = {{R::kActor, "actor"}, {R::kDirection, "direction"}};
constexpr ItemMeaning kBinVar[] = {{R::kBinVar, "BinVar"}};
// Shared by the five conditions and by Change BinVar. "IF BV Equals, &set_up, 0" reads as BinVar
// &set_up and the plain value 0.
constexpr ItemMeaning kBinVarValue[] = {{R::kBinVar, "BinVar"}, {R::kPlain, "value"}};
constexpr ItemMeaning kCurrentPoly[] = {{R::kActor, "actor"}, {R::kPoly, "Poly"}};
constexpr ItemMeaning kItem[] = {{R::kItem, "item"}};
constexpr ItemMeaning kChooseActor[] = {{R::kActor, "actor"}};
// There is no actor among these items; the starter game's scripts pick one with "Choose Actor" on
// an earlier line.
constexpr ItemMeaning kPlace[] = {{R::kPlain, "x"}, {R::kPlain, "y"}};
constexpr ItemMeaning kValue[] = {{R::kPlain, "value"}};
// "Load Costume, 1, 2, 1" reads as costume 1, frame set 2, frame 1.
constexpr ItemMeaning kLoadCostume[] = {
    {R::kCostume, "costume"}, {R::kFrameSet, "set"}, {R::kFrame, "frame"}};
constexpr ItemMeaning kSetFrames[] = {
    {R::kCostume, "costume"}, {R::kFrameSet, "set"}, {R::kFrame, "first frame"}, {R::kFrame, "last frame"}};
constexpr ItemMeaning kMode[] = {{R::kAnimMode, "mode"}};
constexpr ItemMeaning kLevel[] = {{R::kLevel, "Level"}};
constexpr ItemMeaning kLoadScript[] = {{R::kActor, "actor"}, {R::kScript, "script"}};
constexpr ItemMeaning kActor[] = {{R::kActor, "actor"}};
constexpr ItemMeaning kTwoActors[] = {{R::kActor, "actor"}, {R::kActor, "actor"}};
constexpr ItemMeaning kSay[] = {{R::kActor, "actor"}, {R::kPlain, "text"}};

using C = Command;
// Rows are found by their command, so their order here is free. A new engine command needs a row,
// and a changed item list needs the matching array changed with it.
constexpr std::array<CommandMeaning, kCommandCount> kMeanings = {{
    {C::kUpdatePalette, {}},
    {C::kEndDialogue, {}},
    {C::kWait, kSeconds},
    {C::kEgoAnimating, kFlag},
    {C::kFadeIn, {}},
    {C::kFadeOut, {}},
    {C::kActorWalkTo, kWalkTo},
    {C::kWalkToObject, kWalkToObject},
    {C::kSetZIndex, kZIndex},
    {C::kSetDirection, kDirection},
    {C::kSetHeadDirection, kDirection},
    {C::kIncBv, kBinVar},
    {C::kDecBv, kBinVar},
    {C::kIfEquals, kBinVarValue},
    {C::kIfLess, kBinVarValue},
    {C::kIfGreater, kBinVarValue},
    {C::kIfLe, kBinVarValue},
    {C::kIfGe, kBinVarValue},
    {C::kCloseFiles, {}},
    {C::kSetCurrentPoly, kCurrentPoly},
    {C::kAddToInventory, kItem},
    {C::kChangeBinVar, kBinVarValue},
    {C::kChooseActor, kChooseActor},
    {C::kPlaceActor, kPlace},
    {C::kSetTopX, kValue},
    {C::kLoadCostume, kLoadCostume},
    {C::kSetFrames, kSetFrames},
    {C::kDoAnimation, kMode},
    {C::kStopAnimation, {}},
    {C::kSetDelay, kSeconds},
    {C::kLoadLevel, kLevel},
    {C::kBinVarStatus, kBinVar},
    {C::kLoadScript, kLoadScript},
    {C::kEgoFaceActor, kActor},
    {C::kEgoFaceCamera, {}},
    {C::kActorFaceEgo, kActor},
    {C::kActorFaceActor, kTwoActors},
    {C::kSay, kSay},
    {C::kEndScript, {}},
    {C::kCloseScript, {}},
}};

// Being constexpr, the same search serves the compile-time check and Joined(). It returns the
// first matching row.
constexpr const CommandMeaning* MeaningOf(Command command) {
  for (const CommandMeaning& m : kMeanings) {
    if (m.command == command) return &m;
  }
  return nullptr;
}

// The meanings line up with the engine's table: every command has one entry
// with a meaning for each of its items, and the items the engine checks as
// actor or BinVar numbers are named so here too.
constexpr bool MeaningsLineUp() {
  for (const CommandEntry& entry : kCommands) {
    const CommandMeaning* m = MeaningOf(entry.command);
    // Equal sizes are what allow the loops here and in Joined() to use one index for both item
    // lists.
    if (m == nullptr || m->items.size() != entry.items.size()) return false;
    for (std::size_t i = 0; i < entry.items.size(); ++i) {
      const ItemCheck check = entry.items[i].check;
      // The role tests run one way only: an item may have the role kActor or kBinVar here even if
      // the engine does not check it as such.
      if (check == ItemCheck::kActor && m->items[i].role != ItemRole::kActor) return false;
      if (check == ItemCheck::kBinVar && m->items[i].role != ItemRole::kBinVar) return false;
      // Roles other than kPlain describe numbers, so a text item has to stay plain.
      if (entry.items[i].type == ItemType::kStr && m->items[i].role != ItemRole::kPlain) return false;
    }
  }
  // A second row for a command would never be reached by MeaningOf(), so duplicates are refused as
  // well.
  for (std::size_t i = 0; i < kMeanings.size(); ++i) {
    for (std::size_t j = i + 1; j < kMeanings.size(); ++j) {
      if (kMeanings[i].command == kMeanings[j].command) return false;
    }
  }
  return true;
}
static_assert(MeaningsLineUp(), "every command of the engine's table needs the meanings of its items");

std::vector<ScriptKeyword> Joined() {
  std::vector<ScriptKeyword> out;
  for (const CommandEntry& entry : kCommands) {
    // The dereference needs no null test because the static_assert above has proved that each
    // entry of kCommands has a row.
    const CommandMeaning& m = *MeaningOf(entry.command);
    ScriptKeyword k{entry.command, entry.keyword, {}};
    for (std::size_t i = 0; i < entry.items.size(); ++i) {
      k.items.push_back(KeywordItem{entry.items[i].type, m.items[i].role, m.items[i].name});
    }
    out.push_back(std::move(k));
  }
  return out;
}
}  // namespace

std::span<const ScriptKeyword> ScriptKeywords() {
  // Built on first use and not changed afterwards, so the returned span and the pointers from
  // FindKeyword() stay valid while the program runs.
  static const std::vector<ScriptKeyword> keywords = Joined();
  return keywords;
}

// The comparison is exact, including case and spaces, so a caller has to trim the word first.
const ScriptKeyword* FindKeyword(std::string_view keyword) {
  for (const auto& k : ScriptKeywords()) {
    if (k.keyword == keyword) return &k;
  }
  return nullptr;
}

bool EndsScript(Command c) { return c == C::kEndScript || c == C::kCloseScript || c == C::kLoadLevel; }

bool IsCondition(Command c) {
  return c == C::kIfEquals || c == C::kIfLess || c == C::kIfGreater || c == C::kIfLe || c == C::kIfGe;
}

std::string QuotedKeyword(Command c) { return "\"" + std::string(KeywordOf(c)) + "\""; }

}  // namespace pointclick::authoring
