// Route finding: which Poly holds a point, the legs of a route through the
// NextPoly and PolyGate tables, and the nearest outline point for a target
// that lies in no Poly.
#include "walking/route_finding.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/camera.h"
#include "core/engine.h"
#include "core/numeric.h"
#include "resources/game_paths.h"
#include "walking/walk_areas.h"
#include "walking/walking_motion.h"

namespace pointclick {
namespace {

int PolyCount(const Engine& e) { return std::clamp<int>(e.walkAreas.polyCount, 0, kMaxPolys); }

// A Poly of this Level: only rows 1..N of the route tables were loaded.
bool IsPoly(const Engine& e, int p) { return p >= 1 && p <= PolyCount(e); }

void RouteWarning(Engine& e, const std::string& text) { Warn(e, "Level " + e.state.levelName + ": " + text); }

std::string PolyRange(const Engine& e) { return "Polys 1.." + std::to_string(PolyCount(e)); }

// The gates the Ego was found standing on within one plan. StartLeg passes
// such a gate without walking and plans again; meeting one gate twice means
// the tables lead round in a circle and the planning would never return.
struct PlanGuard {
  std::bitset<(kMaxPolys + 1) * (kMaxPolys + 1)> gatesPassed;

  // False when the gate was passed before in this plan.
  bool Pass(int from, int to) {
    const std::size_t bit = static_cast<std::size_t>(from * (kMaxPolys + 1) + to);
    if (gatesPassed.test(bit)) return false;
    gatesPassed.set(bit);
    return true;
  }
};

void PlanLeg(Engine& e, PlanGuard& guard);

void SetUpLeg(Engine& e, float x0, float y0, float x1, float y1, PlanGuard& guard) {
  WalkState& w = e.walk;
  if (IsPoly(e, w.currentPoly) && IsPoly(e, w.nextPoly)) {
    const PolyCorner gate =
        e.walkAreas.polyGate[static_cast<std::size_t>(w.currentPoly)][static_cast<std::size_t>(w.nextPoly)];
    if (gate == PolyCorner{w.egoX, w.egoY}) {
      // Standing on the gate already: no leg to walk, the next Poly is entered.
      if (!guard.Pass(w.currentPoly, w.nextPoly)) {
        RouteWarning(e, "the gate from Poly " + std::to_string(w.currentPoly) + " into Poly " +
                            std::to_string(w.nextPoly) + " at (" + std::to_string(gate.x) + ", " +
                            std::to_string(gate.y) + ") is met twice on the way to Poly " +
                            std::to_string(w.targetPoly) + "; the walk ends where the Ego stands");
        StopWalkWhereEgoStands(e);
        return;
      }
      w.currentPoly = w.nextPoly;
      PlanLeg(e, guard);
      return;
    }
  }

  if (x1 == x0 && y1 == y0) {
    // A final leg of length 0: the Ego stands on the destination.
    if (w.finalLeg == kOn) FinishWalk(e);
    return;
  }

  const float dx = x1 - x0;
  const float dy = y1 - y0;
  w.legSteps = std::max(std::fabs(dx), std::fabs(dy));
  w.legStepX = dx / w.legSteps;
  w.legStepY = dy / w.legSteps;
  w.legX = x0;
  w.legY = y0;
  e.state.walking = kOn;
  w.walkSlope = (x1 == x0) ? kVerticalSlope : dy / dx;
  if (w.faceOnStart == kOn) {
    FaceBySlope(e);
    w.faceOnStart = kOff;
  }
}

void PlanLeg(Engine& e, PlanGuard& guard) {
  WalkState& w = e.walk;
  if (e.state.walking != 0) return;
  w.legFrame = 0;

  if (!IsPoly(e, w.currentPoly)) {
    // Without a current Poly the route would read rows of the tables that were
    // never loaded; the Poly under the Ego's feet is the sound guess.
    const int under = FindPoly(e, w.egoX, w.egoY);
    const std::string from =
        "the Ego walks from Poly " + std::to_string(w.currentPoly) + ", which is not one of " + PolyRange(e);
    if (under == 0) {
      RouteWarning(e, from + ", and stands in none; the walk ends where the Ego stands");
      StopWalkWhereEgoStands(e);
      return;
    }
    RouteWarning(e, from + "; it stands in Poly " + std::to_string(under) + ", which is taken instead");
    w.currentPoly = static_cast<std::int16_t>(under);
  }
  if (!IsPoly(e, w.targetPoly)) {
    RouteWarning(e, "the walk leads to Poly " + std::to_string(w.targetPoly) + ", which is not one of " +
                        PolyRange(e) + "; the walk ends where the Ego stands");
    StopWalkWhereEgoStands(e);
    return;
  }

  // A route enters every Poly at most once, so it has at most N legs; more
  // come only from tables that lead round in a circle.
  if (w.routeLegs < 32767) ++w.routeLegs;
  if (w.routeLegs > PolyCount(e)) {
    RouteWarning(e, "the route to Poly " + std::to_string(w.targetPoly) + " has more legs than the " +
                        std::to_string(PolyCount(e)) + " Polys of the room (now in Poly " +
                        std::to_string(w.currentPoly) + "); the walk ends where the Ego stands");
    StopWalkWhereEgoStands(e);
    return;
  }

  if (w.targetPoly == w.currentPoly) {
    w.finalLeg = kOn;
    w.nextPoly = w.targetPoly;
    SetUpLeg(e, w.egoX, w.egoY, w.destX, w.destY, guard);
    return;
  }
  const std::int32_t next = toInt32(
      e.walkAreas.nextPoly[static_cast<std::size_t>(w.currentPoly)][static_cast<std::size_t>(w.targetPoly)]);
  if (!IsPoly(e, next)) {
    RouteWarning(e, "NextPoly(" + std::to_string(w.currentPoly) + ", " + std::to_string(w.targetPoly) +
                        ") names Poly " + std::to_string(next) + ", which is not one of " + PolyRange(e) +
                        "; the walk ends where the Ego stands");
    StopWalkWhereEgoStands(e);
    return;
  }
  w.nextPoly = static_cast<std::int16_t>(next);
  const PolyCorner gate =
      e.walkAreas.polyGate[static_cast<std::size_t>(w.currentPoly)][static_cast<std::size_t>(w.nextPoly)];
  SetUpLeg(e, w.egoX, w.egoY, gate.x, gate.y, guard);
}

// The place in the script file of the command that is running, for messages.
std::string ScriptPosition(Engine& e) {
  std::string where;
  if (e.scriptChannel.IsOpen()) {
    int line = 0;
    int col = 0;
    e.scriptChannel.LineAndColumn(e.scriptChannel.LastItemOffset(), line, col);
    where = e.scriptChannel.Name() + ":" + std::to_string(line) + ":" + std::to_string(col);
  } else {
    where = GameDirectory::DisplayName(ScriptFilePath(e.state.levelName));
  }
  if (e.runningSlot >= 1 && e.runningSlot <= kMaxScriptSlots) {
    const ScriptSlot& s = e.slot(e.runningSlot);
    where += " (script " + std::to_string(s.script) + " in slot " + std::to_string(e.runningSlot) +
             ", command at position " + std::to_string(s.filePos) + ")";
  }
  return where;
}

}  // namespace

bool PointInPoly(const PolyCorners& c, std::int16_t x, std::int16_t y) {
  for (std::size_t k = 0; k < 4; ++k) {
    const PolyCorner a = c[k];
    const PolyCorner b = c[(k + 1) % 4];
    // 16-bit differences, float products: a point on the edge gives 0.
    const float along = static_cast<float>(wrap16(x - a.x)) * static_cast<float>(wrap16(b.y - a.y));
    const float across = static_cast<float>(wrap16(y - a.y)) * static_cast<float>(wrap16(a.x - b.x));
    const float side = along + across;
    if (!(side <= 0.0f)) return false;
  }
  return true;
}

bool IsEmptyPoly(const PolyCorners& c) { return c[0] == c[2] && c[1] == c[3]; }

int FindPoly(const Engine& e, std::int16_t x, std::int16_t y) {
  for (int p = 1; p <= PolyCount(e); ++p) {
    const PolyCorners& c = e.walkAreas.polys[static_cast<std::size_t>(p)].corners;
    if (!IsEmptyPoly(c) && PointInPoly(c, x, y)) return p;
  }
  return 0;
}

void WalkEgoTo(Engine& e, float x, float y) {
  const std::int32_t px = toInt32(x);
  const std::int32_t py = toInt32(y);
  SetCameraTargetForWalk(e, px);
  const std::int16_t px16 = wrap16(px);
  const std::int16_t py16 = wrap16(py);
  WalkState& w = e.walk;
  const int target = FindPoly(e, px16, py16);
  if (target == 0) {
    w.faceOnStart = kOn;
    WalkToNearestEdge(e, px16, py16);
    return;
  }
  w.destX = px16;
  w.destY = py16;
  // Cleared first, so that a new destination replaces a walk under way at once.
  e.state.walking = kOff;
  w.finalLeg = kOff;
  w.targetPoly = static_cast<std::int16_t>(target);
  w.faceOnStart = kOn;
  w.routeLegs = 0;
  PlanNextLeg(e);
}

void PlanNextLeg(Engine& e) {
  PlanGuard guard;
  PlanLeg(e, guard);
}

void StartLeg(Engine& e, float x0, float y0, float x1, float y1) {
  PlanGuard guard;
  SetUpLeg(e, x0, y0, x1, y1, guard);
}

void WalkToNearestEdge(Engine& e, std::int16_t px, std::int16_t py) {
  WalkState& w = e.walk;
  const float fpx = px;
  const float fpy = py;
  // Probe V runs through (px, 0) and (px + 1, 144), probe H through
  // (TopX, py) and (TopX + 320, py + 1).
  const float mV = 144.0f;
  const float bV = -144.0f * fpx;
  const float mH = 1.0f / 320.0f;
  const float bH = fpy - e.state.TopX * mH;

  float best = 9000.0f;
  bool found = false;
  auto consider = [&](int p, std::int32_t cx, std::int32_t cy) {
    // The square root orders candidates as the city-block distance does.
    const float d = std::sqrt(static_cast<float>(std::abs(px - cx) + std::abs(py - cy)));
    if (d < best) {
      best = d;
      w.targetPoly = static_cast<std::int16_t>(p);
      w.destX = wrap16(cx);
      w.destY = wrap16(cy);
      found = true;
    }
  };

  for (int p = 1; p <= PolyCount(e); ++p) {
    const auto& c = e.walkAreas.polys[static_cast<std::size_t>(p)].corners;
    for (std::size_t k = 0; k < 4; ++k) {
      const PolyCorner a = c[k];
      const PolyCorner b = c[(k + 1) % 4];
      // A vertical edge is taken one pixel wide for its line only.
      const float lineXb = static_cast<float>(b.x == a.x ? b.x + 1 : b.x);
      const float m = static_cast<float>(b.y - a.y) / (lineXb - static_cast<float>(a.x));
      const float lineB = static_cast<float>(a.y) - static_cast<float>(a.x) * m;
      auto onEdge = [&](std::int32_t cx, std::int32_t cy) {
        return cx >= std::min(a.x, b.x) && cx <= std::max(a.x, b.x) && cy >= std::min(a.y, b.y) &&
               cy <= std::max(a.y, b.y);
      };
      // A probe parallel to the edge has no crossing: the quotients are not finite.
      auto crossing = [&](float mP, float bP) {
        const float qx = (lineB - bP) / (mP - m);
        const float qy = (lineB - bP * m / mP) / (1.0f - m / mP);
        if (!std::isfinite(qx) || !std::isfinite(qy)) return;
        const std::int32_t cx = intFloor(qx);
        const std::int32_t cy = intFloor(qy);
        if (onEdge(cx, cy)) consider(p, cx, cy);
      };
      crossing(mV, bV);
      crossing(mH, bH);
      consider(p, a.x, a.y);
    }
  }

  if (!found) {
    // Without Polys there is no outline to walk to (the old destination would
    // be reused); the Ego stays, and a script waiting for the walk goes on.
    RouteWarning(e, "the room has no Polys; the walk ends where the Ego stands");
    StopWalkWhereEgoStands(e);
    return;
  }
  e.state.walking = kOff;
  w.finalLeg = kOff;
  w.routeLegs = 0;
  PlanNextLeg(e);
}

bool WalkToObject(Engine& e, int objectNumber) {
  const int count = std::clamp<int>(e.room.objectCount, 0, kMaxRoomObjects);
  for (int i = 1; i <= count; ++i) {
    const RoomObject& object = e.room.objects[static_cast<std::size_t>(i)];
    if (object.number == objectNumber) {
      WalkEgoTo(e, object.walkToX, object.walkToY);
      return true;
    }
  }
  Warn(e, ScriptPosition(e) + ": \"Walk To Object\" names object " + std::to_string(objectNumber) +
              ", which no room object of Level " + e.state.levelName + " has; no walk starts");
  // The slot would otherwise wait for an arrival that never comes.
  if (e.runningSlot >= 1 && e.runningSlot <= kMaxScriptSlots) e.slot(e.runningSlot).walkWait = kOff;
  return false;
}

}  // namespace pointclick
