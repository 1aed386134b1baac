// Walk areas (Polys), the route tables between them and the state of the
// Ego's walk.
#pragma once

#include <array>
#include <cstdint>

#include "support/field_list.h"

namespace pointclick {

inline constexpr int kMaxPolys = 20;

struct PolyCorner {
  std::int16_t x = 0, y = 0;
  bool operator==(const PolyCorner&) const = default;
};

constexpr auto FieldList(std::type_identity<PolyCorner>) {
  using R = PolyCorner;
  return std::tuple{POINTCLICK_FIELD(R, x), POINTCLICK_FIELD(R, y)};
}
static_assert(ListsEveryMember<PolyCorner>());

using PolyCorners = std::array<PolyCorner, 4>;

struct Poly {
  PolyCorners corners{};  // clockwise on screen
  float bottomScale = 0;  // scale at the largest y; 0: the Ego is not scaled
  float topScale = 0;     // scale at the smallest y
  std::int16_t zIndex = 0;
};

constexpr auto FieldList(std::type_identity<Poly>) {
  using R = Poly;
  return std::tuple{POINTCLICK_FIELD(R, corners), POINTCLICK_FIELD(R, bottomScale),
                    POINTCLICK_FIELD(R, topScale), POINTCLICK_FIELD(R, zIndex)};
}
static_assert(ListsEveryMember<Poly>());

struct WalkAreas {
  std::int16_t polyCount = 0;
  std::array<Poly, kMaxPolys + 1> polys{};  // 1..20
  // Indexed [from][to], 1..20; row and column 0 are never loaded.
  std::array<std::array<float, kMaxPolys + 1>, kMaxPolys + 1> nextPoly{};
  std::array<std::array<PolyCorner, kMaxPolys + 1>, kMaxPolys + 1> polyGate{};
};

constexpr auto FieldList(std::type_identity<WalkAreas>) {
  using R = WalkAreas;
  return std::tuple{POINTCLICK_FIELD(R, polyCount), POINTCLICK_FIELD(R, polys), POINTCLICK_FIELD(R, nextPoly),
                    POINTCLICK_FIELD(R, polyGate)};
}
static_assert(ListsEveryMember<WalkAreas>());

struct WalkState {
  std::int16_t egoX = 0, egoY = 0;
  std::int16_t currentPoly = 0;
  std::int16_t targetPoly = 0;
  std::int16_t nextPoly = 0;
  std::int16_t destX = 0, destY = 0;
  std::int16_t finalLeg = 0;     // flag
  std::int16_t faceOnStart = 0;  // flag
  float legSteps = 0;
  float legStepX = 0, legStepY = 0;
  float legX = 0, legY = 0;
  std::int16_t legFrame = 0;
  float walkSlope = 0;
  std::int16_t walkTick = 0;
  std::int16_t walkPhase = 0;
  // Legs planned since the route began; a route longer than the room has
  // Polys comes from route tables that loop, and is ended.
  std::int16_t routeLegs = 0;
};

constexpr auto FieldList(std::type_identity<WalkState>) {
  using R = WalkState;
  return std::tuple{
      POINTCLICK_FIELD(R, egoX),       POINTCLICK_FIELD(R, egoY),     POINTCLICK_FIELD(R, currentPoly),
      POINTCLICK_FIELD(R, targetPoly), POINTCLICK_FIELD(R, nextPoly), POINTCLICK_FIELD(R, destX),
      POINTCLICK_FIELD(R, destY),      POINTCLICK_FIELD(R, finalLeg), POINTCLICK_FIELD(R, faceOnStart),
      POINTCLICK_FIELD(R, legSteps),   POINTCLICK_FIELD(R, legStepX), POINTCLICK_FIELD(R, legStepY),
      POINTCLICK_FIELD(R, legX),       POINTCLICK_FIELD(R, legY),     POINTCLICK_FIELD(R, legFrame),
      POINTCLICK_FIELD(R, walkSlope),  POINTCLICK_FIELD(R, walkTick), POINTCLICK_FIELD(R, walkPhase),
      POINTCLICK_FIELD(R, routeLegs)};
}
static_assert(ListsEveryMember<WalkState>());

inline constexpr float kVerticalSlope = 9000.0f;
inline constexpr float kBasePace = 13.0f;

}  // namespace pointclick
