// The 40 script commands: each keyword with the items it reads, in reading
// order and with the type the interpreter reads them as. The interpreter
// reads every command's items from this table, whether it runs the command
// or skips it after a failed "IF BV"; the tools take the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pointclick {

// How the interpreter reads an item.
enum class ItemType : std::uint8_t {
  kNum,  // 32-bit float
  kInt,  // straight into a 16-bit field
  kDbl,  // 64-bit float
  kStr,  // text
};

// Numbers that index an engine table are checked the moment they are read
// (not when the command is skipped), so that a message points at the item.
enum class ItemCheck : std::uint8_t {
  kNone,
  kActor,   // an actor number 0..25
  kBinVar,  // a BinVar number 0..1000
};

struct CommandItem {
  ItemType type = ItemType::kNum;
  ItemCheck check = ItemCheck::kNone;
};

// The commands; the interpreter dispatches on these, never on a position in
// the table.
enum class Command : std::uint8_t {
  kUpdatePalette,
  kEndDialogue,
  kWait,
  kEgoAnimating,
  kFadeIn,
  kFadeOut,
  kActorWalkTo,
  kWalkToObject,
  kSetZIndex,
  kSetDirection,
  kSetHeadDirection,
  kIncBv,
  kDecBv,
  kIfEquals,
  kIfLess,
  kIfGreater,
  kIfLe,
  kIfGe,
  kCloseFiles,
  kSetCurrentPoly,
  kAddToInventory,
  kChangeBinVar,
  kChooseActor,
  kPlaceActor,
  kSetTopX,
  kLoadCostume,
  kSetFrames,
  kDoAnimation,
  kStopAnimation,
  kSetDelay,
  kLoadLevel,
  kBinVarStatus,
  kLoadScript,
  kEgoFaceActor,
  kEgoFaceCamera,
  kActorFaceEgo,
  kActorFaceActor,
  kSay,
  kEndScript,
  kCloseScript,
};

struct CommandEntry {
  Command command;
  std::string_view keyword;
  std::span<const CommandItem> items;
};

inline constexpr std::size_t kCommandCount = 40;
// The most items a command reads ("Set Frames").
inline constexpr std::size_t kMaxCommandItems = 4;

namespace command_items {
using T = ItemType;
using C = ItemCheck;
inline constexpr CommandItem kSeconds[] = {{T::kDbl}};
inline constexpr CommandItem kFlag[] = {{T::kInt}};
inline constexpr CommandItem kWalkTo[] = {{T::kNum}, {T::kNum}, {T::kNum}};
inline constexpr CommandItem kWalkToObject[] = {{T::kNum}, {T::kNum}};
inline constexpr CommandItem kActorValue[] = {{T::kNum, C::kActor}, {T::kNum}};
inline constexpr CommandItem kBinVar[] = {{T::kNum, C::kBinVar}};
inline constexpr CommandItem kBinVarValue[] = {{T::kNum, C::kBinVar}, {T::kNum}};
inline constexpr CommandItem kCurrentPoly[] = {{T::kNum}, {T::kInt}};
inline constexpr CommandItem kValue[] = {{T::kNum}};
inline constexpr CommandItem kChooseActor[] = {{T::kInt, C::kActor}};
inline constexpr CommandItem kPlace[] = {{T::kInt}, {T::kInt}};
inline constexpr CommandItem kLoadCostume[] = {{T::kInt}, {T::kInt}, {T::kInt}};
inline constexpr CommandItem kSetFrames[] = {{T::kInt}, {T::kInt}, {T::kInt}, {T::kInt}};
inline constexpr CommandItem kMode[] = {{T::kInt}};
inline constexpr CommandItem kLevel[] = {{T::kInt}};
inline constexpr CommandItem kActor[] = {{T::kNum, C::kActor}};
inline constexpr CommandItem kTwoActors[] = {{T::kNum, C::kActor}, {T::kNum, C::kActor}};
// "Say" reads further lines of its block while it runs; a skip reads only these.
inline constexpr CommandItem kSay[] = {{T::kNum, C::kActor}, {T::kStr}};
}  // namespace command_items

// In the order the interpreter compares the keywords: the first equal one is
// executed.
inline constexpr std::array<CommandEntry, kCommandCount> kCommands = {{
    {Command::kUpdatePalette, "Update Palette", {}},
    {Command::kEndDialogue, "End Dialogue", {}},
    {Command::kWait, "Wait", command_items::kSeconds},
    {Command::kEgoAnimating, "Ego Animating", command_items::kFlag},
    {Command::kFadeIn, "Fade In", {}},
    {Command::kFadeOut, "Fade Out", {}},
    {Command::kActorWalkTo, "Actor Walk To", command_items::kWalkTo},
    {Command::kWalkToObject, "Walk To Object", command_items::kWalkToObject},
    {Command::kSetZIndex, "Set ZIndex", command_items::kActorValue},
    {Command::kSetDirection, "Set Direction", command_items::kActorValue},
    {Command::kSetHeadDirection, "Set Head Direction", command_items::kActorValue},
    {Command::kIncBv, "INC BV", command_items::kBinVar},
    {Command::kDecBv, "DEC BV", command_items::kBinVar},
    {Command::kIfEquals, "IF BV Equals", command_items::kBinVarValue},
    {Command::kIfLess, "IF BV Less", command_items::kBinVarValue},
    {Command::kIfGreater, "IF BV Greater", command_items::kBinVarValue},
    {Command::kIfLe, "IF BV LE", command_items::kBinVarValue},
    {Command::kIfGe, "IF BV GE", command_items::kBinVarValue},
    {Command::kCloseFiles, "Close Files", {}},
    {Command::kSetCurrentPoly, "Set Current Poly", command_items::kCurrentPoly},
    {Command::kAddToInventory, "Add To Inventory", command_items::kValue},
    {Command::kChangeBinVar, "Change BinVar", command_items::kBinVarValue},
    {Command::kChooseActor, "Choose Actor", command_items::kChooseActor},
    {Command::kPlaceActor, "Place Actor", command_items::kPlace},
    {Command::kSetTopX, "Set TopX", command_items::kValue},
    {Command::kLoadCostume, "Load Costume", command_items::kLoadCostume},
    {Command::kSetFrames, "Set Frames", command_items::kSetFrames},
    {Command::kDoAnimation, "Do Animation", command_items::kMode},
    {Command::kStopAnimation, "Stop Animation", {}},
    {Command::kSetDelay, "Set Delay", command_items::kSeconds},
    {Command::kLoadLevel, "Load Level", command_items::kLevel},
    {Command::kBinVarStatus, "BinVar Status", command_items::kBinVar},
    {Command::kLoadScript, "Load Script", command_items::kActorValue},
    {Command::kEgoFaceActor, "Ego Face Actor", command_items::kActor},
    {Command::kEgoFaceCamera, "Ego Face Camera", {}},
    {Command::kActorFaceEgo, "Actor Face Ego", command_items::kActor},
    {Command::kActorFaceActor, "Actor Face Actor", command_items::kTwoActors},
    {Command::kSay, "Say", command_items::kSay},
    {Command::kEndScript, "End Script", {}},
    {Command::kCloseScript, "Close Script", {}},
}};

// The command with this exact keyword, or nullptr (an unknown word).
constexpr const CommandEntry* FindCommand(std::string_view keyword) {
  for (const CommandEntry& c : kCommands) {
    if (c.keyword == keyword) return &c;
  }
  return nullptr;
}

// The table entry of a command.
constexpr const CommandEntry& EntryOf(Command command) {
  for (const CommandEntry& c : kCommands) {
    if (c.command == command) return c;
  }
  return kCommands[0];  // unreachable: every command has its entry (checked below)
}
constexpr std::string_view KeywordOf(Command command) { return EntryOf(command).keyword; }

// Every command has exactly one entry, every keyword is different and no
// command reads more than kMaxCommandItems items.
constexpr bool CommandTableIsWhole() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (static_cast<std::size_t>(kCommands[i].command) >= kCommandCount) return false;
    if (kCommands[i].items.size() > kMaxCommandItems) return false;
    for (std::size_t j = i + 1; j < kCommands.size(); ++j) {
      if (kCommands[i].command == kCommands[j].command || kCommands[i].keyword == kCommands[j].keyword) {
        return false;
      }
    }
  }
  return true;
}
static_assert(CommandTableIsWhole());

}  // namespace pointclick
