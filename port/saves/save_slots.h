// Where saves live and what is in them: the game's identity, the saves
// folder $XDG_DATA_HOME/pointclick/saves/<game id>/ (by default below
// ~/.local/share), the ten slots and the autosave slot, and a save named on
// the command line or in an input script (a slot or a file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "port/saves/save_file.h"

namespace pointclick {

inline constexpr int kSaveSlots = 10;  // slots 1..10
inline constexpr int kAutosaveSlot = 0;

// The game's name: the game directory's name, made safe for a folder name.
std::string GameId(const std::filesystem::path& gameDir);

// The hash over every file below a game directory (relative names and
// bytes, in name order) but its music and sounds (Audio/) that a save
// records. Reading the files takes a
// while, so it is taken when first asked for, and again after Forget.
class GameFilesHash {
 public:
  explicit GameFilesHash(std::filesystem::path gameDir) : dir_(std::move(gameDir)) {}
  std::uint64_t Value();
  // Whether a save that recorded `saved` was made from these files: Value(),
  // or the hash that saves made before it recorded (taken only when the
  // first does not match).
  bool Matches(std::uint64_t saved);
  // The files may have changed since.
  void Forget();

 private:
  std::filesystem::path dir_;
  std::optional<std::uint64_t> value_;
  std::optional<std::uint64_t> earlier_;
};

// The game's name and the hash of its files.
GameIdentity IdentifyGame(const std::filesystem::path& gameDir);

// The program's folder among the player's data: $XDG_DATA_HOME/pointclick
// ($XDG_DATA_HOME an absolute path), else ~/.local/share/pointclick; nothing
// when neither that nor $HOME is set. The saves lie below it, and the known
// games (port/launcher/known_games.h).
std::optional<std::filesystem::path> DataFolder();

// The saves folder of a game: `override` when given (--save-dir), else
// DataFolder()/saves/<game id>; nothing when there is no data folder.
std::optional<std::filesystem::path> SavesFolder(const std::string& gameId,
                                                 const std::optional<std::filesystem::path>& override);

// "autosave.pcsave", "slot-03.pcsave".
std::string SlotFileName(int slot);
// "Autosave", "Slot 3".
std::string SlotLabel(int slot);

// A save named by the player: a slot ("1".."10", "auto") or a file.
struct SaveTarget {
  std::optional<int> slot;
  std::filesystem::path file;  // when no slot
};
SaveTarget ParseSaveTarget(const std::string& text);
// The file of a target; a slot's lies in the saves folder (nothing when
// there is none).
std::optional<std::filesystem::path> TargetPath(const SaveTarget& target,
                                                const std::optional<std::filesystem::path>& folder);

// What a slot holds, for the menu and `pointclick saves`.
struct SlotSummary {
  int slot = 0;
  std::filesystem::path path;
  bool present = false;          // a file is there
  std::optional<SaveFile> save;  // header and thumbnail, when it reads
  std::string error;             // why it does not
};
// The autosave slot first, then slots 1..10.
std::vector<SlotSummary> ListSlots(const std::filesystem::path& folder);
// The newest save of the folder that reads (by the time it was saved), if any.
std::optional<SlotSummary> NewestSaveIn(const std::filesystem::path& folder);

// Removes what saves into the slots of `folder` left when their process was
// killed while writing: a slot's temporary file (`slot-03.pcsave.tmp-PID`,
// `autosave.pcsave.tmp-PID`) whose process no longer runs. The files of a
// process that runs, and every other file, stay.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder);

// `pointclick saves GAME_DIR`: the saves of a game, one line each, the place
// by the Level's own name where game.info gives one (the texts of a save
// shown as plain characters, whatever bytes it holds).
int RunSavesCommand(const std::string& gameDir, const std::optional<std::filesystem::path>& saveDir,
                    std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace pointclick
