#include "port/author_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/engine.h"
#include "core/numeric.h"
#include "port/overlay/overlay_widgets.h"
#include "port/watch_panel.h"
#include "support/store.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

using namespace view_colours;
constexpr std::uint32_t kLineBack = OverlayColour(0, 0, 0, 200);
constexpr std::uint32_t kDepthAlpha = 120;

struct ScreenPoint {
  int x = 0, y = 0;
};

// The overlay's x of a room x: a room scrolled absurdly far (a TopX no room
// has) puts it far off the screen, but not so far that a line to it takes
// billions of steps.
int OverlayX(float roomX, float topX) {
  constexpr int kFarOff = 1 << 15;
  return std::clamp(intFloor(roomX - topX), -kFarOff, kFarOff);
}

void Line(OverlayCanvas& c, ScreenPoint a, ScreenPoint b, std::uint32_t colour) {
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.Pixel(a.x, a.y, colour);
    if (a.x == b.x && a.y == b.y) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      a.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      a.y += sy;
    }
  }
}

void Cross(OverlayCanvas& c, ScreenPoint p, std::uint32_t colour) {
  Line(c, {p.x - 2, p.y}, {p.x + 2, p.y}, colour);
  Line(c, {p.x, p.y - 2}, {p.x, p.y + 2}, colour);
}

// A number on a dark patch, centred on the point.
void Label(OverlayCanvas& c, ScreenPoint p, const std::string& text, std::uint32_t colour) {
  const int w = TextWidth(text);
  c.Fill({p.x - w / 2 - 1, p.y - 5, w + 2, kGlyphHeight + 1}, kLineBack);
  DrawText(c, p.x - w / 2, p.y - 4, text, colour);
}

}  // namespace

bool AuthorViews::HandlePortEvent(const PortEvent& event) {
  if (event.kind != PortEvent::Kind::kKey) return false;
  switch (event.key) {
    case PortKey::kF1:
      Toggle(AuthorView::kWalkAreas);
      return true;
    case PortKey::kF2:
      Toggle(AuthorView::kObjects);
      return true;
    case PortKey::kF3:
      Toggle(AuthorView::kDepth);
      return true;
    case PortKey::kF4:
      Toggle(AuthorView::kInfo);
      return true;
    case PortKey::kF7:
      Toggle(AuthorView::kWatch);
      return true;
    default:
      return false;
  }
}

void AuthorViews::Toggle(AuthorView view) {
  auto& on = shown_[static_cast<std::size_t>(view)];
  on = !on;
}

bool AuthorViews::AnyShown() const {
  for (const bool on : shown_) {
    if (on) return true;
  }
  return false;
}

void AuthorViews::BetweenPasses() {
  if (!AnyShown() && message_.empty()) {
    if (layerShown_) e_.platform.HideOverlay();
    layerShown_ = false;
    return;
  }
  e_.platform.ShowOverlay(Draw().pixels());
  layerShown_ = true;
}

const OverlayCanvas& AuthorViews::Draw() {
  canvas_.Clear();
  if (Shown(AuthorView::kDepth)) DrawDepth();
  if (Shown(AuthorView::kWalkAreas)) DrawWalkAreas();
  if (Shown(AuthorView::kObjects)) DrawObjects();
  if (Shown(AuthorView::kInfo)) DrawInfo();
  if (Shown(AuthorView::kWatch) && watch_ != nullptr) watch_->Draw(canvas_);
  if (!message_.empty()) {
    const int y = kPanelTopRow - kTextLineHeight;
    canvas_.Fill({0, y, kScreenWidth, kTextLineHeight}, kLineBack);
    DrawText(canvas_, 2, y + 1, FitText(message_, kScreenWidth - 4), overlay_theme::kError);
  }
  return canvas_;
}

void AuthorViews::DrawWalkAreas() {
  const float topX = e_.state.TopX;
  const auto screen = [topX](PolyCorner p) {
    return ScreenPoint{OverlayX(static_cast<float>(p.x), topX), p.y};
  };
  const WalkAreas& w = e_.walkAreas;
  const int count = std::min<int>(w.polyCount, kMaxPolys);
  for (int i = 1; i <= count; ++i) {
    const PolyCorners& corners = w.polys[static_cast<std::size_t>(i)].corners;
    int sumX = 0, sumY = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      Line(canvas_, screen(corners[k]), screen(corners[(k + 1) % corners.size()]), kPolyColour);
      sumX += screen(corners[k]).x;
      sumY += screen(corners[k]).y;
    }
    // The gates to the Polys next to this one.
    for (int j = 1; j <= count; ++j) {
      // Rounded as the route planner rounds it (any float of the file).
      const std::int32_t next = toInt32(w.nextPoly[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
      if (j == i || next != j) continue;
      Cross(canvas_, screen(w.polyGate[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]),
            kGateColour);
    }
    Label(canvas_, {sumX / 4, sumY / 4}, "P" + std::to_string(i), kPolyColour);
  }
  // The Ego's route: from where it stands through the gates to its goal.
  const WalkState& walk = e_.walk;
  if (e_.state.walking == 0) return;
  ScreenPoint from = screen({walk.egoX, walk.egoY});
  int poly = walk.currentPoly;
  const int target = walk.targetPoly;
  const bool known = target >= 1 && target <= count;
  for (int legs = 0; known && legs < kMaxPolys && poly != target && poly >= 1 && poly <= count; ++legs) {
    const std::int32_t next =
        toInt32(w.nextPoly[static_cast<std::size_t>(poly)][static_cast<std::size_t>(target)]);
    if (next < 1 || next > count) break;
    const ScreenPoint gate =
        screen(w.polyGate[static_cast<std::size_t>(poly)][static_cast<std::size_t>(next)]);
    Line(canvas_, from, gate, kRouteColour);
    from = gate;
    poly = next;
  }
  const ScreenPoint goal = screen({walk.destX, walk.destY});
  Line(canvas_, from, goal, kRouteColour);
  Cross(canvas_, goal, kRouteColour);
}

void AuthorViews::DrawObjects() {
  const auto left = [this](int x) { return OverlayX(static_cast<float>(x), e_.state.TopX); };
  const int objects = std::min<int>(e_.room.objectCount, kMaxRoomObjects);
  for (int i = 1; i <= objects; ++i) {
    const RoomObject& o = e_.room.objects[static_cast<std::size_t>(i)];
    canvas_.Outline({left(o.x), o.y, o.width, o.height}, kObjectColour);
    Cross(canvas_, {left(o.walkToX), o.walkToY}, kWalkToColour);
    Label(canvas_, {left(o.x) + o.width / 2, o.y + o.height / 2}, std::to_string(i), kObjectColour);
  }
  // Actors as the pointer finds them: a prop by its top left, any other by
  // the middle of its bottom edge.
  const int actors = std::min<int>(e_.actorTable.actorCount, kMaxActors);
  for (int a = 1; a <= actors; ++a) {
    const Actor& act = e_.actor(a);
    if (act.width <= 0 || act.height <= 0) continue;
    const OverlayRect r = act.kind == kPropKind ? OverlayRect{left(act.x), act.y, act.width + 1, act.height}
                                                : OverlayRect{left(act.x) - act.width / 2, act.y - act.height,
                                                              act.width + 1, act.height};
    canvas_.Outline(r, kActorColour);
  }
}

void AuthorViews::DrawDepth() {
  // The depth window holds the room's mask at TopX, one signed byte a pixel:
  // an actor shows where its zIndex exceeds it. Low (near) is red, high blue.
  const auto depth = DepthBufferArea(e_.store);
  for (int y = 0; y < kPanelTopRow; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The signed depth plus 128, 0..255: its byte with the sign bit flipped.
      const auto far =
          static_cast<std::uint32_t>(depth[static_cast<std::size_t>(y * kScreenWidth + x)] ^ 0x80U);
      canvas_.Pixel(x, y, OverlayColour(255 - far, 40, far, kDepthAlpha));
    }
  }
}

void AuthorViews::DrawInfo() {
  const EngineState& s = e_.state;
  const std::int64_t roomX = std::int64_t{s.mouseX} + intFloor(s.TopX);
  std::string line = "Level " + s.levelName + "  room " + std::to_string(roomX) + ", " +
                     std::to_string(s.mouseY) + "  object " + std::to_string(toInt32(s.hoveredObject));
  if (s.hoveredActorId != 0) line += "  actor " + std::to_string(toInt32(s.hoveredActorId));
  canvas_.Fill({0, 0, kScreenWidth, kTextLineHeight}, kLineBack);
  DrawText(canvas_, 2, 1, line, overlay_theme::kText);
}

}  // namespace pointclick
