#include "port/options/hotspot_hint.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "port/overlay/overlay_widgets.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/interpreter.h"

namespace pointclick {

namespace {

constexpr std::uint32_t kMarker = OverlayColour(250, 204, 90, 220);

void Marker(OverlayCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.Outline({x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)}, kMarker);
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  canvas.Fill({cx - 1, cy - 1, 3, 3}, kMarker);
}

}  // namespace

void DrawHotspotHint(OverlayCanvas& canvas, Engine& e) {
  const int topX = static_cast<int>(e.state.TopX);
  const int objectCount = std::min<int>(e.room.objectCount, kMaxRoomObjects);
  for (int i = 1; i <= objectCount; ++i) {
    const RoomObject& o = e.room.objects[static_cast<std::size_t>(i)];
    if (o.stateBinVar != 0 && ReadBinVar(e, o.stateBinVar) == 0) continue;
    const int x = o.x - topX;
    Marker(canvas, x, o.y, x + o.width, o.y + o.height);
    const std::string& name = e.room.objectNames[static_cast<std::size_t>(i)];
    DrawText(canvas, x, std::max(0, o.y - kTextLineHeight), FitText(name, kScreenWidth),
             overlay_theme::kAccent);
  }
  const int actorCount = std::min<int>(e.actorTable.actorCount, kMaxActors);
  for (int a = 2; a <= actorCount; ++a) {
    const Actor& act = e.actor(a);
    if (act.kind == kPropKind) {
      Marker(canvas, act.x - topX, act.y, act.x + act.width - topX, act.y + act.height);
    } else {
      const int half = act.width / 2;
      Marker(canvas, act.x - topX - half, act.y - act.height, act.x + half - topX, act.y);
    }
  }
}

}  // namespace pointclick
