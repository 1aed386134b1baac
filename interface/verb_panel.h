// The verb panel: the sentence line, hover detection in the scene and the
// inventory, the inventory list, and the verb and IVerb responses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pointclick {

struct Engine;

inline constexpr int kMaxInventory = 30;
inline constexpr int kFirstItemNumber = 4000;

struct Inventory {
  std::array<float, kMaxInventory + 1> positions{};          // 1..30, item numbers
  std::array<std::string, kMaxInventory + 1> itemNames{};    // ItemNameTable, 1..30
  std::int16_t itemKinds = 0;  // number of items in \default.inv
};

// The sentence words of verbs 0..9.
const char* VerbWord(int verb);

bool PointInRect(const Engine& e, float x1, float y1, float x2, float y2);
void ComposeSentence(Engine& e, const std::string& name, float colour);
void ShowWalkingSentence(Engine& e);
void UpdateSceneHover(Engine& e);
void UpdateInventoryHover(Engine& e);

void DrawInventory(Engine& e);
// "Add To Inventory": appends and redraws; refuses a 31st item or an item
// number without an entry in \default.inv, with a warning.
void AddToInventory(Engine& e, float item);

void RunVerbCommand(Engine& e);
void RunItemCommand(Engine& e);

}  // namespace pointclick
