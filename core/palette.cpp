// Not built yet.
#include "core/palette.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

PaletteEffect MakePaletteEffect(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, float, float) { return {}; }
void UpdatePalette(Engine&) {}
void SetPaletteBlack(Engine&) {}
void FadeIn(Engine&) {}
void FadeOut(Engine&) {}
void PaletteEffectStep(Engine&) {}

}  // namespace pointclick
