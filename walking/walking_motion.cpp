// The Ego's walk, one pass at a time: one pixel along the leg per pass, a
// stride of the figure every INT(walkPace) passes, the hand-over at gates,
// the arrival, and the facing chosen from the leg's slope.
#include "walking/walking_motion.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/numeric.h"
#include "script/actors.h"
#include "walking/route_finding.h"
#include "walking/walk_areas.h"

namespace pointclick {
namespace {

bool IsPoly(const Engine& e, int p) {
  return p >= 1 && p <= std::clamp<int>(e.walkAreas.polyCount, 0, kMaxPolys);
}

// One row of the facing table: with a positive sign test the Ego faces
// `positive`, with a negative one `negative`; reversing from the one to the
// other shows the turning direction for one animation step.
struct FacingRule {
  float signTest;
  int positive;
  int negative;
  int turnToPositive;
  int turnToNegative;
};

}  // namespace

void FaceBySlope(Engine& e) {
  const WalkState& w = e.walk;
  Actor& ego = e.actor(kEgo);
  const float s = w.walkSlope;
  int d = ego.direction;
  int t = ego.turnDirection;

  FacingRule rule{};
  bool applies = true;
  if (s >= -1.0f && s <= 1.0f) {
    rule = {w.legStepX, 0, 1, 2, 2};  // 45 degrees and flatter: right or left
  } else if (s > 1.0f && s < kVerticalSlope) {
    rule = {w.legStepX, 2, 3, 0, 1};
  } else if (s < -1.0f && s > -kVerticalSlope) {
    rule = {w.legStepX, 3, 2, 0, 1};
  } else if (s == kVerticalSlope || s == -kVerticalSlope) {
    rule = {w.legStepY, 2, 3, 0, 1};
  } else {
    applies = false;  // steeper than any leg the tables give: the facing stays
  }
  if (applies) {
    if (rule.signTest > 0.0f) {
      if (d == rule.negative) t = rule.turnToPositive;
      d = rule.positive;
    } else if (rule.signTest < 0.0f) {
      if (d == rule.positive) t = rule.turnToNegative;
      d = rule.negative;
    }
  }

  if (w.currentPoly >= 0 && w.currentPoly <= kMaxPolys) {
    ego.zIndex = e.walkAreas.polys[static_cast<std::size_t>(w.currentPoly)].zIndex;
  }
  ego.frameSet = kWalkingFrameSet;
  if (t == -1) {
    ego.frame = wrap16(d * 4 + w.walkPhase);
  } else {
    ego.frame = wrap16(t * 4 + 1);
    t = -1;  // the turning frame shows for one animation step only
  }
  ego.direction = static_cast<std::int16_t>(d);
  ego.turnDirection = static_cast<std::int16_t>(t);
  ego.headDirection = static_cast<std::int16_t>(d);
}

void FinishWalk(Engine& e) {
  WalkState& w = e.walk;
  e.state.walking = kOff;
  for (int s = 1; s <= kMaxScriptSlots; ++s) {
    if (e.slot(s).walkWait == kOn) e.slot(s).walkWait = kOff;
  }
  w.walkTick = 0;
  w.egoX = w.destX;
  w.egoY = w.destY;
  Actor& ego = e.actor(kEgo);
  ego.x = w.egoX;
  ego.y = w.egoY;
  ego.walkArea = w.currentPoly;
  ego.frameSet = kStandingFrameSet;
  ego.frame = wrap16(ego.direction + 1);
}

void StopWalkWhereEgoStands(Engine& e) {
  e.walk.destX = e.walk.egoX;
  e.walk.destY = e.walk.egoY;
  FinishWalk(e);
}

void WalkStep(Engine& e) {
  WalkState& w = e.walk;
  Actor& ego = e.actor(kEgo);
  w.legFrame = wrap16(w.legFrame + 1);
  w.walkTick = wrap16(w.walkTick + 1);

  // A stride: the figure jumps to the walking position of the last pass. A pace
  // that falls below the counter suspends the strides until the leg ends.
  if (w.walkTick == intFloor(e.actorTable.walkPace)) {
    ego.x = w.egoX;
    ego.y = w.egoY;
    ego.walkArea = w.currentPoly;
    w.walkTick = 0;
    w.walkPhase = wrap16(w.walkPhase + 1);
    if (w.walkPhase >= 5) w.walkPhase = 1;
    ego.frame = wrap16(ego.direction * 4 + w.walkPhase);
    FaceBySlope(e);
  }

  if (static_cast<float>(w.legFrame) <= w.legSteps) {
    w.egoX = wrap16(intFloor(w.legX));
    w.egoY = wrap16(intFloor(w.legY));
    w.legX = w.legX + w.legStepX;
    w.legY = w.legY + w.legStepY;
    return;
  }

  if (w.targetPoly == w.currentPoly && w.finalLeg == kOn) {
    // Arrival.
    w.currentPoly = w.nextPoly;
    FinishWalk(e);
    return;
  }

  // The leg led to a gate. When the current Poly became the target during the
  // leg (a script set it), the leg after the gate is taken as the final one.
  const bool currentBecameTarget = w.targetPoly == w.currentPoly;
  // With the current Poly unset (0: a script cleared it during the leg) the
  // gate is read from row 0, which no Level loads and which holds (0, 0): the
  // walking position jumps there and the route goes on from the next Poly.
  const bool gateRowKnown = w.currentPoly == 0 || IsPoly(e, w.currentPoly);
  if (!gateRowKnown || !IsPoly(e, w.nextPoly)) {
    // The gate lies in a row or column that no Level loaded, or outside the tables.
    Warn(e, "Level " + e.state.levelName + ": the Ego reaches the gate from Poly " +
                std::to_string(w.currentPoly) + " into Poly " + std::to_string(w.nextPoly) +
                ", which is not a gate of the room's Polys; the walk ends where the Ego stands");
    StopWalkWhereEgoStands(e);
    return;
  }
  const PolyCorner gate =
      e.walkAreas.polyGate[static_cast<std::size_t>(w.currentPoly)][static_cast<std::size_t>(w.nextPoly)];
  w.egoX = gate.x;
  w.egoY = gate.y;
  w.currentPoly = w.nextPoly;
  e.state.walking = kOff;
  w.walkTick = 0;
  if (currentBecameTarget) w.finalLeg = kOn;
  PlanNextLeg(e);
}

}  // namespace pointclick
