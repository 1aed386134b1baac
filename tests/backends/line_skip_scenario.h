// The player's line skip played through a backend: a small game whose Look
// at on an inventory item makes the Ego say a line in the main loop, and the
// ways a player ends that line. A backend's test gives its own input (the
// headless backend's buttons, the window's SDL events) and passes; the
// scenario says what went wrong, or nothing.
#pragma once

#include <functional>
#include <string>

#include "core/engine.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "tests/fixtures/test_game.h"

namespace pointclick::testing {

// The line the Ego says for Look at on any item; long enough (12 spaces,
// 4.1 s) to be showing still while a loaded machine plays the passes below.
inline constexpr const char* kLookedAtLine = "It is a small thing of no use to anyone here at all.";

// Screen points: the Look at button, the first inventory cell, the floor.
inline constexpr int kLookAtX = 70, kLookAtY = 175;
inline constexpr int kCellX = 178, kCellY = 165;
inline constexpr int kFloorX = 60, kFloorY = 120;

// The minimal game with two items in the inventory and Look at on any item
// answered by kLookedAtLine (the IVerb section's default entry). The opening
// script does not fade in (the palette stays black): a window plays the
// fade in real time.
inline authoring::GameFiles LineSkipGame() {
  authoring::GameFiles g = MinimalGame();
  authoring::LevelFiles& lv = g.levels.at(0);
  lv.scripts.scripts[0] = Commands({Cmd("Set Current Poly", {1, 1}), Cmd("Load Costume", {1, 2, 3}),
                                    Cmd("Place Actor", {160, 130}), Cmd("Add To Inventory", {4001}),
                                    Cmd("Add To Inventory", {4002}), Cmd("End Script")});
  // IVerb sections start at verb 1: Look at (5) is index 4.
  lv.iverbs.sections[4].entries = {authoring::IVerbEntry{.text = kLookedAtLine}};
  return g;
}

// What a backend's test gives the scenario.
struct LineSkipInput {
  std::function<void(int x, int y)> move;  // the pointer to a screen pixel
  std::function<void(bool down)> left;     // the left button pressed or released
  std::function<void(char c)> key;         // a typed character
};

enum class EndOfLine { kClickInPlace, kHeldInPlace, kClickOnTheFloor, kKey };

struct LineSkipCase {
  const char* name;
  bool skipLines;
  EndOfLine input;
};

// Every way of ending the line, with the option on, and the click in place
// with the option off (the Ego talks: the click is ignored, the line stays).
inline constexpr LineSkipCase kLineSkipCases[] = {
    {.name = "a click where the pointer is", .skipLines = true, .input = EndOfLine::kClickInPlace},
    {.name = "the button pressed where the pointer is and held",
     .skipLines = true,
     .input = EndOfLine::kHeldInPlace},
    {.name = "a click on the floor", .skipLines = true, .input = EndOfLine::kClickOnTheFloor},
    {.name = "the '.' key", .skipLines = true, .input = EndOfLine::kKey},
    {.name = "a click in place without the option", .skipLines = false, .input = EndOfLine::kClickInPlace},
};

// Starts the game in e at Level 0 and says the line (Look at, a click on
// the first cell); then ends it as the case says and plays on. With the
// option the line must end in the pass that reads the input and not come
// back, and the input must do nothing else (no walk, no new command);
// without it the line stays. Empty when all holds.
inline std::string PlayLineSkip(Engine& e, const LineSkipInput& in, const LineSkipCase& c) {
  EngineState& s = e.state;
  e.port.skipLines = c.skipLines;
  if (PlayerInput* rules = e.platform.PlayerInputRules()) rules->Set({.skipLines = c.skipLines});
  const auto pass = [&e] { MainLoopPass(e); };
  const auto click = [&](int x, int y) {
    in.move(x, y);
    in.left(true);
    pass();
    in.left(false);
    pass();
  };
  StartUp(e, {.skipTitle = true});
  for (int i = 0; i < 100 && s.inventoryCount < 2; ++i) pass();
  if (s.inventoryCount < 2) return "the opening script did not fill the inventory";
  click(kLookAtX, kLookAtY);
  click(kCellX, kCellY);
  for (int i = 0; i < 5 && s.speechShowing == 0; ++i) pass();
  if (s.speechShowing == 0 || s.speechText != kLookedAtLine) return "Look at the item says no line";
  for (int i = 0; i < 3; ++i) pass();

  // The passes after the input: '#' while the line shows, 'w' while the Ego
  // walks, '.' otherwise.
  constexpr int kPassesAfter = 24;
  constexpr int kReleaseAfter = 2;
  const bool press = c.input != EndOfLine::kKey;
  if (c.input == EndOfLine::kClickOnTheFloor) in.move(kFloorX, kFloorY);
  if (press) {
    in.left(true);
  } else {
    in.key('.');
  }
  std::string seen;
  for (int i = 0; i < kPassesAfter; ++i) {
    if (i == kReleaseAfter && press && c.input != EndOfLine::kHeldInPlace) in.left(false);
    pass();
    seen += s.walking != 0 ? 'w' : s.speechShowing != 0 ? '#' : '.';
  }
  in.left(false);
  const std::string want = c.skipLines ? std::string(kPassesAfter, '.') : std::string(kPassesAfter, '#');
  if (seen == want) return "";
  return "passes after the input ('#' the line, 'w' a walk): " + seen + ", wanted " + want;
}

}  // namespace pointclick::testing
