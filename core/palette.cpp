// The palette: the engine's PaletteArray moved to the display at once, as
// a fade from or to black, or through the timed colour ramps of a Level.
// Fades accumulate in 32-bit floats and take one clock tick per step; the
// effects and the fade-out start from what the display shows, read back
// from it.
#include "core/palette.h"

#include <array>
#include <cstdint>

#include "core/engine.h"
#include "core/numeric.h"

namespace pointclick {

namespace {

struct FadeColours {
  std::array<float, 256> r{}, g{}, b{};
};

void WriteRounded(Engine& e, const FadeColours& cur) {
  for (int i = 0; i < 256; ++i) {
    const auto k = static_cast<std::size_t>(i);
    e.platform.WritePaletteEntry(i, toInt32(cur.r[k]), toInt32(cur.g[k]), toInt32(cur.b[k]));
  }
}

void WriteExact(Engine& e) {
  for (int i = 0; i < 256; ++i) {
    const PaletteColour& c = e.palette[static_cast<std::size_t>(i)];
    e.platform.WritePaletteEntry(i, c.r, c.g, c.b);
  }
}

// Waits until the clock reading differs from the one taken right after the
// writes: one tick of the 18.2 Hz clock (it also ends when the clock
// restarts at midnight).
void WaitTick(Engine& e) {
  const float start = Clock(e);
  while (Clock(e) == start) {
  }
}

// Effects of the Level in use: entries 0 .. paletteEffectCount - 1.
int EffectsInUse(const Engine& e) {
  const float count = e.state.paletteEffectCount;
  const int n = CountedPasses(count);  // a loop from 0 to count - 1
  return n < kMaxPaletteEffects ? n : kMaxPaletteEffects;
}

// One component of an effect step: it moves by its step towards the target
// without passing it; when the step cannot move it that way (at the target,
// or the step points away) it becomes the target. A step of 0 short of the
// target therefore never moves.
std::int16_t StepComponent(std::int16_t v, std::int16_t s, std::int16_t t) {
  if (s >= 0 && v < t) {
    const int n = v + s;
    return static_cast<std::int16_t>(n > t ? t : n);
  }
  if (s < 0 && v > t) {
    const int n = v + s;
    return static_cast<std::int16_t>(n < t ? t : n);
  }
  return t;
}

}  // namespace

PaletteEffect MakePaletteEffect(std::int16_t colourIndex, std::int16_t startR, std::int16_t startG,
                                std::int16_t startB, std::int16_t targetR, std::int16_t targetG,
                                std::int16_t targetB, float intervalTenths, float now) {
  PaletteEffect fx;
  fx.colourIndex = colourIndex;
  fx.startR = startR;
  fx.startG = startG;
  fx.startB = startB;
  fx.targetR = targetR;
  fx.targetG = targetG;
  fx.targetB = targetB;
  fx.stepR = div16(wrap16(targetR - startR), 10);
  fx.stepG = div16(wrap16(targetG - startG), 10);
  fx.stepB = div16(wrap16(targetB - startB), 10);
  fx.interval = intervalTenths / 10.0f;
  fx.lastUpdate = now;
  return fx;
}

void UpdatePalette(Engine& e) {
  WriteExact(e);
  e.state.paletteFadedOut = kOffF;
}

void SetPaletteBlack(Engine& e) {
  for (int i = 0; i < 256; ++i) e.platform.WritePaletteEntry(i, 0, 0, 0);
}

void FadeIn(Engine& e) {
  // The fade always starts from black, whatever the display shows.
  FadeColours cur;
  auto rise = [](float& c, std::int16_t wanted) {
    const float w = static_cast<float>(wanted);
    c = c + w / 63.0f;
    if (w < c) c = w;
  };
  for (int step = 0; step < kFadeSteps; ++step) {
    for (std::size_t i = 0; i < 256; ++i) {
      const PaletteColour& p = e.palette[i];
      rise(cur.r[i], p.r);
      rise(cur.g[i], p.g);
      rise(cur.b[i], p.b);
    }
    WriteRounded(e, cur);
    WaitTick(e);
  }
  WriteExact(e);
  e.state.paletteFadedOut = kOffF;
}

void FadeOut(Engine& e) {
  // Start from the colours the effects show at this moment; the
  // PaletteArray keeps them afterwards.
  const int effects = EffectsInUse(e);
  for (int k = 0; k < effects; ++k) {
    const int index = e.paletteEffects[static_cast<std::size_t>(k)].colourIndex & 255;
    const PaletteEntry shown = e.platform.ReadPaletteEntry(index);
    e.palette[static_cast<std::size_t>(index)] = {shown.r, shown.g, shown.b};
  }
  FadeColours cur;
  for (std::size_t i = 0; i < 256; ++i) {
    cur.r[i] = e.palette[i].r;
    cur.g[i] = e.palette[i].g;
    cur.b[i] = e.palette[i].b;
  }
  auto fall = [](float& c, std::int16_t from) {
    c = c - static_cast<float>(from) / 63.0f;
    if (c < 0.0f) c = 0.0f;
  };
  for (int step = 0; step < kFadeSteps; ++step) {
    for (std::size_t i = 0; i < 256; ++i) {
      const PaletteColour& p = e.palette[i];
      fall(cur.r[i], p.r);
      fall(cur.g[i], p.g);
      fall(cur.b[i], p.b);
    }
    WriteRounded(e, cur);
    WaitTick(e);
  }
  SetPaletteBlack(e);
  e.state.paletteFadedOut = kOnF;
}

void PaletteEffectStep(Engine& e) {
  const int effects = EffectsInUse(e);
  for (int k = 0; k < effects; ++k) {
    PaletteEffect& fx = e.paletteEffects[static_cast<std::size_t>(k)];
    const float now = Clock(e);
    if (now - fx.lastUpdate < fx.interval) continue;
    const PaletteEntry shown = e.platform.ReadPaletteEntry(fx.colourIndex & 255);
    const std::int16_t r = shown.r, g = shown.g, b = shown.b;
    if (r == fx.targetR && g == fx.targetG && b == fx.targetB) {
      // Back to the start colour; lastUpdate stays, so the first step away
      // from it follows in the next pass.
      e.platform.WritePaletteEntry(fx.colourIndex & 255, fx.startR, fx.startG, fx.startB);
      continue;
    }
    e.platform.WritePaletteEntry(fx.colourIndex & 255, StepComponent(r, fx.stepR, fx.targetR),
                                 StepComponent(g, fx.stepG, fx.targetG),
                                 StepComponent(b, fx.stepB, fx.targetB));
    fx.lastUpdate = now;
  }
}

}  // namespace pointclick
