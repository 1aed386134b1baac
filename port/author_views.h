// The author's views over the picture, toggled by the port's keys in the
// window: F1 the Polys (their numbers, the gates between them) and the Ego's
// route, F2 the objects' hot rectangles and walk-to points and the actors'
// rectangles, F3 the depth mask, F4 a line with the Level, the pointer's room
// coordinates and the hovered object; F7 the watch panel (watch_panel.h).
// They read the engine's records and
// draw into the port's layer only, so the game plays and its screenshots
// show as without them.
#pragma once

#include <array>
#include <string>

#include "port/overlay/overlay_canvas.h"
#include "support/platform.h"

namespace pointclick {

struct Engine;

namespace view_colours {
inline constexpr std::uint32_t kPolyColour = OverlayColour(80, 230, 120);
inline constexpr std::uint32_t kGateColour = OverlayColour(250, 204, 90);
inline constexpr std::uint32_t kRouteColour = OverlayColour(255, 90, 220);
inline constexpr std::uint32_t kObjectColour = OverlayColour(90, 200, 255);
inline constexpr std::uint32_t kWalkToColour = OverlayColour(255, 255, 255);
inline constexpr std::uint32_t kActorColour = OverlayColour(255, 140, 60);
}  // namespace view_colours

enum class AuthorView : int { kWalkAreas, kObjects, kDepth, kInfo, kWatch };
inline constexpr int kAuthorViews = 5;

class WatchPanel;

class AuthorViews {
 public:
  explicit AuthorViews(Engine& e) : e_(e) {}

  // True when the event was one of the views' keys (and toggled it).
  bool HandlePortEvent(const PortEvent& event);
  void Toggle(AuthorView view);
  bool Shown(AuthorView view) const { return shown_[static_cast<std::size_t>(view)]; }
  bool AnyShown() const;
  // Draws the views that are on into the layer and shows it; hides the layer
  // when the last view goes off. Before every main-loop pass.
  void BetweenPasses();
  // A line of the port's own over the views (a failed rebuild); empty for none.
  void SetMessage(std::string text) { message_ = std::move(text); }
  // The panel F7 shows (none: F7 shows nothing).
  void SetWatch(const WatchPanel* panel) { watch_ = panel; }
  // What the views draw now, over a transparent layer.
  const OverlayCanvas& Draw();

 private:
  void DrawWalkAreas();
  void DrawObjects();
  void DrawDepth();
  void DrawInfo();

  Engine& e_;
  std::array<bool, kAuthorViews> shown_{};
  bool layerShown_ = false;
  std::string message_;
  const WatchPanel* watch_ = nullptr;
  OverlayCanvas canvas_;
};

}  // namespace pointclick
