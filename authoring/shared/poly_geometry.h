// The geometry of Polys for the tools: corner order, convexity and the gate
// on a stretch of edge two Polys share.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "walking/route_finding.h"
#include "walking/walk_areas.h"

namespace pointclick::authoring {

// The inside test and the empty Poly are the walking code's own
// (walking/route_finding.h): PointInPoly and IsEmptyPoly.
using Corners = PolyCorners;

// Twice the signed area; positive when the corners run clockwise on the
// screen (x to the right, y downwards).
long long DoubledArea(const Corners& c);
// Whether the corners run clockwise on the screen around a convex area
// (straight corners allowed, at least some area).
bool IsClockwiseConvex(const Corners& c);

// Orders corners given around the area in either direction: clockwise on
// the screen, starting at the top corner (the left one of two). Returns
// nothing, with a reason, when the corners cross, the area is not convex or
// it has no area.
std::optional<Corners> NormaliseCorners(const Corners& given, std::string& why);

// The gate between two Polys: the lattice point nearest the middle of the
// longest stretch of edge they share, or nothing when they share none.
std::optional<PolyCorner> SharedEdgeGate(const Corners& a, const Corners& b);

// The shortest distance between the outlines of two Polys, in pixels (0 when
// they touch or cross).
double PolyGap(const Corners& a, const Corners& b);

}  // namespace pointclick::authoring
