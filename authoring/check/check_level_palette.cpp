// The check of a Level file's palette and palette effects.
#include <string>

#include "authoring/check/check_level.h"
#include "core/palette.h"

namespace pointclick::authoring::check {

// Reads the colour table into the LevelInfo, then steps through the palette effects, which are
// checked but not stored. Values out of range are reported without stopping, since the items after
// them can still be read in step. Only an unusable effect count returns false, and the caller then
// leaves the rest of the Level file unread.
bool CheckLevelPalette(CheckedReader& r, LevelInfo& level) {
  r.Label();
  level.paletteAt = r.Here();
  bool paletteWarned = false;
  PaletteArray palette{};
  for (int c = 0; c < kPaletteEntries; ++c) {
    auto& entry = palette[static_cast<std::size_t>(c)];
    for (std::int16_t* component : {&entry.r, &entry.g, &entry.b}) {
      const char* what = component == &entry.r ? "red" : component == &entry.g ? "green" : "blue";
      const int v = r.Int(what);
      *component = static_cast<std::int16_t>(v);
      // One warning stands for the whole palette. The value is stored as read: 70 stays 70, though
      // its low 6 bits are 6.
      if (!paletteWarned && (v < 0 || v > kMaxColourComponent)) {
        r.Warning("palette entry " + std::to_string(c) + " has " + what + " " + std::to_string(v) +
                  "; components are " + RangeText(0, kMaxColourComponent) +
                  " (only the low 6 bits reach the display)");
        paletteWarned = true;
      }
    }
  }
  // Set after the last entry, so a file that ends inside the palette leaves it without a value.
  level.palette = palette;
  r.Label();
  const float effects = r.Float("palette-effect count");
  // Written as a negated comparison so that NaN is refused too.
  if (!(effects <= static_cast<float>(kMaxPaletteEffects))) {
    r.Error("the palette-effect count " + ShownNumber(effects) + " must be a whole number " +
            RangeText(0, kMaxPaletteEffects));
    return false;
  }
  const int effectCount = r.Count(effects, "palette-effect count");
  for (int e = 1; e <= effectCount; ++e) {
    const int entry = r.Int("palette entry");
    if (entry < 0 || entry >= kPaletteEntries)
      r.Error("palette effect " + std::to_string(e) + " names palette entry " + std::to_string(entry) +
              "; entries are " + RangeText(0, kPaletteEntries - 1));
    for (int k = 0; k < 6; ++k) {
      const int v = r.Int("effect colour");
      if (v < 0 || v > kMaxColourComponent) {
        r.Warning("palette effect colours are " + RangeText(0, kMaxColourComponent) + ", found " +
                  std::to_string(v));
      }
    }
    (void)r.Float("effect interval");
  }
  return true;
}

}  // namespace pointclick::authoring::check
