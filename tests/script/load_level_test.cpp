// "Load Level": the reset it makes, the new Level's script 1 run to its end,
// and BinVars kept across the change.
#include <gtest/gtest.h>

#include "resources/level_loader.h"
#include "script/interpreter.h"
#include "tests/fixtures/script_fixture.h"
#include "tests/fixtures/test_game.h"

namespace pointclick::testing {
namespace {

TEST(LoadLevelCommand, ResetsAndRunsTheNewLevelsFirstScriptToItsEnd) {
  authoring::GameFiles g = MinimalGame();
  g.levels[1] = g.levels[0];
  g.levels[1].level.levelNumber = 1;
  g.levels[1].scripts.scripts = {{K("INC BV"), N(7), K("End Script")}};
  // Slot 1 is left in an endless animation when slot 2 changes the Level:
  // the new script 1 lands in slot 1 and must not inherit the animation.
  g.levels[0].scripts.scripts = {
      {K("Set Frames"), N(1), N(2), N(1), N(4), K("Set Delay"), N(0), K("Do Animation"), N(0)},
      {K("Set Delay"), N(0), K("Change BinVar"), N(3), N(5), K("Load Level"), N(1)}};
  TempDir dir;
  WriteTestGame(dir.path(), g);
  HeadlessPlatform platform;
  Engine e(platform, GameDirectory(dir.path()));
  AllocateStore(e);
  e.state.levelName = "0";
  LoadLevel(e);
  e.state.runToEnd = 0.0f;
  StartScript(e, 1, 1);
  StartScript(e, 0, 2);
  e.state.hoveredObject = 4;
  e.state.currentVerb = 5;
  e.state.previousVerb = 5;
  e.state.cursorShape = 3;
  e.state.dialogueState = -1;
  e.slot(2).skipNext = 0;

  RunScripts(e);
  RunScripts(e);
  RunScripts(e);
  ASSERT_EQ(e.state.levelNumber, 1) << "Load Level ran in the third pass";
  EXPECT_EQ(e.state.levelName, "1");
  EXPECT_EQ(e.state.runToEnd, -1.0f);
  EXPECT_EQ(e.state.hoveredObject, 0.0f);
  EXPECT_EQ(e.state.currentVerb, 0.0f);
  EXPECT_EQ(e.state.previousVerb, 0.0f);
  EXPECT_EQ(e.state.cursorShape, 0);
  EXPECT_EQ(e.state.dialogueState, 1);
  EXPECT_EQ(e.actor(1).turnDirection, -1);
  EXPECT_EQ(e.slot(1).script, 1) << "script 1 of the new Level, in the lowest slot";
  EXPECT_EQ(e.slot(1).actor, 1);
  EXPECT_EQ(e.slot(1).animating, 0) << "the old endless animation does not hold the new script";
  EXPECT_EQ(e.slot(2).script, 0);
  EXPECT_EQ(e.actor(1).scriptSlot, 1);
  EXPECT_TRUE(e.scriptChannel.IsOpen());

  ::testing::internal::CaptureStderr();
  RunScripts(e);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadBinVar(e, 7), 1.0f) << "the new script 1 ran to its end";
  EXPECT_EQ(e.state.runToEnd, 0.0f);
  EXPECT_EQ(err.find("warning"), std::string::npos) << err;
  EXPECT_EQ(ReadBinVar(e, 3), 5.0f) << "BinVars keep their values across a Level change";
}

}  // namespace
}  // namespace pointclick::testing
