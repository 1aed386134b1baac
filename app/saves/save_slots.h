// Where saves live and what is in them: the game's identity, the saves
// folder $XDG_DATA_HOME/pointclick/saves/<game id>/ (by default below
// ~/.local/share), the ten slots and the autosave slot, and a save named on
// the command line or in an input script (a slot or a file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/saves/save_file.h"

namespace pointclick {

inline constexpr int kSaveSlots = 10;  // slots 1..10
inline constexpr int kAutosaveSlot = 0;

// The game's name (the game directory's name, made safe for a folder name)
// and a hash over every file below it: relative names and bytes, in name order.
GameIdentity IdentifyGame(const std::filesystem::path& gameDir);

// The saves folder of a game: `override` when given (--save-dir), else below
// $XDG_DATA_HOME (an absolute path) or ~/.local/share; nothing when neither
// that nor $HOME is set.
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

// `pointclick saves GAME_DIR`: the saves of a game, one line each.
int RunSavesCommand(const std::string& gameDir, const std::optional<std::filesystem::path>& saveDir);

}  // namespace pointclick
