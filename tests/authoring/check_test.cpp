// The check: a table of broken game directories, one fault each, made from
// the built example game, with the exact lines the check prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "authoring/build/game_source.h"
#include "authoring/check/game_check.h"
#include "interface/font_text.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;
using authoring::GameFiles;
using authoring::Item;

// Reads the example game's source once, on the first call, and hands out the same object from then
// on. The tests take a copy before they change anything. The reference is const because a change
// to the shared game would leak into every test that runs later in the process.
const GameFiles& Example() {
  static const GameFiles game = [] {
    authoring::Findings f;
    auto g = authoring::ReadGameSource(ExampleSource(), f);
    // EXPECT_TRUE rather than ASSERT_TRUE, since the ASSERT macros return without a value and this
    // lambda must return a GameFiles. If the read fails, the failure is recorded in the test that
    // called first, and the others go on with an empty game.
    EXPECT_TRUE(g.has_value());
    return g.value_or(GameFiles{});
  }();
  return game;
}

// Gives the file's exact bytes. Binary mode matters on platforms that translate line ends, because
// SetLine and the cases search for CR LF and the findings count bytes. A file that cannot be
// opened gives an empty string, not a failure.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Replaces the whole file or creates it, in binary so that CR LF is written as given. The stream
// is a temporary, so it is flushed and closed at the end of the statement and the check that
// follows sees the full content.
void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Replaces the n-th line (1-based, CR LF line ends) of a data file.
void SetLine(const fs::path& p, int n, const std::string& text) {
  std::string s = Read(p);
  std::size_t start = 0;
  // Each step moves start just past the next CR LF, so for n = 1 the loop does not run and for n =
  // 3 two line ends are passed. The search result is used unchecked: the file must have at least n
  // lines.
  for (int i = 1; i < n; ++i) start = s.find("\r\n", start) + 2;
  const std::size_t end = s.find("\r\n", start);
  // Only the characters between the line ends are replaced, so later lines keep their numbers.
  // Their byte positions do move when text has another length. In a script file, whose header
  // holds byte positions, that alone can produce a finding.
  s.replace(start, end - start, text);
  Write(p, s);
}

// A directory of the file's name in place of the file.
void DirectoryInstead(const fs::path& file) {
  // The file has to go first, because a directory cannot be created under a name that a file
  // already holds. The path then still exists but is no regular file, so a test for mere existence
  // would not notice the fault.
  fs::remove(file);
  fs::create_directory(file);
}

// A long spoken text whose lines all fit the screen.
std::string LongSpokenText(std::size_t size) {
  std::string s(size, 'a');
  // The breaks fall at indexes 20, 41, 62 and so on, which leaves 20 letters between one ~ and the
  // next. For size 33000 the last break is at 32990 and 9 letters follow. Without the breaks the
  // text would be one line far wider than the screen and add a warning of its own.
  for (std::size_t i = 20; i < size; i += 21) s[i] = '~';
  return s;
}

// Gives a script's items for changing in place. The level counts from 0 as in the file names,
// while k counts from 1 as in the findings. The list is flat, with a command word and its
// arguments as separate items, so the fixed indexes in the cases count items and not lines. A
// change to the example's scripts can shift them: each such index then has to be counted again.
std::vector<Item>& Script(GameFiles& g, int level, int k) {
  return g.levels[level].scripts.scripts[static_cast<std::size_t>(k - 1)];
}

// One fault and the findings it must give. A fault that the game structures can hold goes into
// changeGame, so that the files are written out consistently around it. A fault in the text
// itself, such as a cut file or a wrong count, goes into changeFiles. Either may be nullptr, which
// makes an empty std::function that the test skips.
struct Case {
  const char* name;
  std::function<void(GameFiles&)> changeGame;        // before the files are written
  // Receives the root of the written game directory, so the paths in the cases are relative to it.
  std::function<void(const fs::path&)> changeFiles;  // after
  // The complete list, compared as a whole and in order, so a finding that merely follows from the
  // fault must be listed too. The lists run by path, with capitals before small letters (Verbs
  // before default.inv), then by line and column as numbers (5:7 before 5:10). A finding on a
  // whole file comes before those with a line. An empty list demands that the check stays silent.
  std::vector<std::string> expected;
};

// Built on the first call and kept for the rest of the run. Indexes into the structures count from
// 0 and the findings count from 1: polys[0] is Poly 1, objects[1] is object 2. The two route
// tables take the destination first, so nextPoly[2][0] is what the findings call NextPoly(1, 3).
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {.name = "text where a number belongs",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,wide,1,1"); },
       .expected = {"Levels/1.lvl:5:3: error: Number expected, found \"wide\""}},
      {.name = "a file that ends early",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) { Write(d / "Costumes/1.cos", Read(d / "Costumes/1.cos").substr(0, 300)); },
       .expected = {"Costumes/1.cos:36:1: error: Input past end of file"}},
      {.name = "extra items after the last",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) { Write(d / "IVerbs/1.ivb", Read(d / "IVerbs/1.ivb") + "Stray,1\r\n"); },
       .expected = {"IVerbs/1.ivb:28:1: warning: items after the \"Pull\" section (\"Stray\"...); the engine "
                    "reads no "
                    "further"}},
      {.name = "a number too large for a 16-bit field",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,1e400,1,1"); },
       .expected = {"Levels/1.lvl:5:3: error: the room width inf is outside -32768..32767 (a 16-bit field)",
                    "Levels/1.lvl:5:3: error: the room width 0 is outside 320..960"}},
      {.name = "a fraction that rounds to a number too large for a 16-bit field",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,32767.5,1,1"); },
       .expected =
           {"Levels/1.lvl:5:3: error: the room width 32767.5 is outside -32768..32767 (a 16-bit field)",
            "Levels/1.lvl:5:3: error: the room width 0 is outside 320..960"}},
      {.name = "a number too large for a 32-bit float",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Dialogue/1.dia", 1, "1e39"); },
       .expected = {"Dialogue/1.dia:1:1: error: the dialogue count is too large for a 32-bit float (it reads "
                    "as inf)"}},
      {.name = "a keyword whose quote is not closed runs on over several lines",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Scripts/1.scr", 9, "\"Fade In"); },
       .expected =
           {"Scripts/1.scr:2:1: error: script 1 runs to the end of the file without \"End Script\", \"Close "
            "Script\" "
            "or \"Load Level\"",
            "Scripts/1.scr:3:1: warning: the position of script 2 (byte 159) points into the middle of a "
            "line, not at "
            "a command: the header does not match the scripts (was the file edited by hand? rebuild the "
            "game, or "
            "correct the positions)",
            "Scripts/1.scr:9:1: warning: unknown command \"Fade In\\r\\nSay,1\\r\\nFresh air at "
            "last.\\r\\nEnd "
            "Script\\r\\nLoad Level,0\\r\\n\" in script 1 (the engine passes over it)"}},
      {.name = "a missing file",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { fs::remove(d / "Verbs/1.vrb"); },
       .expected = {"Verbs/1.vrb: error: File not found (every command on a room object or actor reads it)"}},
      {.name = "a directory in place of Level 0's file",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { DirectoryInstead(d / "Levels/0.lvl"); },
       .expected = {"Levels/0.lvl: error: File not found (start-up loads Level 0)",
                    "Scripts/1.scr:13:12: error: there is no Level 0 (Levels/0.lvl)"}},
      {.name = "a directory in place of a Level file that a script loads",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { DirectoryInstead(d / "Levels/1.lvl"); },
       .expected = {"Scripts/0.scr:37:12: error: there is no Level 1 (Levels/1.lvl)"}},
      {.name = "26 room objects",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,320,26,1"); },
       .expected = {"Levels/1.lvl:5:7: error: the object count 26 is outside 0..25 (the RoomObject table)"}},
      {.name = "21 Polys",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 7, "21"); },
       .expected = {"Levels/1.lvl:7:1: error: the Poly count 21 is outside 0..20"}},
      {.name = "31 items",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "default.inv", 1, "31"); },
       .expected = {"default.inv:1:1: error: the item count 31 must be a whole number 0..30"}},
      {.name = "six palette effects",
       .changeGame = [](GameFiles& g) { g.levels[1].level.effects.resize(6); },
       .changeFiles = nullptr,
       .expected = {"Levels/1.lvl:271:1: error: the palette-effect count 6 must be a whole number 0..5"}},
      {.name = "a room 1000 pixels wide",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,1000,1,1"); },
       .expected = {"Levels/1.lvl:5:3: error: the room width 1000 is outside 320..960"}},
      {.name = "object images beyond the ObjectBlock",
       .changeGame =
           [](GameFiles& g) {
             // The reference is needed: with a plain auto the change would go to a copy and the
             // game would be written without its fault.
             auto& door = g.levels[0].level.objects[0];
             // 137 images of 1505 bytes, the last stored as 1504, end at 136 x 1505 + 1504 =
             // 206184, the offset in the finding. One image fewer would end at 204679 and fit. The
             // grown range also covers the place of object 2's images, hence the second finding.
             // The fill value is an element of the vector being grown, which the standard requires
             // resize to handle.
             door.images.resize(137, door.images[0]);
           },
       .changeFiles = nullptr,
       .expected =
           {"Levels/0.lvl:864:1: error: the images of object 1 end at ObjectBlock offset 206184, beyond its "
            "204800 "
            "bytes",
            "Levels/0.lvl:1690:1: error: the images of objects 1 and 2 overlap in the ObjectBlock"}},
      {.name = "object images that end where the ObjectBlock ends",
       .changeGame =
           [](GameFiles& g) {
             // 136 images of 1505 bytes from offset 121: the last one, stored
             // as 1504 bytes, ends at offset 204800.
             auto& lamp = g.levels[1].level.objects[0];
             // The counterpart of the case before it, right on the limit: 121 + 135 x 1505 + 1504
             // = 204800. The empty expected list pins down that an end equal to the block's size
             // is accepted, so a check that compared with "or equal" would fail here.
             lamp.images.resize(136, lamp.images[0]);
             lamp.record.imageOffset = 121;
           },
       .changeFiles = nullptr,
       .expected = {}},
      {.name = "object images overlapping",
       .changeGame = [](GameFiles& g) { g.levels[0].level.objects[1].record.imageOffset = 100; },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:880:1: error: the images of objects 1 and 2 overlap in the ObjectBlock"}},
      {.name = "a script file of 32768 bytes or more",
       .changeGame =
           [](GameFiles& g) {
             // The text goes into script 2, the last one in this file. Both scripts therefore
             // still start at low positions, and the file's total size is what breaks the limit.
             auto& s = Script(g, 1, 2);
             s.insert(s.begin(), Item::Text("Say"));
             s.insert(s.begin() + 1, Item::Number(1));
             // The three added lines take 7, 33002 and 14 bytes with their line ends, 33023 in
             // all. On top of the 172 bytes of the unchanged file that makes the 33195 in the
             // finding.
             s.insert(s.begin() + 2, Item::Text(LongSpokenText(33000)));
             // Closes the spoken block. Without it the script's own first command would follow a
             // Say line and be reported as another spoken line, as a later case shows.
             s.insert(s.begin() + 3, Item::Text("End Dialogue"));
           },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/1.scr: error: the file is 33195 bytes; script positions are 16-bit, so at most 32767"}},
      {.name = "a short full-screen picture",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { Write(d / "menu.bs2", Read(d / "menu.bs2").substr(0, 1000)); },
       .expected = {"menu.bs2: error: the header announces 64768 bytes but only 993 follow"}},
      {.name = "Poly corners counter-clockwise",
       .changeGame =
           [](GameFiles& g) {
             auto& c = g.levels[1].level.polys[0].corners;
             // Exchanging the second and the fourth corner turns the order 0, 1, 2, 3 into 0, 3,
             // 2, 1. The outline stays the same and just the direction is reversed. The inside
             // test then fails for each point of the Poly, which is why the walk-to point of
             // object 1 is reported as well.
             std::swap(c[1], c[3]);
           },
       .changeFiles = nullptr,
       .expected = {"Levels/1.lvl:8:1: error: Poly 1 is not convex with its corners clockwise on the screen; "
                    "the inside "
                    "test fails",
                    "Levels/1.lvl:566:1: warning: the walk-to point (35, 110) of object 1 lies in no Poly; "
                    "the Ego walks "
                    "to the nearest edge instead"}},
      {.name = "NextPoly naming a Poly that does not exist",
       .changeGame = [](GameFiles& g) { g.levels[0].level.nextPoly[2][0] = 7; },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:15:1: error: NextPoly(1, 3) names Poly 7; the Level has Polys 1..3"}},
      {.name = "a gate off the border",
       .changeGame =
           [](GameFiles& g) {
             // This is PolyGate(1, 2), destination index first. The point has to miss the borders
             // of both Polys for the finding to hold, so it depends on where the example's Polys
             // lie.
             g.levels[0].level.polyGate[1][0] = PolyCorner{10, 10};
           },
       .changeFiles = nullptr,
       .expected =
           {"Levels/0.lvl:18:1: error: PolyGate(1, 2) (10, 10) is not on the border of Polys 1 and 2"}},
      {.name = "a pair with no route",
       .changeGame =
           [](GameFiles& g) {
             // Poly 1 now names itself as the next step, so the walk towards Poly 3 never leaves
             // it. The value is a Poly that exists, so the range check passes it and the fault
             // shows only when the route is followed. The finding lists three steps, as many as
             // the Level has Polys.
             g.levels[0].level.nextPoly[2][0] = 1;  // NextPoly(1, 3) = 1
           },
       .changeFiles = nullptr,
       .expected =
           {"Levels/0.lvl:15:1: error: no route from Poly 1 to Poly 3: NextPoly leads 1 -> 1 -> 1 -> 1"}},
      {.name = "a costume offset off the running sum",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) {
             std::string s = Read(d / "Costumes/1.cos");
             // The leading CR LF ties the match to the start of a line, so a 204 in the middle of
             // a line is not hit. The example must contain such a line: with no match, replace
             // would throw std::out_of_range.
             const auto at = s.find("\r\n204,");
             // The first frame is 204 bytes, so the second must start at 204. The new text has the
             // same length as the old, which leaves every other byte of the file where it was.
             s.replace(at, 6, "\r\n205,");
             Write(d / "Costumes/1.cos", s);
           },
       .expected = {"Costumes/1.cos:6:1: error: frame 2 of set 1 of costume 1 has offset 205; the frames "
                    "before it add "
                    "up to 204"}},
      {.name = "the Ego's walking frames incomplete",
       .changeGame = [](GameFiles& g) { g.levels[1].costumes.costumes[0].sets[0].pop_back(); },
       .changeFiles = nullptr,
       .expected = {"Costumes/1.cos: error: costume 1 of actor 1 (given at Scripts/1.scr:6:1) lacks frame 16 "
                    "of set 1 "
                    "(walking, frames 1..16)"}},
      {.name = "a guard without heads",
       .changeGame = [](GameFiles& g) { g.levels[0].costumes.costumes[1].sets.resize(2); },
       .changeFiles = nullptr,
       .expected = {"Costumes/0.cos: error: costume 2 of actor 2 (given at Scripts/0.scr:18:1) lacks frame 1 "
                    "of set 3 "
                    "(heads while talking, frames 1..16)",
                    "Costumes/0.cos: error: costume 2 of actor 2 (given at Scripts/0.scr:18:1) lacks frame 1 "
                    "of set 4 "
                    "(heads, frames 1..8)"}},
      {.name = "Load Costume asking for a missing frame",
       .changeGame = [](GameFiles& g) { Script(g, 1, 1)[8] = Item::Number(9); },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/1.scr:6:1: error: \"Load Costume\" asks for frame 9 of set 2 of costume 1, which "
            "Costumes/1.cos lacks"}},
      {.name = "an unknown command",
       .changeGame = [](GameFiles& g) { Script(g, 1, 1)[15] = Item::Text("Fade Inn"); },
       .changeFiles = nullptr,
       .expected = {"Scripts/1.scr:9:1: warning: unknown command \"Fade Inn\" in script 1 (the engine passes "
                    "over it)"}},
      {.name = "a script without its end",
       .changeGame = [](GameFiles& g) { Script(g, 1, 2) = {Item::Text("Fade In")}; },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/1.scr:3:1: error: script 2 runs to the end of the file without \"End Script\", \"Close "
            "Script\" or \"Load Level\""}},
      {.name = "BinVar 1001",
       .changeGame = [](GameFiles& g) { Script(g, 0, 2)[1] = Item::Number(1001); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:24:15: error: BinVar 1001 is outside 0..1000"}},
      {.name = "actor 26",
       .changeGame = [](GameFiles& g) { Script(g, 0, 3)[1] = Item::Number(26); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:27:5: error: actor 26 is outside 0..25"}},
      {.name = "direction 4",
       .changeGame =
           [](GameFiles& g) {
             std::vector<Item>& items = Script(g, 0, 1);
             // The command is searched by its word, so this case does not depend on its index in a
             // long script. The isText test comes first so that just command words and texts are
             // compared.
             const auto at = std::find_if(items.begin(), items.end(), [](const Item& i) {
               return i.isText && i.text == "Set Direction";
             });
             // Two items must follow the command, since the next line writes to the second one.
             // That item is the direction: after the 14 characters of "Set Direction," and a
             // one-digit item with its comma it starts at column 17. A failed ASSERT leaves only
             // this lambda, so the test still goes on to compare the findings.
             ASSERT_LT(at + 2, items.end());
             *(at + 2) = Item::Number(4);
           },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:20:17: error: direction 4 is outside 0..3"}},
      {.name = "an object number the Level lacks",
       .changeGame = [](GameFiles& g) { Script(g, 0, 5)[2] = Item::Number(9); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:36:18: error: no room object of the Level has the number 9"}},
      {.name = "an item number the game lacks",
       .changeGame = [](GameFiles& g) { Script(g, 0, 2)[4] = Item::Number(4003); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:25:18: error: item 4003 is outside 4001..4002"}},
      {.name = "a Level that does not exist",
       .changeGame = [](GameFiles& g) { Script(g, 1, 2)[1] = Item::Number(4); },
       .changeFiles = nullptr,
       .expected = {"Scripts/1.scr:13:12: error: there is no Level 4 (Levels/4.lvl)"}},
      {.name = "a script number the file lacks",
       .changeGame =
           [](GameFiles& g) {
             auto& s = Script(g, 1, 1);
             s.insert(s.begin(), {Item::Text("Load Script"), Item::Number(1), Item::Number(3)});
           },
       .changeFiles = nullptr,
       .expected = {"Scripts/1.scr:4:15: error: script 3 is outside 1..2"}},
      {.name = "a script that goes on after Close Files",
       .changeGame =
           [](GameFiles& g) {
             auto& s = Script(g, 1, 2);
             // Put at the front so that the script still has a command after it. The finding is
             // about that next read from a closed file.
             s.insert(s.begin(), Item::Text("Close Files"));
           },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/1.scr:13:1: error: \"Close Files\" in script 2 closes the script file, from which "
            "the slot then reads its next command: the engine stops there (\"File not open\")"}},
      {.name = "a Say line run on into another command",
       .changeGame = [](GameFiles& g) { Script(g, 0, 3)[3] = Item::Text("Fade In"); },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/0.scr:29:1: error: \"Fade In\" follows a \"Say\" line: the engine reads it as another "
            "spoken line; end the block with \"End Dialogue\" or \"End Script\""}},
      {.name = "Walk to with no Walk-to section",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) {
             std::string s = Read(d / "Verbs/1.vrb");
             // Cuts from the last "Walk to" heading to the end of the file, heading included. The
             // search runs from the back because the section wanted is the last one. If the
             // heading were not found, the file would be written back whole and the case would
             // fail for want of its finding.
             Write(d / "Verbs/1.vrb", s.substr(0, s.rfind("Walk to\r\n")));
           },
       .expected = {"Verbs/1.vrb:24:10: error: the file ends before the Walk-to section 10, which Walk to on "
                    "object 1 "
                    "(cursor kind 1) reads"}},
      {.name = "a dialogue that the verbs name but the file lacks",
       .changeGame = [](GameFiles& g) { g.levels[0].verbs.sections[4].entries[0].dialogue = 2; },
       .changeFiles = nullptr,
       .expected = {"Verbs/0.vrb:19:15: error: names dialogue 2; the dialogue file holds 1"}},
      {.name = "a dialogue node that does not exist",
       .changeGame = [](GameFiles& g) { g.levels[0].dialogues.dialogues[0].nodes[0].responses[0].next = 5; },
       .changeFiles = nullptr,
       .expected = {"Dialogue/0.dia:7:27: error: dialogue 1 has no node 5 (the next node here)",
                    "Dialogue/0.dia:9:1: warning: node 2 of dialogue 1 is reached from no choice"}},
      {.name = "a dialogue node nobody reaches",
       .changeGame = [](GameFiles& g) { g.levels[0].dialogues.dialogues[0].nodes[0].responses[0].next = -1; },
       .changeFiles = nullptr,
       .expected = {"Dialogue/0.dia:9:1: warning: node 2 of dialogue 1 is reached from no choice"}},
      {.name = "eight choices",
       .changeGame =
           [](GameFiles& g) {
             auto& n = g.levels[0].dialogues.dialogues[0].nodes[1];
             // Choices and responses belong together by index, so both grow to 8; growing one
             // alone would leave a node that does not match itself. Eight is the first count past
             // the limit of seven. The entries that were there keep their values, and just the new
             // ones get the filler text.
             n.choices.resize(8, "More?");
             n.responses.resize(8);
           },
       .changeFiles = nullptr,
       .expected = {"Dialogue/0.dia:9:3: error: node 2 of dialogue 1 has 8 choices; a node offers 0..7 (rows "
                    "below the "
                    "screen otherwise)"}},
      {.name = "a dialogue speaker that does not exist",
       .changeGame =
           [](GameFiles& g) { g.levels[0].dialogues.dialogues[0].nodes[0].responses[1].actorB = 26; },
       .changeFiles = nullptr,
       .expected = {"Dialogue/0.dia:8:11: error: the second speaker 26 is outside 0..25"}},
      {.name = "a dialogue script that does not exist",
       .changeGame =
           [](GameFiles& g) { g.levels[0].dialogues.dialogues[0].nodes[0].responses[1].script = 9; },
       .changeFiles = nullptr,
       .expected = {"Dialogue/0.dia:8:16: error: script 9 is outside 0..6"}},
      {.name = "a negative image offset on an object without images",
       .changeGame =
           [](GameFiles& g) {
             auto& lamp = g.levels[1].level.objects[0];
             lamp.images.clear();
             // The images are cleared first so that no finding about the ObjectBlock can arise
             // from them. The case shows that the offset is checked even for an object that has
             // nothing to store there.
             lamp.record.imageOffset = -2;
           },
       .changeFiles = nullptr,
       .expected = {"Levels/1.lvl:566:1: error: object 1 has image offset -2; offsets are 0..32767"}},
      {.name = "icons smaller and wider than their record",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) {
             std::string s = Read(d / "default.inv");
             // Item 1 is 16 x 22, item 2 is 64 x 10: fewer pixels than a record holds.
             const std::string header = "\r\n0,1,22,0,";
             // 128 + 0 x 256 = 128 eighths is 16 pixels, and 16 x 22 = 352 pixels is less than the
             // 704 of a record. Being narrower, this icon gets a warning; the wider one below gets
             // an error.
             s.replace(s.find(header), header.size(), "\r\n128,0,22,0,");
             // 0 + 2 x 256 = 512 eighths is 64 pixels, and 64 x 10 = 640 is again below 704. The
             // search runs from the back to reach item 2, the last item of the example.
             s.replace(s.rfind(header), header.size(), "\r\n0,2,10,0,");
             Write(d / "default.inv", s);
           },
       .expected = {"default.inv:4:10: warning: the icon of item 1 is 16 x 22; an icon record holds exactly "
                    "704 pixels (32 x 22); the panel draws it at its own smaller size",
                    "default.inv:7:8: error: the icon of item 2 is 64 x 10; an icon record holds exactly 704 "
                    "pixels (32 x 22)"}},
      {.name = "garbage in a Level file",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) { Write(d / "Levels/1.lvl", std::string("\x01\x02,\"\r\n\xff", 7)); },
       .expected = {"Levels/1.lvl:1:4: error: Number expected, found \"\"\""}},
      // What play passes over, reads differently from the way it is written
      // or leaves undone, without harm: warnings.
      {.name = "a verb section without its default",
       .changeGame = [](GameFiles& g) { g.levels[1].verbs.sections[1].entries.clear(); },
       .changeFiles = nullptr,
       .expected = {"Verbs/1.vrb:5:1: warning: the \"Close\" section has no entries, not even its default "
                    "(the last): the command gives no reply and starts no script"}},
      {.name = "a verb target that does not exist",
       .changeGame = [](GameFiles& g) { g.levels[0].verbs.sections[3].entries[0].target = 77; },
       .changeFiles = nullptr,
       .expected =
           {"Verbs/0.vrb:14:1: warning: entry 1 of the \"Look at\" section names target 77, which is no room "
            "object number or actor id of the Level: the entry can never match; the engine passes over it"}},
      {.name = "an IVerb target that does not exist",
       .changeGame = [](GameFiles& g) { g.levels[0].iverbs.sections[6].entries[0].second = 3; },
       .changeFiles = nullptr,
       .expected = {"IVerbs/0.ivb:22:6: warning: entry 1 of the \"Use\" section names 3, which is no item "
                    "number, room object index or actor id of the Level: the entry can never match; the "
                    "engine passes over it"}},
      {.name = "an IVerb section without its default",
       .changeGame = [](GameFiles& g) { g.levels[0].iverbs.sections[1].entries.clear(); },
       .changeFiles = nullptr,
       .expected = {"IVerbs/0.ivb:5:1: warning: the \"Open\" section has no entries, not even its default "
                    "(the last): the command gives no reply and starts no script"}},
      {.name = "a fraction in a 16-bit field",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Levels/1.lvl", 5, "0,320.5,1,1"); },
       .expected = {"Levels/1.lvl:5:3: warning: the room width 320.5 is not a whole number; the engine reads "
                    "it as 320 (a 16-bit field)"}},
      {.name = "an actor item that the command does not use",
       .changeGame = [](GameFiles& g) { Script(g, 1, 1)[1] = Item::Number(26); },
       .changeFiles = nullptr,
       .expected = {"Scripts/1.scr:4:18: warning: actor 26 is outside 0..25; \"Set Current Poly\" reads this "
                    "item but does not use it"}},
      {.name = "counts that the engine reads rounded down",
       .changeGame = nullptr,
       .changeFiles =
           [](const fs::path& d) {
             // Five files get a fraction where a whole number belongs. In each the rounded-down
             // value equals the one the example had, so the rest of the file still reads as before
             // and the warnings about the fractions are all that is expected.
             SetLine(d / "default.inv", 1, "2.5");
             SetLine(d / "Verbs/1.vrb", 5, "1.5");
             SetLine(d / "Levels/1.lvl", 271, "0.5");
             SetLine(d / "Costumes/1.cos", 3, "4.5");
             SetLine(d / "Costumes/1.cos", 5, "0,204.25");
             // "2.5" for "2": the header grows by two bytes, and so does every position.
             std::string s = Read(d / "Scripts/1.scr");
             // The first byte after the count line, where the list of positions starts.
             std::size_t at = s.find("\r\n") + 2;
             std::string header = "2.5\r\n";
             // One turn for each of the two scripts. The old position is read, raised by 2 and
             // written again, so 159 becomes 161. The sum works out only while no position gains a
             // digit, because a longer header would push the scripts further than 2 bytes.
             for (int k = 0; k < 2; ++k) {
               const std::size_t end = s.find("\r\n", at);
               header += std::to_string(std::stoi(s.substr(at, end - at)) + 2) + "\r\n";
               at = end + 2;
             }
             // Replaces everything before the first script: at has moved past the last position
             // line by now. With the old positions left in place, the check would also warn that
             // they point into the middle of a line.
             s.replace(0, at, header);
             Write(d / "Scripts/1.scr", s);
           },
       .expected = {"Costumes/1.cos:3:1: warning: the frame-set count 4.5 is not a whole number 0 or more; "
                    "the engine reads it as 4",
                    "Costumes/1.cos:5:3: warning: the frame size 204.25 is not a whole number; the engine "
                    "reads it as 204",
                    "Levels/1.lvl:271:1: warning: the palette-effect count 0.5 is not a whole number 0 or "
                    "more; the engine reads it as 0",
                    "Scripts/1.scr:1:1: warning: the script count 2.5 is not a whole number 0 or more; the "
                    "engine reads it as 2",
                    "Verbs/1.vrb:5:1: warning: the entry count 1.5 is not a whole number 0 or more; the "
                    "engine reads it as 1",
                    "default.inv:1:1: warning: the item count 2.5 is not a whole number 0 or more; the "
                    "engine reads it as 2"}},
      {.name = "counts below 0, which the engine reads as none",
       .changeGame =
           [](GameFiles& g) {
             // This case needs both steps. The objects and Polys are removed here so that the file
             // holds none of their data; a negative count written above data that is still there
             // would make the reader take it for the fields that come next.
             g.levels[1].level.objects.clear();
             g.levels[1].level.polys.clear();
             // Both tables hold an entry for each pair of Polys, so they must be emptied together
             // with the Polys.
             g.levels[1].level.nextPoly.clear();
             g.levels[1].level.polyGate.clear();
           },
       .changeFiles =
           [](const fs::path& d) {
             // The third number is the object count and the fourth the actor count. The missing
             // objects and Polys bring findings elsewhere too: the script names Poly 1 where the
             // range is now the empty 1..0, and a verb entry names an object that is gone.
             SetLine(d / "Levels/1.lvl", 5, "0,320,-1,-2");
             SetLine(d / "Levels/1.lvl", 7, "-3");
             SetLine(d / "Dialogue/1.dia", 1, "-4");
           },
       .expected =
           {"Dialogue/1.dia:1:1: warning: the dialogue count -4 is not a whole number 0 or more; the engine "
            "reads it as 0",
            "Levels/1.lvl:5:7: warning: the object count -1 is not a whole number 0 or more; the engine "
            "reads it as 0",
            "Levels/1.lvl:5:10: warning: the actor count is below 1: not even the Ego is drawn",
            "Levels/1.lvl:7:1: warning: the Poly count -3 is not a whole number 0 or more; the engine reads "
            "it as 0",
            "Scripts/1.scr:4:20: error: Poly 1 is outside 1..0",
            "Verbs/1.vrb:27:1: warning: entry 1 of the \"Walk to\" section names target 1, which is no room "
            "object number or actor id of the Level: the entry can never match; the engine passes over it"}},
      {.name = "a negative costume count",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Costumes/1.cos", 2, "-1"); },
       .expected = {"Costumes/1.cos: error: costume 1 of actor 1 (given at Scripts/1.scr:6:1) lacks frame 1 "
                    "of set 1 (walking, frames 1..16)",
                    "Costumes/1.cos: error: costume 1 of actor 1 (given at Scripts/1.scr:6:1) lacks frame 1 "
                    "of set 2 (standing, frames 1..4)",
                    "Costumes/1.cos: error: costume 1 of actor 1 (given at Scripts/1.scr:6:1) lacks frame 1 "
                    "of set 3 (heads while talking, frames 1..16)",
                    "Costumes/1.cos: error: costume 1 of actor 1 (given at Scripts/1.scr:6:1) lacks frame 1 "
                    "of set 4 (heads, frames 1..8)",
                    "Costumes/1.cos:2:1: warning: the costume count -1 is not a whole number 0 or more; the "
                    "engine reads it as 0",
                    "Costumes/1.cos:4:1: warning: items after the last frame (\"16\"...); the engine reads "
                    "no further",
                    "Scripts/1.scr:6:1: error: \"Load Costume\" asks for frame 1 of set 2 of costume 1, "
                    "which Costumes/1.cos lacks"}},
      // What goes wrong silently: warnings.
      {.name = "a room palette that changes the panel's text colour",
       .changeGame =
           [](GameFiles& g) {
             // The expected line spells this entry out as 244, so it must be changed along with
             // the constant. Any colour works here that differs from the Font picture's at that
             // entry.
             g.levels[0].level.palette[kTextColour] = PaletteColour{1, 2, 3};
           },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:20:1: warning: the room palette changes 1 entry the interface draws with "
                    "from the Font picture's colours: 244 (the panel's text) (pointclick build "
                    "--move-interface-colours moves the room's colours off them)"}},
      {.name = "a spoken letter with an accent",
       .changeGame = [](GameFiles& g) { Script(g, 0, 3)[2] = Item::Text("Caf\u00e9 at noon"); },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/0.scr:28:1: warning: the spoken text \"Caf\u00e9 at noon\" holds \"\u00e9\", which the "
            "speech "
            "font cannot draw: it shows nothing and takes no room (the fonts draw the letters A-Z and a-z, "
            "without accents)"}},
      {.name = "a colon and brackets in spoken text",
       .changeGame = [](GameFiles& g) { Script(g, 0, 3)[2] = Item::Text("Note: (it is 5)"); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:28:1: warning: the spoken text \"Note: (it is 5)\" holds \":\", \"(\" and "
                    "\")\", which the "
                    "speech font cannot draw: they show nothing and take no room"}},
      {.name = "an object name in another script",
       .changeGame =
           [](GameFiles& g) { g.levels[0].level.objects[0].name = "\u0434\u0432\u0435\u0440\u044c"; },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:866:1: warning: the name of object 1 \"\u0434\u0432\u0435\u0440\u044c\" "
                    "holds \"\u0434\", "
                    "\"\u0432\", \"\u0435\", \"\u0440\" and \"\u044c\", which the sentence line cannot draw: "
                    "they show "
                    "nothing and take no room (the fonts draw the letters A-Z and a-z, without accents)"}},
      {.name = "a dialogue choice with a colon",
       .changeGame =
           [](GameFiles& g) { g.levels[0].dialogues.dialogues[0].nodes[0].choices[0] = "Ask: why?"; },
       .changeFiles = nullptr,
       .expected =
           {"Dialogue/0.dia:5:1: warning: the choice \"Ask: why?\" holds \":\", which the panel's font "
            "cannot draw: it shows nothing and takes no room",
            // Its first line is empty: the choice is spoken as it is.
            "Dialogue/0.dia:5:1: warning: the spoken text \"Ask: why?\" holds \":\", which the speech font "
            "cannot draw: it shows nothing and takes no room"}},
      {.name = "an item name with an apostrophe",
       .changeGame = [](GameFiles& g) { g.items[0].name = "captain's key"; },
       .changeFiles = nullptr,
       .expected =
           {"default.inv:2:1: warning: the name of item 1 \"captain's key\" holds \"'\", which the sentence "
            "line "
            "cannot draw: it shows nothing and takes no room (the sentence line draws letters, digits and "
            "spaces only)"}},
      {.name = "an object name too long for the sentence line",
       .changeGame = [](GameFiles& g) { g.levels[0].level.objects[0].name = std::string(50, 'x'); },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:866:1: warning: the name of object 1 \"" + std::string(50, 'x') +
                    "\" is too long for the sentence line: \"Walk to " + std::string(50, 'x') +
                    "\" runs off the screen (58 characters; about 54 fit)"}},
      {.name = "a spoken line wider than the screen after a line break",
       .changeGame = [](GameFiles& g) { Script(g, 0, 3)[2] = Item::Text("Short.~" + std::string(41, 'W')); },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/0.scr:28:1: warning: the spoken line \"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\" is "
            "328 pixels wide, wider than the screen (320); break it with ~"}},
      {.name = "a Poly corner outside the room",
       .changeGame =
           [](GameFiles& g) {
             auto& c = g.levels[1].level.polys[0].corners;
             // Moves each corner on the room's right edge one pixel out, from 319, the last column
             // inside, to 320. Corners that shared that x still share it, so the edge stays
             // upright and the Poly stays convex. One corner is named in the finding, not each one
             // that lies outside.
             for (auto& k : c) k.x = k.x == 319 ? 320 : k.x;
           },
       .changeFiles = nullptr,
       .expected = {"Levels/1.lvl:8:1: warning: Poly 1 has the corner (320, 100) outside the room (0..319 x "
                    "0..143); the Ego could walk off the picture"}},
      {.name = "a Level that never places the Ego",
       .changeGame =
           [](GameFiles& g) {
             auto& s = Script(g, 0, 1);
             // The bound is written as i + 1 < size, because size - 1 would wrap around for an
             // empty script. It also keeps s[i + 1] within the list.
             for (std::size_t i = 0; i + 1 < s.size(); ++i) {
               // Each choice of actor 1, the Ego, becomes a choice of actor 2. The placing
               // commands stay in the script but now act on the other actor, so the Level has no
               // command left that places the Ego.
               if (s[i].isText && s[i].text == "Choose Actor" && s[i + 1].number == 1)
                 s[i + 1] = Item::Number(2);
             }
           },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/0.scr:8:1: warning: no script of the Level places the Ego (\"Choose Actor\" 1, then "
            "\"Place Actor\"): it stands wherever the Level before left it"}},
      {.name = "Set Current Poly naming a Poly the Ego does not stand in",
       .changeGame =
           [](GameFiles& g) {
             auto& s = Script(g, 0, 1);
             for (std::size_t i = 0; i + 2 < s.size(); ++i) {
               // The Poly is the second number after the command, behind the actor, hence i + 2
               // both here and in the loop's bound. Poly 2 exists, so no range error arises; the
               // warning comes from comparing it with the place where the script puts the Ego.
               if (s[i].isText && s[i].text == "Set Current Poly") s[i + 2] = Item::Number(2);
             }
           },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/0.scr:8:1: warning: \"Set Current Poly\" names Poly 2, but the script places the Ego "
            "at (160, 130), outside it (it stands in Poly 1): its next walk is planned from the wrong "
            "Poly"}},
      {.name = "the Ego placed outside every Poly",
       .changeGame = [](GameFiles& g) { Script(g, 0, 1)[26] = Item::Number(50); },
       .changeFiles = nullptr,
       .expected = {"Scripts/0.scr:16:1: warning: the Ego is placed at (160, 50), outside every Poly: it "
                    "cannot walk from there"}},
      {.name = "an object with images and no BinVar",
       .changeGame = [](GameFiles& g) { g.levels[0].level.objects[1].record.stateBinVar = 0; },
       .changeFiles = nullptr,
       .expected = {"Levels/0.lvl:880:1: warning: object 2 has images but no state BinVar: it is never "
                    "drawn, yet it answers the pointer; give it a BinVar whose value k > 0 shows image k"}},
      {.name = "a fade-in before a frame shows the last actor placed",
       .changeGame =
           [](GameFiles& g) {
             auto& s = Script(g, 1, 1);
             s.erase(s.begin() + 12, s.begin() + 15);  // the second "Place Actor"
           },
       .changeFiles = nullptr,
       .expected =
           {"Scripts/1.scr:8:1: warning: \"Fade In\" shows a frame without actor 1 at (60, 120): \"Place "
            "Actor\" presents the frame drawn before it; place an actor once more before the fade"}},
      {.name = "a hand-edited script file whose positions no longer point at its scripts",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { SetLine(d / "Scripts/0.scr", 37, "Load Level,01"); },
       .expected = {"Scripts/0.scr:7:1: warning: the position of script 6 (byte 545) points into the middle "
                    "of a line, not at a command: the header does not match the scripts (was the file edited "
                    "by hand? rebuild the game, or correct the positions)"}},
      {.name = "start presets that lead nowhere",
       .changeGame =
           [](GameFiles& g) {
             // Assigning replaces the example's own names, so each wrong entry below is the only
             // one of its kind. 1001 is the first number past the BinVar range.
             g.names.binVars = {{"door", 1001}};
             g.names.items = {{"sword", 4009}};
             // One start with three faults: a Level the game lacks, a BinVar below 0 and an
             // unknown item. Item 4001 exists and must not be reported, which shows that the list
             // is checked item by item.
             g.names.starts = {{.name = "far", .level = 7, .binVars = {{-1, 2.0F}}, .items = {4001, 4031}}};
           },
       .changeFiles = nullptr,
       .expected = {"names.info: error: BinVar \"door\" is 1001, outside 0..1000",
                    "names.info: error: item \"sword\" is 4009, which default.inv does not name",
                    "names.info: error: start \"far\" leads to Level 7, which the game lacks",
                    "names.info: error: start \"far\" sets BinVar -1, outside 0..1000",
                    "names.info: error: start \"far\" carries item 4031, which default.inv does not name"}},
      {.name = "a damaged names file",
       .changeGame = nullptr,
       .changeFiles = [](const fs::path& d) { Write(d / "names.info", "{\"starts\": 3}\n"); },
       .expected =
           {"names.info: error: \"starts\" is not a list; --set, --give and --start take numbers only"}},
  };
  return cases;
}

// The ground the table stands on: its cases list just what their fault causes, so a finding in the
// untouched example would turn up in their results too. When this test fails along with many
// others, start here.
TEST(CheckTest, TheExampleHasNoFindings) {
  TempDir t;
  authoring::WriteGameDirectory(t.path(), Example());
  authoring::Findings f;
  authoring::CheckGame(t.path(), f);
  // Compared with an empty list instead of asking whether there are errors. Warnings count as
  // well, and a failure prints the findings themselves.
  EXPECT_EQ(Lines(f), std::vector<std::string>{});
}

// Covers a directory name, a file name with its extension and a file in the root, each in
// capitals. The check must find all three, since a miss would show up as a file not found.
TEST(CheckTest, FindsFilesWhateverTheirCase) {
  TempDir t;
  authoring::WriteGameDirectory(t.path(), Example());
  fs::rename(t.path() / "Scripts", t.path() / "SCRIPTS");
  // The directory already has its new name here, so both paths go through it. The order of these
  // two renames matters.
  fs::rename(t.path() / "SCRIPTS" / "0.scr", t.path() / "SCRIPTS" / "0.SCR");
  fs::rename(t.path() / "Font.bs2", t.path() / "FONT.BS2");
  authoring::Findings f;
  authoring::CheckGame(t.path(), f);
  EXPECT_EQ(Lines(f), std::vector<std::string>{});
}

// Every file cut short in the middle: the check reports and never stops.
TEST(CheckTest, SurvivesEveryFileCutShort) {
  TempDir t;
  authoring::WriteGameDirectory(t.path() / "game", Example());
  // Taken from an untouched copy, so each round below knows the full bytes of the file it cuts.
  const auto files = ReadTree(t.path() / "game");
  for (const auto& [name, bytes] : files) {
    // The file's name serves as the name of the round's directory too, so Levels/1.lvl is cut at
    // Levels/1.lvl/Levels/1.lvl below the temporary directory. Each round starts from a full game
    // with one damaged file, and the directory is removed at its end.
    const fs::path dir = t.path() / name;
    authoring::WriteGameDirectory(dir, Example());
    Write(dir / name, bytes.substr(0, bytes.size() / 2));
    authoring::Findings f;
    // EXPECT_NO_THROW lets the loop go on to the next file after an exception. The findings are
    // declared outside the macro because they are looked at afterwards.
    EXPECT_NO_THROW(authoring::CheckGame(dir, f)) << name;
    // A very short file may still be well formed after the cut: "0" and a line end halve to "0",
    // which is a complete number. For those it is enough that the check does not throw.
    if (bytes.size() > 8) {
      EXPECT_TRUE(f.HasErrors()) << name << " cut in half";
    }
    fs::remove_all(dir);
  }
}

// Runs each case in a fresh directory, in the order the two hooks rely on: change the copy, write
// it, change the files, check. EXPECT_EQ does not stop the loop, so one run shows all failing
// cases, each with its name.
TEST(CheckTest, EachBrokenGameGivesItsFinding) {
  for (const Case& c : Cases()) {
    TempDir t;
    // A copy, so that the changes of one case do not reach the next through the shared example.
    GameFiles g = Example();
    // Calling an empty std::function throws std::bad_function_call, so a hook given as nullptr has
    // to be skipped.
    if (c.changeGame) c.changeGame(g);
    authoring::WriteGameDirectory(t.path(), g);
    if (c.changeFiles) c.changeFiles(t.path());
    authoring::Findings f;
    authoring::CheckGame(t.path(), f);
    EXPECT_EQ(Lines(f), c.expected) << c.name;
  }
}

// A Level file that is there but that the engine can not open: a link that
// leads out of the game directory.
TEST(CheckTest, ALevelFileThatCanNotBeOpenedIsNotFound) {
  TempDir t;
  // The game lies one level down so that there is a place outside it that still belongs to the
  // temporary directory.
  const fs::path game = t.path() / "game";
  authoring::WriteGameDirectory(game, Example());
  fs::rename(game / "Levels/1.lvl", t.path() / "1.lvl");
  // The link takes the place of the moved file and its target exists, so a plain test for
  // existence would pass. A relative target would be resolved from the Levels directory, so the
  // temporary path has to be absolute.
  fs::create_symlink(t.path() / "1.lvl", game / "Levels/1.lvl");
  authoring::Findings f;
  authoring::CheckGame(game, f);
  // Unlike the case with a directory in place of this file, the finding stands at the Level file
  // and not at the script's Load Level command. It is also the single one expected.
  EXPECT_EQ(Lines(f),
            std::vector<std::string>{
                "Levels/1.lvl: error: File not found (the file can not be opened to load Level 1)"});
}

// Runs the real program through the shell and checks what a user gets: the findings, the summary
// line and the exit status. The two faults are those of two table cases, chosen to give one error
// and one warning.
TEST(CheckTest, CommandPrintsFindingsAndSummary) {
  TempDir t;
  GameFiles g = Example();
  Script(g, 1, 1)[15] = Item::Text("Fade Inn");
  Script(g, 0, 2)[1] = Item::Number(1001);
  authoring::WriteGameDirectory(t.path(), g);
  // The shell creates this file inside the game directory before the program starts. The check
  // must pass over a file that is not part of a game, or the output below would hold another line.
  const std::string out = (t.path() / "out.txt").string();
  // The single quotes keep paths with spaces in one piece; a path that itself contains a single
  // quote would break the command. Only standard output is redirected, so the findings and the
  // summary both have to be printed there.
  const std::string command = "'" + ProgramPath() + "' check '" + t.path().string() + "' >'" + out + "'";
  const int status = std::system(command.c_str());
  // std::system returns a wait status on POSIX systems, from which WEXITSTATUS takes the program's
  // own exit code. One error among the findings is enough for 1.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(
      Read(out),
      "Scripts/0.scr:24:15: error: BinVar 1001 is outside 0..1000\n"
      "Scripts/1.scr:9:1: warning: unknown command \"Fade Inn\" in script 1 (the engine passes over it)\n"
      "check: 1 error, 1 warning\n");
  // Writes the untouched example over the broken game, which puts both changed script files right
  // again. The same command can then be reused, and its redirection empties out.txt before the new
  // output.
  authoring::WriteGameDirectory(t.path(), Example());
  // A wait status of 0 means a normal exit with code 0, so no macro is needed here.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read(out), "check: 0 errors, 0 warnings\n");
}

}  // namespace
}  // namespace pointclick::testing
