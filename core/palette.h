// The engine's palette, the fades and the timed palette effects.
#pragma once

#include <array>
#include <cstdint>

#include "support/field_list.h"

namespace pointclick {

struct Engine;

struct PaletteColour {
  std::int16_t r = 0, g = 0, b = 0;  // 0..63; only the low 6 bits reach the display
};

constexpr auto FieldList(std::type_identity<PaletteColour>) {
  using R = PaletteColour;
  return std::tuple{POINTCLICK_FIELD(R, r), POINTCLICK_FIELD(R, g), POINTCLICK_FIELD(R, b)};
}
static_assert(ListsEveryMember<PaletteColour>());

inline constexpr int kPaletteEntries = 256;
inline constexpr int kMaxColourComponent = 63;  // 6 bits
using PaletteArray = std::array<PaletteColour, kPaletteEntries>;

inline constexpr int kMaxPaletteEffects = 5;
inline constexpr int kFadeSteps = 64;

struct PaletteEffect {
  std::int16_t colourIndex = 0;
  std::int16_t startR = 0, startG = 0, startB = 0;
  std::int16_t stepR = 0, stepG = 0, stepB = 0;
  std::int16_t targetR = 0, targetG = 0, targetB = 0;
  float interval = 0;    // seconds between steps
  float lastUpdate = 0;  // clock reading of the last step
};

constexpr auto FieldList(std::type_identity<PaletteEffect>) {
  using R = PaletteEffect;
  return std::tuple{
      POINTCLICK_FIELD(R, colourIndex), POINTCLICK_FIELD(R, startR),   POINTCLICK_FIELD(R, startG),
      POINTCLICK_FIELD(R, startB),      POINTCLICK_FIELD(R, stepR),    POINTCLICK_FIELD(R, stepG),
      POINTCLICK_FIELD(R, stepB),       POINTCLICK_FIELD(R, targetR),  POINTCLICK_FIELD(R, targetG),
      POINTCLICK_FIELD(R, targetB),     POINTCLICK_FIELD(R, interval), POINTCLICK_FIELD(R, lastUpdate)};
}
static_assert(ListsEveryMember<PaletteEffect>());

// Derives an effect's steps and interval from the values of a Level file:
// each step is (target - start) / 10 in 16-bit truncating division, the
// interval is given in tenths of a second.
PaletteEffect MakePaletteEffect(std::int16_t colourIndex, std::int16_t startR, std::int16_t startG,
                                std::int16_t startB, std::int16_t targetR, std::int16_t targetG,
                                std::int16_t targetB, float intervalTenths, float now);

void UpdatePalette(Engine& e);
void SetPaletteBlack(Engine& e);
void FadeIn(Engine& e);
void FadeOut(Engine& e);
void PaletteEffectStep(Engine& e);

}  // namespace pointclick
