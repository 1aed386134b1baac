// Route finding: which Poly holds a point, the legs of a route through the
// NextPoly and PolyGate tables, and the walks to an edge or an object.
#pragma once

#include <cstdint>

namespace pointclick {

struct Engine;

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
