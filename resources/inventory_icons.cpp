// \default.inv: the names of every kind of item and their 708-byte icons,
// read once at start-up. The ItemNameTable has 30 entries and the panel
// draws an icon by its own header without clipping, so a 31st item or an
// icon header claiming more pixels than its record holds is refused.
#include "resources/inventory_icons.h"

#include <cstdint>
#include <span>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "resources/room.h"
#include "support/blitters.h"

namespace pointclick {

namespace {
constexpr int kIconPixels = kIconBytes - kSpriteHeaderBytes;
static_assert(kIconPixels == kIconWidth * kIconHeight);
}  // namespace

void LoadInventoryIcons(Engine& e) {
  DataFileReader& in = e.sharedChannel;
  in.Open(e.game, InventoryFilePath());
  const float n = in.ReadFloat();
  if (n > static_cast<float>(kMaxInventory)) {
    in.FailAtItem("item count " + NumberText(n) + " is above the " + std::to_string(kMaxInventory) +
                  " kinds of item the game may have");
  }
  const int items = CountedPasses(n);
  e.inventory.itemKinds = static_cast<std::int16_t>(items);

  for (int k = 1; k <= items; ++k) e.inventory.itemNames[static_cast<std::size_t>(k)] = in.ReadText();

  const std::span<std::uint8_t> staging(e.staging);
  for (int k = 1; k <= items; ++k) {
    std::size_t headerAt = 0;
    for (int b = 0; b < kIconItems; ++b) {
      staging[static_cast<std::size_t>(b)] = in.ReadByte();
      if (b == 0) headerAt = in.LastItemOffset();
    }
    const Image icon = staging.first(static_cast<std::size_t>(kIconBytes));
    const std::int32_t pixels = std::int32_t{SpriteWidth(icon)} * SpriteHeight(icon);
    if (pixels > kIconPixels) {
      int line = 0, col = 0;
      in.LineAndColumn(headerAt, line, col);
      throw GameDataError(in.Name(), line, col,
                          "icon of item " + std::to_string(k) + " is " + std::to_string(SpriteWidth(icon)) +
                              " x " + std::to_string(SpriteHeight(icon)) + " pixels; an icon holds at most " +
                              std::to_string(kIconPixels) + " pixels (708-byte record)");
    }
    StoreWrite(e.store, icon, e.store.depthBlock, kIconAreaOffset + kIconBytes * (k - 1), kIconBytes);
  }
  in.Close();
}

}  // namespace pointclick
