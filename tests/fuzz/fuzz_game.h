// The game the game-playing fuzz targets play, and bounded headless runs of
// it with one of its files replaced by the fuzzed bytes.
//
// The game is written once per process into the scratch directory with the
// project's writers. The engine starts on it once (the title sequence,
// Level 0 and its opening script) and that moment is kept as a checkpoint:
// every run restores it, replaces the fuzzed file and plays a short input
// script through the engine's main loop. Files the engine reads only at
// start-up (the full-screen images, default.inv) are fuzzed with a whole
// start-up in every run instead.
//
// A run ends at its pass limit, after a number of presented frames, seconds
// of virtual time or Level loads (a game that waits for ever is no finding),
// at the end of its input, on a quit, or on a game-data error; a hang inside one
// pass is caught by the fuzzer's time-out. The error or warning lines of a
// run must each be one line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#include "tests/fuzz/fuzz_support.h"

namespace pointclick::fuzz {

// The fuzzed game. Level 0 is a 320-pixel room (pixel values of one digit,
// so that its file reads fast) with two Polys side by side, the Ego, a guard
// with a head beside it and a cat prop, two room objects (a box and a door with a
// cursor kind) whose walk-to points are where the Ego stands, a palette
// effect, and a response to every verb. The opening script puts the key and
// the rope into the inventory; Esc runs script 3, "Load Level, 0", which
// reads the Level's files again; Talk to the guard opens a dialogue of two
// nodes.
authoring::GameFiles FuzzGame();

struct PlayLimits {
  int passes = 60;
  std::uint64_t frames = 400;
  double seconds = 60;  // of virtual time
  // Level loads: a Level file takes a few milliseconds to read under the
  // sanitizers, and a script that loads its Level on every pass has shown
  // what it does after a few.
  int levelLoads = 3;
};

// How a bounded run ended.
enum class RunEnd { kLimit, kQuit, kDataError, kStartUpFailed, kInputError };

// The engine's tables and the headless platform's state at one moment.
// Restoring them into the same engine and platform makes the run go on
// exactly as it did from that moment.
class Checkpoint {
 public:
  Checkpoint(const Engine& e, HeadlessPlatform& p);
  void Restore(Engine& e, HeadlessPlatform& p) const;

 private:
  struct Tables;
  std::shared_ptr<const Tables> tables_;
  PlatformState platform_;
};

class GameSession {
 public:
  enum class Start {
    kCheckpoint,  // start once; every run from the checkpoint in Level 0
    kEveryRun,    // a whole start-up in every run
  };
  // Writes the game (FuzzGame() unless given) and, for kCheckpoint, starts it.
  explicit GameSession(Start start, std::optional<authoring::GameFiles> game = std::nullopt);

  const std::filesystem::path& game() const { return dir_; }

  // One run with each of `files` (paths below the game directory, as
  // "Levels/0.lvl") holding `bytes`, played with `input`. In a replay (not
  // under the fuzzer) every run is played twice and must end the same way.
  RunEnd Play(const std::vector<std::string>& files, Bytes bytes, const InputScript& input,
              PlayLimits limits = {});

  // A run of the program's own loop (RunEngineWithSession, say) from the
  // checkpoint instead of the passes: `run` gets the engine and a function
  // that starts the input script and the limits (passes count as frames) and
  // returns the player; it returns the program's exit status. Lines starting
  // "error: " are then the program's to print.
  using ProgramRun = std::function<int(Engine& e, const std::function<InputScriptPlayer&()>& ready)>;
  RunEnd PlayProgram(const ProgramRun& run, const InputScript& input, PlayLimits limits = {});

  // What the run has written to std::cerr so far.
  std::string ErrText() const { return output_.ErrText(); }

 private:
  struct Outcome {
    RunEnd end = RunEnd::kLimit;
    std::string digest;  // the state and the display at the end
  };
  Outcome PlayOnce(const InputScript& input, PlayLimits limits, const ProgramRun* run);
  RunEnd PlayTwiceInReplay(const InputScript& input, PlayLimits limits, const ProgramRun* run);

  Start start_;
  std::filesystem::path dir_;
  HeadlessPlatform platform_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Checkpoint> checkpoint_;
  CapturedOutput output_;
};

// A target that plays the fuzz game with `files` holding the fuzzed bytes
// (several files all get the same bytes).
class GameFileTarget {
 public:
  GameFileTarget(GameSession::Start start, std::vector<std::string> files, std::string script,
                 PlayLimits limits = {});
  int Run(const std::uint8_t* data, std::size_t size);

 private:
  GameSession session_;
  std::vector<std::string> files_;
  InputScript input_;
  PlayLimits limits_;
};

// The games seeds are taken from: the fuzz game and the end-to-end test
// game (written with the writers below the seeds' scratch directory) and
// the bundled demo game as the build makes it.
enum class SeedGame { kFuzz, kE2e, kDemo };
// The file `file` of a game as a seed named "<game>-<file>" ('/' as '-').
Seed GameFileSeed(const SeedSources& sources, SeedGame game, const std::string& file);
// The file of each Level named, of each game named, as seeds: `path` is the
// engine's path of the file (VerbFilePath, ...).
using LevelFilePathOf = std::vector<std::string> (*)(const std::string& levelName);
struct LevelsOf {
  SeedGame game;
  std::vector<int> levels;
};
std::vector<Seed> LevelFileSeeds(const SeedSources& sources, LevelFilePathOf path,
                                 std::initializer_list<LevelsOf> games);
// The source tree (games/demo, tests/data).
std::filesystem::path SourceRoot();

// An input script given as text, in which the things of FuzzGame stand for
// their screen points: @box, @door, @guard, @cat, the inventory icons @key
// and @rope, the dialogue choices @choice1..@choice3, and floor points
// @left and @right. A malformed script is a fault of the target.
InputScript Script(std::string text);

// Whether the process replays inputs (GCC build) rather than fuzzing.
bool Replaying();
void SetReplaying(bool replaying);

}  // namespace pointclick::fuzz
