// The costume loader: the costume file of the Level into the costume area
// of the DataBlock.
#pragma once

namespace pointclick {

struct Engine;

void LoadCostumes(Engine& e);

}  // namespace pointclick
