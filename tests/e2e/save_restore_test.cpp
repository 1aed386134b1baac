// Saved games are exact: a script is cut at a moment by "save", the save is
// restored in a fresh process (--load) that plays the rest of the script,
// and its state dumps and screenshots equal those of the run that went on
// without stopping. The moments are chosen so that every kind of unfinished
// business is caught in the middle (each is checked on the restored save),
// over the end-to-end test game, the demo walkthrough and a variant of the
// test game with a full inventory and an endless animation.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/numeric.h"
#include "core/snapshot.h"
#include "port/saves/save_file.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using authoring::Item;

using testing::ReadFile;

int RunProgram(const fs::path& dir, const std::string& args) { return testing::RunProgramIn(dir, args); }

// The e2e game with twelve items, all given at the start so that the
// inventory scrolls, and the guard animating endlessly.
authoring::GameFiles FullInventoryGame() {
  authoring::GameFiles g = testing::E2eGame();
  while (g.items.size() < 12) g.items.push_back(g.items[g.items.size() % 2]);
  std::vector<Item>& opening = g.levels.at(0).scripts.scripts.at(0);
  opening.pop_back();  // End Script
  const auto add = [&](const std::string& keyword, std::initializer_list<double> numbers) {
    opening.push_back(Item::Text(keyword));
    for (const double n : numbers) opening.push_back(Item::Number(n));
  };
  for (int item = 4001; item <= 4012; ++item) add("Add To Inventory", {static_cast<double>(item)});
  add("Choose Actor", {2});
  add("Set Frames", {2, 1, 1, 4});
  add("Set Delay", {0.2});
  add("Do Animation", {0});
  add("End Script", {});
  return g;
}

const char* const kFullInventoryScript = R"(wait 1900
click 150 62
wait 600
click 150 187
wait 40
click 300 120
wait 300
click 150 165
wait 200
)";

// The e2e game whose end room's file, Levels/2.lvl, gives it the number 7:
// "Load Level 2" finds its files by the name 2 and plays it as Level 7.
authoring::GameFiles RenumberedEndRoomGame() {
  authoring::GameFiles g = testing::E2eGame();
  g.levels.at(2).level.levelNumber = 7;
  return g;
}

enum class Game { kE2e, kDemo, kFullInventory, kRenumbered };

// Each game once for the suite, with its script ending in a state dump and a
// screenshot.
struct Played {
  fs::path dir;
  std::vector<std::string> script;  // its lines
};

class SaveRestore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = std::make_unique<testing::TempDir>();
    const fs::path e2e = temp_->path() / "e2e";
    testing::WriteTestGame(e2e, testing::E2eGame());
    // Before the quit button of the pause screen.
    games_[Game::kE2e] = {
        e2e, Lines(EndedBefore(ReadFile(testing::TestDataDir() / "e2e" / "play.txt"), "key f5"))};

    const fs::path demo = temp_->path() / "demo";
    const fs::path source = testing::TestDataDir().parent_path().parent_path() / "games" / "demo";
    if (RunProgram(temp_->path(), "build '" + source.string() + "' '" + demo.string() + "'") != 0) {
      setupError_ += "the demo game did not build\n";
    }
    // Before the pause screen that ends it.
    games_[Game::kDemo] = {
        demo, Lines(EndedBefore(ReadFile(testing::TestDataDir() / "demo" / "walkthrough.txt"), "key f5"))};

    const fs::path full = temp_->path() / "full";
    testing::WriteTestGame(full, FullInventoryGame());
    games_[Game::kFullInventory] = {full, Lines(std::string(kFullInventoryScript) + kEnd)};

    const fs::path renumbered = temp_->path() / "renumbered";
    testing::WriteTestGame(renumbered, RenumberedEndRoomGame());
    games_[Game::kRenumbered] = {renumbered, games_[Game::kE2e].script};
  }
  static void TearDownTestSuite() { temp_.reset(); }

  static constexpr const char* kEnd = "state end.json\nscreenshot end.png\n";

  // The script with its last `marker` line and what follows replaced by a
  // final state dump and screenshot.
  static std::string EndedBefore(const std::string& script, const std::string& marker) {
    const std::size_t at = script.rfind("\n" + marker);
    if (at == std::string::npos) {
      setupError_ += "no \"" + marker + "\" in a script\n";
      return script;
    }
    return script.substr(0, at + 1) + kEnd;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline std::map<Game, Played> games_;
  static inline std::string setupError_;
};

// The script split at `frame` frames from its start (a wait is cut in two):
// the lines up to the moment, and the rest.
void Split(const std::vector<std::string>& script, int frame, std::vector<std::string>& head,
           std::vector<std::string>& rest) {
  int at = 0;
  bool cut = false;
  for (const std::string& line : script) {
    if (cut) {
      rest.push_back(line);
      continue;
    }
    const InputScript parsed = ParseInputScript(line, "line");
    if (parsed.commands.empty()) {
      head.push_back(line);
      continue;
    }
    const InputCommand& c = parsed.commands[0];
    const int length = c.kind == InputCommandKind::kWait    ? c.frames
                       : c.kind == InputCommandKind::kClick ? kClickHoldFrames + kClickReleaseFrames
                                                            : 0;
    if (at + length <= frame || c.kind != InputCommandKind::kWait) {
      head.push_back(line);
      at += length;
      cut = at >= frame && length > 0;
      continue;
    }
    head.push_back("wait " + std::to_string(frame - at));
    rest.push_back("wait " + std::to_string(at + length - frame));
    cut = true;
  }
}

void Write(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file);
  for (const std::string& line : lines) out << line << '\n';
}

// What the rest of the script writes: its state dumps and screenshots.
std::vector<std::string> Outputs(const std::vector<std::string>& lines) {
  std::vector<std::string> files;
  for (const std::string& line : lines) {
    const InputScript parsed = ParseInputScript(line, "line");
    if (parsed.commands.empty()) continue;
    const InputCommand& c = parsed.commands[0];
    if (c.kind == InputCommandKind::kState || c.kind == InputCommandKind::kScreenshot)
      files.push_back(c.file);
  }
  return files;
}

struct Moment {
  const char* name;
  Game game;
  int frame;
  // What holds in the saved game.
  std::function<bool(const Engine&)> holds;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

bool AnySlot(const Engine& e, const std::function<bool(const ScriptSlot&)>& test) {
  for (const ScriptSlot& s : e.scripts.slots) {
    if (s.animating == kOn && test(s)) return true;
  }
  return false;
}

const Moment kMoments[] = {
    {"E2eMidWalk", Game::kE2e, 2520, [](const Engine& e) { return e.state.walking == kOn; }},
    {"E2eMidStride", Game::kE2e, 2562,
     [](const Engine& e) { return e.state.walking == kOn && e.walk.walkTick > 0; }},
    {"E2eDuringAScroll", Game::kE2e, 2720, [](const Engine& e) { return e.state.scrolling == kOn; }},
    {"E2eWhileALineIsSpoken", Game::kE2e, 3030, [](const Engine& e) { return e.state.speechShowing == kOn; }},
    {"E2eWithADialogueOpen", Game::kE2e, 3400, [](const Engine& e) { return e.state.dialogueMode == kOn; }},
    {"E2eWithAHalfBuiltUseWith", Game::kE2e, 3936,
     [](const Engine& e) { return e.state.awaitingSecondObject == kOn && e.state.selectedItem == 4001; }},
    {"E2eAskedForDuringAFade", Game::kE2e, 5156, [](const Engine& e) { return e.state.levelNumber == 1; }},
    {"E2eRightAfterALevelChange", Game::kE2e, 5160,
     [](const Engine& e) { return e.state.levelNumber == 1 && e.state.paletteFadedOut == kOffF; }},
    {"E2eDuringAPaletteEffect", Game::kE2e, 5600,
     [](const Engine& e) { return e.state.paletteEffectCount > 0 && e.state.paletteFadedOut == kOffF; }},
    {"DemoDuringAPaletteEffect", Game::kDemo, 2300,
     [](const Engine& e) { return e.state.levelNumber == 0 && e.state.paletteEffectCount > 0; }},
    {"DemoWhileALineIsSpoken", Game::kDemo, 3360,
     [](const Engine& e) { return e.state.speechShowing == kOn; }},
    // Taken at the next main-loop pass: when the block has ended.
    {"DemoAskedForDuringASayBlock", Game::kDemo, 2920,
     [](const Engine& e) { return e.state.speechShowing != kOn; }},
    {"DemoWithAHalfBuiltGive", Game::kDemo, 3745,
     [](const Engine& e) { return e.state.awaitingSecondObject == kOn && e.state.selectedItem != 0; }},
    {"DemoWalkingWhileScrolling", Game::kDemo, 4825,
     [](const Engine& e) { return e.state.walking == kOn && e.state.scrolling == kOn; }},
    {"DemoWithADialogueOpen", Game::kDemo, 7530, [](const Engine& e) { return e.state.dialogueMode == kOn; }},
    {"DemoDuringAOneShotAnimation", Game::kDemo, 11100,
     [](const Engine& e) { return AnySlot(e, [](const ScriptSlot& s) { return s.animMode > 0; }); }},
    {"FullInventoryScrolled", Game::kFullInventory, 2560,
     [](const Engine& e) { return e.state.firstVisibleEntry > 1; }},
    {"FullInventoryDuringAnEndlessAnimation", Game::kFullInventory, 2600,
     [](const Engine& e) { return AnySlot(e, [](const ScriptSlot& s) { return s.animMode == 0; }); }},
    {"RenumberedInTheEndRoom", Game::kRenumbered, 7500,
     [](const Engine& e) { return e.state.levelName == "2" && e.state.levelNumber == 7; }},
};

class SaveRestoreAt : public SaveRestore, public ::testing::WithParamInterface<Moment> {};

TEST_P(SaveRestoreAt, TheRestoredRunPlaysOnAsTheUninterruptedOne) {
  const Moment& m = GetParam();
  ASSERT_EQ(setupError_, "");
  const Played& game = games_.at(m.game);
  testing::TempDir whole, restored;
  std::vector<std::string> head, rest;
  Split(game.script, m.frame, head, rest);
  const fs::path save = whole.path() / "moment.pcsave";
  head.push_back("save " + save.string());
  std::vector<std::string> all = head;
  all.insert(all.end(), rest.begin(), rest.end());
  Write(whole.path() / "all.txt", all);
  Write(restored.path() / "rest.txt", rest);

  ASSERT_EQ(RunProgram(whole.path(), "'" + game.dir.string() + "' --input all.txt"), 0)
      << ReadFile(whole.path() / "run.log");
  ASSERT_EQ(RunProgram(restored.path(), "'" + game.dir.string() + "' --headless --load '" + save.string() +
                                            "' --input rest.txt"),
            0)
      << ReadFile(restored.path() / "run.log");
  EXPECT_EQ(ReadFile(restored.path() / "run.log"), "");

  // The moment is what it claims to be.
  {
    HeadlessPlatform platform;
    Engine e(platform, GameDirectory(game.dir));
    RestoreSnapshot(e, ReadSaveFile(save).snapshot);
    EXPECT_TRUE(m.holds(e)) << m.name << " does not hold in the save";
  }

  const std::vector<std::string> outputs = Outputs(rest);
  ASSERT_FALSE(outputs.empty());
  for (const std::string& name : outputs) {
    SCOPED_TRACE(name);
    if (name.ends_with(".png")) {
      const testing::Picture a = testing::ReadPicture(whole.path() / name);
      const testing::Picture b = testing::ReadPicture(restored.path() / name);
      ASSERT_EQ(a.error, "");
      ASSERT_EQ(b.error, "");
      EXPECT_TRUE(a.rgb == b.rgb) << "the pictures differ";
    } else {
      const auto a = nlohmann::json::parse(ReadFile(whole.path() / name), nullptr, false);
      const auto b = nlohmann::json::parse(ReadFile(restored.path() / name), nullptr, false);
      ASSERT_FALSE(a.is_discarded());
      EXPECT_EQ(testing::FirstDifference(b, a), "");
    }
  }
}

// A save file that anyone may have written, its checksum right: a saved
// platform state outside what a backend gives ends the run with one line
// (with --input the script's time line starts at the restored clock), and
// idle counts at the int maximum play on.
TEST_F(SaveRestore, AHostilePlatformStateInASaveEndsTheRunWithOneLineOrPlaysOn) {
  ASSERT_EQ(setupError_, "");
  const Played& game = games_.at(Game::kE2e);
  testing::TempDir dir;
  std::vector<std::string> head, rest;
  Split(game.script, 2520, head, rest);
  const fs::path good = dir.path() / "good.pcsave";
  head.push_back("save " + good.string());
  Write(dir.path() / "head.txt", head);
  Write(dir.path() / "rest.txt", rest);
  ASSERT_EQ(RunProgram(dir.path(), "'" + game.dir.string() + "' --input head.txt"), 0)
      << ReadFile(dir.path() / "run.log");
  const SaveFile saved = ReadSaveFile(good);

  struct Case {
    const char* name;
    void (*set)(PlatformState&);
    const char* refusal;  // empty: plays on
  };
  const Case cases[] = {
      {"clock at the int64 maximum",
       [](PlatformState& s) { s.clockNs = std::numeric_limits<std::int64_t>::max(); },
       "the saved state's clock in nanoseconds 9223372036854775807 is outside 0..864000000000000000"},
      {"mouse x at the int maximum", [](PlatformState& s) { s.mouse.x = std::numeric_limits<int>::max(); },
       "the saved state's mouse x 2147483647 is outside 0..639"},
      {"idle polls at the int maximum",
       [](PlatformState& s) { s.idle.polls = std::numeric_limits<int>::max(); }, ""},
      {"equal clock readings at the int maximum",
       [](PlatformState& s) { s.idle.sameClockReads = std::numeric_limits<int>::max(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    Engine e(platform, GameDirectory(game.dir));
    RestoreSnapshot(e, saved.snapshot);
    PlatformState state = platform.SaveState();
    c.set(state);
    SaveFile hostile = saved;
    hostile.snapshot = TakeSnapshot(e, state);
    const fs::path file = dir.path() / "hostile.pcsave";
    const std::vector<std::uint8_t> bytes = EncodeSaveFile(hostile);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const int status = RunProgram(
        dir.path(), "'" + game.dir.string() + "' --headless --load '" + file.string() + "' --input rest.txt");
    const std::string refusal = c.refusal;
    EXPECT_EQ(status, refusal.empty() ? 0 : 1);
    EXPECT_EQ(ReadFile(dir.path() / "run.log"),
              refusal.empty() ? "" : "error: " + file.string() + ": cannot be restored: " + refusal + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, SaveRestoreAt, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) { return info.param.name; });

}  // namespace
}  // namespace pointclick
