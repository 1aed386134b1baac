// The mouse: polled position (screen x = driver x >> 1) and button code
// (1 left only, 2 right only, 0 none or both), and the two range settings.
#pragma once

#include <cstdint>

namespace pointclick {

class Platform;

// The button code of a reading with the left button alone down.
inline constexpr std::int16_t kLeftButton = 1;

struct MouseReading {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t buttons = 0;
};

MouseReading MouseRead(Platform& platform);
// Pointer to (160, 172), confined to the panel rows 144..199.
void MouseConfinePanel(Platform& platform);
// The pointer may move over the whole screen; it is not moved.
void MouseConfineScreen(Platform& platform);

}  // namespace pointclick
