// The window's input recorder, fed with events pushed into SDL's queue on
// SDL's display-less video driver, so that readings can be timed exactly.
#ifdef POINTCLICK_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/platform/window/window_platform.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void PushButton(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

TEST(WindowRecorder, PressAndReleaseReadInOneFrameAreRecordedAFrameApart) {
  // Only for this window: programs that other tests start inherit the
  // environment.
  struct DummyDriver {
    DummyDriver() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~DummyDriver() { ::unsetenv("SDL_VIDEODRIVER"); }
  };
  testing::TempDir dir;
  {
    DummyDriver driver;
    WindowOptions options;
    options.scale = 1;
    options.recordPath = dir.path() / "rec.txt";
    WindowPlatform window(options);
    // Two readings microseconds apart, as when a late pass skips its
    // retrace sleep: the game saw the press in the first.
    PushButton(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(window.ReadMouse().buttons, 1);
    PushButton(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(window.ReadMouse().buttons, 0);
  }
  const std::vector<std::string> lines = Lines(dir.path() / "rec.txt");
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  const auto down =
      static_cast<std::size_t>(std::find(lines.begin(), lines.end(), "down left") - lines.begin());
  // A replay hands every command due in one frame to one reading, which
  // would never see the button down.
  ASSERT_LT(down + 2, lines.size()) << all;
  EXPECT_EQ(lines[down + 1], "wait 1") << all;
  EXPECT_EQ(lines[down + 2], "up left") << all;
}

}  // namespace
}  // namespace pointclick
#endif
