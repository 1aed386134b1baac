// The end-to-end test game, and the helpers that start a game headless for
// engine tests: a platform double whose memory services can refuse and that
// records what the engine asked of them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/support/test_paths.h"

namespace pointclick::testing {

// A headless platform whose extended and expanded memory services can be
// refused, and that logs every memory request and printed line in call
// order: "xms?", "grant 65", "refuse 340", "release 2", "ems?", "pages 12",
// "free pages", "print <text>".
class RecordingPlatform : public HeadlessPlatform {
 public:
  bool extendedPresent = true;
  int refuseBlockRequest = 0;  // 1..4: that request of the four is refused
  bool expandedPresent = true;
  bool grantPages = true;
  std::vector<std::string> log;

  bool ExtendedMemoryPresent() override;
  bool GrantExtendedBlock(int kilobytes) override;
  void ReleaseExtendedBlock(int handle) override;
  bool ExpandedMemoryPresent() override;
  bool GrantExpandedPages(int pages) override;
  void ReleaseExpandedPages() override;
  void PrintLine(const std::string& text) override;

  // The log entries that start with prefix, in order.
  std::vector<std::string> Entries(const std::string& prefix) const;

 private:
  int blockRequests_ = 0;
};

// The screen point inside the title menu's start button.
inline constexpr int kStartButtonX = 150;
inline constexpr int kStartButtonY = 62;

// A game written to a temporary directory and an engine over it that has
// run StartUp: the start button was held through the title menu and is
// released afterwards, so the main loop begins without a button down.
struct StartedGame {
  explicit StartedGame(const authoring::GameFiles& files);
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;

  TempDir dir;
  RecordingPlatform platform;
  std::unique_ptr<Engine> engine;

  // One main-loop pass with the pointer at (x, y) and the given buttons.
  void Pass(int x, int y, int buttons = 0);
  // Passes until the pass count runs out or the Ego stops walking; returns
  // the passes made.
  int PassUntilWalkEnds(int limit = 2000);
};

// The three-Level game that the end-to-end test plays from title to end:
//  Level 0: a 640-pixel room that scrolls, with a depth band that hides the
//    Ego, a room object "box" whose Pick up gives the item "key", and an
//    actor "Guard" with a head; Talk to the guard opens a dialogue whose
//    choice gives the item "rope"; Use key with rope (an inventory puzzle)
//    sets a BinVar and "Push" on the door leads to Level 1 after a fade.
//  Level 1: a 320-pixel room with a palette effect; Look at the lamp loads
//    Level 2.
//  Level 2: the end room: it says a line and stays.
authoring::GameFiles E2eGame();

}  // namespace pointclick::testing
