// Walk areas (Polys), the route tables between them and the Ego's walk.
#pragma once

#include <array>
#include <cstdint>

namespace pointclick {

struct Engine;

inline constexpr int kMaxPolys = 20;

struct PolyCorner {
  std::int16_t x = 0, y = 0;
  bool operator==(const PolyCorner&) const = default;
};

struct Poly {
  std::array<PolyCorner, 4> corners{};  // clockwise on screen
  float bottomScale = 0;  // scale at the largest y; 0: the Ego is not scaled
  float topScale = 0;     // scale at the smallest y
  std::int16_t zIndex = 0;
};

struct WalkAreas {
  std::int16_t polyCount = 0;
  std::array<Poly, kMaxPolys + 1> polys{};  // 1..20
  // Indexed [from][to], 1..20; row and column 0 are never loaded.
  std::array<std::array<float, kMaxPolys + 1>, kMaxPolys + 1> nextPoly{};
  std::array<std::array<PolyCorner, kMaxPolys + 1>, kMaxPolys + 1> polyGate{};
};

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
};

inline constexpr float kVerticalSlope = 9000.0f;
inline constexpr float kBasePace = 13.0f;

int FindPoly(const Engine& e, std::int16_t x, std::int16_t y);
void WalkEgoTo(Engine& e, float x, float y);
void PlanNextLeg(Engine& e);
void StartLeg(Engine& e, float x0, float y0, float x1, float y1);
// (px, py): the destination of WalkEgoTo, which lies in no Poly.
void WalkToNearestEdge(Engine& e, std::int16_t px, std::int16_t py);
void WalkStep(Engine& e);
void FaceBySlope(Engine& e);

}  // namespace pointclick
