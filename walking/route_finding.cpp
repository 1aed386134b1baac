// Not built yet.
#include "walking/walk_areas.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

int FindPoly(const Engine&, std::int16_t, std::int16_t) { return 0; }
void WalkEgoTo(Engine&, float, float) {}
void PlanNextLeg(Engine&) {}
void StartLeg(Engine&, float, float, float, float) {}
void WalkToNearestEdge(Engine&, std::int16_t, std::int16_t) {}

}  // namespace pointclick
