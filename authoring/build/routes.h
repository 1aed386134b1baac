// The route tables between Polys: the NextPoly and PolyGate tables of the
// shortest routes through neighbours that share a stretch of edge.
#pragma once

#include <utility>
#include <vector>

#include "authoring/shared/poly_geometry.h"

namespace pointclick::authoring {

struct RouteTables {
  // next[from][to], gate[from][to], 1-based (index 0 unused).
  std::vector<std::vector<int>> next;
  std::vector<std::vector<PolyCorner>> gate;
  // Pairs (from, to) with no route.
  std::vector<std::pair<int, int>> unreachable;
};

// Routes through neighbouring Polys, fewest Polys first, ties to the lower
// numbered neighbour. Entries that no walk uses (from = to, unreachable,
// gates of Polys that are not neighbours) hold NextPoly = from and the gate
// (-1, -1), a point no Ego stands on.
RouteTables ComputeRoutes(const std::vector<Corners>& polys);

}  // namespace pointclick::authoring
