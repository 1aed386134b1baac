// The game directory and the paths of its files. Every path is a fixed part
// (a folder such as "Levels" and a file name built from the Level name)
// below the game directory. A component that does not exist as written is
// matched case-insensitively among its directory's entries (exact match
// first), since files copied from old disks often have upper-case names.
// Nothing is ever opened outside the game directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pointclick {

class GameDirectory {
 public:
  GameDirectory() = default;
  explicit GameDirectory(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Finds the file for the relative components (e.g. {"Levels", "3.lvl"}).
  // Returns nothing when it does not exist or would lie outside the game
  // directory (a component with a separator, "..", or a link leading out).
  std::optional<std::filesystem::path> Find(const std::vector<std::string>& components) const;

  // The name shown in messages: the components joined with '/'.
  static std::string DisplayName(const std::vector<std::string>& components);

 private:
  std::filesystem::path root_;
};

// The bytes of a file (a path Find returned): one read of the size a
// regular file reports, then whatever is left after it (a file that grew, or
// one with no size) byte by byte. Nothing when the file cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

// How surely a folder is a game directory, by the names of its entries in
// any case: the one rule for every caller, each asking for the grade it needs
// (playing a folder whose files are partly missing tells the player which
// ones; replacing a folder needs surer signs; a bundled game must play).
enum class GameFolder {
  kNone,
  // A folder or full-screen image a game has ("Costumes", "IVerbs",
  // "logo.bs2", ...); the folders with common names ("Scripts", "Verbs",
  // "Dialogue") do not count, as many other folders hold those.
  kMarked,
  kCore,      // "Levels" or "default.inv", which hardly any other folder holds
  kPlayable,  // Levels/0.lvl, the Level a game starts in
};
GameFolder ExamineGameFolder(const std::filesystem::path& dir);

// The fixed parts of the per-Level files and the shared files.
std::vector<std::string> LevelFilePath(const std::string& levelName);     // Levels/N.lvl
std::vector<std::string> CostumeFilePath(const std::string& levelName);   // Costumes/N.cos
std::vector<std::string> ScriptFilePath(const std::string& levelName);    // Scripts/N.scr
std::vector<std::string> VerbFilePath(const std::string& levelName);      // Verbs/N.vrb
std::vector<std::string> IVerbFilePath(const std::string& levelName);     // IVerbs/N.ivb
std::vector<std::string> DialogueFilePath(const std::string& levelName);  // Dialogue/N.dia
std::vector<std::string> InventoryFilePath();                             // default.inv
std::vector<std::string> ImageFilePath(const std::string& imageName);     // NAME.bs2

}  // namespace pointclick
