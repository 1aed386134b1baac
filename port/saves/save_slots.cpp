#include "port/saves/save_slots.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>

#include "authoring/shared/audio_table.h"
#include "authoring/shared/game_info.h"
#include "core/errors.h"
#include "support/fnv_hash.h"
#include "support/xxh64.h"

namespace pointclick {

namespace fs = std::filesystem;

std::string GameId(const fs::path& gameDir) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(gameDir, ec);
  std::string id;
  for (const char c : (ec ? gameDir : root).filename().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    id += plain ? c : '_';
  }
  if (id.empty() || id == "." || id == "..") id = "game";
  return id;
}

namespace {

// A game's files are read in pieces of this size.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

// Every file below the game directory in name order: `name` is given its
// relative name, `bytes` its bytes in pieces of kPieceBytes (the last one
// shorter; none for an empty file), then `end` is called. The music and
// sounds (Audio/) are left out: they change nothing of the play, and the
// page, which plays none, does not carry them, so that a save moves between
// the page and the program.
template <class Name, class Bytes, class End>
void VisitGameFiles(const fs::path& gameDir, Name name, Bytes bytes, End end) {
  std::error_code ec;
  std::vector<std::pair<std::string, fs::path>> files;
  for (fs::recursive_directory_iterator it(gameDir, ec), last; !ec && it != last; it.increment(ec)) {
    if (it.depth() == 0 && it->is_directory(ec) && it->path().filename() == authoring::kAudioFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec))
      files.emplace_back(fs::relative(it->path(), gameDir, ec).generic_string(), it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::uint8_t> buffer(kPieceBytes);
  for (const auto& [relative, path] : files) {
    name(relative);
    std::ifstream in(path, std::ios::binary);
    while (in) {
      in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
      const auto n = static_cast<std::size_t>(in.gcount());
      if (n > 0) bytes(std::span<const std::uint8_t>(buffer).first(n));
    }
    end();
  }
}

// The hash of the files as saves made before the xxh64 one recorded it:
// FNV-1a over each name, a zero byte, the bytes and a zero byte.
std::uint64_t EarlierFilesHash(const fs::path& gameDir) {
  std::uint64_t hash = kFnvOffsetBasis;
  const std::string_view zero("\0", 1);
  VisitGameFiles(
      gameDir, [&](const std::string& name) { hash = Fnv1a64(zero, Fnv1a64(name, hash)); },
      [&](std::span<const std::uint8_t> piece) { hash = Fnv1a64(piece, hash); },
      [&] { hash = Fnv1a64(zero, hash); });
  return hash;
}

}  // namespace

std::uint64_t GameFilesHash::Value() {
  if (!value_) {
    // Each name and each piece of a file hashed in turn, the hash so far the
    // seed of the next, and a file's end as the hash of no bytes: names and
    // pieces are never empty, so the part after an end is always a name.
    std::uint64_t hash = 0;
    VisitGameFiles(
        dir_, [&](const std::string& name) { hash = Xxh64(name, hash); },
        [&](std::span<const std::uint8_t> piece) { hash = Xxh64(piece, hash); },
        [&] { hash = Xxh64(std::span<const std::uint8_t>(), hash); });
    value_ = hash;
  }
  return *value_;
}

bool GameFilesHash::Matches(std::uint64_t saved) {
  if (saved == Value()) return true;
  if (!earlier_) earlier_ = EarlierFilesHash(dir_);
  return saved == *earlier_;
}

void GameFilesHash::Forget() {
  value_.reset();
  earlier_.reset();
}

GameIdentity IdentifyGame(const fs::path& gameDir) {
  return {GameId(gameDir), GameFilesHash(gameDir).Value()};
}

std::optional<fs::path> DataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data != nullptr && fs::path(data).is_absolute()) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / "pointclick";
}

std::optional<fs::path> SavesFolder(const std::string& gameId, const std::optional<fs::path>& override) {
  if (override) return *override;
  const auto data = DataFolder();
  if (!data) return std::nullopt;
  return *data / "saves" / gameId;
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
    s.present = fs::exists(s.path, ec);
    if (s.present) {
      try {
        s.save = ReadSaveFile(s.path, false);
      } catch (const SaveFileError& err) {
        s.error = err.what();
      }
    }
    slots.push_back(std::move(s));
  }
  return slots;
}

std::optional<SlotSummary> NewestSaveIn(const fs::path& folder) {
  std::optional<SlotSummary> newest;
  for (SlotSummary& s : ListSlots(folder)) {
    if (s.save && (!newest || s.save->header.savedAt > newest->save->header.savedAt)) newest = std::move(s);
  }
  return newest;
}

namespace {

// The process that wrote `name` when it is a slot's temporary file (the
// slot's file name, the mark and a process id as the write names it).
std::optional<pid_t> TemporaryFileWriter(std::string_view name) {
  for (int slot = kAutosaveSlot; slot <= kSaveSlots; ++slot) {
    const std::string prefix = SlotFileName(slot) + std::string(kTemporaryFileMark);
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = name.substr(prefix.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (digits.empty() || digits.front() < '1' || digits.front() > '9' || ec != std::errc() ||
        end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return pid;
  }
  return std::nullopt;
}

}  // namespace

void RemoveLeftoverTemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<pid_t> writer = TemporaryFileWriter(it->path().filename().string());
    std::error_code type;
    if (!writer || *writer == ::getpid() || it->symlink_status(type).type() != fs::file_type::regular)
      continue;
    // Signal 0 only asks whether the process is there: ESRCH, it is not
    // (EPERM: it runs, as another user).
    if (::kill(*writer, 0) != 0 && errno == ESRCH) leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, ec);
}

int RunSavesCommand(const std::string& gameDir, const std::optional<fs::path>& saveDir, std::ostream& out,
                    std::ostream& err) {
  std::error_code ec;
  if (!fs::is_directory(gameDir, ec)) {
    err << "pointclick: no game directory named " << gameDir << '\n';
    return 2;
  }
  const std::string gameId = GameId(gameDir);
  GameFilesHash files(gameDir);  // read only for a save of this game's name
  const auto folder = SavesFolder(gameId, saveDir);
  if (!folder) {
    err << "error: no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir\n";
    return 1;
  }
  // Each save's place by its Level's own name, as the menu shows it.
  std::string problem;
  const authoring::GameInfo info = authoring::LoadGameInfo(gameDir, problem);
  if (!problem.empty()) err << Printable(authoring::GameInfoWarning(gameDir, problem)) << '\n';
  const std::vector<SlotSummary> slots = ListSlots(*folder);
  // The places in a column as wide as the longest ("Level 12  " at least).
  std::size_t placeWidth = 10;
  for (const SlotSummary& s : slots) {
    if (s.save)
      placeWidth = std::max(placeWidth, Printable(info.LevelTitle(s.save->header.levelName)).size());
  }
  int shown = 0;
  out << "Saves of " << gameId << " in " << Printable(folder->string()) << ":\n";
  for (const SlotSummary& s : slots) {
    if (!s.present) continue;
    ++shown;
    std::ostringstream line;
    line << std::left << std::setw(9)
         << (s.slot == kAutosaveSlot ? std::string("auto") : std::to_string(s.slot));
    if (s.save) {
      const SaveHeader& h = s.save->header;
      line << std::setw(32) << Printable(h.description) << ' ' << std::setw(static_cast<int>(placeWidth))
           << Printable(info.LevelTitle(h.levelName)) << ' ' << FormatSaveDate(h.savedAt);
      if (h.game.id != gameId)
        line << "  (another game: " << Printable(h.game.id) << ")";
      else if (!files.Matches(h.game.contentHash))
        line << "  (saved from other files of this game)";
    } else {
      line << "(" << Printable(s.path.filename().string()) << " " << Printable(s.error) << ")";
    }
    out << line.str() << '\n';
  }
  if (shown == 0) out << "none\n";
  return 0;
}

}  // namespace pointclick
