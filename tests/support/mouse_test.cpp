/*
 * Checks mouse reading on the headless platform: how driver coordinates and button bits become a
 * reading, and how confinement to the panel limits the pointer.
 */
#include "support/mouse.h"

#include <gtest/gtest.h>

#include "support/platform/headless/headless_platform.h"

namespace pointclick {
namespace {

TEST(MouseReadTest, HalvesDriverXAndReadsBothButtonsAsNone) {
  struct Case {
    int driverX, driverY, buttons;
    int x, y, code;
  };
  const Case cases[] = {
      {.driverX = 0, .driverY = 0, .buttons = 0, .x = 0, .y = 0, .code = 0},
      {.driverX = 1, .driverY = 5, .buttons = 1, .x = 0, .y = 5, .code = 1},
      {.driverX = 639, .driverY = 199, .buttons = 2, .x = 319, .y = 199, .code = 2},
      {.driverX = 320, .driverY = 172, .buttons = 3, .x = 160, .y = 172, .code = 0},  // both buttons: as if
                                                                                      // none
      // a third button alone counts as none
      {.driverX = 638, .driverY = 100, .buttons = 4, .x = 319, .y = 100, .code = 0},
  };
  for (const Case& c : cases) {
    HeadlessPlatform p;
    // The driver range is twice the screen's width, and the halving drops the remainder: 639 reads
    // as 319 and 1 as 0.
    p.SetMouseRangeX(0, 639);
    p.SetMousePosition(c.driverX, c.driverY);
    p.SetButtons(c.buttons);
    const MouseReading r = MouseRead(p);
    EXPECT_EQ(r.x, c.x) << "driver x " << c.driverX;
    EXPECT_EQ(r.y, c.y) << "driver y " << c.driverY;
    EXPECT_EQ(r.buttons, c.code) << "button bits " << c.buttons;
  }
}

TEST(MouseConfineTest, PanelConfinementHoldsUntilTheScreenIsFreed) {
  HeadlessPlatform p;
  // MovePointer takes screen coordinates, while SetMousePosition above takes the driver's doubled
  // x.
  p.MovePointer(30, 20);
  MouseConfinePanel(p);
  MouseReading r = MouseRead(p);
  EXPECT_EQ(r.x, 160);
  EXPECT_EQ(r.y, 172) << "the pointer starts in the middle of the panel";
  // Row 10 lies above the panel, so the reading stops at its top row, 144.
  p.MovePointer(30, 10);
  EXPECT_EQ(MouseRead(p).y, 144) << "cannot leave rows 144..199";
  p.MovePointer(319, 199);
  r = MouseRead(p);
  EXPECT_EQ(r.x, 319);
  EXPECT_EQ(r.y, 199);
  MouseConfineScreen(p);
  EXPECT_EQ(MouseRead(p).y, 199) << "freeing the screen does not move the pointer";
  // The same row 10 that was held at 144 before is now reached, which shows that the limit is gone
  // and not merely that the pointer stayed put.
  p.MovePointer(30, 10);
  EXPECT_EQ(MouseRead(p).y, 10);
}

}  // namespace
}  // namespace pointclick
