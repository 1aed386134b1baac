/*
 * Draws the port's widgets and applies input to their state. Events and positions come in from the
 * page, the widget's own fields change, and the next Draw shows the result; nothing here puts the
 * canvas on the screen. Button, list and text field paint their ground first, then the frame, then
 * the contents, because a later fill replaces the pixels under it. Text is cut to the widget
 * before it is drawn, as DrawText clips only at the screen's edge.
 */
#include "port/overlay/overlay_widgets.h"

#include <algorithm>

namespace pointclick {

namespace t = overlay_theme;

void OverlayButton::Draw(OverlayCanvas& canvas, bool active, bool focused) const {
  canvas.Fill(rect, active ? t::kSelected : t::kField);
  canvas.Outline(rect, focused ? t::kAccent : t::kFrame);
  const std::string shown = FitText(label, rect.w - 4);
  DrawText(canvas, rect.x + (rect.w - TextWidth(shown)) / 2, rect.y + (rect.h - 7) / 2, shown,
           active ? t::kAccent : t::kText);
}

void OverlayList::Draw(OverlayCanvas& canvas, bool focused) const {
  canvas.Fill(rect, t::kField);
  canvas.Outline(rect, focused ? t::kAccent : t::kFrame);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const OverlayRect row{rect.x + 1, rect.y + 1 + i * rowHeight, rect.w - 2, rowHeight};
    // Only rows that fit whole are drawn: with a height of 50 and rows of 12, row 3 ends at 49 and
    // is drawn, row 4 would end at 61.
    if (row.y + row.h > rect.y + rect.h) break;
    if (i == selected) canvas.Fill(row, t::kSelected);
    const auto index = static_cast<std::size_t>(i);
    const bool dim = index < dimmed.size() && dimmed[index];
    DrawText(canvas, row.x + 3, row.y + (rowHeight - 7) / 2, FitText(rows[index], row.w - 6),
             i == selected ? t::kAccent
             : dim         ? t::kDim
                           : t::kText);
  }
}

// Inverts the row layout of Draw: with the list's top at 20 and rows of 12, y = 45 gives (45 - 20
// - 1) / 12 = row 2. The check of rowHeight must come before the division.
std::optional<int> OverlayList::RowAt(int x, int y) const {
  if (!rect.Contains(x, y) || rowHeight <= 0) return std::nullopt;
  const int row = (y - rect.y - 1) / rowHeight;
  if (row < 0 || row >= static_cast<int>(rows.size())) return std::nullopt;
  return row;
}

void OverlayList::Move(int delta) {
  // With no rows the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (rows.empty()) return;
  selected = std::clamp(selected + delta, 0, static_cast<int>(rows.size()) - 1);
}

void OverlayTextField::Set(std::string value, bool suggestion) {
  text = std::move(value);
  if (text.size() > maxLength) text.resize(maxLength);
  caret = text.size();
  suggested = suggestion;
}

bool OverlayTextField::Handle(const PortEvent& event) {
  if (event.kind == PortEvent::Kind::kText) {
    // Set also puts the caret at 0, where the typed character then goes in. Text that is not
    // printable ASCII, or finds the field full, still counts as handled.
    if (suggested) Set("", false);
    if (text.size() < maxLength && event.text >= ' ' && event.text <= '~') {
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(caret), event.text);
      ++caret;
    }
    return true;
  }
  if (event.kind != PortEvent::Kind::kKey) return false;
  // An editing key turns a suggestion into ordinary text, which Left or Home can then move
  // through. The default case puts the mark back, so a key the field does not take leaves the
  // suggestion as it was.
  const bool wasSuggested = suggested;
  suggested = false;
  switch (event.key) {
    case PortKey::kBackspace:
      if (wasSuggested) {
        Set("", false);
      } else if (caret > 0) {
        text.erase(--caret, 1);
      }
      return true;
    case PortKey::kDelete:
      if (caret < text.size()) text.erase(caret, 1);
      return true;
    case PortKey::kLeft:
      if (caret > 0) --caret;
      return true;
    case PortKey::kRight:
      if (caret < text.size()) ++caret;
      return true;
    case PortKey::kHome:
      caret = 0;
      return true;
    case PortKey::kEnd:
      caret = text.size();
      return true;
    default:
      suggested = wasSuggested;
      return false;
  }
}

void OverlayTextField::Draw(OverlayCanvas& canvas, bool focused) const {
  canvas.Fill(rect, t::kField);
  canvas.Outline(rect, focused ? t::kAccent : t::kFrame);
  // The end of a long text stays in view, with the caret.
  const int room = std::max(1, (rect.w - 6) / kGlyphAdvance);
  // With room for 10 characters and the caret at 12, drawing starts at character 3 and the caret
  // stands in the last cell. Room is at least 1, so room - 1 cannot go negative before the
  // unsigned cast.
  const std::size_t first =
      caret > static_cast<std::size_t>(room - 1) ? caret - static_cast<std::size_t>(room - 1) : 0;
  const std::string shown = text.substr(first, static_cast<std::size_t>(room));
  const int y = rect.y + (rect.h - 7) / 2;
  DrawText(canvas, rect.x + 3, y, shown, suggested ? t::kDim : t::kText);
  if (focused) {
    const int x = rect.x + 2 + static_cast<int>(caret - first) * kGlyphAdvance;
    canvas.Fill({x, y - 1, 1, 9}, t::kAccent);
  }
}

void OverlayPointer::Draw(OverlayCanvas& canvas) const {
  if (!at) return;
  // A triangle 9 pixels tall, its tip at the pointer: a dark edge around a
  // light body, seen on any colour.
  constexpr int kRows = 9;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column <= row; ++column) {
      const bool edge = column == 0 || column == row || row == kRows - 1;
      canvas.Pixel(at->x + column, at->y + row, edge ? t::kField : t::kText);
    }
  }
}

}  // namespace pointclick
