// One run of the engine and how it ends: the quit path, start-up failure,
// bad game data. The program's own main loop: the hook, then a pass.
#pragma once

#include <functional>
#include <string>

#include "core/errors.h"
#include "core/startup.h"

namespace pointclick {

struct Engine;
class PortSession;

// What the program adds to the engine's run.
struct RunHooks {
  // Called before every main-loop pass (saved games, the port's keys).
  std::function<void()> betweenPasses;
  // The engine holds a restored save: no seeding, no start-up.
  bool restored = false;
  // Told the one line of bad game data besides stderr (the window's box).
  std::function<void(const std::string&)> onDataError;
  // Makes the data-error line (port/source_lines.h names the source lines in
  // it); FormatDataError when empty.
  std::function<std::string(const GameDataError&)> describeError;
  // Where start-up leads (--skip-title, --level).
  StartAt start;
};

// Seeds the random numbers from the clock, runs start-up and the main loop
// (the program's own: the hook, then a pass, for ever), and turns how the
// run ended into the exit status: ProgramEnd gives its status, a quit
// request (window closed, signal, end of an input script) takes the quit
// path, bad game data prints its one line and gives 1.
int RunEngine(Engine& e, const RunHooks& hooks = {});

// RunEngine with the port's session between the passes, started from the
// save that `load` names (a slot or a file; none when empty), then without
// start-up; a save that does not load is one line on stderr and status 1.
// `ready` runs once the save is in: an input script made there is timed from
// the restored clock. `hooks` gives where start-up leads and what else runs
// between the passes (after the session).
int RunEngineWithSession(Engine& e, PortSession& session, const std::string& load,
                         const std::function<void()>& ready, RunHooks hooks = {});

}  // namespace pointclick
