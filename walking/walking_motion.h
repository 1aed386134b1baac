// The Ego's walk, one pass at a time, its arrival and its facing.
#pragma once

namespace pointclick {

struct Engine;

void WalkStep(Engine& e);
void FaceBySlope(Engine& e);

// The end of a walk at (destX, destY): walking and walkTick 0, the Ego shown
// standing there in currentPoly, every slot waiting for the walk released.
void FinishWalk(Engine& e);
// Ends the walk as an arrival where the Ego's walking position is, for
// routes that can not go on.
void StopWalkWhereEgoStands(Engine& e);

}  // namespace pointclick
