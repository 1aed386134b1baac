// The geometry of Polys for the tools: corner order, convexity and the gate
// on a stretch of edge two Polys share.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "walking/walk_areas.h"

namespace pointclick::authoring {

using Corners = std::array<PolyCorner, 4>;

// Twice the signed area; positive when the corners run clockwise on the
// screen (x to the right, y downwards).
long long DoubledArea(const Corners& c);
// Whether the corners run clockwise on the screen around a convex area
// (straight corners allowed, at least some area).
bool IsClockwiseConvex(const Corners& c);
// A Poly whose corner 0 equals corner 2 and corner 1 equals corner 3, which
// the walking code treats as empty.
bool IsEmptyPoly(const Corners& c);

// Orders corners given around the area in either direction: clockwise on
// the screen, starting at the top corner (the left one of two). Returns
// nothing, with a reason, when the area is not convex or has no area.
std::optional<Corners> NormaliseCorners(const Corners& given, std::string& why);

// The inside test of the walking code: every edge c <= 0 (edges and corners count).
bool PointInPoly(const Corners& c, std::int16_t x, std::int16_t y);

// The gate between two Polys: the lattice point nearest the middle of the
// longest stretch of edge they share, or nothing when they share none.
std::optional<PolyCorner> SharedEdgeGate(const Corners& a, const Corners& b);

}  // namespace pointclick::authoring
