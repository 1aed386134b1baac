// The palette: fade steps in 32-bit floats, one clock tick each; the
// read-back at fade-out; the effect ramps cycling, and stopping when a
// component cannot reach its target.
#include "core/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"

namespace pointclick {
namespace {

// Records every write to one palette entry.
class WatchedPalette : public HeadlessPlatform {
 public:
  int watched = 0;
  std::vector<PaletteEntry> writes;
  void WritePaletteEntry(int index, int r, int g, int b) override {
    HeadlessPlatform::WritePaletteEntry(index, r, g, b);
    if (index == watched) writes.push_back(ReadPaletteEntry(index));
  }
};

TEST(Fade, FadesInFromBlackOneTickPerStep) {
  WatchedPalette p;
  p.watched = 7;
  Engine e(p);
  e.palette[7] = {63, 0, 30};
  e.state.paletteFadedOut = -1.0f;
  const float start = Clock(e);
  FadeIn(e);
  ASSERT_EQ(p.writes.size(), 65u) << "64 steps and the exact write";
  EXPECT_EQ(p.writes[0], (PaletteEntry{1, 0, 0})) << "63 / 63 = 1, 30 / 63 rounds to 0";
  EXPECT_EQ(p.writes[1], (PaletteEntry{2, 0, 1}));
  EXPECT_EQ(p.writes[61], (PaletteEntry{62, 0, 30})) << "step 61";
  for (std::size_t k = 62; k < 65; ++k) EXPECT_EQ(p.writes[k], (PaletteEntry{63, 0, 30})) << "step " << k;
  EXPECT_EQ(e.state.paletteFadedOut, 0.0f);
  const double ticks = (Clock(e) - start) / kClockTickSeconds;
  // At least one tick per step (a clock read may itself advance the
  // headless clock, so a step can take two).
  EXPECT_GE(ticks, 63.5) << "one clock tick per step";
}

TEST(Fade, FadesOutFromTheColourAnEffectShows) {
  WatchedPalette p;
  p.watched = 200;
  Engine e(p);
  e.palette[200] = {63, 63, 63};
  e.paletteEffects[0] = MakePaletteEffect(200, 0, 0, 0, 63, 63, 63, 2.0f, 0.0f);
  e.state.paletteEffectCount = 1;
  p.HeadlessPlatform::WritePaletteEntry(200, 40, 10, 10);
  FadeOut(e);
  EXPECT_EQ(e.palette[200].r, 40);
  EXPECT_EQ(e.palette[200].g, 10);
  EXPECT_EQ(e.palette[200].b, 10);
  ASSERT_EQ(p.writes.size(), 65u);
  // 40 - 40/63 = 39.365 and 10 - 10/63 = 9.84: the fade starts from (40, 10, 10).
  EXPECT_EQ(p.writes[0], (PaletteEntry{39, 10, 10}));
  EXPECT_EQ(p.writes[63], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(p.writes[64], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(e.state.paletteFadedOut, -1.0f);
}

TEST(Fade, WithoutEffectsReadsNothingBack) {
  WatchedPalette p;
  p.watched = 200;
  Engine e(p);
  e.palette[200] = {63, 63, 63};
  e.paletteEffects[0] = MakePaletteEffect(200, 0, 0, 0, 63, 63, 63, 2.0f, 0.0f);  // not in use
  p.HeadlessPlatform::WritePaletteEntry(200, 40, 10, 10);
  FadeOut(e);
  EXPECT_EQ(e.palette[200].r, 63);
  EXPECT_EQ(p.writes[0], (PaletteEntry{62, 62, 62}));
}

TEST(PaletteEffect, DerivesStepsByTruncatingDivision) {
  const PaletteEffect fx = MakePaletteEffect(9, 63, 0, 5, 0, 63, 0, 7.0f, 12.5f);
  EXPECT_EQ(fx.stepR, -6);
  EXPECT_EQ(fx.stepG, 6);
  EXPECT_EQ(fx.stepB, 0);
  EXPECT_EQ(fx.interval, 0.7f);
  EXPECT_EQ(fx.lastUpdate, 12.5f);
}

// Runs main-loop passes (a presented frame, then the effect step) until
// `seconds` have passed; returns each new colour of the entry with the clock
// when it appeared.
struct Change {
  PaletteEntry colour;
  float at;
  int pass;
};
std::vector<Change> RunEffects(WatchedPalette& p, Engine& e, double seconds) {
  std::vector<Change> changes;
  const float end = Clock(e) + static_cast<float>(seconds);
  PaletteEntry last = p.ReadPaletteEntry(p.watched);
  for (int pass = 0; Clock(e) < end; ++pass) {
    p.WaitRetrace();
    if (e.state.paletteEffectCount > 0 && e.state.paletteFadedOut == 0.0f) PaletteEffectStep(e);
    const PaletteEntry now = p.ReadPaletteEntry(p.watched);
    if (!(now == last)) changes.push_back({now, Clock(e), pass});
    last = now;
  }
  return changes;
}

TEST(PaletteEffect, RampsToTheTargetAndRestartsFromTheStart) {
  WatchedPalette p;
  p.watched = 50;
  Engine e(p);
  e.paletteEffects[0] = MakePaletteEffect(50, 0, 0, 0, 63, 63, 63, 2.0f, Clock(e));
  e.state.paletteEffectCount = 1;
  const std::vector<Change> changes = RunEffects(p, e, 3.0);
  ASSERT_GE(changes.size(), 13u);
  const int expected[] = {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 63, 0, 6};
  for (std::size_t k = 0; k < 13; ++k) {
    EXPECT_EQ(changes[k].colour,
              (PaletteEntry{static_cast<std::uint8_t>(expected[k]), static_cast<std::uint8_t>(expected[k]),
                            static_cast<std::uint8_t>(expected[k])}))
        << "change " << k;
  }
  for (std::size_t k = 1; k < 12; ++k) EXPECT_GE(changes[k].at - changes[k - 1].at, 0.2f) << "change " << k;
  // Back at the start colour, the next step follows in the very next pass.
  EXPECT_EQ(changes[12].pass - changes[11].pass, 1);
}

TEST(PaletteEffect, AComponentThatCannotReachItsTargetStopsTheRamp) {
  WatchedPalette p;
  p.watched = 60;
  Engine e(p);
  p.HeadlessPlatform::WritePaletteEntry(60, 10, 10, 10);
  e.paletteEffects[0] = MakePaletteEffect(60, 10, 10, 10, 14, 30, 10, 1.0f, Clock(e));
  e.state.paletteEffectCount = 1;
  const std::vector<Change> changes = RunEffects(p, e, 3.0);
  ASSERT_EQ(changes.size(), 10u) << "green rises 2 per interval to 30, then nothing changes";
  EXPECT_EQ(changes.back().colour, (PaletteEntry{10, 30, 10}));
}

TEST(PaletteEffect, StopWhileFadedOutAndRunAgainAfterAnUpdate) {
  WatchedPalette p;
  p.watched = 50;
  Engine e(p);
  e.paletteEffects[0] = MakePaletteEffect(50, 0, 0, 0, 63, 63, 63, 1.0f, Clock(e));
  e.state.paletteEffectCount = 1;
  FadeOut(e);
  EXPECT_TRUE(RunEffects(p, e, 1.0).empty());
  UpdatePalette(e);
  EXPECT_EQ(e.state.paletteFadedOut, 0.0f);
  EXPECT_FALSE(RunEffects(p, e, 1.0).empty());
}

TEST(Palette, UpdateWritesEveryEntryAndBlackWritesZeros) {
  HeadlessPlatform p;
  Engine e(p);
  for (int i = 0; i < 256; ++i)
    e.palette[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i % 64), 1, 2};
  e.palette[3].r = 64 + 5;  // only the low 6 bits reach the display
  e.state.paletteFadedOut = -1.0f;
  UpdatePalette(e);
  EXPECT_EQ(p.Palette()[63], (PaletteEntry{63, 1, 2}));
  EXPECT_EQ(p.Palette()[3], (PaletteEntry{5, 1, 2}));
  EXPECT_EQ(e.state.paletteFadedOut, 0.0f);
  e.state.paletteFadedOut = -1.0f;
  SetPaletteBlack(e);
  EXPECT_EQ(p.Palette()[63], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(e.state.paletteFadedOut, -1.0f) << "black leaves the flag";
}

}  // namespace
}  // namespace pointclick
