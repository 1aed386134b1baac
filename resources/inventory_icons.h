// \default.inv: the item names and their icons, read once at start-up.
#pragma once

namespace pointclick {

struct Engine;

// Loads \default.inv: item names and icons.
void LoadInventoryIcons(Engine& e);

}  // namespace pointclick
