// The port around one run of the engine: the saves, the player's options
// and the author's views. Between two main-loop passes it reads the port's events once and
// dispatches them in one switch (the menu, the quick keys, the views, the
// close button) and carries out the save and load the input asks for (an
// input script's); on the
// title menu it shows the newest save's card. The window, the headless run
// and the page all run the same session.
#pragma once

#include <optional>
#include <string>

#include "port/audio/game_audio.h"
#include "port/author_views.h"
#include "port/console.h"
#include "port/options/player_port.h"
#include "port/saves/game_saves.h"
#include "port/source_lines.h"
#include "port/watch_panel.h"

namespace pointclick {

struct Engine;

struct SessionSettings {
  SavesOptions saves;
  PortSettings player;
  // The music and sounds; the volumes and mute come from the player's options.
  AudioSettings audio;
  // The game's names, and the terminal (if any) of the author's console.
  ConsoleSettings console;
};

class PortSession {
 public:
  PortSession(Engine& e, SessionSettings settings);
  ~PortSession();
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

  // Before every main-loop pass.
  void BetweenPasses();
  // Once a frame on the title menu: the card of the newest save (a click on
  // it or Enter loads it), Ctrl+F5's menu and Ctrl+L.
  void OnTitleMenu();

  GameSaves& saves() { return saves_; }
  PlayerPort& player() { return player_; }
  AuthorViews& views() { return views_; }
  GameAudio& audio() { return audio_; }
  Console& console() { return console_; }
  const WatchPanel& watch() const { return watch_; }
  // A rebuild of the game in place (play-source): its source map and names
  // are read again.
  void GameRebuilt();

 private:
  void Dispatch(const PortEvent& event);
  void CarryOut(const PortCommand& command);
  // true when a save was loaded. On the title the menu loads only: the
  // engine is not between two passes there.
  bool RunMenu(SaveMenu::Mode mode, bool onTitle = false);
  void QuickSave();
  bool QuickLoad();
  void LeaveTitleAfterLoad();

  Engine& e_;
  GameSaves saves_;
  PlayerPort player_;
  AuthorViews views_;
  GameAudio audio_;
  SourceLines sourceLines_;
  Console console_;
  WatchPanel watch_;
  // The title's card: the save it shows (read when the title first asks).
  std::optional<std::optional<SlotSummary>> titleCard_;
  bool cardPressed_ = false;
  int audioLoads_ = 0;  // the loads the audio has followed
};

}  // namespace pointclick
