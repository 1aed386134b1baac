#include "authoring/build/routes.h"

#include <algorithm>
#include <deque>

namespace pointclick::authoring {

RouteTables ComputeRoutes(const std::vector<Corners>& polys) {
  // Poly numbers 1..n index the tables directly (index 0 unused).
  const std::size_t n = polys.size();
  RouteTables t;
  t.next.assign(n + 1, std::vector<int>(n + 1, 0));
  t.gate.assign(n + 1, std::vector<PolyCorner>(n + 1, PolyCorner{-1, -1}));
  std::vector<std::vector<std::size_t>> neighbours(n + 1);
  for (std::size_t a = 1; a <= n; ++a) {
    for (std::size_t b = 1; b <= n; ++b) {
      if (a == b) continue;
      // A shared edge joins the two only where the walking code's own inside
      // test puts its gate in both.
      const auto g = SharedEdgeGate(polys[a - 1], polys[b - 1]);
      if (g && PointInPoly(polys[a - 1], g->x, g->y) && PointInPoly(polys[b - 1], g->x, g->y)) {
        neighbours[a].push_back(b);  // in increasing order of b
        t.gate[a][b] = *g;
      }
    }
  }
  for (std::size_t to = 1; to <= n; ++to) {
    std::vector<int> dist(n + 1, -1);
    std::deque<std::size_t> queue{to};
    dist[to] = 0;
    while (!queue.empty()) {
      const std::size_t p = queue.front();
      queue.pop_front();
      for (std::size_t q : neighbours[p]) {
        if (dist[q] < 0) {
          dist[q] = dist[p] + 1;
          queue.push_back(q);
        }
      }
    }
    for (std::size_t from = 1; from <= n; ++from) {
      t.next[from][to] = static_cast<int>(from);
      if (from == to) continue;
      if (dist[from] < 0) {
        t.unreachable.emplace_back(static_cast<int>(from), static_cast<int>(to));
        continue;
      }
      for (std::size_t q : neighbours[from]) {
        if (dist[q] == dist[from] - 1) {
          t.next[from][to] = static_cast<int>(q);
          break;
        }
      }
    }
  }
  std::sort(t.unreachable.begin(), t.unreachable.end());
  return t;
}

}  // namespace pointclick::authoring
