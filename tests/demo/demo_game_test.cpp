// The bundled demo game: it builds from games/demo, passes the check, and
// plays headless from the title menu to its last screen. The walkthrough's
// state dumps are compared as a whole with the committed compact JSON in
// tests/data/demo/walkthrough/; POINTCLICK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/png/png_file.h"
#include "tests/fixtures/fade_frames.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TestDataDir().parent_path().parent_path() / "games" / "demo";

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds the demo into dir/game; false (with the test skipped) when the
// program or the source is missing.
bool BuildDemo(const TempDir& dir) {
  if (!fs::exists(ProgramPath()) || !fs::exists(kSource / "game.toml")) return false;
  return Shell(ProgramPath() + " build " + kSource.string() + " " + (dir.path() / "game").string() + " > " +
               (dir.path() / "build.log").string() + " 2>&1") == 0;
}

nlohmann::json PlayScript(const TempDir& dir, const std::string& script, const std::string& stateFile,
                          int& rc) {
  rc = Shell("cd " + dir.path().string() + " && " + ProgramPath() + " " + (dir.path() / "game").string() +
             " --headless --audio-log audio.log --input " + (TestDataDir() / "demo" / script).string() +
             " > run.log 2>&1");
  std::ifstream in(dir.path() / stateFile);
  if (!in) return {};
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(DemoGame, BuildsAndChecksWithoutFindings) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir)) << "pointclick build failed";
  const std::string log = (dir.path() / "check.log").string();
  EXPECT_EQ(Shell(ProgramPath() + " check " + (dir.path() / "game").string() + " > " + log + " 2>&1"), 0);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("0 errors, 0 warnings"), std::string::npos) << text;
}

// One walkthrough run that the tests below look at: the demo built and
// played once.
class Walkthrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    if (!fs::exists(ProgramPath())) return;
    built_ = BuildDemo(*dir_);
    if (built_) final_ = PlayScript(*dir_, "walkthrough.txt", "final.json", rc_);
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
    ASSERT_TRUE(built_) << "pointclick build failed";
    ASSERT_EQ(rc_, 0) << "the walkthrough did not end through the quit path";
  }
  static const fs::path& Dir() { return dir_->path(); }
  static nlohmann::json State(const std::string& name) {
    std::ifstream in(Dir() / name);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static const nlohmann::json& Final() { return final_; }

 private:
  static inline std::unique_ptr<TempDir> dir_;
  static inline bool built_ = false;
  static inline int rc_ = -1;
  static inline nlohmann::json final_;
};

TEST_F(Walkthrough, ReachesTheEndWithEveryItem) {
  ASSERT_TRUE(Final().is_object()) << "no final state dump";
  EXPECT_EQ(Final()["engine"]["levelNumber"], 3) << "the ending Level is reached";
  std::set<int> items;
  for (const auto& v : Final()["inventory"]) items.insert(static_cast<int>(v.get<double>()));
  EXPECT_EQ(items, (std::set<int>{4001, 4002, 4003, 4004})) << "coin, herring, oil can and matches collected";
}

TEST_F(Walkthrough, StateDumpsMatchTheCommittedOnes) {
  for (const char* name : {"walk_door.json", "walk_level1.json", "walk_dialogue.json", "final.json"}) {
    EXPECT_EQ(CompareWithCommittedDump(Dir() / name, TestDataDir() / "demo" / "walkthrough" / name), "");
  }
}

// The walkthrough's music and sounds: the quay's theme with the waves, the
// door, the keeper's room, the lamp room dark then lit with the oil and the
// matches, the end's and the pause screen's tracks.
TEST_F(Walkthrough, TheAudioLogIsTheCommittedOne) {
  const fs::path committed = TestDataDir() / "demo" / "walkthrough" / "audio.log";
  const std::string log = ReadFile(Dir() / "audio.log");
  if (UpdatingGolden()) {
    std::ofstream(committed, std::ios::binary) << log;
    return;
  }
  EXPECT_EQ(log, ReadFile(committed)) << "the walkthrough's audio log differs from " << committed;
  for (const char* sound :
       {"music start music/quay.ogg", "ambience start sounds/waves.ogg", "effect start sounds/door.wav",
        "music start music/keeper.ogg", "music start music/lamp_dark.ogg", "effect start sounds/oil.wav",
        "effect start sounds/match.wav", "music start music/lamp_lit.ogg", "music start music/end.ogg"}) {
    EXPECT_NE(log.find(sound), std::string::npos) << sound;
  }
}

// Half-way through every Level's fade-in (the walkthrough takes a screenshot
// and a state dump together) the picture shows each actor where the state
// says and nothing anywhere else: script 1 placed every actor before the fade.
TEST_F(Walkthrough, EveryLevelFadesInWithItsActorsInPlace) {
  for (int level = 0; level <= 3; ++level) {
    const std::string name = "fade_level" + std::to_string(level);
    const nlohmann::json state = State(name + ".json");
    ASSERT_TRUE(state.is_object()) << name;
    EXPECT_EQ(state["engine"]["levelNumber"], level) << name;
    for (const std::string& fault : FadeFrameFaults(kSource, state, ReadPicture(Dir() / (name + ".png")))) {
      ADD_FAILURE() << name << ": " << fault;
    }
  }
}

// "The End" is an end: a click moves nobody (the walkthrough clicks after
// final.json), and F5 with the pause screen's Quit ends the run (the state
// dump after the Quit click is never written).
TEST_F(Walkthrough, TheEndTakesNoWalkAndQuitsFromThePauseScreen) {
  const nlohmann::json after = State("end_click.json");
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after["actors"][1]["x"], Final()["actors"][1]["x"]);
  EXPECT_EQ(after["actors"][1]["y"], Final()["actors"][1]["y"]);
  EXPECT_EQ(after["engine"]["walking"], 0);
  EXPECT_FALSE(fs::exists(Dir() / "never.json")) << "the Quit button of the pause screen ends the game";
}

// Fast-forward 4x (Tab held in the window) gives every frame the same game
// time as at 1x: the walkthrough, fast-forwarded over its first half, ends in
// the very state of the plain run, dumps along the way included.
TEST_F(Walkthrough, FastForwardFourTimesEndsInTheSameState) {
  TempDir fast;
  const std::string walk = ReadFile(TestDataDir() / "demo" / "walkthrough.txt");
  const auto half = walk.find("\n", walk.size() / 2) + 1;
  std::ofstream(fast.path() / "fast.txt") << "fast-forward on 4\n"
                                          << walk.substr(0, half) << "fast-forward off\n"
                                          << walk.substr(half);
  ASSERT_EQ(Shell("cd " + fast.path().string() + " && " + ProgramPath() + " " + (Dir() / "game").string() +
                  " --headless --input fast.txt > run.log 2>&1"),
            0)
      << ReadFile(fast.path() / "run.log");
  for (const char* name : {"walk_door.json", "walk_level1.json", "walk_dialogue.json", "final.json"}) {
    EXPECT_EQ(ReadFile(fast.path() / name), ReadFile(Dir() / name)) << name;
  }
}

// The committed pictures are the art generator's own: drawn again (which
// fails on any text with a character the picture font cannot draw), every
// PNG of the sources comes out the same, pixels and palette.
TEST(DemoGame, ThePicturesAreTheArtGeneratorsOwn) {
  TempDir dir;
  const std::string run = std::string("'") + POINTCLICK_DEMO_ART + "' '" + dir.path().string() + "' > '" +
                          (dir.path() / "art.log").string() + "' 2>&1";
  ASSERT_EQ(Shell(run), 0) << "the art generator failed";
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(kSource)) {
    const fs::path rel = e.path().lexically_relative(kSource);
    if (e.path().extension() != ".png" || *rel.begin() == "screenshots") continue;
    IndexedPicture want, got;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(e.path(), want, error)) << rel << ": " << error;
    ASSERT_TRUE(ReadIndexedPng(dir.path() / rel, got, error)) << rel << " is not drawn by the generator";
    EXPECT_TRUE(got.width == want.width && got.height == want.height && got.pixels == want.pixels &&
                got.palette == want.palette)
        << rel << " differs from what games/demo/art/draw_art.cpp draws (run pointclick_demo_art games/demo)";
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The committed sounds are the synthesiser's own: made again, every track
// and sound of the sources comes out byte for byte the same.
TEST(DemoGame, TheSoundsAreTheSynthesisersOwn) {
  TempDir dir;
  const std::string run = std::string("'") + POINTCLICK_DEMO_SOUNDS + "' '" + dir.path().string() + "' > '" +
                          (dir.path() / "sounds.log").string() + "' 2>&1";
  ASSERT_EQ(Shell(run), 0) << "the sound generator failed";
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(kSource)) {
    const fs::path rel = e.path().lexically_relative(kSource);
    if (e.path().extension() != ".ogg" && e.path().extension() != ".wav") continue;
    EXPECT_EQ(ReadFile(e.path()), ReadFile(dir.path() / rel))
        << rel
        << " differs from what games/demo/synth/make_sounds.cpp makes (run pointclick_demo_sounds "
           "games/demo)";
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// Follows a dotted path ("engine.speechText", "binVars.13") into a state dump;
// null when a step is missing.
const nlohmann::json* Find(const nlohmann::json& state, const std::string& path) {
  const nlohmann::json* at = &state;
  std::istringstream steps(path);
  for (std::string step; std::getline(steps, step, '.');) {
    if (at->is_array()) {
      const std::size_t index = std::stoul(step);
      if (index >= at->size()) return nullptr;
      at = &(*at)[index];
    } else if (at->is_object() && at->contains(step)) {
      at = &(*at)[step];
    } else {
      return nullptr;
    }
  }
  return at;
}

bool Matches(const nlohmann::json& value, const std::string& want) {
  if (value.is_string()) return value.get<std::string>() == want;
  if (value.is_number()) return value.get<double>() == std::stod(want);
  return false;
}

// all_verbs.txt gives every verb response of the game once. Each "# expect"
// line is checked against the next state dump ("speech: TEXT" the last line
// spoken, which must be new since the dump before; "PATH = VALUE" a state
// field) or against the --trace output, in order ("trace: TEXT").
TEST(DemoGame, EveryVerbResponseIsGiven) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir));
  const fs::path script = TestDataDir() / "demo" / "all_verbs.txt";
  const int rc =
      Shell("cd " + dir.path().string() + " && " + ProgramPath() + " " + (dir.path() / "game").string() +
            " --headless --trace --input " + script.string() + " > run.log 2> trace.log");
  ASSERT_EQ(rc, 0) << ReadFile(dir.path() / "run.log");
  const std::string trace = ReadFile(dir.path() / "trace.log");

  struct Expect {
    int line;
    std::string path, value;
  };
  std::vector<Expect> pending;
  std::size_t tracePos = 0;
  double lastSpeechStart = -1;
  int speeches = 0;
  std::ifstream in(script);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    const std::string at = "all_verbs.txt:" + std::to_string(line) + ": ";
    if (text.rfind("# expect trace: ", 0) == 0) {
      const std::string want = text.substr(16);
      const std::size_t found = trace.find(want, tracePos);
      EXPECT_NE(found, std::string::npos) << at << "the trace lacks " << want;
      if (found != std::string::npos) tracePos = found + want.size();
    } else if (text.rfind("# expect speech: ", 0) == 0) {
      pending.push_back({line, "engine.speechText", text.substr(17)});
    } else if (text.rfind("# expect ", 0) == 0) {
      const std::size_t eq = text.find(" = ");
      ASSERT_NE(eq, std::string::npos) << at << "malformed expectation";
      pending.push_back({line, text.substr(9, eq - 9), text.substr(eq + 3)});
    } else if (text.rfind("state ", 0) == 0) {
      std::ifstream dumpFile(dir.path() / text.substr(6));
      const nlohmann::json state = nlohmann::json::parse(dumpFile, nullptr, false);
      ASSERT_TRUE(state.is_object()) << at << "no state dump " << text.substr(6);
      const double speechStart = state["engine"]["speechStart"].get<double>();
      for (const Expect& e : pending) {
        const std::string where = "all_verbs.txt:" + std::to_string(e.line) + ": " + e.path + ": ";
        const nlohmann::json* value = Find(state, e.path);
        ASSERT_NE(value, nullptr) << where << "not in the dump";
        EXPECT_TRUE(Matches(*value, e.value)) << where << "want " << e.value << ", got " << value->dump();
        if (e.path == "engine.speechText") {
          ++speeches;
          EXPECT_NE(speechStart, lastSpeechStart) << where << "nothing new was said";
        }
      }
      lastSpeechStart = speechStart;
      pending.clear();
    }
  }
  EXPECT_TRUE(pending.empty()) << "expectations after the last state dump";
  EXPECT_GT(speeches, 0) << "the script checks no speech";
}

}  // namespace
}  // namespace pointclick::testing

namespace pointclick::testing {
namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The built demo holds its source map: the trace of the first Level's set-up
// and a run-time error in a damaged script file name the lines of
// games/demo; without the map both print the compiled places as before.
TEST(DemoGame, TracesAndDataErrorsNameTheSourceLines) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir));
  const fs::path game = dir.path() / "game";
  const fs::path input = dir.path() / "start.txt";
  std::ofstream(input) << "wait 1900\nclick 150 62\nwait 300\n";
  auto run = [&](const std::string& log) {
    return Shell(ProgramPath() + " " + game.string() + " --headless --trace --input " + input.string() +
                 " 2> " + (dir.path() / log).string() + " > /dev/null");
  };
  ASSERT_EQ(run("mapped.log"), 0);
  const auto source = SplitLines(ReadText(kSource / "levels" / "0" / "scripts.txt"));
  int traced = 0;
  for (const std::string& line : SplitLines(ReadText(dir.path() / "mapped.log"))) {
    if (!line.starts_with("trace: Level 0 ")) continue;
    // trace: Level 0 slot 1 levels/0/scripts.txt:N: Keyword items | "Keyword" values
    const std::string lead = "levels/0/scripts.txt:";
    const std::size_t at = line.find(lead);
    ASSERT_NE(at, std::string::npos) << line;
    const int n = std::stoi(line.substr(at + lead.size()));
    const std::size_t quote = line.find(" | \"");
    ASSERT_NE(quote, std::string::npos) << line;
    const std::string keyword = line.substr(quote + 4, line.find('"', quote + 4) - quote - 4);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, static_cast<int>(source.size()));
    const std::string& text = source[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(text.substr(text.find_first_not_of(' '), keyword.size()), keyword) << line;
    ++traced;
  }
  EXPECT_GT(traced, 5);

  // A damaged number in the compiled script of Level 0: the first actor chosen becomes 99.
  std::string scr = ReadText(game / "Scripts" / "0.scr");
  const std::size_t choose = scr.find("Choose Actor,");
  ASSERT_NE(choose, std::string::npos);
  const std::size_t value = choose + std::string("Choose Actor,").size();
  scr.replace(value, scr.find('\r', value) - value, "99");
  std::ofstream(game / "Scripts" / "0.scr", std::ios::binary) << scr;
  EXPECT_NE(run("error.log"), 0);
  const std::string mapped = ReadText(dir.path() / "error.log");
  EXPECT_NE(mapped.find("\nerror: levels/0/scripts.txt:"), std::string::npos) << mapped;
  EXPECT_NE(mapped.find("actor number 99"), std::string::npos) << mapped;

  fs::remove(game / "sources.map");
  EXPECT_NE(run("unmapped.log"), 0);
  const std::string unmapped = ReadText(dir.path() / "unmapped.log");
  EXPECT_NE(unmapped.find("\nerror: Scripts/0.scr:"), std::string::npos) << unmapped;
  EXPECT_NE(unmapped.find("trace: Level 0 slot 1 @"), std::string::npos) << unmapped;
  EXPECT_EQ(unmapped.find("levels/0/"), std::string::npos) << unmapped;
}

}  // namespace
}  // namespace pointclick::testing
