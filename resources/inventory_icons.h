// \default.inv: the item names and their icons, read once at start-up.
#pragma once

#include "support/store_layout.h"

namespace pointclick {

struct Engine;

// The byte items of one icon in the file: its record, then one of padding.
inline constexpr int kIconItems = kIconBytes + 1;

// Loads \default.inv: item names and icons.
void LoadInventoryIcons(Engine& e);

}  // namespace pointclick
