// Route finding: which Poly holds a point, the legs of a route through the
// NextPoly and PolyGate tables, and the walks to an edge or an object.
#pragma once

#include <cstdint>

#include "walking/walk_areas.h"

namespace pointclick {

struct Engine;

// The inside test of a Poly: for every edge a -> b, (x - a.x)(b.y - a.y) +
// (y - a.y)(a.x - b.x) <= 0, with 16-bit differences and 32-bit float
// products and sum; a point on an edge or a corner is inside. The tools use
// this test too, so that they judge a point as the walking code does.
bool PointInPoly(const PolyCorners& corners, std::int16_t x, std::int16_t y);
// A Poly whose corner 0 equals corner 2 and corner 1 equals corner 3: FindPoly
// passes over it.
bool IsEmptyPoly(const PolyCorners& corners);
// The lowest numbered Poly 1..polyCount that is not empty and holds the
// point, or 0.
int FindPoly(const Engine& e, std::int16_t x, std::int16_t y);
void WalkEgoTo(Engine& e, float x, float y);
void PlanNextLeg(Engine& e);
void StartLeg(Engine& e, float x0, float y0, float x1, float y1);
// (px, py): the destination of WalkEgoTo, which lies in no Poly.
void WalkToNearestEdge(Engine& e, std::int16_t px, std::int16_t py);

// "Walk To Object": walks the Ego to the walk-to point of the first room
// object 1..objectCount whose number is objectNumber. The caller sets the
// running slot's walkWait to -1 first, as for "Actor Walk To" (a walk that
// ends at once clears it again). When no room object has that number, no
// walk starts, a warning names the script position, the running slot's
// walkWait is cleared (the slot does not wait) and the result is false.
bool WalkToObject(Engine& e, int objectNumber);

}  // namespace pointclick
