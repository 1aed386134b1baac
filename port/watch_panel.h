// The watch panel (F7): over the picture, every BinVar that game.toml names
// with its value (a value that changed is highlighted for a second), the
// inventory by item name, each busy script slot (its script, its source
// line and what it waits for), the Ego's position and Poly, and the sentence
// being built. It reads the engine's records only and draws into the port's
// layer, like the author's views.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "authoring/shared/game_names.h"
#include "port/overlay/overlay_canvas.h"
#include "port/source_lines.h"
#include "script/interpreter.h"

namespace pointclick {

struct Engine;

// One busy slot, as the panel and the console's `where` give it:
// "slot 1: script 3 at levels/0/scripts.txt:12, waits 2 s".
std::string SlotLine(const Engine& e, const SourceLines& lines, int slot);
// The Ego's line: "Level 0  Ego 160, 130  Poly 1".
std::string EgoLine(const Engine& e);
// The item's name as default.inv gives it, else its number.
std::string ItemLabel(const Engine& e, float item);
// A value as the console and the panel show it: "2", "0.5".
std::string ValueText(float value);

struct WatchLine {
  std::string text;
  bool changed = false;  // a BinVar whose value changed within the last second
  bool operator==(const WatchLine&) const = default;
};

class WatchPanel {
 public:
  // A changed value stays highlighted this many frames (a second).
  static constexpr std::uint64_t kHighlightFrames = 70;

  WatchPanel(Engine& e, const authoring::GameNames& names, const SourceLines& lines)
      : e_(e), names_(names), lines_(lines) {}

  // Before every pass: notes the BinVars that changed since the last.
  void BetweenPasses();
  // The panel's text, a line each, as it is drawn.
  std::vector<WatchLine> Lines() const;
  void Draw(OverlayCanvas& canvas) const;

 private:
  std::uint64_t Frame() const;

  Engine& e_;
  const authoring::GameNames& names_;
  const SourceLines& lines_;
  std::map<int, float> last_;               // BinVar -> value at the last pass
  std::map<int, std::uint64_t> changedAt_;  // BinVar -> frame of its last change
};

}  // namespace pointclick
