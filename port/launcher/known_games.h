// The games the program knows of, which the launcher offers and `pointclick
// list` prints: the bundled demo game (the program finds it beside itself,
// app/program.h), each folder of the games folder that holds a playable game
// ($XDG_DATA_HOME/pointclick/games/NAME/, where a game is installed by
// copying it there), and the folders the player added with `pointclick add
// DIR`. Those are kept in the games list, $XDG_DATA_HOME/pointclick/games.toml:
//
//   # The game folders added with `pointclick add DIR`.
//   [[game]]
//   folder = "/home/wren/games/lamp"
//
// The list is written atomically. A damaged one is a warning for each fault,
// naming the file and the line, and whatever else it holds still counts; an
// added folder that is gone stays on the list (`list` shows it missing, the
// launcher leaves it out) until `pointclick remove DIR` forgets it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "support/atomic_file.h"

namespace pointclick {

// A list holding more folders than this is read up to there: the launcher
// reads every folder's title, icon and saves as it opens.
inline constexpr std::size_t kMaxAddedGames = 1000;

enum class GameOrigin { kBundled, kGamesFolder, kAdded };
// What a known folder holds now.
enum class GamePresence {
  kPlayable,
  kNoGame,   // it is there, but holds no game that starts (no Levels/0.lvl)
  kMissing,  // it is gone
};

struct KnownGame {
  std::filesystem::path folder;
  GameOrigin origin = GameOrigin::kAdded;
  GamePresence presence = GamePresence::kPlayable;
  std::string title;  // game.info's, else the folder's name
};

// Where the known games are looked for: the program's places by default
// (DefaultGamePlaces), a test's own folders in the tests.
struct GamePlaces {
  std::optional<std::filesystem::path> bundled;      // the demo beside the program
  std::optional<std::filesystem::path> gamesFolder;  // each playable game in it
  std::optional<std::filesystem::path> listFile;     // the games list
};
// The bundled demo as given; the games folder and the list in DataFolder()
// (port/saves/save_slots.h), none of them when there is no data folder.
GamePlaces DefaultGamePlaces(std::optional<std::filesystem::path> bundled);

// The folders of the games list, in the order added.
struct GamesList {
  std::vector<std::filesystem::path> added;
};
// Reads the list (a missing file is an empty list); each fault is one line in
// `warnings` ("warning: FILE:LINE: ..."), and the rest of the file applies.
GamesList ReadGamesList(const std::filesystem::path& path, std::vector<std::string>& warnings);
std::string FormatGamesList(const GamesList& list);
// Writes it atomically, creating its folder; false with `error` set when it
// cannot.
bool WriteGamesList(const std::filesystem::path& path, const GamesList& list, std::string& error,
                    const AtomicFileFaults& faults = {});

// The folder as the list holds it: absolute, with its links and "." and ".."
// resolved as far as it exists.
std::filesystem::path NormalFolder(const std::filesystem::path& folder);

// Every known game: the bundled one, those of the games folder by name, then
// the added ones in the order added; a folder known twice is shown once, as
// it comes first. Faults of the games list go to `warnings`.
std::vector<KnownGame> FindKnownGames(const GamePlaces& places, std::vector<std::string>& warnings);
// The ones that can be played now, which the launcher shows.
std::vector<KnownGame> PlayableGames(const std::vector<KnownGame>& games);

// The subcommands; each returns the exit status (2 for a folder that cannot
// be added or removed, 1 when the list cannot be written or has no place).
// `pointclick add DIR`: the folder joins the list, unless it is known already.
int RunAddCommand(const GamePlaces& places, const std::string& dir, std::ostream& out, std::ostream& err);
// `pointclick remove DIR`: the added folder leaves the list (only added ones
// can: the others are known while they lie where they are).
int RunRemoveCommand(const GamePlaces& places, const std::string& dir, std::ostream& out, std::ostream& err);
// `pointclick list`: a line for each known game, its title and its folder,
// "(missing)" or "(no game here now)" after one that cannot be played.
int RunListCommand(const GamePlaces& places, std::ostream& out, std::ostream& err);
// `pointclick saves` without a folder: the saves of every known game that can
// be played (RunSavesCommand for each, port/saves/save_slots.h).
int RunSavesOfKnownGames(const GamePlaces& places, std::ostream& out, std::ostream& err);

}  // namespace pointclick
