// The check of a Level file's Polys and of the NextPoly and PolyGate route
// tables between them.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "authoring/check/check_level.h"
#include "core/numeric.h"
#include "support/store_layout.h"

namespace pointclick::authoring::check {

namespace {
// A table over pairs of Polys indexed by Poly number, 1..n (index 0 unused),
// as the engine's NextPoly and PolyGate tables are.
template <typename T>
class PolyPairs {
 public:
  // side_ must stay declared before cells_, because its value sizes the vector: n = 3 gives a side
  // of 4 and 16 cells.
  explicit PolyPairs(int n) : side_(static_cast<std::size_t>(n) + 1), cells_(side_ * side_) {}
  T& operator()(int from, int to) { return cells_[Cell(from, to)]; }
  const T& operator()(int from, int to) const { return cells_[Cell(from, to)]; }

 private:
  // Nothing checks the indices, so callers must stay within 0..n. With n = 3 the pair (2, 1) lands
  // in cell 2 * 4 + 1 = 9.
  std::size_t Cell(int from, int to) const {
    return static_cast<std::size_t>(from) * side_ + static_cast<std::size_t>(to);
  }
  std::size_t side_;
  std::vector<T> cells_;
};

// Whether following NextPoly from `from` reaches `to`; `path` shows the way.
bool Reaches(const PolyPairs<int>& next, int n, int from, int to, std::string& path) {
  // A route that visits no Poly twice takes at most n - 1 steps, so n steps without meeting `to`
  // mean a loop.
  int p = from;
  path = std::to_string(p);
  for (int step = 0; step < n; ++step) {
    p = next(p, to);
    path += " -> " + std::to_string(p);
    if (p == to) return true;
    // The table keeps out-of-range entries as they were read, so p is tested before it serves as
    // an index again.
    if (p < 1 || p > n) return false;
  }
  return false;
}
}  // namespace

bool CheckLevelPolys(CheckedReader& r, LevelInfo& level) {
  r.Label();
  const int written = r.Int("Poly count");
  if (written > kMaxPolys) {
    r.Error("the Poly count " + std::to_string(written) + " is outside " + RangeText(0, kMaxPolys));
    return false;
  }
  // Below 0 the room has no Polys, as with 0.
  const int n = r.Count(written, "Poly count");
  for (int p = 1; p <= n; ++p) {
    Corners c{};
    Where at;
    for (std::size_t k = 0; k < c.size(); ++k) {
      c[k].x = r.Int("corner x");
      // Taken at the first corner, so that findings made after the whole Poly is read still point
      // to its start.
      if (k == 0) at = r.Here();
      c[k].y = r.Int("corner y");
    }
    (void)r.Float("bottom scale");
    (void)r.Float("top scale");
    (void)r.Int("zIndex");
    if (!IsEmptyPoly(c) && !IsClockwiseConvex(c)) {
      // CheckPlacements leaves out its Ego tests while this flag is false, since they rely on the
      // inside test.
      level.polysSound = false;
      r.Error(at, "Poly " + std::to_string(p) +
                      " is not convex with its corners clockwise on the screen; the inside test fails");
    }
    for (const PolyCorner& k : c) {
      if (!IsEmptyPoly(c) && (k.x < 0 || k.x >= level.width || k.y < 0 || k.y >= kSceneRows)) {
        r.Warning(at, "Poly " + std::to_string(p) + " has the corner " + Pair(k.x, k.y) +
                          " outside the room (0.." + std::to_string(level.width - 1) + " x 0.." +
                          std::to_string(kSceneRows - 1) + "); the Ego could walk off the picture");
        // One warning for each Poly is enough, however many corners lie outside.
        break;
      }
    }
    // A Poly with findings is stored too, so that Poly p stays at index p - 1.
    level.polys.push_back(c);
  }
  // Poly p's corners, p = 1..n.
  auto poly = [&](int p) -> const Corners& { return level.polys[static_cast<std::size_t>(p - 1)]; };
  r.Label();
  PolyPairs<int> next(n);
  PolyPairs<Where> nextAt(n);
  // The file gives every start for one destination before the next destination: for n = 2 the
  // order is (1,1), (2,1), (1,2), (2,2).
  for (int to = 1; to <= n; ++to) {
    for (int from = 1; from <= n; ++from) {
      const float v = r.Float("NextPoly entry");
      next(from, to) = AsInt(roundHalfEven(v));
      nextAt(from, to) = r.Here();
      // The diagonal is exempt, as no route leads from a Poly to itself.
      if (from != to && (next(from, to) < 1 || next(from, to) > n)) {
        r.Error("NextPoly" + Pair(from, to) + " names Poly " + ShownNumber(v) + "; the Level has Polys 1.." +
                std::to_string(n));
      }
    }
  }
  r.Label();
  PolyPairs<PolyCorner> gate(n);
  PolyPairs<Where> gateAt(n);
  for (int to = 1; to <= n; ++to) {
    for (int from = 1; from <= n; ++from) {
      gate(from, to).x = r.Int("gate x");
      gateAt(from, to) = r.Here();
      gate(from, to).y = r.Int("gate y");
    }
  }
  for (int p = 1; p <= n; ++p) {
    const PolyCorner g = gate(p, p);
    if (!IsEmptyPoly(poly(p)) && PointInPoly(poly(p), g.x, g.y)) {
      r.Warning(gateAt(p, p), "PolyGate" + Pair(p, p) + " " + Pair(g.x, g.y) + " lies in Poly " +
                                  std::to_string(p) +
                                  ": an Ego standing there makes the route planning loop");
    }
  }
  // Many destinations can share a first step: if 1 to 2 and 1 to 3 both go through Poly 2, the
  // gate (1, 2) is held once and reported at most once.
  std::set<std::pair<int, int>> gatesUsed;
  for (int from = 1; from <= n; ++from) {
    for (int to = 1; to <= n; ++to) {
      if (from == to) continue;
      const int step = next(from, to);
      if (step >= 1 && step <= n && step != from) gatesUsed.insert({from, step});
      std::string path;
      // A first step out of range was already reported when the entry was read.
      if (step >= 1 && step <= n && !Reaches(next, n, from, to, path)) {
        r.Error(nextAt(from, to), "no route from Poly " + std::to_string(from) + " to Poly " +
                                      std::to_string(to) + ": NextPoly leads " + path);
      }
    }
  }
  for (auto [from, step] : gatesUsed) {
    const PolyCorner g = gate(from, step);
    // A gate counts as being on the shared border when the inside test holds for both Polys.
    if (!PointInPoly(poly(from), g.x, g.y) || !PointInPoly(poly(step), g.x, g.y)) {
      r.Error(gateAt(from, step), "PolyGate" + Pair(from, step) + " " + Pair(g.x, g.y) +
                                      " is not on the border of Polys " + std::to_string(from) + " and " +
                                      std::to_string(step));
    }
  }
  // True means that the tables were read to their end, even when findings were made.
  return true;
}

}  // namespace pointclick::authoring::check
