// The port's music and sounds on the three-Level test game, played headless
// by the committed walkthrough tests/data/e2e/play.txt with an audio table
// written beside the game: the audio log is compared with the committed
// tests/data/e2e/audio.log (POINTCLICK_UPDATE_GOLDEN=1 rewrites it), and the
// game plays exactly as without audio, to the same state dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "authoring/shared/audio_table.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/golden.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using authoring::AudioTable;
using authoring::EffectCue;
using nlohmann::json;

fs::path GoldenDir() { return testing::TestDataDir() / "e2e"; }
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// The test game's score: the title's and the pause screen's tracks; Level 0's
// track until the puzzle is solved (BinVar 22), then another, which Level 1
// goes on with; the end room (Level 2) has the end's track.
// Wind in Levels 0 and 1 (it goes on through the door), a hum in Level 1;
// sounds for picking up the box, for the key used with the rope (named the
// other way round from the item file's entry), for entering Level 1, for one
// of the Ego's walking frames in Level 0, and for the door's default answer
// (which never sounds: only the entry named answers); voices for the Ego's
// line on the box and the guard's on the rope.
authoring::MusicRow Music(int level, int binVar, double value, const char* track) {
  authoring::MusicRow row;
  row.level = level;
  row.when = {.binVar = binVar, .value = value};
  row.track = track;
  row.source = "audio.toml:1";
  return row;
}

authoring::AmbienceRow Ambience(int level, const char* sound, double volume) {
  authoring::AmbienceRow row;
  row.level = level;
  row.sound = sound;
  row.volume = volume;
  row.source = "audio.toml:2";
  return row;
}

authoring::EffectRow Effect(EffectCue on, int level, const char* sound) {
  authoring::EffectRow row;
  row.on = on;
  row.level = level;
  row.sound = sound;
  row.source = "audio.toml:3";
  return row;
}

AudioTable TestScore() {
  constexpr int kNone = authoring::kNoBinVar;
  AudioTable t;
  t.fade = 0.5;
  t.title = Music(authoring::kAnyLevel, kNone, 0, "title.ogg");
  t.pause = Music(authoring::kAnyLevel, kNone, 0, "pause.ogg");
  t.end = Music(2, kNone, 0, "end.ogg");
  t.music = {Music(0, 22, 1, "solved.ogg"), Music(0, kNone, 0, "room.ogg"), Music(1, kNone, 0, "solved.ogg")};
  t.ambience = {Ambience(0, "wind.wav", 0.5), Ambience(1, "wind.wav", 0.5), Ambience(1, "hum.wav", 0.25)};
  auto pickUp = Effect(EffectCue::kResponse, 0, "pickup.wav");
  pickUp.verb = 4;
  pickUp.target = 5;
  auto fit = Effect(EffectCue::kResponse, 0, "fit.wav");
  fit.verb = 7;
  fit.target = 4001;
  fit.item = 4002;
  auto never = Effect(EffectCue::kResponse, 0, "never.wav");
  never.verb = 8;
  never.target = 5;
  auto door = Effect(EffectCue::kEntry, 1, "door.wav");
  door.volume = 0.75;
  auto step = Effect(EffectCue::kFrame, 0, "step.wav");
  step.actor = 1;
  step.set = 1;
  step.frame = 3;
  auto gotKey = Effect(EffectCue::kLine, 0, "voice/key.wav");
  gotKey.text = "Got a key.";
  auto rope = Effect(EffectCue::kLine, authoring::kAnyLevel, "voice/rope.wav");
  rope.text = "Take this rope.";
  t.effects = {pickUp, fit, never, door, step, gotKey, rope};
  return t;
}

struct AudioRun {
  int status = -1;
  std::string log;     // the audio log
  std::string output;  // stdout and stderr
};

AudioRun Play(const fs::path& dir, const std::string& args, bool withAudio = true) {
  testing::WriteTestGame(dir, testing::E2eGame());
  if (withAudio) {
    fs::create_directories(dir / authoring::kAudioFolder);
    std::ofstream(dir / authoring::kAudioFolder / authoring::kAudioTableFile) << WriteAudioTable(TestScore());
  }
  fs::copy_file(GoldenDir() / "play.txt", dir / "play.txt", fs::copy_options::overwrite_existing);
  const std::string command = "cd " + Quote(dir) + " && " + Quote(testing::ProgramPath()) +
                              " . --input play.txt --audio-log audio.log " + args + " > run.log 2>&1";
  const int raw = std::system(command.c_str());
  return {.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          .log = testing::ReadFile(dir / "audio.log"),
          .output = testing::ReadFile(dir / "run.log")};
}

TEST(AudioWalkthrough, TheAudioLogIsTheCommittedOneAndThePlayIsUnchanged) {
  testing::TempDir dir;
  const AudioRun run = Play(dir.path(), "");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "") << "no warning";
  const fs::path committed = GoldenDir() / "audio.log";
  if (testing::UpdatingGolden()) {
    std::ofstream(committed, std::ios::binary) << run.log;
  } else {
    EXPECT_EQ(run.log, testing::ReadFile(committed))
        << "the walkthrough's audio log differs from " << committed;
  }
  // The director only reads the engine: every dump of the walkthrough is the
  // committed one of the run without audio.
  for (const char* name : {"03_key.json", "06_solved.json", "08_level1.json", "09_end.json"}) {
    std::ifstream got(dir.path() / name), want(GoldenDir() / name);
    EXPECT_EQ(testing::FirstDifference(json::parse(got, nullptr, false), json::parse(want, nullptr, false)),
              "")
        << name;
  }
}

// What the log must show, whatever else it holds: the rules of the director
// on this game, each as a line or its absence.
TEST(AudioWalkthrough, TheDirectorFollowsTheStory) {
  testing::TempDir dir;
  const AudioRun run = Play(dir.path(), "");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string& log = run.log;
  const auto count = [&log](const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
    return n;
  };
  struct Case {
    const char* what;
    std::string line;
    std::size_t times;
  };
  const Case cases[] = {
      {"the title's track starts once, before any frame", "0 music start title.ogg loop volume 1 fade 0.5\n",
       1},
      {"Level 0's track starts once", "music start room.ogg", 1},
      {"the solved puzzle's track, which Level 1 goes on with", "music start solved.ogg", 1},
      {"Level 0's track ends once", "music fade-out room.ogg", 1},
      {"the end's track", "music start end.ogg", 1},
      {"the pause screen's track", "music start pause.ogg", 1},
      {"the wind starts once and goes on through the door", "ambience start wind.wav loop volume 0.5", 1},
      {"the hum starts with Level 1", "ambience start hum.wav loop volume 0.25", 1},
      {"the box's pick-up answers", "effect start pickup.wav volume 1\n", 1},
      {"the key used with the rope, named either way round", "effect start fit.wav", 1},
      {"a default answer never sounds", "never.wav", 0},
      {"Level 1's entry", "effect start door.wav volume 0.75\n", 1},
      {"both gains at the start", "0 gain music 1\n0 gain effects 1\n", 1},
      {"the Ego's voice with its line", "effect start voice/key.wav volume 1\n", 1},
      {"the voice stops as its line ends", "effect stop voice/key.wav\n", 1},
      {"the guard's voice, in any Level", "effect start voice/rope.wav", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.line), c.times) << c.what << "\n" << log;
  EXPECT_GT(count("effect start step.wav"), 1u) << "the Ego's walking frame sounds at each step\n" << log;
  EXPECT_LT(log.find("music start solved.ogg"), log.find("effect start door.wav"))
      << "the puzzle is solved in Level 0";
}

// A save of Level 1 loaded in the end room: the music and the loops are
// Level 1's again, and its entry does not sound a second time (the game was
// loaded there, not entered).
TEST(AudioWalkthrough, ALoadedGamePlaysWhatItsLevelHasWithoutItsEntry) {
  testing::TempDir dir;
  const std::string play = testing::ReadFile(GoldenDir() / "play.txt");
  const std::string level1 = "state 08_level1.json\n";
  const std::string end = "state 09_end.json\n";
  const std::size_t at1 = play.find(level1), atEnd = play.find(end);
  ASSERT_TRUE(at1 != std::string::npos && atEnd != std::string::npos);
  std::ofstream(dir.path() / "load.txt")
      << play.substr(0, at1 + level1.size()) << "save level1.sav\n"
      << play.substr(at1 + level1.size(), atEnd + end.size() - at1 - level1.size())
      << "load level1.sav\nwait 100\n";
  testing::WriteTestGame(dir.path(), testing::E2eGame());
  fs::create_directories(dir.path() / "Audio");
  std::ofstream(dir.path() / "Audio" / "audio.json") << WriteAudioTable(TestScore());
  const std::string command = "cd " + Quote(dir.path()) + " && " + Quote(testing::ProgramPath()) +
                              " . --input load.txt --audio-log audio.log > run.log 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testing::ReadFile(dir.path() / "run.log");
  const std::string log = testing::ReadFile(dir.path() / "audio.log");
  const std::size_t end3 = log.find("music start end.ogg");
  ASSERT_NE(end3, std::string::npos) << log;
  const std::string afterLoad = log.substr(end3);
  EXPECT_NE(afterLoad.find("music fade-out end.ogg"), std::string::npos) << afterLoad;
  EXPECT_NE(afterLoad.find("music start solved.ogg"), std::string::npos) << afterLoad;
  EXPECT_NE(afterLoad.find("ambience start wind.wav"), std::string::npos) << afterLoad;
  EXPECT_NE(afterLoad.find("ambience start hum.wav"), std::string::npos) << afterLoad;
  EXPECT_EQ(afterLoad.find("door.wav"), std::string::npos) << "no entry sound on a load\n" << afterLoad;
}

TEST(AudioWalkthrough, TheRunsOptionsSetTheGainsOrSilenceIt) {
  struct Case {
    const char* args;
    std::string start;  // the log's first lines
    bool empty;
  };
  const Case cases[] = {
      {.args = "--music-volume 40 --effects-volume 0",
       .start = "0 gain music 0.4\n0 gain effects 0\n",
       .empty = false},
      {.args = "--mute", .start = "0 gain music 0\n0 gain effects 0\n", .empty = false},
      {.args = "--no-audio", .start = "", .empty = true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const AudioRun run = Play(dir.path(), c.args);
    ASSERT_EQ(run.status, 0) << c.args << run.output;
    if (c.empty) {
      EXPECT_EQ(run.log, "") << c.args;
    } else {
      EXPECT_TRUE(run.log.starts_with(c.start)) << c.args << "\n" << run.log;
    }
  }
}

TEST(AudioWalkthrough, AGameWithoutAudioWritesAnEmptyLog) {
  testing::TempDir dir;
  const AudioRun run = Play(dir.path(), "", false);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.log, "");
  EXPECT_EQ(run.output, "");
}

TEST(AudioWalkthrough, ADamagedTableIsOneWarningAndSilence) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path(), testing::E2eGame());
  fs::create_directories(dir.path() / "Audio");
  std::ofstream(dir.path() / "Audio" / "audio.json") << "{\"fade\": [[[[1]]]]}";
  const std::string command = "cd " + Quote(dir.path()) + " && " + Quote(testing::ProgramPath()) +
                              " . --headless --frames 30 --audio-log audio.log > run.log 2>&1";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string output = testing::ReadFile(dir.path() / "run.log");
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("warning: "), std::string::npos) << output;
  EXPECT_NE(output.find("audio.json"), std::string::npos) << output;
  EXPECT_EQ(testing::ReadFile(dir.path() / "audio.log"), "");
}

}  // namespace
}  // namespace pointclick
