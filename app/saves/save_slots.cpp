/*
 * Maps a game directory to an identity, the identity to a saves folder, and slot numbers to files
 * in that folder. RunSavesCommand runs the whole chain: IdentifyGame, SavesFolder, ListSlots, then
 * one printed line per file found. A slot whose file does not decode is still listed, with its
 * error in place of the save.
 */
#include "app/saves/save_slots.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

#include "support/fnv_hash.h"

namespace pointclick {

namespace fs = std::filesystem;

GameIdentity IdentifyGame(const fs::path& gameDir) {
  std::error_code ec;
  // Resolves paths such as "." first, whose own last part would not name the directory.
  const fs::path root = fs::weakly_canonical(gameDir, ec);
  GameIdentity identity;
  for (const char c : (ec ? gameDir : root).filename().string()) {
    // Works byte by byte: "My Game" becomes "My_Game", and a letter of two bytes in UTF-8 becomes
    // two underscores.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    identity.id += plain ? c : '_';
  }
  // As folder names these would lead to the common saves folder or its parent instead of a folder
  // for this game.
  if (identity.id.empty() || identity.id == "." || identity.id == "..") identity.id = "game";

  std::vector<std::pair<std::string, fs::path>> files;
  for (fs::recursive_directory_iterator it(gameDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec))
      files.emplace_back(fs::relative(it->path(), gameDir, ec).generic_string(), it->path());
  }
  // Directory iteration has no fixed order, so without sorting the same files could give different
  // hashes.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = kFnvOffsetBasis;
  std::vector<char> buffer(1 << 16);
  for (const auto& [name, path] : files) {
    hash = Fnv1a64(name, hash);
    // The zero bytes after name and contents keep the two apart: a file "ab" holding "c" and a
    // file "a" holding "bc" would otherwise both hash as "abc".
    hash = Fnv1a64(std::string_view("\0", 1), hash);
    std::ifstream in(path, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read is usually short and fails the stream, yet its bytes count: 70000 bytes
      // arrive as 65536 and then 4464.
      const auto n = static_cast<std::size_t>(in.gcount());
      hash = Fnv1a64({reinterpret_cast<const std::uint8_t*>(buffer.data()), n}, hash);
    }
    hash = Fnv1a64(std::string_view("\0", 1), hash);
  }
  identity.contentHash = hash;
  return identity;
}

std::optional<fs::path> SavesFolder(const std::string& gameId, const std::optional<fs::path>& override) {
  // Used as it is, without the game id, so several games may share such a folder; RunSavesCommand
  // marks the saves of another game.
  if (override) return *override;
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  // A relative XDG_DATA_HOME is ignored and HOME is tried instead.
  if (data != nullptr && fs::path(data).is_absolute()) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / "pointclick" / "saves" / gameId;
}

std::string SlotFileName(int slot) {
  if (slot == kAutosaveSlot) return "autosave.pcsave";
  std::ostringstream name;
  name << "slot-" << std::setw(2) << std::setfill('0') << slot << ".pcsave";
  return name.str();
}

std::string SlotLabel(int slot) {
  return slot == kAutosaveSlot ? "Autosave" : "Slot " + std::to_string(slot);
}

// The number must fill the whole text and lie in range: "3" and "03" are slot 3, while "11",
// "3.sav" and "0" are file names.
SaveTarget ParseSaveTarget(const std::string& text) {
  if (text == "auto" || text == "autosave") return {kAutosaveSlot, {}};
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size() && n >= 1 && n <= kSaveSlots) return {n, {}};
  return {std::nullopt, fs::path(text)};
}

std::optional<fs::path> TargetPath(const SaveTarget& target, const std::optional<fs::path>& folder) {
  if (!target.slot) return target.file;
  if (!folder) return std::nullopt;
  return *folder / SlotFileName(*target.slot);
}

std::vector<SlotSummary> ListSlots(const fs::path& folder) {
  std::vector<SlotSummary> slots;
  for (int slot = kAutosaveSlot; slot <= kSaveSlots; ++slot) {
    SlotSummary s;
    s.slot = slot;
    s.path = folder / SlotFileName(slot);
    std::error_code ec;
    // With the error code a failed check does not throw; a folder that does not exist gives a list
    // of absent slots.
    s.present = fs::exists(s.path, ec);
    if (s.present) {
      try {
        // Without the snapshot listing stays cheap, but these entries cannot restore a game.
        s.save = ReadSaveFile(s.path, false);
      } catch (const SaveFileError& err) {
        s.error = err.what();
      }
    }
    slots.push_back(std::move(s));
  }
  return slots;
}

int RunSavesCommand(const std::string& gameDir, const std::optional<fs::path>& saveDir) {
  std::error_code ec;
  // Comes before IdentifyGame, which would give even a missing directory a name and a hash.
  if (!fs::is_directory(gameDir, ec)) {
    std::cerr << "pointclick: no game directory named " << gameDir << '\n';
    return 2;
  }
  const GameIdentity game = IdentifyGame(gameDir);
  const auto folder = SavesFolder(game.id, saveDir);
  if (!folder) {
    std::cerr << "error: no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir\n";
    return 1;
  }
  int shown = 0;
  std::cout << "Saves of " << game.id << " in " << folder->string() << ":\n";
  for (const SlotSummary& s : ListSlots(*folder)) {
    if (!s.present) continue;
    ++shown;
    // A stream for each line keeps std::left from sticking to std::cout.
    std::ostringstream line;
    line << std::left << std::setw(9)
         << (s.slot == kAutosaveSlot ? std::string("auto") : std::to_string(s.slot));
    if (s.save) {
      const SaveHeader& h = s.save->header;
      line << std::setw(32) << h.description << " Level " << std::setw(4) << h.levelName << ' '
           << FormatSaveDate(h.savedAt);
      // The id is compared first, since differing hashes point to changed files only within the
      // same game.
      if (h.game.id != game.id)
        line << "  (another game: " << h.game.id << ")";
      else if (h.game.contentHash != game.contentHash)
        line << "  (saved from other files of this game)";
    } else {
      line << "(" << s.path.filename().string() << " " << s.error << ")";
    }
    std::cout << line.str() << '\n';
  }
  if (shown == 0) std::cout << "none\n";
  return 0;
}

}  // namespace pointclick
