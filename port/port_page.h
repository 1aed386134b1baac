// A page of the port over the game (the saves menu, the Options page, a
// question): while it is open the game clock stands still and the port takes
// the input; however it closes (a quit request passes through), the platform
// is put back as the game has it.
#pragma once

#include "support/platform.h"

namespace pointclick {

struct PortPage {
  explicit PortPage(Platform& p) : platform(p) {
    platform.PauseGameClock(true);
    platform.CapturePortInput(true);
  }
  ~PortPage() {
    platform.HideOverlay();
    platform.CapturePortInput(false);
    platform.PauseGameClock(false);
  }
  PortPage(const PortPage&) = delete;
  PortPage& operator=(const PortPage&) = delete;
  Platform& platform;
};

}  // namespace pointclick
