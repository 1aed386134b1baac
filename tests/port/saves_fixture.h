// The e2e game under way with saved games around it, as the program runs
// them: its saves in a folder of their own, the port's hook before each pass.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/snapshot.h"
#include "port/port_session.h"
#include "port/saves/save_slots.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {

struct SavingGame {
  explicit SavingGame(int autosaveMinutes = 0, const authoring::GameFiles& files = E2eGame())
      : game(files), session(*game.engine, Settings(autosaveMinutes)), saves(session.saves()) {
    for (int i = 0; i < 20; ++i) Pass();
  }
  SavesOptions Options(int autosaveMinutes) const {
    SavesOptions o;
    o.saveDir = folder.path();
    o.autosaveMinutes = autosaveMinutes;
    o.engineVersion = "9.8.7";
    return o;
  }
  // The session as a headless run has it: no question before quitting.
  SessionSettings Settings(int autosaveMinutes) const {
    SessionSettings s;
    s.saves = Options(autosaveMinutes);
    s.player.options.confirmQuit = false;
    return s;
  }
  // One pass of the program's loop, the pointer at (x, y).
  void Pass(int x = 160, int y = 120, int buttons = 0) {
    game.platform.MovePointer(x, y);
    game.platform.SetButtons(buttons);
    session.BetweenPasses();
    MainLoopPass(*game.engine);
  }
  void Push(const std::vector<PortEvent>& events) {
    for (const PortEvent& e : events) game.platform.PushPortEvent(e);
  }
  void Type(const std::string& text) {
    for (const char c : text)
      game.platform.PushPortEvent({PortEvent::Kind::kText, PortKey::kNone, c, 0, 0, 0});
  }
  std::vector<std::uint8_t> Snapshot() { return TakeSnapshot(*game.engine); }
  std::filesystem::path Slot(int n) const { return folder.path() / SlotFileName(n); }

  TempDir folder;
  StartedGame game;
  PortSession session;
  GameSaves& saves;
};

}  // namespace pointclick::testing
