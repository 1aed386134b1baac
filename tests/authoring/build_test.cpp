// The build: the example source, routes, corner order, errors with their
// places, an output folder replaced only by a whole successful build, and
// identical bytes for a rebuild.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "authoring/build/game_build.h"
#include "authoring/build/game_source.h"
#include "authoring/build/routes.h"
#include "authoring/check/game_check.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/game_names.h"
#include "authoring/shared/source_map.h"
#include "interface/font_text.h"
#include "support/png/png_file.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {

namespace fs = std::filesystem;
using authoring::Corners;
using authoring::Findings;

fs::path ExampleSource() { return TestDataDir() / "authoring" / "example"; }

// Merges into `dir`: files of the same name are overwritten and others already there stay. The
// copy creates `dir` itself but not its parent, so that has to exist. A failure throws
// filesystem_error.
void CopyExample(const fs::path& dir) {
  fs::copy(ExampleSource(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ReplaceInFile(const fs::path& file, const std::string& from, const std::string& to) {
  // Read and written in binary, so line endings and bytes outside the replaced text come back
  // exactly as they were.
  std::ifstream in(file, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the same path is opened for writing below, which truncates it.
  in.close();
  const auto at = s.find(from);
  // A fatal assertion returns from this helper alone: the file stays unchanged and the test is
  // marked failed, but the caller's next statements still run.
  ASSERT_NE(at, std::string::npos) << file << " has no \"" << from << "\"";
  s.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary) << s;
}

// Two trees are equal when they hold the same file names with the same bytes. Folders are skipped,
// so an extra empty folder goes unnoticed. A `dir` that does not exist throws.
std::map<std::string, std::string> ReadTree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    // The key is relative and written with forward slashes, so trees under different roots can be
    // compared and a key can be matched against a plain file name such as "Levels/0.lvl".
    out[e.path().lexically_relative(dir).generic_string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return out;
}

// Keeps the order in which the findings were added, so a comparison with an expected vector also
// tests that order.
std::vector<std::string> Lines(const Findings& f) {
  std::vector<std::string> out;
  for (const auto& x : f.list()) out.push_back(authoring::FormatFinding(x));
  return out;
}

namespace {

std::string Joined(const Findings& f) {
  std::string s;
  for (const auto& l : Lines(f)) s += l + "\n";
  return s;
}

TEST(BuildTest, ExampleBuildsChecksCleanAndPlays) {
  TempDir t;
  const fs::path out = t.path() / "game";
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), out, f)) << Joined(f);
  // A true result is not enough here: a build that merely warns also succeeds, so the list has to
  // be empty as well.
  EXPECT_TRUE(f.list().empty()) << Joined(f);
  Findings checked;
  // Checks the folder again from disk with a fresh list, so findings of the build cannot mix with
  // those of the check.
  authoring::CheckGame(out, checked);
  EXPECT_TRUE(checked.list().empty()) << Joined(checked);
  for (const char* file :
       {"logo.bs2", "menu.bs2", "Pause.bs2", "Font.bs2", "default.inv", "Levels/0.lvl", "Levels/1.lvl",
        "Costumes/0.cos", "Scripts/0.scr", "Verbs/0.vrb", "IVerbs/0.ivb", "Dialogue/0.dia"}) {
    EXPECT_TRUE(fs::exists(out / file)) << file;
  }
  // Runs the real program on the built game for 300 frames without a window. The single quotes
  // keep a path with spaces in one piece for the shell, and the output is dropped because only the
  // exit status counts.
  const std::string command =
      "'" + ProgramPath() + "' '" + out.string() + "' --headless --frames 300 >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Corners run from (x0, y0) through (x1, y0) and (x1, y1) to (x0, y1): clockwise from the top left
// with y pointing down, the same order NormaliseCorners is expected to return.
Corners Rect(int x0, int y0, int x1, int y1) {
  using C = PolyCorner;
  // Coordinates are cut to 16 bits, so arguments have to lie between -32768 and 32767. The tall
  // case below stays within that although its height does not.
  auto s = [](int v) { return static_cast<std::int16_t>(v); };
  return Corners{C{s(x0), s(y0)}, C{s(x1), s(y0)}, C{s(x1), s(y1)}, C{s(x0), s(y1)}};
}

TEST(BuildTest, RoutesOfAnLShapedFloor) {
  // 1 | 2 side by side, 3 on top of the right end of 2: 1 and 3 meet only through 2.
  const std::vector<Corners> polys = {Rect(0, 100, 300, 143), Rect(300, 100, 639, 143),
                                      Rect(500, 60, 639, 100)};
  // Polys are numbered from 1 in the result but stored from 0 in the vector, hence the `- 1`
  // wherever `polys` is indexed below.
  const auto r = authoring::ComputeRoutes(polys);
  EXPECT_TRUE(r.unreachable.empty());
  // `next` is the Poly to enter first on the way to `to`. The gate depends on direction: 1 and 2
  // share the edge x = 300 from y 100 to 143, whose middle is 121.5, and it comes out as 121 from
  // 1 but 122 from 2. Likewise the edge from x 500 to 639 gives 569 from 2 and 570 from 3.
  struct Case {
    int from, to, next;
    PolyCorner gate;  // PolyGate(from, next)
  } cases[] = {
      {.from = 1, .to = 2, .next = 2, .gate = {300, 121}},
      {.from = 1, .to = 3, .next = 2, .gate = {300, 121}},
      {.from = 2, .to = 1, .next = 1, .gate = {300, 122}},
      {.from = 2, .to = 3, .next = 3, .gate = {569, 100}},
      {.from = 3, .to = 2, .next = 2, .gate = {570, 100}},
      {.from = 3, .to = 1, .next = 2, .gate = {570, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.next[c.from][c.to], c.next) << "NextPoly(" << c.from << ", " << c.to << ")";
    // Looked up by the next Poly, not the destination: a walk from 3 to 1 first heads for the gate
    // between 3 and 2.
    const PolyCorner g = r.gate[c.from][c.next];
    EXPECT_EQ(g, c.gate) << "PolyGate(" << c.from << ", " << c.next << ") is (" << g.x << ", " << g.y << ")";
    // The two rectangles have just an edge in common, so this can hold only if PointInPoly counts
    // the border as inside.
    EXPECT_TRUE(PointInPoly(polys[c.from - 1], g.x, g.y) && PointInPoly(polys[c.next - 1], g.x, g.y))
        << "gate on the border of both";
  }
  // Entries no walk uses hold a point no Ego stands on.
  EXPECT_EQ(r.gate[1][3], (PolyCorner{-1, -1}));
  // A Poly's route to itself is itself.
  EXPECT_EQ(r.next[2][2], 2);

  // The floors end at x = 100 and start again at x = 200, so they share no edge. The missing route
  // is reported once for each direction.
  const auto apart = authoring::ComputeRoutes({Rect(0, 100, 100, 143), Rect(200, 100, 300, 143)});
  EXPECT_EQ(apart.unreachable, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
  // Their shared edge is 60000 high: its 16-bit difference wraps, and the
  // walking code finds the gate (0, 0) in neither, so no route joins them.
  const std::vector<Corners> tall = {Rect(-30000, -30000, 0, 30000), Rect(0, -30000, 30000, 30000)};
  // Pins down the premise first: the gate is the true middle of the edge from y -30000 to 30000.
  // What fails is the point test, since a difference of 60000 held in 16 bits becomes -5536.
  ASSERT_EQ(authoring::SharedEdgeGate(tall[0], tall[1]), (PolyCorner{0, 0}));
  EXPECT_FALSE(PointInPoly(tall[0], 0, 0));
  EXPECT_EQ(authoring::ComputeRoutes(tall).unreachable, (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
}

TEST(BuildTest, CornerOrderNormalisedAndNonConvexRefused) {
  // The expected normal form. The cases give the same four points in another direction or from
  // another start, and all must come back in this order.
  const Corners clockwise = Rect(10, 20, 50, 60);
  struct Case {
    const char* name;
    Corners given;
  } cases[] = {
      {.name = "clockwise from the top left", .given = clockwise},
      {.name = "counter-clockwise", .given = {clockwise[0], clockwise[3], clockwise[2], clockwise[1]}},
      {.name = "clockwise from the bottom right",
       .given = {clockwise[2], clockwise[3], clockwise[0], clockwise[1]}},
  };
  for (const Case& c : cases) {
    std::string why;
    auto got = authoring::NormaliseCorners(c.given, why);
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(got) << c.name << ": " << why;
    EXPECT_EQ(*got, clockwise) << c.name;
  }
  std::string why;
  using C = PolyCorner;
  // The corner (20, 20) lies inside the triangle of the other three, since 20 + 20 is less than
  // 100, so the outline bends inwards there.
  EXPECT_FALSE(authoring::NormaliseCorners({C{0, 0}, C{100, 0}, C{20, 20}, C{0, 100}}, why)) << "a dent";
  // In this order the sides (0, 0) to (100, 100) and (100, 0) to (0, 100) cross at (50, 50),
  // although the same four points in another order form a square.
  EXPECT_FALSE(authoring::NormaliseCorners({C{0, 0}, C{100, 100}, C{100, 0}, C{0, 100}}, why)) << "a bow tie";
  EXPECT_FALSE(authoring::NormaliseCorners({C{0, 0}, C{10, 0}, C{20, 0}, C{30, 0}}, why)) << "no area";
}

// A fault in one source file and the one line the build prints for it.
// The check's warnings about the written game come out at the source lines
// the build's map names, with the compiled place after them.
TEST(BuildTest, WarningsOfTheWrittenGameNameTheSource) {
  // `from` has to occur in the file, and its first occurrence is the one changed. Where a name
  // changes, the added `symbol` line keeps the old word usable by other sources, so the name's
  // characters are the single thing to warn about. The expected text holds source and compiled
  // line numbers, so editing the example can shift them.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {.file = "levels/1/level.toml",
       .from = "binvar = \"&visited\"",
       .to = "",
       .expected =
           "levels/1/level.toml:8: warning: object 1 has images but no state BinVar: it is never drawn, yet "
           "it answers the pointer; give it a BinVar whose value k > 0 shows image k (Levels/1.lvl:566)"},
      {.file = "levels/0/scripts.txt",
       .from = "Place Actor, 160, 130",
       .to = "Place Actor, 160, 50",
       .expected =
           "levels/0/scripts.txt:11: warning: the Ego is placed at (160, 50), outside every Poly: it cannot "
           "walk from there (Scripts/0.scr:16, in `Place Actor 160, 50`)"},
      {.file = "game.toml",
       .from = "name = \"key\"",
       .to = "name = \"captain's key\"\nsymbol = \"key\"",
       .expected =
           "game.toml:17: warning: the name of item 1 \"captain's key\" holds \"'\", which the sentence "
           "line cannot draw: it shows nothing and takes no room (the sentence line draws letters, digits "
           "and spaces only) (default.inv:2)"},
      {.file = "levels/0/scripts.txt",
       .from = "\"No time to rest.\"",
       .to = "\"No time: rest.\"",
       .expected =
           "levels/0/scripts.txt:30: warning: the spoken text \"No time: rest.\" holds \":\", which the "
           "speech font cannot draw: it shows nothing and takes no room (Scripts/0.scr:28, in `Say %ego, "
           "\"No time: rest.\"`)"},
      {.file = "levels/0/level.toml",
       .from = "name = \"door\"",
       .to = "name = \"door (locked)\"\nsymbol = \"door\"",
       .expected =
           "levels/0/level.toml:15: warning: the name of object 1 \"door (locked)\" holds \"(\" and \")\", "
           "which the sentence line cannot draw: they show nothing and take no room (the sentence line "
           "draws letters, digits and spaces only) (Levels/0.lvl:866)"},
      {.file = "levels/0/responses.toml",
       .from = "text = \"A heavy door.\"",
       .to = "text = \"A heavy door, heavier than any other door I have ever seen.\"",
       .expected =
           "levels/0/responses.toml:8: warning: the spoken line \"A heavy door, heavier than any other door "
           "I have "
           "ever seen.\" is 391 pixels wide, wider than the screen (320); break it with ~ (Verbs/0.vrb:14)"},
  };
  // Each case gets a new folder and copy, so an edit cannot show up in the next case's findings.
  for (const Case& c : cases) {
    TempDir t;
    CopyExample(t.path() / "src");
    ReplaceInFile(t.path() / "src" / c.file, c.from, c.to);
    Findings f;
    EXPECT_TRUE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << Joined(f);
    // Compares the whole list: the edit must cause this one warning and no second one.
    EXPECT_EQ(Lines(f), std::vector<std::string>{c.expected});
  }
}

// A built game changed by hand: the check names the source line of the
// damaged command when the map is there, and the compiled place without it.
TEST(BuildTest, CheckOfAHandEditedGameNamesTheSourceByItsMap) {
  TempDir t;
  const fs::path out = t.path() / "out";
  Findings built;
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), out, built)) << Joined(built);
  std::ifstream in(out / "Scripts" / "0.scr", std::ios::binary);
  std::string scr((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The carriage return ends the pattern at the end of the command's line, so a longer last number
  // starting with 2 cannot match.
  const std::string from = "Load Costume,2,2,2\r";
  const std::size_t at = scr.find(from);
  ASSERT_NE(at, std::string::npos);
  scr.replace(at, from.size(), "Load Costume,2,2,9\r");  // the same length: the positions still hold
  std::ofstream(out / "Scripts" / "0.scr", std::ios::binary) << scr;
  Findings mapped;
  authoring::CheckGame(out, mapped);
  // The place and the quoted command come from the map, so the quote still reads `2, 2, 2` while
  // the message reports frame 9, which is what the edited file now asks for.
  EXPECT_EQ(Lines(mapped),
            std::vector<std::string>{
                "levels/0/scripts.txt:13: error: \"Load Costume\" asks for frame 9 of set 2 of costume 2, "
                "which Costumes/0.cos lacks (Scripts/0.scr:18, in `Load Costume 2, 2, 2`)"});
  fs::remove(out / std::string(authoring::kSourceMapFile));
  Findings unmapped;
  authoring::CheckGame(out, unmapped);
  EXPECT_EQ(Lines(unmapped),
            std::vector<std::string>{
                "Scripts/0.scr:18:1: error: \"Load Costume\" asks for frame 9 of set 2 of costume 2, "
                "which Costumes/0.cos lacks"});
}

TEST(BuildTest, FailedBuildLeavesOutputUntouched) {
  TempDir t;
  CopyExample(t.path() / "src");
  const fs::path out = t.path() / "out";
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(t.path() / "src", out, f)) << Joined(f);
  // Snapshot of the good game. It is compared after the failed build and again after the last,
  // successful one.
  const auto before = ReadTree(out);
  // Level 1 is read after Level 0 has been built in memory.
  ReplaceInFile(t.path() / "src" / "levels/1/scripts.txt", "  Load Level, 0", "  Load Level, 4");
  // This edit is valid and belongs to Level 0. If a failed build wrote what it had finished so
  // far, the new text would show up in the old game's script.
  ReplaceInFile(t.path() / "src" / "levels/0/scripts.txt", "No time to rest.", "Time to go.");
  Findings again;
  EXPECT_FALSE(authoring::BuildGame(t.path() / "src", out, again));
  EXPECT_EQ(ReadTree(out), before) << "the old game stays as it was";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(t.path())) left.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out", "src"})) << "no build folder is left beside it";

  // A folder that is not a game is never replaced.
  fs::create_directories(t.path() / "notes");
  std::ofstream(t.path() / "notes" / "todo.txt") << "keep me";
  Findings refused;
  // Built from the untouched example, because `src` is still broken here: the refusal can then
  // come only from the output folder.
  EXPECT_FALSE(authoring::BuildGame(ExampleSource(), t.path() / "notes", refused));
  EXPECT_TRUE(fs::exists(t.path() / "notes" / "todo.txt"));
  EXPECT_NE(Joined(refused).find("exists and is not a game folder"), std::string::npos) << Joined(refused);

  // Nor a folder that holds the source; "out/" names the folder out.
  Findings inside;
  EXPECT_FALSE(authoring::BuildGame(t.path() / "src", t.path(), inside));
  // The source still holds the bad Level number, so a failed build alone would prove little; the
  // message shows which reason stopped it.
  EXPECT_NE(Joined(inside).find("the output folder holds the source; refusing to replace it"),
            std::string::npos)
      << Joined(inside);
  EXPECT_TRUE(fs::exists(t.path() / "src" / "game.toml"));
  Findings slash;
  // Undoes the fault but leaves the changed spoken line, which is what makes the rebuilt game
  // differ from the snapshot.
  ReplaceInFile(t.path() / "src" / "levels/1/scripts.txt", "  Load Level, 4", "  Load Level, 0");
  // A path ending in a slash has an empty filename(), so a build that took the folder's name from
  // it directly would get nothing.
  EXPECT_TRUE(authoring::BuildGame(t.path() / "src", (t.path() / "out").string() + "/", slash))
      << Joined(slash);
  EXPECT_NE(ReadTree(out), before) << "the rebuilt game holds the changed line";
}

TEST(BuildTest, RebuildWritesIdenticalBytes) {
  TempDir t;
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "a", f)) << Joined(f);
  const auto first = ReadTree(t.path() / "a");
  // The second build replaces an existing game and the third writes to a new folder. Equal trees
  // mean that neither the old content nor the output path leaves a trace in any file, the source
  // map included.
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "a", f)) << Joined(f);
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "b", f)) << Joined(f);
  EXPECT_EQ(ReadTree(t.path() / "a"), first);
  EXPECT_EQ(ReadTree(t.path() / "b"), first);
}

// The title, author, version, icon and Level names go into the port's file
// and icon.png; the engine's files stay as a game without them has them.
TEST(BuildTest, TheGamesTitleIconAndLevelNamesGoToThePortsFile) {
  TempDir t;
  Findings plain;
  // Built without the new keys, this serves both to show that the two files are absent and as the
  // reference for the engine's files at the end.
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "plain", plain)) << Joined(plain);
  EXPECT_FALSE(fs::exists(t.path() / "plain" / authoring::kGameInfoFile)) << "no title, no file";
  EXPECT_FALSE(fs::exists(t.path() / "plain" / authoring::kGameIconFile));

  CopyExample(t.path() / "src");
  IndexedPicture icon{.width = 16,
                      .height = 16,
                      .pixels = std::vector<std::uint8_t>(256, 1),
                      .palette = {{0, 0, 0}, {200, 160, 40}}};
  // In a picture 16 wide, index i * 17 is row i, column i, so this draws a diagonal up to the last
  // pixel, 255. A mirrored or flipped copy would put it elsewhere.
  for (int i = 0; i < 16; ++i) icon.pixels[static_cast<std::size_t>(i * 17)] = 0;
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(t.path() / "src" / "images" / "lamp.png", icon, error)) << error;
  // The keys go in directly before `levels`, so they join the same TOML table. The title holds
  // escaped quotes, which must come back as plain ones.
  ReplaceInFile(t.path() / "src" / "game.toml", "levels = [",
                "title = \"The \\\"Quay\\\" Mystery\"\nauthor = \"A. Author\"\nversion = \"0.3\"\n"
                "icon = \"images/lamp.png\"\nlevels = [");
  ReplaceInFile(t.path() / "src" / "levels/1/level.toml", "number = 1",
                "number = 1\nname = \"The guard room\"");
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << Joined(f);
  EXPECT_TRUE(f.list().empty()) << Joined(f);
  std::string problem;
  const authoring::GameInfo info = authoring::LoadGameInfo(t.path() / "out", problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(info.title, "The \"Quay\" Mystery");
  EXPECT_EQ(info.author, "A. Author");
  EXPECT_EQ(info.version, "0.3");
  EXPECT_TRUE(info.icon);
  EXPECT_EQ(info.levelNames, (std::map<std::string, std::string>{{"1", "The guard room"}}))
      << "Level 0 has no name and keeps its number";
  IndexedPicture written;
  ASSERT_TRUE(ReadIndexedPng(t.path() / "out" / authoring::kGameIconFile, written, error)) << error;
  // Compares palette indices, not colours. With 256 pixels and a width of 16, the height follows.
  EXPECT_EQ(written.pixels, icon.pixels);
  EXPECT_EQ(written.width, icon.width);

  // The engine reads the same files as without the title.
  auto built = ReadTree(t.path() / "out");
  auto before = ReadTree(t.path() / "plain");
  // What remains must match byte for byte, including the files of Level 1, which now has a name.
  built.erase(std::string(authoring::kGameInfoFile));
  built.erase(std::string(authoring::kGameIconFile));
  built.erase(std::string(authoring::kSourceMapFile));  // names the sources' other lines
  before.erase(std::string(authoring::kSourceMapFile));
  EXPECT_EQ(built, before);
}

// Start presets name BinVars and items as the sources do; each name the game
// lacks is one error at its own line, and a good preset reaches names.info.
TEST(BuildTest, StartPresetsGoToTheProgramsFileByNumber) {
  TempDir t;
  authoring::WriteGameDirectory(t.path() / "unnamed", MinimalGame());
  EXPECT_FALSE(fs::exists(t.path() / "unnamed" / authoring::kGameNamesFile)) << "nothing named, no file";

  CopyExample(t.path() / "src");
  // Appended, so the rest of game.toml keeps its lines. One BinVar is given by name and one by
  // number, and both forms must end up as numbers.
  std::ofstream(t.path() / "src" / "game.toml", std::ios::app) << R"(
[[starts]]
name = "inside"
level = 0
binvars = { visited = 1, 12 = 0.5 }
items = ["rope", "key"]
)";
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << Joined(f);
  std::string problem;
  const authoring::GameNames names = authoring::LoadGameNames(t.path() / "out", problem);
  EXPECT_EQ(problem, "");
  // Holds the names of the whole game, not just those a preset uses: `door_open` is listed
  // although the preset leaves it out.
  EXPECT_EQ(names.binVars,
            (std::map<std::string, int>{{"door_open", 11}, {"key_state", 12}, {"visited", 10}}));
  EXPECT_EQ(names.items, (std::map<std::string, int>{{"key", 4001}, {"rope", 4002}}));
  ASSERT_EQ(names.starts.size(), 1u);
  // Items keep the order of the source, rope before key, rather than being sorted by number. The
  // value 0.5 is exact in a float, so plain equality works.
  EXPECT_EQ(names.starts[0],
            (authoring::StartPreset{
                .name = "inside", .level = 0, .binVars = {{10, 1.0F}, {12, 0.5F}}, .items = {4002, 4001}}));

  // Added after the first preset, which stays valid, so the second "inside" here is the duplicate.
  std::ofstream(t.path() / "src" / "game.toml", std::ios::app) << R"(
[[starts]]
name = "nowhere"
level = 3
binvars = { visitd = 1, door_open = "open" }
items = ["rop", 7]

[[starts]]
name = "inside"
level = 1
)";
  Findings bad;
  EXPECT_FALSE(authoring::BuildGame(t.path() / "src", t.path() / "out2", bad));
  // One build reports all six errors, in source order. The column is that of the value, even when
  // the key is at fault: in the `binvars` line `visitd` starts at column 13, but its value 1
  // stands at 22. Lines count from the top of game.toml, so a line added to the example moves them
  // all.
  EXPECT_EQ(Lines(bad), (std::vector<std::string>{
                            "game.toml:33:9: error: start \"nowhere\": the game has no Level 3",
                            "game.toml:34:22: error: no BinVar is called \"visitd\"; did you mean `visited`?",
                            "game.toml:34:37: error: BinVar \"door_open\" is set to no number",
                            "game.toml:35:10: error: no item is called \"rop\"; did you mean `rope`?",
                            "game.toml:35:17: error: each item of a start is an item's name or symbol",
                            "game.toml:38:8: error: start \"inside\" is given twice",
                        }));
}

}  // namespace
}  // namespace pointclick::testing
