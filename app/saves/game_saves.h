// Saved games as the port offers them, run between two main-loop passes:
// the save and load of an input script, Ctrl+F5's menu, the quick keys
// (Ctrl+S saves into the last slot used, Ctrl+L loads it, shown briefly on
// the sentence line) and the autosave (every few minutes of play and when a
// Level is loaded). Nothing here changes the engine but a restore.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/saves/save_menu.h"
#include "app/saves/save_slots.h"
#include "core/snapshot.h"

namespace pointclick {

struct Engine;
class InputScriptPlayer;

struct SavesOptions {
  std::optional<std::filesystem::path> saveDir;  // --save-dir
  int autosaveMinutes = 0;                       // 0: no autosave
  std::string engineVersion;
  // Called after every file written (the page persists its saves folder).
  std::function<void()> afterWrite;
  // Called after a save is loaded (the player's port: no unsaved progress).
  std::function<void()> afterLoad;
  // The menu's Options page, and the port events the saves do not use (the
  // player's options, the author's views).
  std::function<void()> openOptions;
  std::function<void(const PortEvent&)> otherPortEvent;
  // Asked when the menu's Quit is chosen or the window is closed in the
  // menu: true quits. Empty: quit.
  std::function<bool()> confirmQuit;
  // The game's files may change during the run (play-source rebuilds them):
  // their hash is then taken again for every save and load, rather than once.
  bool gameFilesChange = false;
  // The title's Continue card and the port's keys there, for a player at a
  // window or the page. Off in a headless run, whose title stays the
  // engine's whatever saves lie in the folder (a replay's click lands where
  // it always did).
  bool titleCard = false;
};

inline constexpr int kDefaultAutosaveMinutes = 5;

// Thrown from the title menu once a save chosen there is restored: start-up
// ends and the main loop plays on from the save.
struct LoadedOnTitle {};
// "Saved" and "Loaded" stay on the sentence line this many passes (1.5 s).
inline constexpr int kMessagePasses = 105;

class GameSaves {
 public:
  GameSaves(Engine& e, SavesOptions options);
  ~GameSaves();
  GameSaves(const GameSaves&) = delete;
  GameSaves& operator=(const GameSaves&) = delete;

  // Before every main-loop pass: a pending script command, the port's keys,
  // the autosave, the message's time.
  void BetweenPasses();
  // Carries out the save and load commands of the script.
  void FollowScript(InputScriptPlayer& player);

  // Saves the game as it stands into the target; the error line, if any.
  std::optional<std::string> Save(const SaveTarget& target, const std::string& description);
  // Restores the target's save; the error line, if any (the game is then as
  // it was). A changed game's save loads with a warning on stderr.
  std::optional<std::string> Load(const SaveTarget& target);

  // The game's name, and its identity (the name and the hash of its files,
  // read when first needed), and its saves folder (nothing when there is no
  // place for one).
  const std::string& GameId();
  GameIdentity Identity();
  std::optional<std::filesystem::path> Folder();
  // The description a save gets unless the player types one.
  std::string DefaultDescription() const;
  // The game's title and Level names (game.info), read at the start.
  const authoring::GameInfo& Info() const { return info_; }
  std::optional<int> lastSlot() const { return lastSlot_; }
  // The newest save of the folder that reads, if any.
  std::optional<SlotSummary> NewestSave();
  // Once a frame on the title menu: the card of the newest save (a click on
  // it or Enter loads it), Ctrl+F5's menu and Ctrl+L.
  void OnTitleMenu();

 private:
  std::optional<std::string> SaveTo(const std::filesystem::path& path, const std::string& description);
  std::optional<std::string> LoadFrom(const std::filesystem::path& path);
  std::optional<std::filesystem::path> PathOf(const SaveTarget& target, std::string& error);
  void CarryOutScriptCommand();
  void HandlePortEvent(const PortEvent& event);
  // true when a save was loaded. On the title the menu loads only: the
  // engine is not between two passes there.
  bool RunMenu(SaveMenu::Mode mode, bool onTitle = false);
  void QuickSave();
  bool QuickLoad();
  void LeaveTitleAfterLoad();
  void Autosave();
  void ShowMessage(const std::string& text);
  double PlaySeconds();
  void Restarted();

  Engine& e_;
  SavesOptions options_;
  authoring::GameInfo info_;
  std::optional<std::string> gameId_;
  GameFilesHash files_;
  InputScriptPlayer* script_ = nullptr;
  std::optional<int> lastSlot_;
  std::optional<std::int16_t> lastLevel_;
  // A new Level is autosaved once its fade-in is over.
  bool levelAutosavePending_ = false;
  // The title's card: the save it shows (read when the title first asks).
  std::optional<std::optional<SlotSummary>> titleCard_;
  bool cardPressed_ = false;
  std::int64_t lastAutosaveNs_ = 0;
  // Play time: what the loaded save had played, and the game clock since.
  double playedBefore_ = 0;
  std::int64_t sessionStartNs_ = 0;
  int messagePasses_ = 0;
  // Kept from load to load, so that their buffers serve again.
  SaveFile loaded_;
  RestoreScratch restoreScratch_;
};

}  // namespace pointclick
