/*
 * Runs the engine until an exception ends it and turns that exception into the exit status. When
 * there is a session, RunEngineWithSession comes first: it loads the named save, puts the
 * session's work ahead of the caller's hook and hands over to RunEngine, whose loop has no exit
 * but a throw.
 */
#include "app/run_engine.h"

#include <iostream>

#include "core/engine.h"
#include "core/errors.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "core/title_menus.h"
#include "port/port_session.h"
#include "port/saves/game_saves.h"
#include "port/saves/save_slots.h"
#include "support/platform/headless/input_script.h"

namespace pointclick {

namespace {

// Runs the quit path after a quit request; it ends with ProgramEnd.
int TakeQuitPath(Engine& e) {
  try {
    QuitProgram(e);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const QuitRequested&) {
    // A second quit request during the quit path counts as a finished quit.
    return 0;
  }
  return 0;
}

}  // namespace

int RunEngine(Engine& e, const RunHooks& hooks) {
  try {
    // TakeQuitPath runs inside the outer try, so bad game data met while quitting still prints its
    // line and gives 1.
    try {
      if (!hooks.restored) {
        e.platform.SeedRandom(Clock(e));
        try {
          StartUp(e, hooks.start);
        } catch (const LoadedOnTitle&) {
          // The engine holds the save chosen on the title menu: play on from it.
        }
      }
      for (;;) {
        if (hooks.betweenPasses) hooks.betweenPasses();
        MainLoopPass(e);
      }
    } catch (const QuitRequested&) {
      return TakeQuitPath(e);
    }
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const GameDataError& err) {
    const std::string line = hooks.describeError ? hooks.describeError(err) : FormatDataError(err);
    std::cerr << line << '\n';
    if (hooks.onDataError) hooks.onDataError(line);
    return 1;
  } catch (const InputScriptError& err) {
    std::cerr << err.what() << '\n';
    return 2;
  }
}

int RunEngineWithSession(Engine& e, PortSession& session, const std::string& load,
                         const std::function<void()>& ready, RunHooks hooks) {
  if (!load.empty()) {
    if (const auto error = session.saves().Load(ParseSaveTarget(load))) {
      std::cerr << "error: " << *error << '\n';
      return 1;
    }
    hooks.restored = true;
  }
  if (ready) ready();
  session.audio().Starting(!hooks.restored && !hooks.start.skipTitle);
  // The old hook is moved into the lambda before the lambda replaces it; session is held by
  // reference and must outlive the run.
  hooks.betweenPasses = [&session, more = std::move(hooks.betweenPasses)] {
    session.BetweenPasses();
    if (more) more();
  };
  return RunEngine(e, hooks);
}

}  // namespace pointclick
