// pointclick new: the starter game goes only into a new or empty folder; it
// builds, checks without findings and plays: its panel shows nine readable
// verb labels, and its Level fades in with both actors in place. The
// screenshot of the hall is the manual's picture of the starter game
// (docs/authoring/pictures/starter.png; POINTCLICK_UPDATE_GOLDEN=1 rewrites it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "authoring/art/pixel_art.h"
#include "authoring/images.h"
#include "authoring/starter/starter_game.h"
#include "core/main_loop.h"
#include "support/platform/shared/frame_conversion.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/fade_frames.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

// Two folders above the test data, then down into the manual. The last test reads this picture, or
// overwrites it when updating.
const fs::path kStarterPicture =
    TestDataDir().parent_path().parent_path() / "docs" / "authoring" / "pictures" / "starter.png";

// Runs the built program through the shell inside dir and returns its exit status, or -1 when the
// shell did not exit normally. args goes in unquoted so that the shell splits it into words, while
// the paths are quoted.
int Program(const fs::path& dir, const std::string& args, std::string* output = nullptr) {
  // Each run overwrites this log, and it stays in dir, where the first test counts it as an entry.
  const fs::path log = dir / "run.log";
  // The log is opened after the cd, so dir has to be an absolute path. Errors follow standard
  // output into the same log.
  const std::string command =
      "cd '" + dir.string() + "' && '" + ProgramPath() + "' " + args + " > '" + log.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  if (output) {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    *output = s.str();
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Starter, GoesOnlyIntoANewOrEmptyFolder) {
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  TempDir t;
  fs::create_directories(t.path() / "empty");
  fs::create_directories(t.path() / "full");
  std::ofstream(t.path() / "full" / "notes.txt") << "mine";
  std::ofstream(t.path() / "file") << "a file";
  struct Case {
    const char* dir;
    bool written;
  };
  // A single file makes "full" refused. For "file" the path checked below runs through a plain
  // file, which exists() answers with false rather than an error.
  for (const Case& c : {Case{"new", true}, Case{"empty", true}, Case{"full", false}, Case{"file", false}}) {
    std::string output;
    EXPECT_EQ(Program(t.path(), std::string("new ") + c.dir, &output), c.written ? 0 : 1)
        << c.dir << ": " << output;
    EXPECT_EQ(fs::exists(t.path() / c.dir / "game.toml"), c.written) << c.dir;
  }
  EXPECT_TRUE(fs::exists(t.path() / "full" / "notes.txt")) << "a refused folder keeps what it held";
  // Nothing is left beside the folders (the starter is written aside first).
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.path())) ++entries;
  EXPECT_EQ(entries, 5) << "new, empty, full, file and run.log";
}

// A folder named with a trailing slash names the game as the folder itself.
TEST(Starter, AFolderNamedWithATrailingSlashGivesTheSameGame) {
  TempDir t;
  std::string error;
  ASSERT_TRUE(authoring::WriteStarterGame(t.path() / "plain" / "castle", error)) << error;
  // A path ending in a slash has an empty filename(), so a name taken from it directly would be
  // lost. Both folders are called "castle" under different parents, leaving the slash as the only
  // difference.
  ASSERT_TRUE(authoring::WriteStarterGame((t.path() / "slash" / "castle").string() + "/", error)) << error;
  const auto plain = ReadTree(t.path() / "plain" / "castle");
  // Stops here if the file is missing, since at() below would throw.
  ASSERT_TRUE(plain.contains("game.toml"));
  EXPECT_NE(plain.at("game.toml").find("castle"), std::string::npos) << "the game takes the folder's name";
  EXPECT_TRUE(plain == ReadTree(t.path() / "slash" / "castle"))
      << "\"castle/\" writes the game \"castle\" does";
}

TEST(Starter, BuildsChecksCleanAndPlaysWithReadableVerbs) {
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  TempDir t;
  // The steps depend on each other: "new" writes the sources in mygame, "build" turns them into
  // game, and the check and the play both use game.
  ASSERT_EQ(Program(t.path(), "new mygame"), 0);
  ASSERT_EQ(Program(t.path(), "build mygame game"), 0);
  std::string check;
  EXPECT_EQ(Program(t.path(), "check game", &check), 0);
  EXPECT_NE(check.find("check: 0 errors, 0 warnings"), std::string::npos) << check;

  // No wait stands between the state dump and the first screenshot, so fade.json and fade.png show
  // the same moment of the fade. The further 200 lead to the picture of the hall.
  std::ofstream(t.path() / "play.txt") << "wait 1200\nclick 150 62\nwait 120\nstate fade.json\n"
                                          "screenshot fade.png\nwait 200\nscreenshot hall.png\n";
  std::string output;
  ASSERT_EQ(Program(t.path(), "game --headless --input play.txt", &output), 0) << output;

  std::ifstream in(t.path() / "fade.json");
  // With exceptions off, a missing or broken dump gives a discarded value, which the next line
  // catches.
  const nlohmann::json fade = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(fade.is_object());
  EXPECT_EQ(FadeFrameFaults(t.path() / "mygame", fade, ReadPicture(t.path() / "fade.png")),
            std::vector<std::string>{});

  // Every verb button shows its label: pixels of the label colour, in a
  // pattern of its own (a font of identical boxes, or none, fails here).
  const Picture hall = ReadPicture(t.path() / "hall.png");
  ASSERT_EQ(hall.error, "");
  const Rgb8 label = art::StandardPalette()[art::kLabel];
  // The label colour goes down to 6 bits a channel and back up, as the screen's colours do, so
  // that pixels can be compared exactly.
  const std::uint8_t want[3] = {Scale6To8(authoring::To6Bit(label.r)), Scale6To8(authoring::To6Bit(label.g)),
                                Scale6To8(authoring::To6Bit(label.b))};
  std::set<std::string> patterns;
  for (const ScreenRect& b : kVerbButtons) {
    std::string pattern;
    int count = 0;
    // The button's edge is left out: with x1 = 10 and x2 = 20, columns 11 to 19 are read.
    for (int y = static_cast<int>(b.y1) + 1; y < static_cast<int>(b.y2); ++y)
      for (int x = static_cast<int>(b.x1) + 1; x < static_cast<int>(b.x2); ++x) {
        // Three bytes a pixel, row after row: in a picture 320 wide, x = 5 and y = 2 start at (640
        // + 5) * 3 = 1935.
        const std::size_t at = static_cast<std::size_t>((y * hall.width + x) * 3);
        const bool on = hall.rgb[at] == want[0] && hall.rgb[at + 1] == want[1] && hall.rgb[at + 2] == want[2];
        pattern += on ? '#' : '.';
        count += on ? 1 : 0;
      }
    // Needed beside the set: a single blank button would still add a pattern of its own, all dots.
    EXPECT_GE(count, 20) << "the button at x " << b.x1 << ", y " << b.y1 << " shows no label";
    patterns.insert(pattern);
  }
  EXPECT_EQ(patterns.size(), kVerbButtons.size()) << "every verb label differs from the others";

  if (UpdatingGolden()) {
    fs::create_directories(kStarterPicture.parent_path());
    fs::copy_file(t.path() / "hall.png", kStarterPicture, fs::copy_options::overwrite_existing);
  } else {
    const Picture committed = ReadPicture(kStarterPicture);
    ASSERT_EQ(committed.error, "") << kStarterPicture << " (POINTCLICK_UPDATE_GOLDEN=1 writes it)";
    // Decoded pixels are compared, not the PNG files, so a different compression of the same
    // picture passes.
    EXPECT_TRUE(committed.rgb == hall.rgb) << "the starter game differs from " << kStarterPicture;
  }
}

}  // namespace
}  // namespace pointclick::testing
