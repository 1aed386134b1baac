// The port's widgets, drawn into an overlay canvas and fed port events: a
// button, a list with a selection, a one-line text field, and the pointer of
// a page shown before any game (no cursor of the engine's is there). Their look is one
// theme, so that every page of the port looks alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "port/overlay/overlay_canvas.h"
#include "support/platform.h"

namespace pointclick {

namespace overlay_theme {
inline constexpr std::uint32_t kShade = OverlayColour(0, 0, 0, 170);  // over the frozen picture
inline constexpr std::uint32_t kPanel = OverlayColour(22, 28, 44, 244);
inline constexpr std::uint32_t kFrame = OverlayColour(120, 136, 170);
inline constexpr std::uint32_t kText = OverlayColour(232, 232, 224);
inline constexpr std::uint32_t kDim = OverlayColour(140, 146, 160);
inline constexpr std::uint32_t kAccent = OverlayColour(250, 204, 90);
inline constexpr std::uint32_t kSelected = OverlayColour(58, 82, 130);
inline constexpr std::uint32_t kField = OverlayColour(10, 12, 20);
inline constexpr std::uint32_t kError = OverlayColour(240, 110, 100);
}  // namespace overlay_theme

struct OverlayPoint {
  int x = 0, y = 0;
};

struct OverlayButton {
  OverlayRect rect;
  std::string label;
  // `active`: the page's current choice (drawn lit); `focused`: where the
  // keyboard is.
  void Draw(OverlayCanvas& canvas, bool active, bool focused) const;
  bool Hit(int x, int y) const { return rect.Contains(x, y); }
};

struct OverlayList {
  OverlayRect rect;
  int rowHeight = kTextLineHeight + 2;
  std::vector<std::string> rows;
  std::vector<bool> dimmed;  // rows drawn dim (empty slots); may be shorter than rows
  int selected = 0;
  void Draw(OverlayCanvas& canvas, bool focused) const;
  // The row under a point, if any.
  std::optional<int> RowAt(int x, int y) const;
  // Moves the selection by delta rows, staying inside the list.
  void Move(int delta);
};

struct OverlayTextField {
  OverlayRect rect;
  std::string text;
  std::size_t caret = 0;
  std::size_t maxLength = 40;
  // A suggestion: shown dim; the first typed character replaces it, and
  // the first Backspace clears it.
  bool suggested = false;
  void Set(std::string value, bool suggestion);
  // Typing and editing keys (characters, Backspace, Delete, Left, Right,
  // Home, End); true when the event was one of them.
  bool Handle(const PortEvent& event);
  void Draw(OverlayCanvas& canvas, bool focused) const;
};

// The pointer as the port events place it: an arrow with its tip on the
// pointer's pixel, drawn once an event has told where the pointer is (the
// window hides the desktop's pointer: the engine draws its own).
struct OverlayPointer {
  std::optional<OverlayPoint> at;
  void Follow(const PortEvent& event) { at = OverlayPoint{event.x, event.y}; }
  void Draw(OverlayCanvas& canvas) const;
};

}  // namespace pointclick
