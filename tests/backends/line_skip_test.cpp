// The line skip on the headless backend, through its own input (the input
// script's buttons and keys): every way of ending a line ends it at once,
// and the click that ends it is no click of the game's.
#include <gtest/gtest.h>

#include "support/platform/headless/headless_platform.h"
#include "tests/backends/line_skip_scenario.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

TEST(HeadlessLineSkipTest, TheInputThatEndsTheLineDoesNothingElse) {
  for (const testing::LineSkipCase& c : testing::kLineSkipCases) {
    testing::TempDir dir;
    testing::WriteTestGame(dir.path(), testing::LineSkipGame());
    HeadlessPlatform platform;
    Engine e(platform, GameDirectory(dir.path()));
    const testing::LineSkipInput input{
        .move = [&](int x, int y) { platform.MovePointer(x, y); },
        .left = [&](bool down) { platform.SetButtons(down ? 1 : 0); },
        .key =
            [&](char k) {
              platform.PressKey(KeyPress{static_cast<std::uint8_t>(k), 0});
            },
    };
    EXPECT_EQ(testing::PlayLineSkip(e, input, c), "") << c.name;
  }
}

}  // namespace
}  // namespace pointclick
