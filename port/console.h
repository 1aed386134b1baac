// The author's console: lines typed on the terminal of `play-source` (or of
// a run with --console), or an input script's `console LINE`, carried out
// between two main-loop passes. It reads and sets BinVars, gives and takes
// items, enters a Level, tells where the scripts are, pauses and steps the
// game, stops it at a source line and follows BinVars as they change.
//
// Breaks and watches follow the engine's trace of every command (the trace
// is on while any is set; only `trace on` prints it), so they name the very
// command and source line: the game stops after the pass in which a slot ran
// the line of a break.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/shared/game_names.h"
#include "port/source_lines.h"

namespace pointclick {

struct Engine;

struct ConsoleSettings {
  authoring::GameNames names;
  // The terminal's next whole line, if one has come; never waits. Empty: no
  // terminal (an input script's console lines still come).
  std::function<std::optional<std::string>()> readLine;
  // Where the replies go, a line each without its newline. Empty: stdout.
  std::function<void(const std::string&)> print;
};

class Console {
 public:
  Console(Engine& e, ConsoleSettings settings, const SourceLines& lines);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Carries out one line.
  void Execute(std::string_view line);
  // Before every pass, first of all: what the last pass did to the breaks
  // and watches.
  void AfterPass();
  // Then the terminal's lines.
  void BetweenPasses();
  // Whether the game is held now (paused with no step left). Each call
  // while steps are left lets one pass run.
  bool Holds();
  bool paused() const { return paused_; }
  const authoring::GameNames& names() const { return settings_.names; }
  // The names of a new build (play-source's rebuild).
  void SetNames(authoring::GameNames names) { settings_.names = std::move(names); }

 private:
  struct Break {
    int number = 0;
    std::string file;
    int line = 0;
  };
  struct Watch {
    int binVar = 0;
    std::string name;
    float value = 0;
  };
  // A command the trace has shown since the last pass.
  struct TracedCommand {
    std::string level;
    int slot = 0;
    int position = 0;
    std::string command;  // the keyword and items as the engine read them
  };
  class TraceTap;

  void Print(const std::string& line) const;
  void Help() const;
  void Where() const;
  void Get(const std::vector<std::string>& w) const;
  void Set(const std::vector<std::string>& w);
  void Give(const std::vector<std::string>& w);
  void Take(const std::vector<std::string>& w);
  void Level(const std::vector<std::string>& w);
  void Step(const std::vector<std::string>& w);
  void AddBreak(const std::vector<std::string>& w);
  void AddWatch(const std::vector<std::string>& w);
  void Trace(const std::vector<std::string>& w);
  // The trace is on while a break or a watch is set, or `trace on` asked for it.
  void FollowTrace();
  std::string BinVarLabel(int number) const;

  Engine& e_;
  ConsoleSettings settings_;
  const SourceLines& lines_;
  bool paused_ = false;
  int steps_ = 0;
  bool stepReported_ = false;  // the last step's pass has run: say where it stopped
  bool traceShown_ = false;
  bool traceWasOn_ = false;  // the run's own --trace
  std::vector<Break> breaks_;
  int nextBreak_ = 1;
  std::vector<Watch> watches_;
  std::vector<TracedCommand> traced_;
  std::unique_ptr<TraceTap> tap_;
};

}  // namespace pointclick
