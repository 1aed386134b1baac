// The saved games of the game being played: its saves folder and identity,
// saving and loading (between two main-loop passes), the autosave (every
// few minutes of play and when a Level is loaded) and the short messages on
// the sentence line. The menu, the quick keys and the title's card that use
// them are the session's (port/port_session.h). Nothing here changes the
// engine but a restore.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/snapshot.h"
#include "port/saves/save_menu.h"
#include "port/saves/save_slots.h"

namespace pointclick {

struct Engine;

struct SavesOptions {
  std::optional<std::filesystem::path> saveDir;  // --save-dir
  int autosaveMinutes = 0;                       // 0: no autosave
  std::string engineVersion;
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
  GameSaves(const GameSaves&) = delete;
  GameSaves& operator=(const GameSaves&) = delete;

  // Before every main-loop pass: the autosave, the message's time.
  void BetweenPasses();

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
  const SavesOptions& options() const { return options_; }
  // The slot last saved into or loaded from (the autosave's slot is never
  // one to save into).
  std::optional<int> lastSlot() const { return lastSlot_; }
  // How many saves this run has loaded (what plays follows a loaded game).
  int loads() const { return loads_; }
  // The newest save of the folder that reads, if any.
  std::optional<SlotSummary> NewestSave();
  // The game clock when a save was last written or loaded (the start of
  // the run before any): the progress a quit would lose is since then.
  std::int64_t SavedAtNs() const { return savedAtNs_; }

  // A line on the sentence line for a moment ("Saved"), and its end now.
  void ShowMessage(const std::string& text);
  void EndMessage() { messagePasses_ = 0; }
  bool MessageShown() const { return messagePasses_ > 0; }

 private:
  std::optional<std::string> SaveTo(const std::filesystem::path& path, const std::string& description);
  std::optional<std::string> LoadFrom(const std::filesystem::path& path);
  std::optional<std::filesystem::path> PathOf(const SaveTarget& target, std::string& error);
  void Autosave();
  double PlaySeconds();
  void Restarted();

  Engine& e_;
  SavesOptions options_;
  authoring::GameInfo info_;
  std::optional<std::string> gameId_;
  GameFilesHash files_;
  std::optional<int> lastSlot_;
  int loads_ = 0;
  std::optional<std::int16_t> lastLevel_;
  // A new Level is autosaved once its fade-in is over.
  bool levelAutosavePending_ = false;
  std::int64_t lastAutosaveNs_ = 0;
  std::int64_t savedAtNs_ = 0;
  // Play time: what the loaded save had played, and the game clock since.
  double playedBefore_ = 0;
  std::int64_t sessionStartNs_ = 0;
  int messagePasses_ = 0;
  // Kept from load to load, so that their buffers serve again.
  SaveFile loaded_;
  RestoreScratch restoreScratch_;
};

// The error line of a save or load on stderr (a file's name may hold any
// bytes: they show as plain characters).
void ReportSaveError(const std::string& text);

}  // namespace pointclick
