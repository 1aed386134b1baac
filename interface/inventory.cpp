// The inventory: the list of items the Ego carries, their names, and the
// eight icon cells of the panel.
#include "interface/inventory.h"

#include <string>

#include "core/engine.h"
#include "core/numeric.h"
#include "interface/font_text.h"
#include "interface/verb_panel.h"
#include "support/blitters.h"

namespace pointclick {

namespace {

// Where a script command is, for the warnings of "Add To Inventory".
std::string ScriptPlace(Engine& e) {
  if (e.runningSlot < 1 || e.runningSlot > kMaxScriptSlots) return "a script";
  const ScriptSlot& slot = e.slot(e.runningSlot);
  std::string place =
      e.scriptChannel.Name().empty() ? std::string("the script file") : e.scriptChannel.Name();
  return place + " (script " + std::to_string(slot.script) + ", position " + std::to_string(slot.filePos) +
         ")";
}

}  // namespace

float InventoryItemAt(const Engine& e, int position) {
  if (position < 1 || position > e.state.inventoryCount || position > kMaxInventory) return 0;
  return e.inventory.positions[static_cast<std::size_t>(position)];
}

std::string ItemName(const Engine& e, float item) {
  // In 64 bits: an item number far below the first one must not wrap round.
  const std::int64_t k = std::int64_t{toInt32(item)} - kFirstItemNumber;
  if (k < 1 || k > kMaxInventory) return "";
  return e.inventory.itemNames[static_cast<std::size_t>(k)];
}

void DrawInventory(Engine& e) {
  auto panel = SceneBuffer(e).subspan(kPanelOffset, kPanelBytes);
  // The clean background removes the old icons and the old sentence.
  StoreRead(e.store, panel, e.store.pictureBlock, kPanelBackgroundOffset, kPanelBytes);
  if (e.state.inventoryCount > 0) {
    for (int c = 1; c <= kInventoryCellsShown; ++c) {
      const float item = InventoryItemAt(e, e.state.firstVisibleEntry + c - 1);
      if (item == 0) continue;
      const std::int32_t k = toInt32(item) - kFirstItemNumber;
      const std::int32_t offset = kIconAreaOffset + kIconBytes * (k - 1);
      auto icon = std::span<std::uint8_t>(e.staging).first(kIconBytes);
      // An icon outside the DepthBlock is not fetched; nothing is drawn for it.
      if (StoreRead(e.store, icon, e.store.depthBlock, offset, kIconBytes) == 0) continue;
      const IconPosition at = InventoryIconPosition(c);
      DrawSprite(SceneBuffer(e), 0, icon, at.x, at.y, kTransparent);
    }
  }
  StoreWrite(e.store, panel, e.store.pictureBlock, kPanelImageOffset, kPanelBytes);
  ComposeSentence(e, "", static_cast<float>(kTextColour));
}

void AddToInventory(Engine& e, float item) {
  // The list has 30 positions; a 31st item would be written past its end.
  if (e.state.inventoryCount >= kMaxInventory) {
    Warn(e, ScriptPlace(e) + ": \"Add To Inventory\" " + std::to_string(toInt32(item)) +
                " refused: the inventory already holds " + std::to_string(kMaxInventory) + " items");
    return;
  }
  // An item without an entry in \default.inv has no name and no icon.
  // In 64 bits: an item number far below the first one must not wrap round.
  const std::int64_t k = std::int64_t{toInt32(item)} - kFirstItemNumber;
  if (k < 1 || k > e.inventory.itemKinds || k > kMaxInventory) {
    Warn(e, ScriptPlace(e) + ": \"Add To Inventory\" " + std::to_string(toInt32(item)) +
                " refused: default.inv has no item " + std::to_string(k) + " (it names " +
                std::to_string(e.inventory.itemKinds) + ")");
    return;
  }
  e.state.inventoryCount = static_cast<std::int16_t>(e.state.inventoryCount + 1);
  e.inventory.positions[static_cast<std::size_t>(e.state.inventoryCount)] = item;
  DrawInventory(e);
}

}  // namespace pointclick
