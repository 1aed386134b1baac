// The engine with the headless backend and nothing else: this program links
// no program code, no tools and no window, so the build itself shows that
// the engine stands alone. It plays the small example game (built from its
// sources next to this program): the title menu, Level 0, and a walk from one
// Poly into the next.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "resources/game_paths.h"
#include "support/platform/headless/headless_platform.h"

namespace pointclick {
namespace {

TEST(EngineAlone, PlaysTheExampleGameHeadless) {
  HeadlessPlatform platform;
  Engine e(platform, GameDirectory(POINTCLICK_ENGINE_ONLY_GAME));
  // The start button of the title menu, held through it.
  platform.MovePointer(150, 62);
  platform.SetButtons(1);
  StartUp(e);
  platform.SetButtons(0);
  for (int pass = 0; pass < 50; ++pass) MainLoopPass(e);
  ASSERT_EQ(e.state.levelName, "0");
  EXPECT_EQ(e.walk.currentPoly, 1) << "the opening script puts the Ego in Poly 1";

  // Walk to on the floor of Poly 2: a leg to the gate, then one to the point.
  // The press is read in one pass, the click seen at the release in the next.
  platform.MovePointer(310, 130);
  platform.SetButtons(1);
  MainLoopPass(e);
  platform.SetButtons(0);
  MainLoopPass(e);
  ASSERT_NE(e.state.walking, 0) << "the click starts a walk";
  for (int pass = 0; pass < 2000 && e.state.walking != 0; ++pass) MainLoopPass(e);
  EXPECT_EQ(e.state.walking, 0) << "the walk ends";
  EXPECT_EQ(e.walk.currentPoly, 2);
  EXPECT_EQ(e.walk.egoX, 310);
  EXPECT_EQ(e.walk.egoY, 130);
  EXPECT_GT(platform.FramesPresented(), 50u);
}

}  // namespace
}  // namespace pointclick
