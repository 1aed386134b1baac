/*
 * Builds the watch panel's text from the engine's state and draws it down the right edge of the
 * screen. BetweenPasses compares each named BinVar with the value it saw last and notes the frame
 * of a change; Lines reads the current values afresh and uses those notes only for the highlight.
 * Draw paints what Lines returns, so text and picture agree. Without regular BetweenPasses calls
 * the values still show, but no change is marked.
 */
#include "port/watch_panel.h"

#include <algorithm>
#include <bit>

#include "core/engine.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "interface/inventory.h"
#include "interface/verb_panel.h"
#include "port/overlay/overlay_widgets.h"
#include "support/store.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

constexpr std::uint32_t kPanelBack = OverlayColour(0, 0, 0, 190);
constexpr int kPanelWidth = 200;

// What a busy slot waits for, as the interpreter holds it back.
std::string WaitsFor(const ScriptSlot& s) {
  // The first match wins, so a slot with a timed wait shows its delay even if it is also animating
  // or not active.
  if (s.waiting != 0) return "waits " + NumberText(s.delay) + " s";
  if (s.walkWait == kOn) return "waits for the Ego's walk";
  if (s.animating == kOn) return IsEndlessMode(s.animMode) ? "animates (endless)" : "waits for its animation";
  if (s.active != kOn) return "not active";
  return "runs";
}

}  // namespace

std::string ValueText(float value) { return NumberText(value); }

std::string SlotLine(const Engine& e, const SourceLines& lines, int slot) {
  const ScriptSlot& s = e.scripts.slots[static_cast<std::size_t>(slot)];
  return "slot " + std::to_string(slot) + ": script " + std::to_string(s.script) + " at " +
         lines.SlotPlace(e.state.levelName, s.filePos) + ", " + WaitsFor(s);
}

std::string EgoLine(const Engine& e) {
  return "Level " + e.state.levelName + "  Ego " + std::to_string(e.walk.egoX) + ", " +
         std::to_string(e.walk.egoY) + "  Poly " + std::to_string(e.walk.currentPoly);
}

std::string ItemLabel(const Engine& e, float item) {
  std::string name = ItemName(e, item);
  return name.empty() ? "item " + NumberText(item) : name;
}

std::uint64_t WatchPanel::Frame() const { return e_.framesPresented; }

void WatchPanel::BetweenPasses() {
  for (const auto& [name, number] : names_.binVars) {
    const float now = PeekBinVar(e_, number);
    const auto it = last_.find(number);
    // Comparing bits keeps an unchanged NaN from counting as a change on every pass, though 0
    // turning into -0 does count. The first sight of a BinVar only records its value. If two names
    // share a number, the second finds last_ already updated and leaves the noted frame alone.
    if (it != last_.end() && std::bit_cast<std::uint32_t>(it->second) != std::bit_cast<std::uint32_t>(now))
      changedAt_[number] = Frame();
    last_[number] = now;
  }
}

std::vector<WatchLine> WatchPanel::Lines() const {
  std::vector<WatchLine> out;
  out.push_back({EgoLine(e_)});
  const std::string sentence = ComposeSentenceText(e_, "");
  out.push_back({"Sentence: " + sentence});
  std::string items;
  // Inventory places count from 1, and the limit keeps the walk within kMaxInventory whatever the
  // count says.
  for (int p = 1; p <= std::min<int>(e_.state.inventoryCount, kMaxInventory); ++p) {
    items += (items.empty() ? "" : ", ") + ItemLabel(e_, InventoryItemAt(e_, p));
  }
  out.push_back({"Items: " + (items.empty() ? std::string("none") : items)});
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    // Script number 0 marks a free slot, which gets no line.
    if (e_.scripts.slots[static_cast<std::size_t>(i)].script != 0) out.push_back({SlotLine(e_, lines_, i)});
  }
  // By BinVar number, as the game.toml lists them mostly.
  std::vector<std::pair<int, std::string>> binVars;
  // The map is ordered by name, so the pairs put the number first for sorting; names sharing a
  // number then follow alphabetically.
  for (const auto& [name, number] : names_.binVars) binVars.emplace_back(number, name);
  std::sort(binVars.begin(), binVars.end());
  for (const auto& [number, name] : binVars) {
    const auto changed = changedAt_.find(number);
    // A change noted at frame 100 is highlighted through frame 169 and plain again from 170.
    const bool recent = changed != changedAt_.end() && Frame() - changed->second < kHighlightFrames;
    out.push_back({name + " = " + ValueText(PeekBinVar(e_, number)), recent});
  }
  return out;
}

void WatchPanel::Draw(OverlayCanvas& canvas) const {
  const std::vector<WatchLine> lines = Lines();
  // Rows that do not fit the screen are dropped from the end, so the BinVars with the highest
  // numbers go first.
  const int rows = std::min<int>(static_cast<int>(lines.size()), kScreenHeight / kTextLineHeight);
  const int x = kScreenWidth - kPanelWidth;
  // The two extra pixels leave one above the first row and one below the last, as the text starts
  // at y 1.
  canvas.Fill({x, 0, kPanelWidth, rows * kTextLineHeight + 2}, kPanelBack);
  for (int r = 0; r < rows; ++r) {
    const WatchLine& line = lines[static_cast<std::size_t>(r)];
    DrawText(canvas, x + 2, 1 + r * kTextLineHeight, FitText(line.text, kPanelWidth - 4),
             line.changed ? overlay_theme::kAccent : overlay_theme::kText);
  }
}

}  // namespace pointclick
