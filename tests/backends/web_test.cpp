// The web backend's pieces that run anywhere: the game pack, export-web, the
// page's names of the player's options, the 70 Hz pacing on the display's
// animation frames, and the canvas presenter.
// The page itself is tested in a real browser (tests/browser).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "port/options/player_options.h"
#include "support/platform/web/canvas_presenter.h"
#include "support/platform/web/frame_pacer.h"
#include "support/platform/web/game_pack.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so a test that needs the file to exist must also check for content or compare
// with text known not to be empty.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the folders on the way and replaces a file already there. The stream is a temporary,
// closed at the end of the statement, so the bytes are written out before a program started
// afterwards reads them.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file below `dir` by its name there, in name order.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // The recursive iterator does not enter linked folders by default, but a link to a regular
    // file does pass this test. Names get forward slashes whatever the platform, as the names in a
    // pack have.
    if (e.is_regular_file()) names.push_back(e.path().lexically_relative(dir).generic_string());
  }
  // Folder iteration has no fixed order. Sorting by character value puts capitals before small
  // letters, the same order a pack uses, so the two lists can be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

// --- The game pack ---

// The version of pointclick a pack names (after its 8-byte start).
std::string PackVersion(const std::vector<std::uint8_t>& pack) {
  if (pack.size() < 10) return {};
  // The length of the version is two bytes, low byte first: for "1.2.3" bytes 8 and 9 are 5 and 0,
  // and the text fills bytes 10 to 14.
  const std::size_t length = pack[8] | (std::size_t{pack[9]} << 8);
  return std::string(pack.begin() + 10, pack.begin() + 10 + static_cast<std::ptrdiff_t>(length));
}

TEST(GamePackTest, UnpacksEveryFileAsPackedInNameOrder) {
  TempDir dir;
  const fs::path game = dir.path() / "game";
  // The carriage return shows whether line ends survive unchanged, and the long run of one letter
  // gives deflate something to shrink.
  WriteText(game / "LEVELS" / "0.lvl", "level\r\n" + std::string(4000, 'a'));
  // The explicit length is needed: the text starts with a zero byte, and without the 4 the string
  // would end there and be empty.
  WriteText(game / "default.inv", std::string("\0\1\2\xff", 4));
  WriteText(game / "Scripts" / "deep" / "x.scr", "");
  const std::vector<std::uint8_t> pack =
      PackGameFiles(game, {"default.inv", "Scripts/deep/x.scr", "LEVELS/0.lvl"}, "1.2.3");
  // The same names in another order must give identical bytes, so the pack's order cannot depend
  // on the caller's list. The export tests rely on this when they compare a whole pack with one
  // made here.
  EXPECT_EQ(PackGameFiles(game, {"Scripts/deep/x.scr", "LEVELS/0.lvl", "default.inv"}, "1.2.3"), pack)
      << "the same game packs to the same bytes";
  EXPECT_EQ(PackVersion(pack), "1.2.3");
  // The three files hold 4007, 4 and 0 bytes, so a pack that stored them as they are would be over
  // 4000 bytes.
  EXPECT_LT(pack.size(), 1000u) << "the files are deflated";

  const std::vector<PackedFile> files = ReadGamePack(pack, "1.2.3");
  ASSERT_EQ(files.size(), 3u);
  // Capital L and S sort before small d, which is why default.inv comes last.
  EXPECT_EQ(files[0].name, "LEVELS/0.lvl") << "names keep their case and come in order";
  EXPECT_EQ(files[1].name, "Scripts/deep/x.scr");
  EXPECT_EQ(files[2].name, "default.inv");

  UnpackGame(pack, "1.2.3", dir.path() / "out");
  for (const char* name : {"LEVELS/0.lvl", "default.inv", "Scripts/deep/x.scr"}) {
    EXPECT_EQ(ReadText(dir.path() / "out" / name), ReadText(game / name)) << name;
  }
}

TEST(GamePackTest, DamagedPacksAreOneClearErrorNotACrash) {
  TempDir dir;
  WriteText(dir.path() / "game" / "a.txt", "hello");
  WriteText(dir.path() / "game" / "b.txt", std::string(300, 'b'));
  const std::vector<std::uint8_t> good = PackGameFiles(dir.path() / "game", {"a.txt"}, "v");
  // The pack's start: "PCGAME2\n", the version "v", one file.
  const std::vector<std::uint8_t> head = {'P', 'C', 'G', 'A', 'M', 'E', '2', '\n', 1, 0, 'v', 1, 0, 0, 0};
  // Builds a pack with one file of the given name and the single byte x, so that the name is the
  // only thing wrong with it. After the name come the file's size and its stored size, four bytes
  // each with the low byte first. The name's length is written in one byte with a zero above it,
  // so names here must stay under 256 characters.
  auto withName = [&head](const std::string& name) {
    std::vector<std::uint8_t> p = head;
    p.push_back(static_cast<std::uint8_t>(name.size()));
    p.push_back(0);
    p.insert(p.end(), name.begin(), name.end());
    p.insert(p.end(), {1, 0, 0, 0, 1, 0, 0, 0, 'x'});
    return p;
  };
  // Says the file has 1 byte but 2 are stored, and does supply both, so the pack is refused for
  // the mismatch and not for being cut short.
  std::vector<std::uint8_t> storedLarger = head;
  storedLarger.insert(storedLarger.end(), {1, 0, 'a', 1, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'});
  // A deflated file with its compressed bytes spoilt: the last ones are the checksum.
  std::vector<std::uint8_t> badDeflate = PackGameFiles(dir.path() / "game", {"b.txt"}, "v");
  // If b.txt were stored as it is, changing its last byte would only alter the content and the
  // case below would no longer test the checksum.
  ASSERT_LT(badDeflate.size(), 300u) << "b.txt is deflated";
  badDeflate.back() ^= 0xff;
  std::vector<std::uint8_t> firstLayout = good;
  // Byte 6 is the digit in the pack's start, so PCGAME2 becomes PCGAME1 while the rest stays as it
  // was.
  firstLayout[6] = '1';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> pack;
    const char* message;
  };
  std::vector<std::uint8_t> badStart = good;
  badStart[0] = 'X';
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  // Each pack has one fault, and each message is a part of the text expected. The cut at 13 falls
  // inside the file count: the start takes 8 bytes, the version's length 2 and the version "v" 1,
  // so the count fills bytes 11 to 14 and only two of its four bytes are left.
  const Case cases[] = {
      {.what = "empty", .pack = {}, .message = "damaged at byte 0: cut short in its start"},
      {.what = "wrong start", .pack = badStart, .message = "not a game pack"},
      {.what = "another version",
       .pack = PackGameFiles(dir.path() / "game", {"a.txt"}, "w"),
       .message = "game.pack: written by pointclick w, this page's engine is v: export the game again"},
      {.what = "the layout before the version",
       .pack = firstLayout,
       .message = "written by an earlier pointclick than this page's (v): export the game again"},
      {.what = "cut in the count",
       .pack = {good.begin(), good.begin() + 13},
       .message = "cut short in the file count"},
      {.what = "cut in the last file",
       .pack = {good.begin(), good.end() - 1},
       .message = "cut short in the file a.txt"},
      {.what = "bytes after the end", .pack = trailing, .message = "bytes after the last file"},
      {.what = "a name leading out",
       .pack = withName("../evil"),
       .message = "the name \"../evil\" leads outside the game"},
      {.what = "an absolute name", .pack = withName("/etc/x"), .message = "leads outside the game"},
      {.what = "an empty component", .pack = withName("a//b"), .message = "leads outside the game"},
      {.what = "stored larger than it is",
       .pack = storedLarger,
       .message = "the file a is stored larger than it is"},
      {.what = "a deflated file spoilt",
       .pack = badDeflate,
       .message = "b.txt does not inflate to its 300 bytes"},
  };
  for (const Case& c : cases) {
    try {
      ReadGamePack(c.pack, "v");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const GamePackError& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << c.what << ": " << err.what();
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "etc")) << "nothing is written for a refused pack";
}

// --- export-web ---

struct ProgramRun {
  // Stays at -1 unless the program exits by itself, so a crash cannot be taken for one of the exit
  // codes the tests expect.
  int status = -1;
  std::string out, err;
};

// Runs the program through the shell and returns its exit code and both outputs. The arguments are
// pasted in unquoted, so a path with a space in it would be split. The output files lie directly
// in the temporary folder and are overwritten by the next run; games and exports must therefore
// have subfolders of their own.
ProgramRun RunProgram(const TempDir& dir, const std::string& args) {
  const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  const int rc = std::system(
      (testing::ProgramPath() + " " + args + " > " + out.string() + " 2> " + err.string()).c_str());
  // A program ended by a signal has no exit code, so it is reported as -1. The outputs are read
  // here, after the program has finished.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadText(out), ReadText(err)};
}

// A stand-in for the web build: the files an export copies.
fs::path FakeWebBuild(const TempDir& dir) {
  const fs::path site = dir.path() / "site";
  for (const char* name : {"index.html", "page.js", "page.css", "pointclick.js", "pointclick.wasm"}) {
    // Each file's text contains its own name, so a file copied under the wrong name is noticed.
    WriteText(site / name, std::string("engine file ") + name);
  }
  return site;
}

TEST(ExportWebTest, WritesThePageTheEngineAndThePackedGame) {
  TempDir dir;
  testing::WriteTestGame(dir.path() / "game", testing::MinimalGame());
  const fs::path site = FakeWebBuild(dir);
  const ProgramRun r =
      RunProgram(dir, "export-web --web-build " + site.string() + " " + (dir.path() / "game").string() + " " +
                          (dir.path() / "out").string());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"index.html", "page.js", "page.css", "pointclick.js", "pointclick.wasm"}) {
    EXPECT_EQ(ReadText(dir.path() / "out" / name), ReadText(site / name)) << name;
  }
  const std::string pack = ReadText(dir.path() / "out" / "game.pack");
  const std::vector<std::uint8_t> bytes(pack.begin(), pack.end());
  ASSERT_FALSE(PackVersion(bytes).empty()) << "the pack names the program's version";
  // The version is taken from the exported pack because the test has no other source for it. With
  // that version, packing the same folder here must give the exported bytes exactly.
  EXPECT_EQ(bytes, PackGameFiles(dir.path() / "game", FilesBelow(dir.path() / "game"), PackVersion(bytes)))
      << "the pack holds the game";
}

// A game folder holds more than the game: the author's notes, a version
// control's hidden folder, links to anything. The pack, meant for upload,
// holds the files the engine and the program read, and says so.
TEST(ExportWebTest, PacksTheFilesTheGameIsMadeOfAndNothingElse) {
  TempDir dir;
  const fs::path game = dir.path() / "game";
  // The port's title and icon go along: the page shows them.
  authoring::GameFiles files = testing::MinimalGame();
  files.info.title = "A game";
  // With a title and an icon set, the written game should contain game.info and icon.png; the two
  // assertions below make sure that the test really covers them.
  files.icon =
      IndexedPicture{.width = 2, .height = 2, .pixels = {0, 1, 1, 0}, .palette = {{0, 0, 0}, {9, 9, 9}}};
  testing::WriteTestGame(game, files);
  WriteText(game / "sources.map", "the build's map of the sources\n");
  // Taken before the stray files and links are added, so it lists just what the pack should hold.
  // The map of the sources is written earlier because it belongs in the pack.
  std::vector<std::string> wanted = FilesBelow(game);
  ASSERT_TRUE(std::find(wanted.begin(), wanted.end(), "game.info") != wanted.end());
  ASSERT_TRUE(std::find(wanted.begin(), wanted.end(), "icon.png") != wanted.end());
  WriteText(dir.path() / "private" / "secret.txt", "not for upload");
  WriteText(game / ".git" / "config", "[remote \"origin\"]\n");
  WriteText(game / ".notes.txt", "hidden");
  WriteText(game / "Levels" / "todo.txt", "notes beside the Levels");
  WriteText(game / "Levels" / ".0.lvl.swp", "an editor's file");
  // This link and the next lead out of the game, one to a file and one to a folder inside Scripts.
  // Following either would put the private text into the pack.
  fs::create_symlink(dir.path() / "private" / "secret.txt", game / "secret.txt");
  fs::create_symlink(dir.path() / "private", game / "Scripts" / "more");
  if (fs::exists("/etc/passwd")) fs::create_symlink("/etc/passwd", game / "passwd");
  const fs::path site = FakeWebBuild(dir);
  const ProgramRun r = RunProgram(dir, "export-web --web-build " + site.string() + " " + game.string() + " " +
                                           (dir.path() / "out").string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pack = ReadText(dir.path() / "out" / "game.pack");
  std::vector<std::string> packed;
  const std::vector<std::uint8_t> packBytes(pack.begin(), pack.end());
  for (const PackedFile& f : ReadGamePack(packBytes, PackVersion(packBytes))) {
    packed.push_back(f.name);
    EXPECT_EQ(std::string(f.bytes.begin(), f.bytes.end()), ReadText(game / f.name)) << f.name;
  }
  // Comparing whole lists catches both a stray file packed and a game file left out. Both are in
  // name order, so no sorting is needed.
  EXPECT_EQ(packed, wanted);
  // The number of files is checked exactly, while the size in between is left open because it
  // depends on the compression.
  EXPECT_EQ(r.out.rfind("packed " + std::to_string(wanted.size()) + " files, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" KB\n"), std::string::npos) << r.out;
}

TEST(ExportWebTest, AnOutputFolderInsideTheGameIsRefused) {
  TempDir dir;
  const fs::path game = dir.path() / "game";
  testing::WriteTestGame(game, testing::MinimalGame());
  const std::vector<std::string> before = FilesBelow(game);
  const fs::path site = FakeWebBuild(dir);
  // A path that does not begin with the game's folder but leads into it through the link. The
  // refusal must come from where the path ends up, not from how it is spelled.
  fs::create_symlink(game / "Levels", dir.path() / "levels-link");
  for (const fs::path& out :
       {game, game / "web", game / "Levels" / "web", dir.path() / "levels-link" / "web"}) {
    const ProgramRun r =
        RunProgram(dir, "export-web --web-build " + site.string() + " " + game.string() + " " + out.string());
    EXPECT_EQ(r.status, 1) << out;
    // The message names the output folder as it was typed, so for the linked path it shows the
    // link and not the folder behind it.
    EXPECT_EQ(r.err, "error: " + out.string() +
                         ": the output folder lies inside the game; refusing to write into it\n")
        << out;
    EXPECT_EQ(FilesBelow(game), before) << out << ": nothing is written";
  }
}

TEST(ExportWebTest, RefusesWhatCannotBeExported) {
  TempDir dir;
  testing::WriteTestGame(dir.path() / "good", testing::MinimalGame());
  testing::WriteTestGame(dir.path() / "broken", testing::MinimalGame());
  fs::remove(dir.path() / "broken" / "default.inv");
  const fs::path site = FakeWebBuild(dir);
  // This build has index.html only, so page.js is the first file reported missing.
  WriteText(dir.path() / "partial" / "index.html", "");
  struct Case {
    const char* what;
    std::string args;
    int status;
    std::string message;
  };
  const std::string out = " " + (dir.path() / "out").string();
  // The exit code tells two kinds of refusal apart: 1 when the game or the web build has something
  // wrong with it, 2 when the command line does. The last case shows that a value must be joined
  // to its key with =, since the next word is not taken as the value.
  const Case cases[] = {
      {.what = "a game whose check fails",
       .args = "--web-build " + site.string() + " " + (dir.path() / "broken").string() + out,
       .status = 1,
       .message = "default.inv"},
      {.what = "a web build without the engine",
       .args =
           "--web-build " + (dir.path() / "partial").string() + " " + (dir.path() / "good").string() + out,
       .status = 1,
       .message = "page.js: missing from the web build; build it with `make web`"},
      {.what = "no game directory",
       .args = "--web-build " + site.string() + " " + (dir.path() / "nothing").string() + out,
       .status = 2,
       .message = "no game directory named"},
      {.what = "an option out of its range",
       .args =
           "--web-build " + site.string() + " --option text-speed=9 " + (dir.path() / "good").string() + out,
       .status = 2,
       .message = "pointclick: --option text-speed=9: \"text-speed\" expects a number"},
      {.what = "an option that is none",
       .args = "--web-build " + site.string() + " " + (dir.path() / "good").string() + out +
               " --option skip-lines=1 --option speed=2",
       .status = 2,
       .message = "pointclick: --option speed=2: \"speed\" is no option"},
      {.what = "an option without its value",
       .args =
           "--web-build " + site.string() + " --option skip-lines " + (dir.path() / "good").string() + out,
       .status = 2,
       .message = "pointclick: --option skip-lines: \"skip-lines\" needs a value"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(dir, "export-web " + c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    // The cases share one output folder, so a case that did write something would make this check
    // fail for the ones after it too.
    EXPECT_FALSE(fs::exists(dir.path() / "out")) << c.what << ": nothing is written";
  }
}

// The page's options as the export gives them: options.json holds each as
// the command line said it (the last of a key winning), the program takes
// every one of them back, and an export without any leaves none from an
// earlier one.
TEST(ExportWebTest, WritesThePagesOptionsForTheProgramToTake) {
  TempDir dir;
  testing::WriteTestGame(dir.path() / "game", testing::MinimalGame());
  const std::string args = "export-web --web-build " + FakeWebBuild(dir).string() + " " +
                           (dir.path() / "game").string() + " " + (dir.path() / "out").string();
  struct Case {
    const char* what;
    std::string options;
    nlohmann::json written;
  };
  // The order matters: the cases export to the same folder, and the last has to find the options
  // left by the one before it. Its options.json must then be an empty object. Values are kept as
  // the text typed, so 1.5 is a string here and not a number.
  const Case cases[] = {
      {.what = "switches, numbers and choices",
       .options = " --option skip-lines=on --option text-speed=1.5 --option filter=sharp-bilinear",
       .written = {{"filter", "sharp-bilinear"}, {"skip-lines", "on"}, {"text-speed", "1.5"}}},
      {.what = "a key given twice",
       .options = " --option text-speed=2 --option text-speed=0.5",
       .written = {{"text-speed", "0.5"}}},
      {.what = "none, over an export with some", .options = "", .written = nlohmann::json::object()},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(dir, args + c.options);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    // With exceptions turned off, a missing or malformed file gives a discarded value, which
    // equals none of the expected ones, so the check below fails instead of the parser throwing.
    const nlohmann::json written =
        nlohmann::json::parse(ReadText(dir.path() / "out" / "options.json"), nullptr, false);
    EXPECT_EQ(written, c.written) << c.what;
    OptionLayer layer;
    for (const auto& [key, value] : written.items()) {
      // An empty result means that the assignment was accepted; otherwise the comparison fails and
      // prints the key.
      EXPECT_EQ(ParseOptionAssignment(key + "=" + value.get<std::string>(), layer), std::nullopt)
          << c.what << ": the program takes " << key;
    }
  }
}

// The page turns its address's parameters into options by the keys of the
// program's table: page.js names every key the table has, and no other.
TEST(WebPageTest, NamesEveryOptionOfTheTable) {
  const std::string page =
      ReadText(testing::TestDataDir() / ".." / ".." / "support" / "platform" / "web" / "page" / "page.js");
  std::smatch list;
  // Captures all between the brackets of the list, line breaks included, because the class matches
  // any character but the closing bracket.
  ASSERT_TRUE(std::regex_search(page, list, std::regex(R"(kOptionKeys = \[([^\]]*)\])")))
      << "page.js lists the options' keys";
  std::vector<std::string> named;
  // A named copy is needed: the regex iterator keeps positions in the text and a pointer to the
  // expression, so both must outlive the loop.
  const std::string text = list[1];
  const std::regex quoted("'([^']*)'");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
    named.push_back((*it)[1]);
  std::vector<std::string> keys;
  for (const OptionRow& row : OptionRows()) keys.emplace_back(row.key);
  // Compares the lists in order, so the page must name the keys in the order of the table's rows
  // as well as completely.
  EXPECT_EQ(named, keys);
}

// Only errors stop an export: a game whose check warns plays, here with a verb
// entry for a target the Level lacks, which play passes over.
TEST(ExportWebTest, ExportsAGameWhoseCheckOnlyWarns) {
  TempDir dir;
  authoring::GameFiles game = testing::MinimalGame();
  auto& lookAt = game.levels[0].verbs.sections[3].entries;
  // Inserted at the front so that it is entry 1 in the warning, which counts from 1.
  lookAt.insert(lookAt.begin(), authoring::VerbEntry{.target = 77, .text = "Never said."});
  testing::WriteTestGame(dir.path() / "game", game);
  const ProgramRun r =
      RunProgram(dir, "export-web --web-build " + FakeWebBuild(dir).string() + " " +
                          (dir.path() / "game").string() + " " + (dir.path() / "out").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: entry 1 of the \"Look at\" section names target 77"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  EXPECT_GT(ReadText(dir.path() / "out" / "game.pack").size(), 0u) << "the game is packed";
}

// --- Pacing ---

// Animation frames at `hz` for `seconds`; the engine runs a pass whenever
// the pacer lets it, as the web backend's retrace wait does.
int PassesAt(double hz, double seconds, double pauseFromMs = -1, double pauseMs = 0, int* burst = nullptr) {
  // Counts the passes run on a display of the given rate, with times in milliseconds. During a
  // pause the time goes on but the pacer is not asked, as when a tab is hidden. If burst is given,
  // it receives the number of passes run on the first frame after the pause.
  FramePacer pacer(0.0);
  int passes = 0;
  bool paused = false;
  for (double t = 1000.0 / hz; t < seconds * 1000.0; t += 1000.0 / hz) {
    if (pauseFromMs >= 0 && t >= pauseFromMs && t < pauseFromMs + pauseMs) {
      paused = true;  // a hidden tab: no animation frames
      continue;
    }
    int now = 0;
    // One animation frame may need several passes or none: at 30 Hz about 70 / 30 = 2.3 are due
    // for each, at 240 Hz about 0.3. Pass has to be called each time round, as it is what uses up
    // the pass that is due.
    while (pacer.Ready(t)) {
      pacer.Pass(t);
      ++now;
    }
    if (paused && burst != nullptr) *burst = now;
    paused = false;
    passes += now;
  }
  return passes;
}

TEST(FramePacerTest, SeventyPassesASecondAtAnyDisplayRate) {
  for (double hz : {30.0, 60.0, 70.0, 75.0, 120.0, 144.0, 240.0}) {
    // The passes due by the last animation frame, which may come up to one
    // display frame before the 10 s are over.
    const int passes = PassesAt(hz, 10.0);
    // In 10 s 700 passes are due. One display frame is worth 70 / hz of them, so the tolerance is
    // about 3.3 at 30 Hz and 1.3 at 240 Hz.
    EXPECT_NEAR(passes, 700, 1 + 70.0 / hz) << hz << " Hz";
  }
}

TEST(FramePacerTest, AHiddenTabResumesWithoutABurstOfPasses) {
  for (double hz : {60.0, 144.0}) {
    int burst = -1;
    const int passes = PassesAt(hz, 10.0, 2000.0, 5000.0, &burst);
    EXPECT_LE(burst, 1) << hz << " Hz: the first frame after the pause";
    // Of the 10 s the display is hidden for 5, which leaves 5 * 70 = 350 passes. Catching up on
    // the hidden time would bring the count back to about 700.
    EXPECT_NEAR(passes, 350, 3) << hz << " Hz: game time stood still while hidden";
  }
}

// --- The canvas presenter ---

TEST(CanvasPresenterTest, ShowsRgbaPixelsOnlyWhenThePictureOrPaletteChanged) {
  std::vector<std::vector<std::uint32_t>> shown;
  // Keeps a copy of each picture shown, so the number of copies tells how often the presenter
  // called back.
  CanvasPresenter presenter(
      [&](const std::uint32_t* rgba) { shown.emplace_back(rgba, rgba + kScreenBytes); });
  std::vector<std::uint8_t> display(kAreaBytes, 0);
  std::array<PaletteEntry, 256> palette{};
  palette[1] = {63, 32, 1};
  display[5] = 1;
  display[kScreenBytes] = 9;  // the palette landing place is not shown

  EXPECT_TRUE(presenter.PresentIfChanged(display, palette)) << "the first picture is shown";
  ASSERT_EQ(shown.size(), 1u);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&shown[0][5]);
  // Scaling by 255 / 63 turns 63 into 255, 32 into 129.5, rounded to 130, and 1 into 4. Reading
  // single bytes checks their order in memory.
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{255, 130, 4, 255}))
      << "R, G, B, A in memory, 6-bit components scaled";
  EXPECT_EQ(shown[0][0], 0xFF000000u);

  // This byte lies past the visible picture, so changing it must not count as a new picture.
  display[kScreenBytes + 1] = 7;
  EXPECT_FALSE(presenter.PresentIfChanged(display, palette)) << "unchanged: not shown again";
  palette[1].g = 0;
  EXPECT_TRUE(presenter.PresentIfChanged(display, palette)) << "a palette step is shown";
  display[319] = 1;
  EXPECT_TRUE(presenter.PresentIfChanged(display, palette)) << "a changed pixel is shown";
  EXPECT_EQ(presenter.picturesPresented(), 3u);
}

TEST(CanvasPresenterTest, LaysThePortsLayerOverThePicture) {
  std::vector<std::uint32_t> last;
  CanvasPresenter presenter([&](const std::uint32_t* rgba) { last.assign(rgba, rgba + kScreenBytes); });
  // The whole area has colour 1, so the picture is red wherever the layer lets it through.
  std::vector<std::uint8_t> display(kAreaBytes, 1);
  std::array<PaletteEntry, 256> palette{};
  palette[1] = {63, 0, 0};
  ASSERT_TRUE(presenter.PresentIfChanged(display, palette));
  auto layer = std::make_unique<OverlayPixels>();
  (*layer)[10] = 0xFF0000FFu;  // opaque blue
  (*layer)[11] = 0x800000FFu;  // half blue
  // The presenter is given a plain pointer while the unique_ptr keeps ownership, so the layer has
  // to live until it is taken away again below.
  presenter.SetOverlay(layer.get());
  EXPECT_TRUE(presenter.PresentIfChanged(display, palette)) << "a new layer is a change";
  const auto rgba = [&](std::size_t i) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&last[i]);
    return std::vector<int>{b[0], b[1], b[2], b[3]};
  };
  EXPECT_EQ(rgba(10), (std::vector<int>{0, 0, 255, 255}));
  // The layer's words carry alpha in the top byte, then red, green and blue. With alpha 128 of 255
  // the blue gives 128, and the red beneath keeps 255 - 128 = 127; the result is opaque. Pixel 12
  // has nothing laid over it and stays red.
  EXPECT_EQ(rgba(11), (std::vector<int>{127, 0, 128, 255}));
  EXPECT_EQ(rgba(12), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_FALSE(presenter.PresentIfChanged(display, palette));
  presenter.SetOverlay(nullptr);
  EXPECT_TRUE(presenter.PresentIfChanged(display, palette)) << "so is its going";
  EXPECT_EQ(rgba(10), (std::vector<int>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace pointclick
