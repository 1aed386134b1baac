// The known games: the bundled game, the games folder and the games list, in
// that order and each folder once; `add`, `remove` and `list` on a list of a
// test's own; a damaged list costs only its faults; a folder gone is shown
// missing and left out of what can be played.
#include "port/launcher/known_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/shared/game_info.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// A folder the launcher takes for a playable game: it has the Level a game
// starts in (and, with a title, its game.info).
fs::path MakeGame(const fs::path& dir, const std::string& title = "") {
  // create_directories also makes every missing parent, so a test can pass a path inside a games
  // folder that does not exist yet.
  fs::create_directories(dir / "Levels");
  // An empty file is enough, since what counts here is that Levels/0.lvl exists. The "unstarted"
  // case further down has a Levels folder without it and is refused.
  std::ofstream(dir / "Levels" / "0.lvl") << "";
  // Without a title no game.info is written, which is how a test gets a game shown by its folder's
  // name.
  if (!title.empty()) {
    authoring::GameInfo info;
    info.title = title;
    std::ofstream(dir / authoring::kGameInfoFile) << authoring::WriteGameInfo(info);
  }
  return dir;
}

// The order of the members matters: `temp` has to stand before `places`, because members are
// initialised in the order they are declared and the paths in `places` are built from temp.path().
struct Places {
  testing::TempDir temp;
  // These are only paths; nothing under "data" is created here. A test whose first step is an Add
  // therefore also relies on the command to make the folder the list is kept in.
  GamePlaces places{.bundled = std::nullopt,
                    .gamesFolder = temp.path() / "data" / "games",
                    .listFile = temp.path() / "data" / "games.toml"};
  fs::path operator/(const std::string& name) const { return temp.path() / name; }

  struct Run {
    int status = -1;
    std::string out, err;
  };
  // Add and Remove are const because they leave this object alone, but they do change the list on
  // disk. Each call passes `places` as it is at that moment, so a test may set or reset its
  // members between calls.
  Run Add(const fs::path& dir) const { return Call(RunAddCommand, dir); }
  Run Remove(const fs::path& dir) const { return Call(RunRemoveCommand, dir); }
  Run List() const {
    std::ostringstream out, err;
    const int status = RunListCommand(places, out, err);
    return {status, out.str(), err.str()};
  }
  // For lists without faults only: any warning fails the test that calls this. Tests of damaged
  // lists call ReadGamesList themselves.
  std::vector<KnownGame> Known() const {
    std::vector<std::string> warnings;
    auto games = FindKnownGames(places, warnings);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    return games;
  }

 private:
  template <typename F>
  Run Call(F f, const fs::path& dir) const {
    std::ostringstream out, err;
    // The folder is handed over as text, as typed on a command line, so a trailing slash, a ".."
    // or a link reaches the command unresolved.
    const int status = f(places, dir.string(), out, err);
    return {status, out.str(), err.str()};
  }
};

// Order and duplicates are kept, so one comparison with the expected vector checks both the
// sequence and that no folder comes twice.
std::vector<fs::path> Folders(const std::vector<KnownGame>& games) {
  std::vector<fs::path> folders;
  for (const KnownGame& g : games) folders.push_back(g.folder);
  return folders;
}

TEST(KnownGamesTest, TheBundledGameThenTheGamesFolderByNameThenTheAddedOnesEachOnce) {
  Places p;
  // Expected paths go through NormalFolder because the games are reported in that form. A raw temp
  // path could differ from it, for example where the temp directory is itself reached by a link.
  const fs::path demo = NormalFolder(MakeGame(p / "demo", "The Dark Lamp"));
  p.places.bundled = demo;
  // "b" is made before "a", so a listing in order of creation would fail the check of the order by
  // name.
  const fs::path b = NormalFolder(MakeGame(*p.places.gamesFolder / "b"));
  const fs::path a = NormalFolder(MakeGame(*p.places.gamesFolder / "a", "Alpha"));
  fs::create_directories(*p.places.gamesFolder / "notes" / "Scripts");  // no game: left out
  // A plain file in the games folder has to be passed over just like a folder without a game.
  std::ofstream(*p.places.gamesFolder / "readme.txt") << "games go here\n";
  const fs::path x = NormalFolder(MakeGame(p / "x"));
  ASSERT_EQ(p.Add(x).status, 0);
  // Known already: not added again.
  for (const fs::path& known : {demo, a, x}) {
    const auto run = p.Add(known);
    // Adding a known game counts as success: the status is 0 and the message goes to stdout, not
    // to stderr.
    EXPECT_EQ(run.status, 0) << known;
    EXPECT_NE(run.out.find("is known already"), std::string::npos) << known << ": " << run.out;
  }
  // The list holds "a" as well, written by hand: it is shown once, from the games folder.
  std::ofstream(*p.places.listFile, std::ios::app) << "[[game]]\nfolder = '" << a.string() << "'\n";

  // By now the list file names x and then a. The folder a has already come from the games folder,
  // so the list contributes x alone and the result is demo, a, b, x.
  const std::vector<KnownGame> games = p.Known();
  // This has to be an ASSERT: with fewer than four games the indexing below would read past the
  // end of the vector.
  ASSERT_EQ(Folders(games), (std::vector<fs::path>{demo, a, b, x}));
  EXPECT_EQ(games[0].origin, GameOrigin::kBundled);
  EXPECT_EQ(games[1].origin, GameOrigin::kGamesFolder);
  EXPECT_EQ(games[2].origin, GameOrigin::kGamesFolder);
  EXPECT_EQ(games[3].origin, GameOrigin::kAdded);
  // game.info's title, else the folder's name.
  EXPECT_EQ(games[0].title, "The Dark Lamp");
  EXPECT_EQ(games[1].title, "Alpha");
  EXPECT_EQ(games[2].title, "b");
  EXPECT_EQ(games[3].title, "x");
}

TEST(KnownGamesTest, AddTakesOnePlayableFolderAsOneAbsolutePathAndRemoveForgetsIt) {
  Places p;
  const fs::path game = NormalFolder(MakeGame(p / "game", "Lamp"));
  fs::create_directory_symlink(game, p / "link");
  // The slash at the end must be gone from both the message and the stored path, which are
  // compared with the plain `game` below.
  const auto added = p.Add(game.string() + "/");
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "Added Lamp: " + game.string() + "\n");
  EXPECT_EQ(added.err, "");
  // The same folder by a link, or with ".." in its path, is the one added.
  for (const fs::path& same : {p / "link", p / "game" / ".." / "game"}) {
    EXPECT_NE(p.Add(same).out.find("known already"), std::string::npos) << same;
  }
  std::vector<std::string> warnings;
  EXPECT_EQ(ReadGamesList(*p.places.listFile, warnings).added, std::vector<fs::path>{game});
  // Titles are padded to a fixed column, so the spaces in the expected text count. The longer
  // listing further down uses the same column for "first", "gone" and "Emptied".
  EXPECT_EQ(p.List().out, "Lamp                             " + game.string() + "\n");

  // Removing by the link works because the argument is resolved before it is looked up; the
  // message names the stored folder, not the link.
  const auto removed = p.Remove(p / "link");
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out, "Removed " + game.string() + "\n");
  EXPECT_TRUE(ReadGamesList(*p.places.listFile, warnings).added.empty());
  EXPECT_EQ(p.List().out, "none (`pointclick add DIR` adds a game folder)\n");
  EXPECT_TRUE(warnings.empty());
}

TEST(KnownGamesTest, WhatCannotBeAddedOrRemovedIsOneLineAndTheListStaysAsItWas) {
  Places p;
  const fs::path kept = NormalFolder(MakeGame(p / "kept"));
  ASSERT_EQ(p.Add(kept).status, 0);
  // The raw bytes are kept, not the parsed list, so a refused command that rewrote the file in
  // another form would be noticed too.
  const std::string before = testing::ReadFile(*p.places.listFile);
  fs::create_directories(p / "notes" / "Scripts");
  fs::create_directories(p / "source");
  std::ofstream(p / "source" / "game.toml") << "title = 'x'\n";
  fs::create_directories(p / "unstarted" / "Levels");  // a game's folder, but no Level 0
  p.places.bundled = NormalFolder(MakeGame(p / "demo"));
  const fs::path installed = NormalFolder(MakeGame(*p.places.gamesFolder / "installed"));
  struct Case {
    const char* name;
    bool add;
    fs::path dir;
    std::string says;  // in the one line on stderr
  };
  const Case cases[] = {
      {.name = "a folder that is not there",
       .add = true,
       .dir = p / "gone",
       .says = "no game directory named"},
      {.name = "a folder of notes", .add = true, .dir = p / "notes", .says = "no game to play here"},
      {.name = "a game's source", .add = true, .dir = p / "source", .says = "is a game source"},
      {.name = "a game without Level 0", .add = true, .dir = p / "unstarted", .says = "no game to play here"},
      {.name = "the bundled game", .add = false, .dir = *p.places.bundled, .says = "was not added"},
      {.name = "a game of the games folder", .add = false, .dir = installed, .says = "was not added"},
      {.name = "a folder never added", .add = false, .dir = p / "notes", .says = "is not on the games list"},
  };
  for (const Case& c : cases) {
    const auto run = c.add ? p.Add(c.dir) : p.Remove(c.dir);
    // Status 2 stands for a folder the command refuses. The missing place for the list, at the end
    // of this test, gives 1 instead.
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_EQ(testing::ReadFile(*p.places.listFile), before) << c.name << " leaves the list as it was";
  }
  // Without a place for the list nothing can be added.
  p.places.listFile.reset();
  // `kept` was accepted earlier in this test, so the failure can only come from the missing list
  // file.
  const auto run = p.Add(kept);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: no place for the games list: set HOME or XDG_DATA_HOME\n");
}

// A folder that is gone, or holds no game now, stays on the list: `list`
// says so, and only the playable ones are offered.
TEST(KnownGamesTest, AFolderGoneIsShownMissingAndLeftOutOfThePlayableOnes) {
  Places p;
  const fs::path first = NormalFolder(MakeGame(p / "first"));
  const fs::path gone = NormalFolder(MakeGame(p / "gone"));
  const fs::path emptied = NormalFolder(MakeGame(p / "emptied", "Emptied"));
  // All three are added while they are still playable, since `add` would refuse them afterwards;
  // the damage has to come second.
  for (const fs::path& dir : {first, gone, emptied}) ASSERT_EQ(p.Add(dir).status, 0);
  fs::remove_all(gone);
  // game.info stays behind, so this folder is still listed by its title "Emptied", while the
  // deleted one can only show its folder's name.
  fs::remove_all(emptied / "Levels");

  // Known also checks that a missing folder is a matter of `presence` and brings no warning.
  const std::vector<KnownGame> games = p.Known();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].presence, GamePresence::kPlayable);
  EXPECT_EQ(games[1].presence, GamePresence::kMissing);
  EXPECT_EQ(games[2].presence, GamePresence::kNoGame);
  EXPECT_EQ(Folders(PlayableGames(games)), std::vector<fs::path>{first});
  EXPECT_EQ(p.List().out, "first                            " + first.string() +
                              "\n"
                              "gone                             " +
                              gone.string() +
                              "  (missing)\n"
                              "Emptied                          " +
                              emptied.string() + "  (no game here now)\n");
  // A folder gone can still be forgotten, by the path it had.
  EXPECT_EQ(p.Remove(gone).status, 0);
  // `first` and `emptied` remain: a folder without a game is kept until it is removed by name.
  EXPECT_EQ(p.Known().size(), 2u);
}

// Each fault of a damaged list is one warning with its line, and the rest
// of the list still counts.
TEST(KnownGamesTest, EachFaultOfTheListIsOneWarningWithItsLineAndTheRestCounts) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<fs::path> added;
    std::vector<std::string> warnings;  // each the line's place and what it says
  };
  const Case cases[] = {
      {.name = "a line that breaks the syntax",
       .text = "[[game]]\nfolder = '/a'\n[[game]]\nfolder = \"/b\n[[game]]\nfolder = '/c'\n",
       .added = {"/a", "/c"},
       .warnings = {":3: a game without a folder", ":4: key \"folder\": "}},
      {.name = "a relative folder and one that is no text",
       .text = "[[game]]\nfolder = 'games/a'\n[[game]]\nfolder = 3\n[[game]]\nfolder = '/d'\n",
       .added = {"/d"},
       .warnings = {":2: folder \"games/a\" is not an absolute path", ":4: folder is not a text"}},
      {.name = "unknown keys",
       .text = "colour = 'red'\n[[game]]\nfolder = '/a'\nname = 'A'\n",
       .added = {"/a"},
       .warnings = {":1: unknown key \"colour\"", ":4: unknown key \"name\""}},
      {.name = "game is no list of tables",
       .text = "game = 'the lamp'\n",
       .added = {},
       .warnings = {":1: game is not a list of [[game]] tables"}},
      {.name = "a folder twice",
       .text = "[[game]]\nfolder = '/a'\n[[game]]\nfolder = '/a/'\n[[game]]\nfolder = '/b/../a'\n",
       .added = {"/a"},
       .warnings = {}},
      {.name = "nested too deep",
       .text = "[[game]]\nfolder = '/a'\nx = " + std::string(100, '[') + std::string(100, ']') + "\n",
       .added = {},
       .warnings = {":3: "}},
      {.name = "not TOML at all",
       .text = std::string("\x01\x02\xff\n", 4) + "[[game]]\nfolder = '/a'\n",
       .added = {"/a"},
       .warnings = {":1: "}},
  };
  for (const Case& c : cases) {
    testing::TempDir temp;
    const fs::path file = temp.path() / "games.toml";
    // Binary mode writes the bytes just as given, without translating line ends.
    std::ofstream(file, std::ios::binary) << c.text;
    std::vector<std::string> warnings;
    const GamesList list = ReadGamesList(file, warnings);
    EXPECT_EQ(list.added, c.added) << c.name;
    // The loop below uses one index for both vectors, so their sizes must agree first. The message
    // checks for an empty vector because a failure may mean that no warning came at all.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << ": " << (warnings.empty() ? "" : warnings[0]);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      // rfind with position 0 can match only at the start, so this is a prefix test. An expected
      // ":1: " therefore fixes the line but leaves the parser's own wording open.
      EXPECT_EQ(warnings[i].rfind("warning: " + file.string() + c.warnings[i], 0), 0u)
          << c.name << ": " << warnings[i];
      EXPECT_EQ(warnings[i].find('\n'), std::string::npos) << c.name << ": one line";
    }
  }
}

TEST(KnownGamesTest, AWrittenListReadsBackAndAFailedWriteKeepsTheOldOne) {
  testing::TempDir temp;
  const fs::path file = temp.path() / "data" / "games.toml";
  // Each path is awkward for some way of quoting in TOML: a double quote or backslash must be
  // escaped in a basic string, and an apostrophe ends a literal one. In the third path the escape
  // \xa9 stops at "t" because that is no hex digit; a letter from a to f there would be read as
  // part of it.
  const GamesList list{
      {"/games/The \"Lamp\"", "/games/it's here", "/games/\xc3\xa9t\xc3\xa9", "/games/back\\slash"}};
  std::string error;
  ASSERT_TRUE(WriteGamesList(file, list, error)) << error;
  std::vector<std::string> warnings;
  EXPECT_EQ(ReadGamesList(file, warnings).added, list.added);
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  const std::string before = testing::ReadFile(file);
  AtomicFileFaults cutShort, notRenamed;
  // Ten bytes end inside the first entry, as "[[game]]" alone takes eight, so the write stops with
  // the list incomplete.
  cutShort.failAfterBytes = 10;
  notRenamed.failRename = true;
  for (const AtomicFileFaults& faults : {cutShort, notRenamed}) {
    // The new list differs from the old one, so a write that got through despite the fault would
    // show in the comparison of bytes.
    EXPECT_FALSE(WriteGamesList(file, GamesList{{"/other"}}, error, faults));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(testing::ReadFile(file), before);
  }
}

}  // namespace
}  // namespace pointclick
