// The inventory: the items the Ego carries, their names and the icon cells
// of the panel.
#pragma once

#include <string>

namespace pointclick {

struct Engine;

// The panel shows eight inventory cells, two rows of four; the icon of cell
// c (1..8) has its top-left corner here.
inline constexpr int kInventoryCellsShown = 8;
struct IconPosition {
  int x, y;
};
constexpr IconPosition InventoryIconPosition(int cell) {
  return cell <= 4 ? IconPosition{120 + 40 * cell, 156} : IconPosition{120 + 40 * (cell - 4), 178};
}

// The item number at an inventory list position (0 when the position is
// outside 1..inventoryCount), and the name of an item number ("" when it has
// no entry in the ItemNameTable).
float InventoryItemAt(const Engine& e, int position);
std::string ItemName(const Engine& e, float item);

void DrawInventory(Engine& e);
// "Add To Inventory": appends and redraws; refuses a 31st item or an item
// number without an entry in \default.inv, with a warning.
void AddToInventory(Engine& e, float item);

}  // namespace pointclick
