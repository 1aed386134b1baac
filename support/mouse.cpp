/*
 * Turns driver readings into screen pixels and one button code, and limits where the pointer may
 * go.
 */
#include "support/mouse.h"

#include "support/platform.h"

namespace pointclick {

MouseReading MouseRead(Platform& platform) {
  const MouseDriverState s = platform.ReadMouse();
  MouseReading r;
  r.buttons = static_cast<std::int16_t>(s.buttons == 1 ? 1 : s.buttons == 2 ? 2 : 0);
  r.y = static_cast<std::int16_t>(s.y);
  // Driver x counts half pixels: 638 becomes column 319, while y is already a screen row.
  r.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(s.x) >> 1);
  return r;
}

void MouseConfinePanel(Platform& platform) {
  platform.SetMousePosition(320, 172);
  platform.SetMouseRangeX(0, 638);
  platform.SetMouseRangeY(144, 199);
}

void MouseConfineScreen(Platform& platform) {
  platform.SetMouseRangeX(0, 638);
  platform.SetMouseRangeY(0, 199);
}

}  // namespace pointclick
