// The mistakes authors make, each with the one finding it must give: at the
// source file and line where the cause is, with a near name where one
// applies, and no findings that only follow from the first.
#include <gtest/gtest.h>

#include <cctype>

#include "authoring/build/game_build.h"
#include "authoring/check/game_check.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

// Plants a mistake in a fresh copy of the example game, builds it, and requires a refusal with
// exactly the expected finding. A table drives one parameterised test: a row names a source file,
// the text to swap and the message that must come out, with its line and column. The strings for
// deeply nested input are built before the table, because rows point into them. Three plain tests
// follow for what a row can't hold: an oversized manifest, the order of several findings, and a
// check run on a source instead of a built game.
struct Mistake {
  // Relative to the root of the copied source, with forward slashes; it also begins the test's
  // name. The fields are plain pointers, so what they point at has to outlive the table: rows use
  // literals, or c_str() of the constants at namespace scope. Those must stay above the table,
  // since they are initialised in the order they are written.
  const char* file;
  // Must match the example's text exactly, including indentation and line breaks. Some rows quote
  // two lines, such as a `target` with the `text` below it, to pin the change to one place.
  // Editing the example therefore means going through these texts as well.
  const char* from;
  const char* to;
  // The full line with file, line and column. A bad value is placed where the value begins and an
  // unknown key where the key begins: `cursor = 9` gives column 10, `xx = 560` column 1.
  const char* expected;  // the one finding
};

// Zero times gives an empty text. Repeated(".a", 3) is ".a.a.a", so with an "a" in front the key
// has one part more than `times`: 100,001 for the deep key.
std::string Repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A BinVar's name dotted 100,000 levels deep, and a [table] heading as deep:
// nested so deep that the parser's recursion would overflow the stack.
const std::string kDeepKey = "visited = 10\na" + Repeated(".a", 100000) + " = 1";
// Replaces the first [[objects]] and ends with that heading again, so the deep heading is an extra
// line in front and the tables after it keep their meaning. The nesting is then the one thing
// wrong.
const std::string kDeepHeading = "[" + Repeated("a.", 100000) + "a]\n[[objects]]";
// Shared by both deep cases, which put their own place in front. Headings and keys count towards
// one limit, and the two columns below show it.
const std::string kTooDeep =
    "error: nested deeper than 64 levels (the parts of dotted keys and [table] headings, and lists and { } "
    "tables inside one another, count together); the file is not read";
const std::string kDeepKeyFinding = "game.toml:13:127: " + kTooDeep;
const std::string kDeepHeadingFinding = "levels/0/level.toml:15:130: " + kTooDeep;

// The example source's lines quoted below: game.toml 2 levels, 12 visited,
// 18/19 the key item; level.toml 21 the door's images, 34 the first Poly;
// scripts.txt 5 the first Change BinVar, 11 Place Actor, 23 script 2.
const Mistake kMistakes[] = {
    // game.toml
    {.file = "game.toml",
     .from = "visited = 10",
     .to = "visited = 10 10",
     .expected =
         "game.toml:12:14: error: unexpected \"1\" after the value: one key = value a line, and a comment "
         "starts with #"},
    {.file = "game.toml",
     .from = "name = \"key\"",
     .to = "name = \"key",
     .expected = "game.toml:18:12: error: a text has no closing quote on its line"},
    {.file = "game.toml",
     .from = "\"levels/0/level.toml\"",
     .to = "\"levels/0/levle.toml\"",
     .expected = "game.toml:2:11: error: there is no file levels/0/levle.toml; did you mean `level.toml`?"},
    {.file = "game.toml",
     .from = "icon = \"items/key.png\"",
     .to = "icon = \"items/kye.png\"",
     .expected = "game.toml:19:8: error: there is no file items/kye.png; did you mean `key.png`?"},
    {.file = "game.toml",
     .from = "Font = ",
     .to = "font = ",
     .expected = "game.toml:8:1: error: unknown key \"font\"; did you mean `Font`?"},
    {.file = "game.toml",
     .from = "key_state = 12",
     .to = "key_state = 1200",
     .expected = "game.toml:14:13: error: \"key_state\" is 1200, outside 0..1000"},
    {.file = "game.toml",
     .from = "[[items]]",
     .to = "[[item]]",
     .expected = "game.toml:17:3: error: unknown key \"item\"; did you mean `items`?"},
    {.file = "game.toml",
     .from = "visited = 10",
     .to = kDeepKey.c_str(),
     .expected = kDeepKeyFinding.c_str()},
    // levels/0/level.toml
    {.file = "levels/0/level.toml",
     .from = "[[objects]]",
     .to = kDeepHeading.c_str(),
     .expected = kDeepHeadingFinding.c_str()},
    {.file = "levels/0/level.toml",
     .from = "[[objects]]",
     .to = "[[objects]",
     .expected = "levels/0/level.toml:15:11: error: a [table] heading has no closing \"]\" on its line"},
    {.file = "levels/0/level.toml",
     .from = "corners = [[0, 143], [300, 143], [300, 100], [0, 100]]",
     .to = "corners = [[0, 143], [300, 143], [100, 120], [0, 100]]",
     .expected = "levels/0/level.toml:34:11: error: the Poly is refused: the area is not convex"},
    {.file = "levels/0/level.toml",
     .from = "corners = [[0, 143], [300, 143], [300, 100], [0, 100]]",
     .to = "corners = [[0, 143], [300, 100], [300, 143], [0, 100]]",
     .expected =
         "levels/0/level.toml:34:11: error: the Poly is refused: its corners cross: the edge (0, 143) to "
         "(300, 100) crosses the edge (300, 143) to (0, 100); list the corners in order around the "
         "area"},
    {.file = "levels/0/level.toml",
     .from = "corners = [[300, 100], [639, 100], [639, 143], [300, 143]]",
     .to = "corners = [[300, 100], [639, 100], [639, 143], [300, 143], [300, 120]]",
     .expected =
         "levels/0/level.toml:39:11: error: a Poly has \"corners\", four points [x, y]; this one has 5"},
    {.file = "levels/0/level.toml",
     .from = "corners = [[300, 100], [639, 100], [639, 143], [300, 143]]",
     .to = "corners = [[300, 100], [639, 100], [639, 143]]",
     .expected =
         "levels/0/level.toml:39:11: error: a Poly has \"corners\", four points [x, y]; this one has 3"},
    {.file = "levels/0/level.toml",
     .from = "\"door_closed.png\"",
     .to = "\"door_closd.png\"",
     .expected = "levels/0/level.toml:21:11: error: there is no file levels/0/door_closd.png; did you mean "
                 "`door_closed.png`?"},
    {.file = "levels/0/level.toml",
     .from = "cursor = 1",
     .to = "cursor = 9",
     .expected = "levels/0/level.toml:18:10: error: \"cursor\" is 9, outside 0..8"},
    {.file = "levels/0/level.toml",
     .from = "x = 560",
     .to = "xx = 560",
     .expected = "levels/0/level.toml:19:1: error: unknown key \"xx\"; did you mean `x`?"},
    {.file = "levels/0/level.toml",
     .from = "walk_to = [575, 105]",
     .to = "walkto = [575, 105]",
     .expected = "levels/0/level.toml:22:1: error: unknown key \"walkto\"; did you mean `walk_to`?"},
    {.file = "levels/0/level.toml",
     .from = "kind = 0",
     .to = "kind = \"zero\"",
     .expected = "levels/0/level.toml:12:8: error: \"kind\" must be a whole number, not a text"},
    {.file = "levels/0/level.toml",
     .from = "colour = 250",
     .to = "colour = 256",
     .expected = "levels/0/level.toml:47:10: error: \"colour\" is 256, outside 0..255"},
    {.file = "levels/0/level.toml",
     .from = "\"../../costumes/ego.toml\"",
     .to = "\"../../costumes/ego.tml\"",
     .expected =
         "levels/0/level.toml:53:10: error: there is no file costumes/ego.tml; did you mean `ego.toml`?"},
    {.file = "levels/0/level.toml",
     .from = "scripts = \"scripts.txt\"",
     .to = "scripts = \"script.txt\"",
     .expected = "levels/0/level.toml:5:11: error: there is no file levels/0/script.txt; did you mean "
                 "`scripts.txt`?"},
    // levels/0/scripts.txt
    {.file = "levels/0/scripts.txt",
     .from = "  Change BinVar, &door_open, 1",
     .to = "  Change Binvar, &door_open, 1",
     .expected = "levels/0/scripts.txt:5:3: error: unknown command \"Change Binvar\"; did you mean `Change "
                 "BinVar`?"},
    {.file = "levels/0/scripts.txt",
     .from = "  Fade In\n",
     .to = "  Fade Inn\n",
     .expected = "levels/0/scripts.txt:19:3: error: unknown command \"Fade Inn\"; did you mean `Fade In`?"},
    {.file = "levels/0/scripts.txt",
     .from = "Add To Inventory, $key",
     .to = "Add To Inventory, $keys",
     .expected = "levels/0/scripts.txt:25:21: error: no item is called \"$keys\"; did you mean `$key`?"},
    {.file = "levels/0/scripts.txt",
     .from = "Set Direction, %guard",
     .to = "Set Direction, %gaurd",
     .expected = "levels/0/scripts.txt:15:18: error: no actor is called \"%gaurd\"; did you mean `%guard`?"},
    {.file = "levels/0/scripts.txt",
     .from = "Walk To Object, %ego, @door",
     .to = "Walk To Object, %ego, @dor",
     .expected =
         "levels/0/scripts.txt:42:25: error: no room object is called \"@dor\"; did you mean `@door`?"},
    {.file = "levels/0/scripts.txt",
     .from = "IF BV Equals, &visited, 0\n  Change BinVar, &door_open",
     .to = "IF BV Equals, &visted, 0\n  Change BinVar, &door_open",
     .expected =
         "levels/0/scripts.txt:4:17: error: no BinVar is called \"&visted\"; did you mean `&visited`?"},
    {.file = "levels/0/scripts.txt",
     .from = "Place Actor, 160, 130",
     .to = "Place Actor, 160",
     .expected = "levels/0/scripts.txt:11:3: error: \"Place Actor\" needs 2 items; the y is missing"},
    {.file = "levels/0/scripts.txt",
     .from = "Add To Inventory, $key\n  End Script",
     .to = "Add To Inventory, $key",
     .expected =
         "levels/0/scripts.txt:23:1: error: script 2 does not end with \"End Script\", \"Close Script\" or "
         "\"Load Level\""},
    {.file = "levels/0/scripts.txt",
     .from = "Load Level, 1",
     .to = "Load Level, 4",
     .expected = "levels/0/scripts.txt:43:15: error: the game has no Level 4"},
    {.file = "levels/0/scripts.txt",
     .from = "script 6",
     .to = "script 7",
     .expected =
         "levels/0/scripts.txt:46:1: error: script 6 is missing (scripts are numbered 1..7 without gaps)"},
    {.file = "levels/0/scripts.txt",
     .from = "\"No time to rest.\"",
     .to = "\"No time to rest.",
     .expected = "levels/0/scripts.txt:30:14: error: quoted text has no closing quote on its line"},
    {.file = "levels/0/scripts.txt",
     .from = "  Say, %ego, \"No time to rest.\"\n  End Script",
     .to = "  Say, %ego, \"No time to rest.\"\n  Wait, 1\n  End Script",
     .expected = "levels/0/scripts.txt:31:3: error: a \"Say\" block goes on with \"Say\" and ends with \"End "
                 "Dialogue\" or \"End Script\"; the engine would read \"Wait\" as another spoken line"},
    {.file = "levels/1/scripts.txt",
     .from = "  Load Level, 0",
     .to = "  Load Level, 4",
     .expected = "levels/1/scripts.txt:14:15: error: the game has no Level 4"},
    {.file = "costumes/ego.toml",
     .from = "frame_width = 10\n",
     .to = "frame_width = 7\n",
     .expected =
         "costumes/ego.toml:5:15: error: the sheet (160 x 20) is not a whole number of 7 x 20 frames"},
    {.file = "levels/1/level.toml",
     .from = "corners = [[0, 100], [319, 100], [319, 143], [0, 143]]",
     .to = "corners = [[0, 100], [319, 100], [319, 143], [0, 143]]\n[[polys]]\ncorners = [[0, 10], [9, 10], "
           "[9, "
           "20], [0, 20]]",
     .expected =
         "levels/1/level.toml:17:1: error: no route from Poly 1 to Poly 2: no chain of Polys sharing edges "
         "joins them; Poly 1 and Poly 2 are 80.0 pixels apart (Polys join where an edge of one lies along an "
         "edge of the other)"},
    {.file = "levels/1/level.toml",
     .from = "corners = [[0, 100], [319, 100], [319, 143], [0, 143]]",
     .to = "corners = [[0, 100], [150, 100], [150, 143], [0, 143]]\n[[polys]]\ncorners = [[152, 100], [319, "
           "100], [319, 143], [152, 143]]",
     .expected =
         "levels/1/level.toml:17:1: error: no route from Poly 1 to Poly 2: no chain of Polys sharing edges "
         "joins them; Poly 1 and Poly 2 are 2.0 pixels apart (Polys join where an edge of one lies along an "
         "edge of the other)"},
    {.file = "levels/0/level.toml",
     .from = "[[costumes]]\nsource = \"../../costumes/ego.toml\"\n\n[[costumes]]\nsource = "
             "\"../../costumes/guard.toml\"",
     .to = "",
     .expected =
         "levels/0/scripts.txt:10:3: error: the Level has no costumes: list them in its level.toml as "
         "[[costumes]], costume 1 first"},
    {.file = "levels/0/level.toml",
     .from = "images = [\"key.png\"]",
     .to = "images = [\"kye.png\"]",
     .expected =
         "levels/0/level.toml:29:11: error: there is no file levels/0/kye.png; did you mean `key.png`?"},
    {.file = "game.toml",
     .from = "name = \"key\"",
     .to = "name = \"Schlüssel\"",
     .expected =
         "game.toml:18:8: error: the symbol \"$schlüssel\" holds letters outside A-Z; symbols are written "
         "in the letters A-Z, digits and _: give it a \"symbol\" of those"},
    {.file = "levels/0/scripts.txt",
     .from = "\"No time to rest.\"",
     .to = "\"No \"time\" to rest.\"",
     .expected = "levels/0/scripts.txt:30:14: error: a text cannot hold a double quote (the data files end a "
                 "text at one); write ' (an apostrophe) instead"},
    {.file = "levels/0/responses.toml",
     .from = "text = \"A heavy door.\"",
     .to = "text = \"A \\\"heavy\\\" door.\"",
     .expected =
         "levels/0/responses.toml:10:8: error: a text cannot hold a double quote (the data files end a "
         "text at one); write ' (an apostrophe) instead"},
    {.file = "levels/0/scripts.txt",
     .from = "Load Costume, 2, 2, 2",
     .to = "Load Costume, 2, 2, 9",
     .expected = "levels/0/scripts.txt:13:3: error: costume 2 has no frame 9 in frame set 2"},
    // levels/0/responses.toml and dialogues.toml
    {.file = "levels/0/responses.toml",
     .from = "[verbs.look_at]",
     .to = "[verbs.lookat]",
     .expected = "levels/0/responses.toml:5:8: error: unknown verb \"lookat\"; did you mean `look_at`?"},
    {.file = "levels/0/responses.toml",
     .from = "target = \"@door\"\ntext = \"A heavy door.\"",
     .to = "target = \"@dooor\"\ntext = \"A heavy door.\"",
     .expected = "levels/0/responses.toml:9:10: error: no room object is called \"@dooor\"; did you mean "
                 "`@door`?"},
    {.file = "levels/0/responses.toml",
     .from = "script = 2",
     .to = "script = 9",
     .expected = "levels/0/responses.toml:33:10: error: there is no script 9"},
    {.file = "levels/0/responses.toml",
     .from = "text = \"A heavy door.\"",
     .to = "txt = \"A heavy door.\"",
     .expected = "levels/0/responses.toml:10:1: error: unknown key \"txt\"; did you mean `text`?"},
    {.file = "levels/0/responses.toml",
     .from = "first = \"$key\"\nsecond = \"@door\"",
     .to = "frist = \"$key\"\nsecond = \"@door\"",
     .expected = "levels/0/responses.toml:56:1: error: unknown key \"frist\"; did you mean `first`?"},
    {.file = "levels/0/responses.toml",
     .from = "dialogue = 1",
     .to = "dialogue = 2",
     .expected = "levels/0/responses.toml:40:12: error: the Level has no dialogue 2"},
    {.file = "levels/0/dialogues.toml",
     .from = "next = 2",
     .to = "next = 5",
     .expected = "levels/0/dialogues.toml:12:8: error: the dialogue has no node 5"},
    {.file = "levels/0/level.toml",
     .from = "dialogues = \"dialogues.toml\"",
     .to = "dialogues = \"dialogue.toml\"",
     .expected = "levels/0/level.toml:7:13: error: there is no file levels/0/dialogue.toml; did you mean "
                 "`dialogues.toml`?"},
    // Numbers beyond what the fields hold.
    {.file = "levels/0/scripts.txt",
     .from = "  Change BinVar, &door_open, 1\n",
     .to = "  Change BinVar, &door_open, 1e4002\n",
     .expected =
         "levels/0/scripts.txt:5:30: error: the value 1e4002 is too large or too small to be a number"},
    {.file = "levels/0/scripts.txt",
     .from = "  Choose Actor, 1\n",
     .to = "  Choose Actor, 11e-400\n",
     .expected =
         "levels/0/scripts.txt:9:17: error: the actor 11e-400 is too large or too small to be a number"},
    {.file = "levels/0/scripts.txt",
     .from = "  Walk To Object, %ego, @door",
     .to = "  Walk To Object, %ego, 2.4e103",
     .expected = "levels/0/scripts.txt:42:25: error: no room object of the Level has the number 2.4e103"},
    {.file = "levels/0/scripts.txt",
     .from = "  Walk To Object, %ego, @door",
     .to = "  Load Script, %ego, 2.4e103",
     .expected = "levels/0/scripts.txt:42:22: error: there is no script 2.4e103 (scripts 1..6)"},
    {.file = "levels/0/responses.toml",
     .from = "target = \"@door\"\ntext = \"A heavy door.\"",
     .to = "target = 1e30\ntext = \"A heavy door.\"",
     .expected =
         "levels/0/responses.toml:9:10: error: no room object number or actor id of the Level is 1e+30"},
    // The dialogue's script 6 is gone; its place is kept from the dialogue file.
    {.file = "levels/0/scripts.txt",
     .from = "script 6\n  Actor Face Ego, %guard\n  Say, %guard, \"Off you go, then.\"\n  End Script",
     .to = "",
     .expected = "levels/0/dialogues.toml:33:10: error: there is no script 6"},
    // The texts the port shows must fit a title bar; the icon, a window's icon.
    {.file = "game.toml",
     .from = "levels = [",
     .to = "title = \"A title longer than a title bar holds, far longer than any window shows, and more\"\n"
           "levels = [",
     .expected = "game.toml:2:9: error: the title is longer than 80 bytes"},
    {.file = "game.toml",
     .from = "levels = [",
     .to = "author = \"Tab\\there\"\nlevels = [",
     .expected = "game.toml:2:10: error: the author holds a control character"},
    {.file = "game.toml",
     .from = "levels = [",
     .to = "icon = \"images/logo.png\"\nlevels = [",
     .expected = "game.toml:2:8: error: the icon is 320 x 200; a game's icon is at most 256 pixels a side"},
    {.file = "levels/1/level.toml",
     .from = "number = 1",
     .to = "number = 1\nname = 1",
     .expected = "levels/1/level.toml:3:8: error: \"name\" must be a text"},
    // A folder where a file belongs is no file.
    {.file = "game.toml",
     .from = "\"levels/1/level.toml\"]",
     .to = "\"levels/1\"]",
     .expected = "game.toml:2:34: error: there is no file levels/1"},
};

// Holds no state: a test gets its row from GetParam and makes its own folder, so rows can run
// alone or in another order.
class AuthorMistakeTest : public ::testing::TestWithParam<Mistake> {};

// The steps are copy, one replacement, build, compare. This works only while the untouched example
// builds without findings; a warning of its own would show up in the rows' lists and fail the
// comparison for reasons that have nothing to do with the row.
TEST_P(AuthorMistakeTest, OneFindingAtItsCause) {
  const Mistake& m = GetParam();
  // A new folder for each row, so an `out` left by another build can't upset the last check.
  TempDir t;
  CopyExample(t.path() / "src");
  // Edits the temporary copy, because the example itself is the common start of the other rows.
  ReplaceInFile(t.path() / "src" / m.file, m.from, m.to);
  authoring::Findings f;
  // The build has to fail, so a row must describe an error. A mistake that gives just a warning
  // lets the build succeed and needs a test of its own.
  EXPECT_FALSE(authoring::BuildGame(t.path() / "src", t.path() / "out", f));
  EXPECT_EQ(Lines(f), std::vector<std::string>{m.expected});
  EXPECT_FALSE(fs::exists(t.path() / "out")) << "nothing written";
}

// ValuesIn hands each row of the table to the test above, so a new mistake needs a new row and no
// new code. The function at the end names the tests, since the default would be the bare index.
INSTANTIATE_TEST_SUITE_P(Example, AuthorMistakeTest, ::testing::ValuesIn(kMistakes),
                         [](const ::testing::TestParamInfo<Mistake>& info) {
                           // The file and the case's place in the table, as a test name.
                           std::string name = info.param.file;
                           // gtest accepts letters, digits and underscores in these names, so
                           // slashes and dots are replaced. The cast is needed because isalnum is
                           // undefined for negative values, which a plain char can have.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           // Several rows share a file and gtest wants unique names, so the index
                           // is added: the first row is game_toml_0 and the first for level 0's
                           // manifest levels_0_level_toml_8. A row put in the middle renames the
                           // ones after it.
                           return name + "_" + std::to_string(info.index);
                         });

// A plain TEST may share the fixture's name here, because the parameterised suite is registered
// with the prefix "Example/" and the two don't mix.
TEST(AuthorMistakeTest, AManifestFarLargerThanAGameNeedsIsRefusedUnread) {
  TempDir t;
  CopyExample(t.path() / "src");
  // The filler is a comment and so valid TOML, which leaves the size as the one reason to refuse
  // the file. 16 << 20 is 16,777,216 bytes of filler, and the example's own text takes the total
  // over the 16 MB limit.
  ReplaceInFile(t.path() / "src" / "game.toml", "[binvars]",
                "# " + std::string(16 << 20, 'x') + "\n[binvars]");
  authoring::Findings f;
  EXPECT_FALSE(authoring::BuildGame(t.path() / "src", t.path() / "out", f));
  // The finding has a file but no line, since the text isn't read. Comparing the whole list also
  // shows that the unread levels and items add no findings of their own.
  EXPECT_EQ(
      Lines(f),
      std::vector<std::string>{
          "game.toml: error: larger than 16 MB, far more than such a file needs; the file is not read"});
}

// Plants four unrelated mistakes in three files. One build must report them together, so an author
// can mend them in one go, and must sort them by place, not by the order in which they were made
// or found.
TEST(AuthorMistakeTest, FindingsComeInFileAndLineOrder) {
  TempDir t;
  CopyExample(t.path() / "src");
  const fs::path src = t.path() / "src";
  // Planted from the last file back to the first, so the order of these edits can't pass for the
  // expected one. None of the four changes the number of lines, and the places match those of the
  // same mistakes in the table.
  ReplaceInFile(src / "levels/0/scripts.txt", "Fade In\n", "Fade Inn\n");
  ReplaceInFile(src / "levels/0/scripts.txt", "Add To Inventory, $key", "Add To Inventory, $keys");
  ReplaceInFile(src / "levels/0/level.toml", "cursor = 1", "cursor = 9");
  ReplaceInFile(src / "game.toml", "key_state = 12", "key_state = 1200");
  authoring::Findings f;
  EXPECT_FALSE(authoring::BuildGame(src, t.path() / "out", f));
  std::vector<std::string> places;
  // Keeps file and line and drops the message, whose wording the table already pins down for these
  // mistakes.
  for (const auto& x : f.list()) places.push_back(x.file + ":" + std::to_string(x.line));
  // Lines compare as numbers within a file and files in the order game, level, scripts, so the
  // manifest an author opens first comes first.
  EXPECT_EQ(places, (std::vector<std::string>{"game.toml:14", "levels/0/level.toml:18",
                                              "levels/0/scripts.txt:19", "levels/0/scripts.txt:25"}));
}

// Covers the wrong folder being given to the check. It must recognise a source and say so once,
// instead of listing the game files that a source naturally lacks.
TEST(AuthorMistakeTest, CheckOnASourceSaysToBuildFirst) {
  authoring::Findings f;
  // Works on the example in place, without a copy, because a check has no output folder and
  // nothing is edited first.
  authoring::CheckGame(ExampleSource(), f);
  // An ASSERT, because the next line reads the first entry and an empty list would make that
  // undefined.
  ASSERT_EQ(f.list().size(), 1u);
  // Looks for the fixed part of the message, which goes on after "build " with text that this test
  // leaves open.
  EXPECT_NE(f.list()[0].message.find("is a game source, not a game: build it with `pointclick build "),
            std::string::npos)
      << f.list()[0].message;
}

}  // namespace
}  // namespace pointclick::testing
