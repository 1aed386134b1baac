/*
 * Checks and orders four-cornered areas, finds a gate on an edge two of them share, and measures
 * the gap between their outlines. Area, turns and crossings are worked out from whole-number
 * products, so their tests for zero are exact; only PolyGap uses floating point. As y runs
 * downwards, a positive sign means clockwise on the screen throughout. NormaliseCorners brings
 * corners into the one order that IsClockwiseConvex accepts.
 */
#include "authoring/shared/poly_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

namespace pointclick::authoring {

namespace {
// Corners are widened to long long because the products outgrow 32 bits: two differences of 65535
// already give about 4.29 billion.
struct P {
  long long x, y;
};
P Of(const PolyCorner& c) { return P{c.x, c.y}; }
// Positive when the way o, a, b turns clockwise, 0 when the three lie on one line: (0,0), (10,0),
// (10,10) give 10 * 10 - 0 * 10 = 100.
long long Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
long long Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
}  // namespace

long long DoubledArea(const Corners& c) {
  // The square (0,0), (10,0), (10,10), (0,10) adds up 0 + 100 + 100 + 0 = 200, twice its area;
  // leaving it doubled avoids fractions.
  long long s = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const P a = Of(c[i]);
    const P b = Of(c[(i + 1) % 4]);
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

bool IsClockwiseConvex(const Corners& c) {
  // Four corners on one line would pass the turn test below, as every product is 0, so the area
  // has to be tested first.
  if (DoubledArea(c) <= 0) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (Cross(Of(c[i]), Of(c[(i + 1) % 4]), Of(c[(i + 2) % 4])) < 0) return false;
  }
  // A convex outline turns once: the corners may not wind around twice.
  return true;
}

namespace {
// Whether the segments ab and cd cross at a point inside both.
bool Cross(P a, P b, P c, P d) {
  // Only signs are multiplied, so large products cannot overflow. A 0 fails the test: segments
  // that merely touch or lie along each other do not cross.
  auto side = [](long long v) { return (v > 0) - (v < 0); };
  const int d1 = side(Cross(a, b, c)), d2 = side(Cross(a, b, d));
  const int d3 = side(Cross(c, d, a)), d4 = side(Cross(c, d, b));
  return d1 * d2 < 0 && d3 * d4 < 0;
}

std::string Shown(const PolyCorner& c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}
}  // namespace

std::optional<Corners> NormaliseCorners(const Corners& given, std::string& why) {
  Corners c = given;
  // Opposite edges that cross make a bow tie: the corners are not given in
  // order around the area.
  for (std::size_t i = 0; i < 2; ++i) {
    if (Cross(Of(c[i]), Of(c[i + 1]), Of(c[i + 2]), Of(c[(i + 3) % 4]))) {
      why = "its corners cross: the edge " + Shown(c[i]) + " to " + Shown(c[i + 1]) + " crosses the edge " +
            Shown(c[i + 2]) + " to " + Shown(c[(i + 3) % 4]) + "; list the corners in order around the area";
      return std::nullopt;
    }
  }
  // The crossing test has to come before this: the bow tie (0,0), (10,10), (10,0), (0,10) also has
  // area 0 and would get the less helpful reason.
  const long long area = DoubledArea(c);
  if (area == 0) {
    why = "the corners enclose no area";
    return std::nullopt;
  }
  // IsClockwiseConvex refuses counter-clockwise corners, so they are turned round before it is
  // asked.
  if (area < 0) std::reverse(c.begin(), c.end());
  if (!IsClockwiseConvex(c)) {
    why = "the area is not convex";
    return std::nullopt;
  }
  std::size_t first = 0;
  for (std::size_t i = 1; i < 4; ++i) {
    if (c[i].y < c[first].y || (c[i].y == c[first].y && c[i].x < c[first].x)) first = i;
  }
  std::rotate(c.begin(), c.begin() + first, c.end());
  return c;
}

std::optional<PolyCorner> SharedEdgeGate(const Corners& a, const Corners& b) {
  std::optional<PolyCorner> best;
  long long bestLength = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const P a0 = Of(a[i]);
    const P a1 = Of(a[(i + 1) % 4]);
    const P d{a1.x - a0.x, a1.y - a0.y};
    const long long len2 = Dot(d, d);
    if (len2 == 0) continue;
    for (std::size_t j = 0; j < 4; ++j) {
      const P b0 = Of(b[j]);
      const P b1 = Of(b[(j + 1) % 4]);
      if (Cross(a0, a1, b0) != 0 || Cross(a0, a1, b1) != 0) continue;
      // Positions along edge a (as multiples of len2) of the four ends.
      const long long t0 = 0, t1 = len2;
      const long long s0 = Dot(P{b0.x - a0.x, b0.y - a0.y}, d);
      const long long s1 = Dot(P{b1.x - a0.x, b1.y - a0.y}, d);
      // The part of edge a that b's edge covers. Edges that meet only at a corner give hi == lo
      // and are passed over.
      const long long lo = std::max(t0, std::min(s0, s1));
      const long long hi = std::min(t1, std::max(s0, s1));
      if (hi <= lo) continue;
      // The stretch runs between two of the four corners, all on the lattice.
      auto at = [&](long long t) -> P {
        if (t == t0) return a0;
        if (t == t1) return a1;
        return t == s0 ? b0 : b1;
      };
      const P from = at(lo);
      const P to = at(hi);
      const long long dx = to.x - from.x, dy = to.y - from.y;
      const long long g = std::gcd(std::llabs(dx), std::llabs(dy));
      // The stretch has g equal steps between lattice points, and half of them, rounded down, lead
      // to the gate. For a from (0,0) to (10,0) and b from (15,0) to (4,0), lo is 40 and hi is
      // 100, so the stretch runs from (4,0) to (10,0); g is 6, k is 3 and the gate is (7,0).
      const long long k = g / 2;
      const PolyCorner gate{static_cast<std::int16_t>(from.x + dx / g * k),
                            static_cast<std::int16_t>(from.y + dy / g * k)};
      const long long length = hi - lo;  // proportional to the stretch length
      if (!best || length > bestLength) {
        best = gate;
        bestLength = length;
      }
    }
  }
  return best;
}

// Two segments that do not cross are nearest at an end of one of them, so it is enough to measure
// corners against edges, in both directions.
double PolyGap(const Corners& a, const Corners& b) {
  auto pointToSegment = [](P p, P s0, P s1) {
    const double dx = static_cast<double>(s1.x - s0.x), dy = static_cast<double>(s1.y - s0.y);
    const double len2 = dx * dx + dy * dy;
    // An edge whose ends coincide has no direction; t = 0 avoids dividing by zero and measures to
    // that point.
    double t =
        len2 == 0 ? 0 : (static_cast<double>(p.x - s0.x) * dx + static_cast<double>(p.y - s0.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = static_cast<double>(s0.x) + t * dx - static_cast<double>(p.x);
    const double ey = static_cast<double>(s0.y) + t * dy - static_cast<double>(p.y);
    return std::sqrt(ex * ex + ey * ey);
  };
  double best = -1;
  for (int pass = 0; pass < 2; ++pass) {
    const Corners& from = pass == 0 ? a : b;
    const Corners& to = pass == 0 ? b : a;
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = 0; j < 4; ++j) {
        const double d = pointToSegment(Of(from[i]), Of(to[j]), Of(to[(j + 1) % 4]));
        if (best < 0 || d < best) best = d;
      }
    }
  }
  // Outlines can cross with every corner well away from the other's edges, as two bars forming a
  // plus do, so crossings are looked for separately.
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      if (Cross(Of(a[i]), Of(a[(i + 1) % 4]), Of(b[j]), Of(b[(j + 1) % 4]))) return 0;
    }
  }
  return best;
}

}  // namespace pointclick::authoring
