// The verb panel: the verb words, the sentence line and hover detection in
// the scene and the inventory; the Inventory record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/field_list.h"

namespace pointclick {

struct Engine;

inline constexpr int kMaxInventory = 30;
inline constexpr int kFirstItemNumber = 4000;

struct Inventory {
  std::array<float, kMaxInventory + 1> positions{};        // 1..30, item numbers
  std::array<std::string, kMaxInventory + 1> itemNames{};  // ItemNameTable, 1..30
  std::int16_t itemKinds = 0;                              // number of items in \default.inv
};

constexpr auto FieldList(std::type_identity<Inventory>) {
  using R = Inventory;
  return std::tuple{POINTCLICK_FIELD(R, positions), POINTCLICK_FIELD(R, itemNames),
                    POINTCLICK_FIELD(R, itemKinds)};
}
static_assert(ListsEveryMember<Inventory>());

// The verbs 0..9 and their sentence words.
inline constexpr int kVerbCount = 10;
inline constexpr std::array<std::string_view, kVerbCount> kVerbWords = {
    "Walk to", "Give", "Open", "Close", "Pick up", "Look at", "Talk to", "Use", "Push", "Pull"};
// The sentence word of a verb, "" outside 0..9.
const char* VerbWord(int verb);

// A rectangle of screen pixels with exclusive bounds, as every hit area of
// the panel and the menus: inside when x1 < x < x2 and y1 < y < y2.
struct ScreenRect {
  float x1, y1, x2, y2;
};

bool PointInRect(const Engine& e, float x1, float y1, float x2, float y2);
inline bool PointInRect(const Engine& e, const ScreenRect& r) {
  return PointInRect(e, r.x1, r.y1, r.x2, r.y2);
}
// The name the sentence line gives an actor of that id ("" for none).
std::string ActorName(const Engine& e, float id);
// The sentence for currentVerb and a name; empty for a verb outside 0..9
// (every verb inside gives a non-empty text).
std::string ComposeSentenceText(const Engine& e, const std::string& name);
void ComposeSentence(Engine& e, const std::string& name, float colour);
void ShowWalkingSentence(Engine& e);
void UpdateSceneHover(Engine& e);
void UpdateInventoryHover(Engine& e);

}  // namespace pointclick
