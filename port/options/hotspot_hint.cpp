/*
 * Collects the objects and actors of the current scene as rectangles on the screen, outlines them,
 * and places their names so that they keep clear of each other as far as there is room. Hotspots
 * reads the engine and is the source for both the markers and the labels, so the two agree within
 * a frame. HotspotHintLabels places the names one at a time in that order, each avoiding those
 * before it, so earlier entries get the better places. Nothing is kept between calls: scrolling or
 * a moved actor shows at the next draw.
 */
#include "port/options/hotspot_hint.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/engine.h"
#include "interface/verb_panel.h"
#include "port/overlay/overlay_widgets.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/interpreter.h"

namespace pointclick {

namespace {

constexpr std::uint32_t kMarker = OverlayColour(250, 204, 90, 220);

// The outline with a 3 x 3 dot in its middle: for a width of 21 the centre is 10 pixels in, and
// the dot covers 9 to 11.
void Marker(OverlayCanvas& canvas, const OverlayRect& r) {
  canvas.Outline(r, kMarker);
  const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  canvas.Fill({cx - 1, cy - 1, 3, 3}, kMarker);
}

struct Hotspot {
  OverlayRect marker;  // on the screen
  std::string name;
};

// The markers of the scene in the hint's order (objects, then actors), with
// their names ("" for none).
std::vector<Hotspot> Hotspots(Engine& e) {
  std::vector<Hotspot> out;
  const int topX = static_cast<int>(e.state.TopX);
  // Takes two corners and keeps at least one pixel each way, so that a thing without a size still
  // gets a marker.
  const auto rect = [](int x1, int y1, int x2, int y2) {
    return OverlayRect{x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)};
  };
  // Both tables are read from number 1 up, and the counts are capped so that a larger one cannot
  // run past the table.
  const int objectCount = std::min<int>(e.room.objectCount, kMaxRoomObjects);
  for (int i = 1; i <= objectCount; ++i) {
    const RoomObject& o = e.room.objects[static_cast<std::size_t>(i)];
    // A variable number of 0 means that no variable governs the object, so it is kept; otherwise
    // it is left out while its variable reads 0.
    if (o.stateBinVar != 0 && PeekBinVar(e, o.stateBinVar) == 0) continue;
    // Positions are in the room, which scrolls sideways only: x 400 with TopX at 320 is 80 on the
    // screen, and y stays as it is.
    const int x = o.x - topX;
    out.push_back(
        {rect(x, o.y, x + o.width, o.y + o.height), e.room.objectNames[static_cast<std::size_t>(i)]});
  }
  const int actorCount = std::min<int>(e.actorTable.actorCount, kMaxActors);
  // Starts at 2, so actor 1 gets neither marker nor name.
  for (int a = 2; a <= actorCount; ++a) {
    const Actor& act = e.actor(a);
    const std::string name = ActorName(e, static_cast<float>(act.id));
    // A prop's position is its top left corner, another actor's the middle of its bottom edge. An
    // actor at 200, 150 that is 30 wide and 60 high, with TopX at 0, covers x 185 to 215 and y 90
    // to 150.
    if (act.kind == kPropKind) {
      out.push_back({rect(act.x - topX, act.y, act.x + act.width - topX, act.y + act.height), name});
    } else {
      const int half = act.width / 2;
      out.push_back({rect(act.x - topX - half, act.y - act.height, act.x + half - topX, act.y), name});
    }
  }
  return out;
}

// The comparisons are strict, so rectangles that only touch do not overlap and names may sit edge
// to edge.
bool Overlap(const OverlayRect& a, const OverlayRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool OnScreen(const OverlayRect& r) {
  return r.x < kScreenWidth && r.x + r.w > 0 && r.y < kScreenHeight && r.y + r.h > 0;
}

}  // namespace

std::vector<HintLabel> HotspotHintLabels(Engine& e) {
  std::vector<HintLabel> placed;
  for (const Hotspot& h : Hotspots(e)) {
    // A marker scrolled out of the picture has no name on it.
    if (h.name.empty() || !OnScreen(h.marker)) continue;
    HintLabel label{FitText(h.name, kScreenWidth), {}};
    const int w = TextWidth(label.text);
    // The name starts at its marker's left edge and is pushed left when it would run off: 40
    // pixels wide at kScreenWidth - 10, it starts at kScreenWidth - 40.
    const int x = std::clamp(h.marker.x, 0, std::max(0, kScreenWidth - w));
    const int above = h.marker.y - kTextLineHeight;
    const int below = h.marker.y + h.marker.h + 1;
    // Above the marker, a line further up, below it, a line further down,
    // and so on out; the first that overlaps no name placed so far.
    const std::array<int, 8> tries = {above,
                                      above - kTextLineHeight,
                                      below,
                                      below + kTextLineHeight,
                                      above - 2 * kTextLineHeight,
                                      below + 2 * kTextLineHeight,
                                      above - 3 * kTextLineHeight,
                                      below + 3 * kTextLineHeight};
    // Stays empty when all eight tries meet a placed name; the label then takes the first place
    // whatever lies there.
    std::optional<OverlayRect> free;
    for (const int y : tries) {
      // Clamped before the overlap test, so the place tested is the one drawn. Near the top edge
      // the tries above can all become y = 0, and if that is taken the ones below decide.
      const OverlayRect r{x, std::clamp(y, 0, kScreenHeight - kGlyphHeight), w, kGlyphHeight};
      if (std::none_of(placed.begin(), placed.end(),
                       [&](const HintLabel& l) { return Overlap(l.rect, r); })) {
        free = r;
        break;
      }
    }
    // Crowded all round: above, as ever.
    label.rect =
        free.value_or(OverlayRect{x, std::clamp(above, 0, kScreenHeight - kGlyphHeight), w, kGlyphHeight});
    placed.push_back(std::move(label));
  }
  return placed;
}

void DrawHotspotHint(OverlayCanvas& canvas, Engine& e) {
  // All markers come first so that no outline crosses a name. Things without a name are marked
  // too.
  for (const Hotspot& h : Hotspots(e)) Marker(canvas, h.marker);
  for (const HintLabel& l : HotspotHintLabels(e))
    DrawText(canvas, l.rect.x, l.rect.y, l.text, overlay_theme::kAccent);
}

}  // namespace pointclick
