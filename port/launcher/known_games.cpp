/*
 * Gathers the games known from the bundled folder, the games folder and a TOML list of added
 * folders, and carries out the commands that list, add and remove them and show their saves.
 * FindKnownGames merges those sources into one vector, comparing folders in the form NormalFolder
 * gives. The commands that change the list read it through ListToChange, alter the vector in
 * memory and write the file anew. Faults in the list become warnings for the error stream and
 * don't stop the reading of its other entries. No state is kept between calls: each command reads
 * the disk again.
 */
#include "port/launcher/known_games.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "authoring/check/game_check.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/toml_limits.h"
#include "core/errors.h"
#include "port/player_toml.h"
#include "port/saves/save_slots.h"
#include "resources/game_paths.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

// Reader and writer share these two keys, so what FormatGamesList writes ReadGamesList finds
// again.
constexpr std::string_view kGameTables = "game";
constexpr std::string_view kFolderKey = "folder";
// The list is a few lines a game; the config file's limit is ample.
constexpr std::size_t kMaxListBytes = authoring::kMaxConfigBytes;

// "/games/lamp/" and "/games/lamp" are one folder.
fs::path WithoutTrailingSeparator(fs::path folder) {
  // A path that ends in a separator has an empty filename, and its parent is the same path without
  // the separator. The root is its own parent and stays as it is.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
    folder = folder.parent_path();
  return folder;
}

// A folder whose existence cannot be determined counts as missing too, since exists then gives
// false and the error code is not looked at.
GamePresence PresenceOf(const fs::path& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) return GamePresence::kMissing;
  return ExamineGameFolder(folder) == GameFolder::kPlayable ? GamePresence::kPlayable : GamePresence::kNoGame;
}

// The parent's name serves a path that ends in a separator. The root has no name at all, so "/" is
// shown as itself.
std::string FolderName(const fs::path& folder) {
  const fs::path name = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
  return name.empty() ? folder.string() : name.string();
}

KnownGame Known(const fs::path& folder, GameOrigin origin) {
  KnownGame game;
  game.folder = folder;
  game.origin = origin;
  game.presence = PresenceOf(folder);
  std::string problem;  // a damaged game.info leaves the folder's name; the run tells of it
  // A missing folder has no game information to load, so its own name is the title at once.
  // Otherwise that name is only the fallback for a game that gives no title.
  game.title = game.presence == GamePresence::kMissing
                   ? FolderName(folder)
                   : authoring::LoadGameInfo(folder, problem).TitleOr(FolderName(folder));
  return game;
}

// Adds the entry's folder to the list, or a fault that says why not. An unknown key is only
// reported and the entry is still used. `full` belongs to the caller and lasts over the entries of
// one reading.
void ReadEntry(const toml::table& entry, const fs::path& path, GamesList& list, bool& full,
               std::vector<std::string>& faults) {
  for (const auto& [key, node] : entry) {
    if (key.str() != kFolderKey)
      faults.push_back(TomlWarningAt(path, key.source()) + "unknown key \"" + std::string(key.str()) + "\"");
  }
  const toml::node* folder = entry.get(kFolderKey);
  // value_exact converts nothing: `folder = 5` gives no value here and is reported as not a text,
  // not taken as "5".
  const std::optional<std::string> text =
      folder != nullptr ? folder->value_exact<std::string>() : std::nullopt;
  if (!text) {
    faults.push_back(TomlWarningAt(path, folder != nullptr ? folder->source() : entry.source()) +
                     (folder != nullptr ? "folder is not a text" : "a game without a folder"));
    return;
  }
  if (!fs::path(*text).is_absolute()) {
    faults.push_back(TomlWarningAt(path, folder->source()) + "folder \"" + Printable(*text) +
                     "\" is not an absolute path");
    return;
  }
  // Works on the text alone, without the disk: "/games/./lamp/" becomes "/games/lamp". Links are
  // resolved later, by NormalFolder.
  const fs::path added = WithoutTrailingSeparator(fs::path(*text).lexically_normal());
  // A repeated folder is dropped silently, and before the limit is tested, so a repeat in a full
  // list causes no warning.
  if (std::find(list.added.begin(), list.added.end(), added) != list.added.end()) return;
  if (list.added.size() >= kMaxAddedGames) {
    // Only the first folder over the limit is reported; `full` keeps the later ones quiet.
    if (!full) {
      faults.push_back(TomlWarningAt(path, folder->source()) + "more than " + std::to_string(kMaxAddedGames) +
                       " games: this one and those after it are left out");
    }
    full = true;
    return;
  }
  list.added.push_back(added);
}

const char* OriginText(GameOrigin origin) {
  switch (origin) {
    case GameOrigin::kBundled:
      return "the game that comes with the program";
    case GameOrigin::kGamesFolder:
      return "it lies in the games folder";
    case GameOrigin::kAdded:
      break;
  }
  return "added before";
}

void Tell(const std::vector<std::string>& warnings, std::ostream& err) {
  for (const std::string& w : warnings) err << w << '\n';
}

// The list as it stands (its faults told), or nothing when there is no place
// for one.
std::optional<GamesList> ListToChange(const GamePlaces& places, std::ostream& err) {
  if (!places.listFile) {
    err << "error: no place for the games list: set HOME or XDG_DATA_HOME\n";
    return std::nullopt;
  }
  std::vector<std::string> warnings;
  GamesList list = ReadGamesList(*places.listFile, warnings);
  Tell(warnings, err);
  return list;
}

// Needs places.listFile to be set. The callers have made sure of that by going through
// ListToChange first.
bool Write(const GamePlaces& places, const GamesList& list, std::ostream& err) {
  std::string error;
  if (WriteGamesList(*places.listFile, list, error)) return true;
  err << "error: " << Printable(error) << '\n';
  return false;
}

}  // namespace

// Without a data folder both paths stay empty: FindKnownGames then skips those sources, and adding
// or removing fails in ListToChange.
GamePlaces DefaultGamePlaces(std::optional<fs::path> bundled) {
  GamePlaces places;
  places.bundled = std::move(bundled);
  if (const auto data = DataFolder()) {
    places.gamesFolder = *data / "games";
    places.listFile = *data / "games.toml";
  }
  return places;
}

GamesList ReadGamesList(const fs::path& path, std::vector<std::string>& warnings) {
  GamesList list;
  std::error_code ec;
  // A list not yet written is no fault: it reads as empty, without a warning.
  if (!fs::exists(path, ec)) return list;
  const std::optional<std::string> contents = authoring::ReadTextUpTo(path, kMaxListBytes);
  if (!contents) {
    warnings.push_back("warning: " + path.string() + ": cannot be read, and no added game is known");
    return list;
  }
  // Runs before the parser, so refused contents never reach it. A refusal without a line number
  // (0) leaves the number out of the warning.
  if (const auto refusal = authoring::RefuseToml(*contents, kMaxListBytes)) {
    warnings.push_back("warning: " + path.string() +
                       (refusal->line > 0 ? ":" + std::to_string(refusal->line) : std::string()) + ": " +
                       refusal->message + ", and no added game is known");
    return list;
  }
  std::vector<std::string> faults;
  if (const auto root = ParseTomlLeavingOutBrokenLines(*contents, path, faults)) {
    bool full = false;
    for (const auto& [key, node] : *root) {
      if (key.str() != kGameTables) {
        faults.push_back(TomlWarningAt(path, key.source()) + "unknown key \"" + std::string(key.str()) +
                         "\"");
        continue;
      }
      const toml::array* entries = node.as_array();
      if (entries == nullptr) {
        faults.push_back(TomlWarningAt(path, key.source()) + "game is not a list of [[game]] tables");
        continue;
      }
      for (const toml::node& entry : *entries) {
        if (const toml::table* table = entry.as_table()) {
          ReadEntry(*table, path, list, full, faults);
        } else {
          faults.push_back(TomlWarningAt(path, entry.source()) + "a game that is not a [[game]] table");
        }
      }
    }
  }
  // The parser's faults and those of the entries were collected one after the other, so they are
  // put in order together before they join the caller's warnings.
  SortTomlWarnings(faults, path);
  warnings.insert(warnings.end(), faults.begin(), faults.end());
  return list;
}

std::string FormatGamesList(const GamesList& list) {
  toml::array games;
  for (const fs::path& folder : list.added) games.push_back(toml::table{{kFolderKey, folder.string()}});
  toml::table root;
  // An empty list leaves the key out altogether, so only the heading comment remains.
  if (!games.empty()) root.insert_or_assign(kGameTables, std::move(games));
  std::ostringstream out;
  out << "# The game folders added with `pointclick add DIR`; `pointclick remove DIR` forgets one.\n"
      << root << '\n';
  return out.str();
}

bool WriteGamesList(const fs::path& path, const GamesList& list, std::string& error,
                    const AtomicFileFaults& faults) {
  const std::string text = FormatGamesList(list);
  return WriteAtomicFileCreatingFolder(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      error, faults);
}

// Gives the form in which folders are compared. weakly_canonical resolves links in the part of the
// path that exists and accepts a rest that does not, so a deleted game's folder still gets a
// stable form. When a step fails, the path from before it is used.
fs::path NormalFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) absolute = folder;
  fs::path normal = fs::weakly_canonical(absolute, ec);
  if (ec) normal = absolute.lexically_normal();
  return WithoutTrailingSeparator(normal);
}

// The order of the sources decides between duplicates: the first to name a folder gives its
// origin. A folder that lies in the games folder and is on the list too appears once, as
// kGamesFolder.
std::vector<KnownGame> FindKnownGames(const GamePlaces& places, std::vector<std::string>& warnings) {
  std::vector<KnownGame> games;
  auto known = [&games](const fs::path& folder) {
    return std::any_of(games.begin(), games.end(),
                       [&folder](const KnownGame& g) { return g.folder == folder; });
  };
  if (places.bundled) {
    const fs::path folder = NormalFolder(*places.bundled);
    if (PresenceOf(folder) == GamePresence::kPlayable) games.push_back(Known(folder, GameOrigin::kBundled));
  }
  if (places.gamesFolder) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(*places.gamesFolder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      if (it->is_directory(kind)) folders.push_back(NormalFolder(it->path()));
    }
    // A directory iterator promises no order; sorting gives the same listing each time.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      if (!known(folder) && PresenceOf(folder) == GamePresence::kPlayable)
        games.push_back(Known(folder, GameOrigin::kGamesFolder));
    }
  }
  if (places.listFile) {
    for (const fs::path& added : ReadGamesList(*places.listFile, warnings).added) {
      const fs::path folder = NormalFolder(added);
      // Unlike the other two sources, an added folder is kept even when it is missing or holds no
      // game, so that the listing can show its state and the user can remove it.
      if (!known(folder)) games.push_back(Known(folder, GameOrigin::kAdded));
    }
  }
  return games;
}

std::vector<KnownGame> PlayableGames(const std::vector<KnownGame>& games) {
  std::vector<KnownGame> playable;
  std::copy_if(games.begin(), games.end(), std::back_inserter(playable),
               [](const KnownGame& g) { return g.presence == GamePresence::kPlayable; });
  return playable;
}

// Returns 0 when the folder is added or known already, 2 when the given folder won't do, and 1
// when the list has no place or cannot be written.
int RunAddCommand(const GamePlaces& places, const std::string& dir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    err << "pointclick: no game directory named " << Printable(dir) << '\n';
    return 2;
  }
  // Tested before the check for a playable game, so that a folder of sources gets its own message
  // and not the general one.
  if (const std::string source = authoring::SourceNotGame(dir); !source.empty()) {
    err << "pointclick: " << Printable(source) << '\n';
    return 2;
  }
  if (ExamineGameFolder(dir) != GameFolder::kPlayable) {
    err << "pointclick: " << Printable(dir)
        << ": no game to play here (no Levels/0.lvl); `pointclick check DIR` tells what a game folder "
           "lacks\n";
    return 2;
  }
  const fs::path folder = NormalFolder(dir);
  // The list is TOML, whose texts are UTF-8.
  if (!IsUtf8(folder.string())) {
    err << "pointclick: " << Printable(folder.string())
        << ": the games list holds folders whose paths are UTF-8 only\n";
    return 2;
  }
  std::optional<GamesList> list = ListToChange(places, err);
  if (!list) return 1;
  std::vector<std::string> ignored;  // told by ListToChange
  // Looks through every source, not just the list: a bundled game or one in the games folder is
  // not added a second time.
  for (const KnownGame& g : FindKnownGames(places, ignored)) {
    if (g.folder != folder) continue;
    out << Printable(g.title) << " is known already (" << OriginText(g.origin)
        << "): " << Printable(folder.string()) << '\n';
    return 0;
  }
  list->added.push_back(folder);
  if (!Write(places, *list, err)) return 1;
  out << "Added " << Printable(Known(folder, GameOrigin::kAdded).title) << ": " << Printable(folder.string())
      << '\n';
  return 0;
}

int RunRemoveCommand(const GamePlaces& places, const std::string& dir, std::ostream& out, std::ostream& err) {
  std::optional<GamesList> list = ListToChange(places, err);
  if (!list) return 1;
  const fs::path folder = NormalFolder(dir);
  // An entry goes if its text equals the argument or if both lead to the same folder. The folder
  // need not exist, so a game deleted from the disk can still be taken off the list.
  const fs::path asGiven = WithoutTrailingSeparator(fs::path(dir).lexically_normal());
  const auto before = list->added.size();
  std::erase_if(list->added,
                [&](const fs::path& added) { return added == asGiven || NormalFolder(added) == folder; });
  if (list->added.size() == before) {
    std::vector<std::string> ignored;
    // Nothing on the list matched, but the game may be known from another source; the message then
    // tells which.
    for (const KnownGame& g : FindKnownGames(places, ignored)) {
      if (g.folder != folder) continue;
      err << "pointclick: " << Printable(folder.string()) << " was not added (" << OriginText(g.origin)
          << "), so there is nothing to remove\n";
      return 2;
    }
    err << "pointclick: " << Printable(folder.string())
        << " is not on the games list (`pointclick list` shows it)\n";
    return 2;
  }
  if (!Write(places, *list, err)) return 1;
  out << "Removed " << Printable(folder.string()) << '\n';
  return 0;
}

int RunListCommand(const GamePlaces& places, std::ostream& out, std::ostream& err) {
  std::vector<std::string> warnings;
  const std::vector<KnownGame> games = FindKnownGames(places, warnings);
  Tell(warnings, err);
  for (const KnownGame& g : games) {
    std::ostringstream line;
    // The line is built in its own stream, so std::left does not stay set on `out`. The width pads
    // short titles and does not cut long ones.
    line << std::left << std::setw(32) << Printable(g.title) << ' ' << Printable(g.folder.string());
    if (g.presence == GamePresence::kMissing) line << "  (missing)";
    if (g.presence == GamePresence::kNoGame) line << "  (no game here now)";
    out << line.str() << '\n';
  }
  if (games.empty()) out << "none (`pointclick add DIR` adds a game folder)\n";
  return 0;
}

int RunSavesOfKnownGames(const GamePlaces& places, std::ostream& out, std::ostream& err) {
  std::vector<std::string> warnings;
  const std::vector<KnownGame> games = PlayableGames(FindKnownGames(places, warnings));
  Tell(warnings, err);
  if (games.empty()) {
    out << "none (no game is known: `pointclick add DIR` adds one, `pointclick saves GAME_DIR` lists a "
           "game's)\n";
    return 0;
  }
  int status = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (i > 0) out << '\n';
    // A failure with one game does not stop the others, and the highest status is returned: 0, 2
    // and 1 give 2.
    status = std::max(status, RunSavesCommand(games[i].folder.string(), std::nullopt, out, err));
  }
  return status;
}

}  // namespace pointclick
