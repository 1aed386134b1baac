/*
 * Shows the player's options as a list, changes them by key or click, and carries each change to
 * the caller and the config file. OptionsPage works on its own copy: Handle moves the selection or
 * calls Change, and answers true when the page is to be left. RunOptionsPage compares that copy
 * with the caller's options after each batch of events, and only a difference is passed on and
 * written. The rows come from the option table, so Change and Draw work from a row's description
 * and know no option by name.
 */
#include "port/options/options_page.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <type_traits>
#include <variant>

#include "port/overlay/overlay_widgets.h"

namespace pointclick {

namespace t = overlay_theme;

namespace {

constexpr OverlayRect kPagePanel{40, 14, 240, 178};
constexpr int kRowTop = 36;
constexpr int kRowHeight = kTextLineHeight + 2;
constexpr int kValueX = 190;
// The rows of the page: the options a player changes while playing (those
// with a label), then Back.
std::vector<const OptionRow*> PageRows() {
  // Keeps pointers into what OptionRows() returns, so that table must outlive the page.
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : OptionRows()) {
    if (!row.label.empty()) rows.push_back(&row);
  }
  return rows;
}

}  // namespace

OptionsPage::OptionsPage(PlayerOptions options) : options_(std::move(options)), rows_(PageRows()) {}

bool OptionsPage::Handle(const PortEvent& event) {
  using Kind = PortEvent::Kind;
  // Back has no entry in rows_; its index is the one past the last.
  const int back = static_cast<int>(rows_.size());
  if (event.kind == Kind::kButtonDown && event.button == 1) {
    const int row = (event.y - kRowTop) / kRowHeight;
    // The test against kRowTop is needed because division rounds toward zero: y = 35 gives -1 /
    // kRowHeight = 0, which would count as the first row.
    if (event.y < kRowTop || row > back || !kPagePanel.Contains(event.x, event.y)) return false;
    selected_ = row;
    if (row == back) return true;
    Change(row, 1, true);
    return false;
  }
  if (event.kind != Kind::kKey) return false;
  switch (event.key) {
    case PortKey::kEscape:
    case PortKey::kMenu:
      return true;
    case PortKey::kUp:
      // The selection stops at both ends of the list.
      selected_ = std::max(0, selected_ - 1);
      break;
    case PortKey::kDown:
      selected_ = std::min(back, selected_ + 1);
      break;
    case PortKey::kLeft:
      Change(selected_, -1);
      break;
    case PortKey::kRight:
      Change(selected_, 1);
      break;
    case PortKey::kEnter:
      if (selected_ == back) return true;
      Change(selected_, 1, true);
      break;
    default:
      break;
  }
  return false;
}

// On Back the index equals the row count, so Left and Right do nothing there. `wrap` is given by
// Enter and a click, which can only step upwards.
void OptionsPage::Change(int index, int step, bool wrap) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  const OptionRow& row = *rows_[static_cast<std::size_t>(index)];
  PlayerOptions& o = options_;
  // row.member holds a pointer to a member of PlayerOptions, and the type of that member chooses
  // the branch, at compile time for each type.
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(o.*member)>;
        // With two values the direction makes no difference, so `step` is not looked at, here or
        // for the strings.
        if constexpr (std::is_same_v<T, bool>) {
          o.*member = !(o.*member);
        } else if constexpr (std::is_same_v<T, std::string>) {
          // Goes between the first two choices; a value that is neither becomes the first.
          o.*member = o.*member == row.choices[0] ? row.choices[1] : row.choices[0];
        } else if constexpr (std::is_same_v<T, float>) {
          // Round to the step so that repeated changes land on its multiples.
          const auto unit = static_cast<float>(row.step);
          // With a step of 0.25, going up from 0.6 gives round(2.4 + 1) = 3, so 0.75. The step
          // must not be zero, as it is a divisor.
          const float next = std::round(o.*member / unit + static_cast<float>(step)) * unit;
          o.*member = std::clamp(next, static_cast<float>(row.min), static_cast<float>(row.max));
        } else {
          // A row with a step moves by it, landing on its multiples.
          const int unit = row.step > 0 ? static_cast<int>(row.step) : 1;
          int next = (o.*member / unit + step) * unit;
          // Enter and a click go round from the largest to the smallest, so
          // that they alone reach every value.
          if (wrap && o.*member >= static_cast<int>(row.max)) next = static_cast<int>(row.min);
          // For a range of 0 to 100 by tens, Right at 100 gives 110 and is held at 100, while
          // Enter there has already been sent to 0.
          o.*member = std::clamp(next, static_cast<int>(row.min), static_cast<int>(row.max));
        }
      },
      row.member);
}

void OptionsPage::Draw(OverlayCanvas& canvas) const {
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, t::kShade);
  canvas.Fill(kPagePanel, t::kPanel);
  canvas.Outline(kPagePanel, t::kFrame);
  DrawText(canvas, kPagePanel.x + 8, kPagePanel.y + 8, "Options", t::kAccent);
  const int back = static_cast<int>(rows_.size());
  for (int index = 0; index <= back; ++index) {
    const int y = kRowTop + index * kRowHeight;
    // The bar is drawn before the row's text, which would otherwise be hidden under it.
    if (index == selected_)
      canvas.Fill({kPagePanel.x + 4, y - 1, kPagePanel.w - 8, kRowHeight}, t::kSelected);
    if (index == back) {
      DrawText(canvas, kPagePanel.x + 8, y, "Back", t::kText);
      continue;
    }
    const OptionRow& row = *rows_[static_cast<std::size_t>(index)];
    DrawText(canvas, kPagePanel.x + 8, y, std::string(row.label), t::kText);
    DrawText(canvas, kValueX, y, OptionValueText(row, options_), t::kAccent);
  }
  DrawText(canvas, kPagePanel.x + 8, kPagePanel.y + kPagePanel.h - 12, "Left/Right change, Esc: back",
           t::kDim);
}

void RunOptionsPage(Platform& p, PlayerOptions& options,
                    const std::optional<std::filesystem::path>& configPath, std::string_view gameId,
                    const std::function<void()>& changed, OverlayPointer* pointer) {
  // The page takes a copy, so `options` still holds the old values for the comparison below.
  OptionsPage page(options);
  OverlayCanvas canvas;
  for (;;) {
    // Events after the one that leaves the page are for the page below.
    bool done = false;
    while (!done) {
      const auto event = p.ReadPortEvent();
      if (!event) break;
      if (pointer != nullptr) pointer->Follow(*event);
      done = page.Handle(*event);
    }
    // Tested before `done`, so a change followed by Esc in the same batch is still kept.
    if (!(page.options() == options)) {
      // Has to be taken before the next line overwrites the old values: the file records the
      // change from one to the other.
      const OptionLayer before = LayerOf(options);
      options = page.options();
      // Called once the new values are in place, and before the file is written.
      if (changed) changed();
      if (configPath) {
        std::vector<std::string> warnings;
        // Read afresh for each change, so that the change is recorded into what the file holds at
        // that moment. Warnings about its contents are not shown here.
        OptionsFile file = ReadOptionsFile(*configPath, warnings);
        RecordOptionsChange(file, gameId, before, LayerOf(options));
        std::string error;
        // A failed write is reported, but the new options stay in force for this run; FilesKept is
        // called only when the file was written.
        if (WriteOptionsFile(*configPath, file, error)) {
          p.FilesKept();
        } else {
          std::cerr << "error: " << error << '\n';
        }
      }
    }
    if (done) return;
    canvas.Clear();
    page.Draw(canvas);
    if (pointer != nullptr) pointer->Draw(canvas);
    p.ShowOverlay(canvas.pixels());
    p.PortFrame();
  }
}

}  // namespace pointclick
