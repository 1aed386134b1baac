// Makes every sound of the demo game, The Dark Lamp, with the project's
// synthesiser (authoring/sound/synth.h), as art/draw_art.cpp draws its
// pictures. Run it from anywhere: pointclick_demo_sounds <games/demo folder>;
// it writes music/*.ogg and sounds/*.wav there, which audio.toml names.
// Every loop is a whole number of bars, so that it repeats without a seam.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/sound/synth.h"

namespace {

using pointclick::authoring::Pitch;
using pointclick::authoring::Samples;
using pointclick::authoring::Wave;

std::filesystem::path gRoot;

void Save(const Samples& s, const std::string& name) {
  std::string error;
  if (!pointclick::authoring::WriteSound(gRoot / name, s, error)) throw std::runtime_error(error);
}

// A note a beat: its pitch (semitones from A4; 99 a rest) and its beats.
struct Step {
  int pitch;
  double beats;
};
constexpr int kRest = 99;

void Line(Samples& s, const std::vector<Step>& steps, double beat, double gain, Wave wave,
          int transpose = 0) {
  double at = 0;
  for (const Step& step : steps) {
    if (step.pitch != kRest) s.Note(at * beat, step.beats * beat, Pitch(step.pitch + transpose), gain, wave);
    at += step.beats;
  }
}

// A loop of `bars` bars of four beats.
Samples Loop(int bars, double beat) { return Samples(bars * 4 * beat); }

// The title: a slow call over a low fifth.
void Title() {
  constexpr double kBeat = 0.6;
  Samples s = Loop(2, kBeat);
  Line(s, {{-9, 2}, {-5, 1}, {-2, 1}, {0, 3}, {kRest, 1}}, kBeat, 0.25, Wave::kTriangle);
  Line(s, {{-21, 4}, {-16, 4}}, kBeat, 0.2, Wave::kSine);
  Save(s, "music/title.ogg");
}

// The quay: a jaunty sea tune in a major key.
void Quay() {
  constexpr double kBeat = 0.4;
  Samples s = Loop(2, kBeat);
  Line(s, {{-5, 1}, {-1, 1}, {2, 1}, {-1, 1}, {0, 1}, {4, 1}, {2, 2}}, kBeat, 0.22, Wave::kTriangle);
  Line(s, {{-29, 2}, {-22, 2}, {-24, 2}, {-17, 2}}, kBeat, 0.25, Wave::kSine);
  Save(s, "music/quay.ogg");
}

// The keeper's room: a warm, slow waltz-like hum.
void Keeper() {
  constexpr double kBeat = 0.5;
  Samples s = Loop(2, kBeat);
  Line(s, {{-12, 3}, {-9, 1}, {-7, 2}, {-9, 2}}, kBeat, 0.2, Wave::kSine);
  Line(s, {{-24, 4}, {-19, 4}}, kBeat, 0.2, Wave::kTriangle);
  s.Noise(0, s.seconds(), 0.03, 0.6, 0.5, 0.5, 7);  // the stove's crackle
  Save(s, "music/keeper.ogg");
}

// The lamp room, dark: a minor, hollow line.
void LampDark() {
  constexpr double kBeat = 0.55;
  Samples s = Loop(2, kBeat);
  Line(s, {{-12, 2}, {-9, 2}, {-13, 2}, {kRest, 2}}, kBeat, 0.2, Wave::kSquare);
  Line(s, {{-24, 8}}, kBeat, 0.2, Wave::kSine);
  Save(s, "music/lamp_dark.ogg");
}

// The lamp lit: the same line brightened into the major, with a glow above.
void LampLit() {
  constexpr double kBeat = 0.55;
  Samples s = Loop(2, kBeat);
  Line(s, {{-12, 2}, {-8, 2}, {-5, 2}, {0, 2}}, kBeat, 0.2, Wave::kTriangle);
  Line(s, {{7, 4}, {12, 4}}, kBeat, 0.08, Wave::kSine);
  Line(s, {{-24, 4}, {-17, 4}}, kBeat, 0.2, Wave::kSine);
  Save(s, "music/lamp_lit.ogg");
}

// The end: the quay's tune, slower and resolved.
void End() {
  constexpr double kBeat = 0.6;
  Samples s = Loop(2, kBeat);
  Line(s, {{-5, 1}, {-1, 1}, {2, 2}, {0, 1}, {-1, 1}, {-5, 2}}, kBeat, 0.22, Wave::kTriangle);
  Line(s, {{-29, 4}, {-22, 4}}, kBeat, 0.2, Wave::kSine);
  Save(s, "music/end.ogg");
}

void Effects() {
  Samples waves(8.0);
  waves.Surf(0.5, 2, 11);
  Save(waves, "sounds/waves.ogg");

  // The lighthouse door: a creak rising, then the thud.
  Samples door(1.0);
  for (int i = 0; i < 6; ++i) door.Note(0.05 + i * 0.08, 0.12, Pitch(-20 + i * 2), 0.15, Wave::kSquare);
  door.Noise(0.6, 0.35, 0.6, 0.9, 0.005, 0.3, 3);
  Save(door, "sounds/door.wav");

  // A match struck: a scrape, then the flare.
  Samples match(0.8);
  match.Noise(0.0, 0.15, 0.5, 0.2, 0.01, 0.05, 5);
  match.Noise(0.15, 0.6, 0.4, 0.7, 0.02, 0.5, 9);
  Save(match, "sounds/match.wav");

  // The oil poured: a gurgle of low notes.
  Samples oil(1.0);
  for (int i = 0; i < 7; ++i) oil.Note(i * 0.12, 0.15, Pitch(-26 + (i % 3) * 3), 0.2, Wave::kSine);
  Save(oil, "sounds/oil.wav");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pointclick_demo_sounds <games/demo folder>\n");
    return 2;
  }
  gRoot = argv[1];
  try {
    Title();
    Quay();
    Keeper();
    LampDark();
    LampLit();
    End();
    Effects();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pointclick_demo_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
