// The player's config file: which source wins, what a damaged file costs,
// and that a failed write keeps the file that was there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "port/options/player_options.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// `path` must lie in a folder that exists: a failed write is not reported here, and the read would
// then find no file.
OptionsFile ReadText(const fs::path& path, const std::string& text, std::vector<std::string>& warnings) {
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file. With a named stream the read below could find the text still in its buffer.
  std::ofstream(path) << text;
  return ReadOptionsFile(path, warnings);
}

TEST(OptionsFileTest, AFlagBeatsTheGamesSectionWhichBeatsTheGlobalPart) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  std::vector<std::string> warnings;
  // text-speed and skip-intro stand both in the global part and in demo's section, hotspot-hint
  // only in the global part and in another game's section. That separates the three questions
  // asked below: what overrides, what falls through and what must not leak.
  const OptionsFile file = ReadText(path,
                                    "text-speed = 1.5\n"
                                    "skip-intro = true\n"
                                    "hotspot-hint = true\n"
                                    "[game.demo]\n"
                                    "text-speed = 2.0\n"
                                    "skip-intro = false\n"
                                    "[game.other]\n"
                                    "hotspot-hint = false\n"
                                    "filter = \"sharp-bilinear\"\n",
                                    warnings);
  ASSERT_EQ(warnings, std::vector<std::string>{});

  const PlayerOptions plain = OptionsForGame(file, "demo", {});
  // Exact comparison of floats is sound here, since 1.5, 2.0 and 3.0 have exact binary forms. A
  // speed such as 1.1 would differ between double and float.
  EXPECT_EQ(plain.textSpeed, 2.0f) << "the game's section over the global part";
  EXPECT_FALSE(plain.skipIntro);
  EXPECT_TRUE(plain.hotspotHint) << "the global part where the section says nothing";
  EXPECT_EQ(plain.filter, "sharp") << "another game's section does not apply";

  // Flags come as a layer of keys and values like the parts of the file. Here they override demo's
  // 2.0 and its skip-intro = false.
  const PlayerOptions flagged = OptionsForGame(file, "demo", {{"text-speed", 3.0}, {"skip-intro", true}});
  EXPECT_EQ(flagged.textSpeed, 3.0f);
  EXPECT_TRUE(flagged.skipIntro);

  // A game without a section of its own is no error; it gets the global values.
  const PlayerOptions unknownGame = OptionsForGame(file, "third", {});
  EXPECT_EQ(unknownGame.textSpeed, 1.5f);
  EXPECT_TRUE(unknownGame.skipIntro);
  EXPECT_TRUE(OptionsForGame({}, "demo", {}) == PlayerOptions{}) << "no file: every option as it starts";
}

// Every option starts as docs/playing.md's table says (all off but confirm-quit,
// on in the window, which with the page puts the intro skip on over these
// defaults; the text at its own speed; the largest scale that fits;
// whole-number scaling), and each key of the config file sets its own option
// and no other.
TEST(OptionsFileTest, EachOptionStartsAtItsDefaultAndEachKeySetsItsOwn) {
  const PlayerOptions defaults = OptionsForGame({}, "demo", {});
  EXPECT_FALSE(defaults.skipLines);
  EXPECT_EQ(defaults.textSpeed, 1.0f);
  EXPECT_FALSE(defaults.skipIntro);
  EXPECT_FALSE(defaults.hotspotHint);
  EXPECT_TRUE(defaults.confirmQuit) << "the window asks before quitting unless told not to";
  EXPECT_EQ(defaults.scale, 0) << "the largest scale that fits";
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_FALSE(defaults.aspect);
  EXPECT_EQ(defaults.filter, "sharp");
  EXPECT_EQ(defaults.musicVolume, 100);
  EXPECT_EQ(defaults.effectsVolume, 100);
  EXPECT_FALSE(defaults.mute);
  EXPECT_TRUE(defaults.audio) << "a game with music plays it unless told not to";

  struct Case {
    const char* line;
    // Makes to a copy of the defaults the one change that the line is expected to cause.
    std::function<void(PlayerOptions&)> expect;
  };
  // Each value has to differ from the option's default, or the case would pass even if the key
  // were ignored. That is why confirm-quit and audio are set to false and music-volume to 0.
  const Case cases[] = {
      {"skip-lines = true", [](PlayerOptions& o) { o.skipLines = true; }},
      {"text-speed = 2.5", [](PlayerOptions& o) { o.textSpeed = 2.5f; }},
      {"skip-intro = true", [](PlayerOptions& o) { o.skipIntro = true; }},
      {"hotspot-hint = true", [](PlayerOptions& o) { o.hotspotHint = true; }},
      {"confirm-quit = false", [](PlayerOptions& o) { o.confirmQuit = false; }},
      {"scale = 3", [](PlayerOptions& o) { o.scale = 3; }},
      {"fullscreen = true", [](PlayerOptions& o) { o.fullscreen = true; }},
      {"aspect-ratio = true", [](PlayerOptions& o) { o.aspect = true; }},
      {"filter = \"sharp-bilinear\"", [](PlayerOptions& o) { o.filter = "sharp-bilinear"; }},
      {"music-volume = 0", [](PlayerOptions& o) { o.musicVolume = 0; }},
      {"effects-volume = 35", [](PlayerOptions& o) { o.effectsVolume = 35; }},
      {"mute = true", [](PlayerOptions& o) { o.mute = true; }},
      {"audio = false", [](PlayerOptions& o) { o.audio = false; }},
  };
  // A new option fails here until it gets a case. Only the numbers are compared, so a key listed
  // twice in place of another would not be noticed by this line.
  ASSERT_EQ(std::size(cases), OptionRows().size()) << "a case for every key";
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> warnings;
    const OptionsFile file = ReadText(dir.path() / "pointclick.toml", std::string(c.line) + "\n", warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << c.line;
    // The whole struct is compared, starting from the defaults, so a key that also changed a
    // second option would fail.
    PlayerOptions want = defaults;
    c.expect(want);
    EXPECT_TRUE(OptionsForGame(file, "demo", {}) == want) << c.line << " sets its option alone";
    // The parsed global part is passed on as flags, which checks that a value means the same from
    // either source.
    EXPECT_TRUE(OptionsForGame({}, "demo", file.global) == want) << c.line << " given as a flag";
  }
}

// A change on the Options page is what the next start of this game uses: the
// file's global value changes, and the game's own section gives up the key
// that would hide it (and goes when nothing is left in it). Other keys and
// other games keep what the file gave them.
TEST(OptionsFileTest, AChangeOnTheOptionsPageIsWhatTheNextStartUses) {
  struct Case {
    const char* name;
    const char* file;
    // Also false where the game had no section to begin with: recording a change must not create
    // one.
    bool sectionStays;
  };
  const Case cases[] = {
      {.name = "the section holds the key and another",
       .file = "text-speed = 1.0\n[game.demo]\ntext-speed = 2.0\nhotspot-hint = "
               "true\n[game.other]\ntext-speed = 3.0\n",
       .sectionStays = true},
      {.name = "the section holds the key alone",
       .file = "text-speed = 1.0\n[game.demo]\ntext-speed = 2.0\n[game.other]\ntext-speed = 3.0\n",
       .sectionStays = false},
      {.name = "no section for the game",
       .file = "text-speed = 1.0\n[game.other]\ntext-speed = 3.0\n",
       .sectionStays = false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> warnings;
    // Not const, because RecordOptionsChange edits this copy in memory; the test never writes it
    // back to disk.
    OptionsFile file = ReadText(dir.path() / "pointclick.toml", c.file, warnings);
    ASSERT_EQ(warnings, std::vector<std::string>{}) << c.name;
    // The speed in force is 2.0 in the first two cases, from demo's section, and 1.0 in the third,
    // from the global part.
    const PlayerOptions before = OptionsForGame(file, "demo", {});
    PlayerOptions after = before;
    // 1.5 is none of the speeds in the files, so finding it later proves that the change was
    // recorded.
    after.textSpeed = 1.5f;
    // In the first case the global text-speed goes from 1.0 to 1.5 and demo's 2.0 is dropped, or
    // it would still hide the new value. hotspot-hint is the same before and after, so it stays in
    // the section and keeps it alive. In the second case text-speed was all the section held, so
    // the section goes.
    RecordOptionsChange(file, "demo", LayerOf(before), LayerOf(after));

    const PlayerOptions next = OptionsForGame(file, "demo", {});
    EXPECT_EQ(next.textSpeed, 1.5f) << c.name << ": the next start uses the change";
    EXPECT_EQ(next.hotspotHint, before.hotspotHint) << c.name << ": the other keys stay";
    EXPECT_EQ(file.games.contains("demo"), c.sectionStays) << c.name;
    // The new global 1.5 is visible to every game, but this one still has its own 3.0 over it.
    EXPECT_EQ(OptionsForGame(file, "other", {}).textSpeed, 3.0f) << c.name << ": another game keeps its own";
  }
}

TEST(OptionsFileTest, EachFaultIsOneWarningWithItsLineAndTheRestApplies) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  std::vector<std::string> warnings;
  const OptionsFile file = ReadText(path,
                                    "text-speed = 2.5\n"
                                    "colour = \"red\"\n"
                                    "skip-intro = \"yes\"\n"
                                    "hotspot-hint = = true\n"
                                    "scale = 2.5\n"
                                    "[game.demo]\n"
                                    "text-speed = 9\n"
                                    "skip-lines = true\n",
                                    warnings);
  const std::string where = "warning: " + path.string() + ":";
  ASSERT_EQ(warnings.size(), 5u) << ::testing::PrintToString(warnings);
  const std::vector<std::pair<int, std::string>> want{{2, "\"colour\""},
                                                      {3, "\"skip-intro\""},
                                                      {4, "\"hotspot-hint\""},
                                                      {5, "\"scale\""},
                                                      {7, "\"text-speed\""}};
  // `want` sets the number of rounds, and the ASSERT on five warnings above keeps the index within
  // `warnings` as well.
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(warnings[i].rfind(where + std::to_string(want[i].first) + ":", 0), 0u) << warnings[i];
    EXPECT_NE(warnings[i].find(want[i].second), std::string::npos) << warnings[i];
  }
  const PlayerOptions o = OptionsForGame(file, "demo", {});
  // The refused 9 in demo's section leaves no value behind, so the global 2.5 shows through rather
  // than the default 1.0.
  EXPECT_EQ(o.textSpeed, 2.5f) << "the good global line";
  EXPECT_TRUE(o.skipLines) << "the good line of the section";
  EXPECT_FALSE(o.skipIntro);
  EXPECT_FALSE(o.hotspotHint);
  EXPECT_EQ(o.scale, 0);
}

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string out;
  // Reserving once avoids repeated regrowth; callers ask for up to 100000 pieces, which for
  // "game." makes 500000 bytes.
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A file the parser would recurse through until the stack runs out, or one
// so large that start-up would parse it for half a minute, is one warning,
// and every option keeps its default.
// A pipe in the config file's place (nobody writes it) is no config file: one
// warning and the defaults, not a start that waits for ever.
TEST(OptionsFileTest, APipeInTheFilesPlaceIsOneWarning) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  // An ASSERT, because without the pipe the read would meet a file that is simply missing and the
  // test would check something else.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Should the read wait on the pipe, its other end opens and closes a moment
  // later, so that the test fails rather than hangs.
  std::thread writer([&path] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // O_NONBLOCK makes this open fail at once when nobody has the pipe open for reading, which is
    // the expected case, and the check of fd allows for that. If the reader is stuck, the open
    // succeeds and the close gives it an end of file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  std::vector<std::string> warnings;
  const OptionsFile file = ReadOptionsFile(path, warnings);
  // The join has to come before any ASSERT: leaving the function with the thread unjoined would
  // end the whole program, and the thread still uses `path` by reference.
  writer.join();
  EXPECT_EQ(warnings, std::vector<std::string>{"warning: " + path.string() + ": cannot be read"});
  EXPECT_TRUE(OptionsForGame(file, "demo", {}) == PlayerOptions{});
}

TEST(OptionsFileTest, AFileNestedTooDeepOrTooLargeIsRefusedWhole) {
  // The key has 100001 parts, one "a" and 100000 times ".a", far beyond the limit of 64 levels.
  const std::string deepKey = "a" + Repeated(".a", 100000) + " = 1\n";
  struct Case {
    const char* name;
    std::string text;
    std::string warning;  // the one warning, after "warning: FILE"
  };
  // Each file has a good line or more that must not take effect, as the refusal covers the whole
  // file. The third case needs keys and brackets counted together: its 20 pieces open only 40
  // lists and tables, but each also has the three-part key a.b.c. In the last case the comment
  // alone is 1048576 characters, and the 50 broken lines before it must not add warnings of their
  // own.
  const Case cases[] = {
      {.name = "a dotted key",
       .text = "skip-lines = true\n" + deepKey,
       .warning = ":2: nested deeper than 64 levels"},
      {.name = "a table heading",
       .text = "text-speed = 2\n\n[" + Repeated("game.", 100000) + "x]\nscale = 2\n",
       .warning = ":3: nested deeper than 64 levels"},
      {.name = "dotted keys in lists and tables",
       .text = "skip-lines = true\nx = " + Repeated("[{a.b.c = ", 20) + "1" + Repeated("}]", 20) + "\n",
       .warning = ":2: nested deeper than 64 levels"},
      {.name = "a file of more than a megabyte",
       .text =
           "skip-lines = true\n" + Repeated("broken line\n", 50) + "# " + std::string(1 << 20, 'x') + "\n",
       .warning = ": larger than 1 MB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir.path() / "pointclick.toml";
    std::vector<std::string> warnings;
    const OptionsFile file = ReadText(path, c.text, warnings);
    // The printed warnings are cut to 500 characters because a failure could otherwise print a key
    // hundreds of thousands of characters long.
    ASSERT_EQ(warnings.size(), 1u) << c.name << ": " << ::testing::PrintToString(warnings).substr(0, 500);
    EXPECT_EQ(warnings[0].rfind("warning: " + path.string() + c.warning, 0), 0u)
        << c.name << ": " << warnings[0];
    EXPECT_NE(warnings[0].find("every option keeps its default"), std::string::npos) << c.name;
    EXPECT_TRUE(OptionsForGame(file, "x", {}) == PlayerOptions{}) << c.name << ": the defaults apply";
  }
}

// What looks like nesting inside texts and comments is no nesting.
TEST(OptionsFileTest, DotsAndBracketsInTextsAndCommentsAreNoNesting) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  // This holds 100 dots and 200 opening brackets, well over the limit of 64 if they were counted
  // as nesting.
  const std::string many = Repeated("a.[{", 100);
  std::vector<std::string> warnings;
  std::string text = "# " + many + "\n";
  text += "\"" + many + "\" = \"\"\"\n" + many + "\n\"\"\"\n";  // line 2
  text += "'b" + many + "' = '''" + many + "'''\n";             // line 5
  text += "[game.\"" + many + "\"]\nskip-intro = true # " + many + "\n";
  text += "[game.demo]\nfilter = \"sharp-bilinear\" # " + many + "\n";
  const OptionsFile file = ReadText(path, text, warnings);
  // Both warnings are about the made-up keys; none is about nesting. The count is asserted first
  // because both entries are indexed below.
  ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(":2: unknown key"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find(":5: unknown key"), std::string::npos) << warnings[1];
  // The quoted heading names a single game whose name is the whole string, so looking it up by
  // `many` shows that its dots did not split it.
  EXPECT_TRUE(OptionsForGame(file, many, {}).skipIntro);
  EXPECT_EQ(OptionsForGame(file, "demo", {}).filter, "sharp-bilinear");
}

TEST(OptionsFileTest, AWrittenFileReadsBackAsItWas) {
  TempDir dir;
  // The folder "new" does not exist yet, so the write has to create it.
  const fs::path path = dir.path() / "new" / "pointclick.toml";
  OptionsFile file;
  file.global = LayerOf(PlayerOptions{.skipLines = true, .textSpeed = 1.25f, .scale = 3});
  // The section mixes a text and a boolean, so the round trip covers both kinds of value inside a
  // game's section.
  file.games["demo-game"] = {{"filter", std::string("sharp-bilinear")}, {"skip-intro", true}};
  std::string error;
  ASSERT_TRUE(WriteOptionsFile(path, file, error)) << error;
  std::vector<std::string> warnings;
  const OptionsFile back = ReadOptionsFile(path, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  // The parsed layers are compared, not the text, so the writer is free in its order and spacing.
  EXPECT_EQ(back.global, file.global);
  EXPECT_EQ(back.games, file.games);
}

struct FaultCase {
  const char* name;
  AtomicFileFaults faults;
};

// The fixture holds no state; it exists to give the test its FaultCase through GetParam.
class OptionsFileWrite : public ::testing::TestWithParam<FaultCase> {};

TEST_P(OptionsFileWrite, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  OptionsFile old;
  old.global = {{"text-speed", 2.0}};
  std::string error;
  ASSERT_TRUE(WriteOptionsFile(path, old, error)) << error;
  // Taken after a write without faults, so these are the bytes a real earlier save leaves behind.
  const std::string before = testing::ReadFile(path);

  OptionsFile next;
  // Both a changed value and an added key, so a partial or complete replacement would alter the
  // bytes compared below.
  next.global = {{"text-speed", 0.5}, {"skip-lines", true}};
  EXPECT_FALSE(WriteOptionsFile(path, next, error, GetParam().faults));
  EXPECT_TRUE(error.starts_with("cannot write " + path.string())) << error;
  EXPECT_EQ(testing::ReadFile(path), before);
  std::vector<fs::path> left;
  // The whole folder is listed, so a leftover file is found whatever name the writer gave it.
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"pointclick.toml"}) << "no temporary file stays behind";
}

// The faults strike at successive stages: while bytes are written, at the flush and at the rename.
// Each case sets one fault and leaves the earlier ones off, so that the write gets as far as the
// stage it is meant to fail at.
INSTANTIATE_TEST_SUITE_P(
    Faults, OptionsFileWrite,
    ::testing::Values(FaultCase{.name = "cut_short", .faults = {.failAfterBytes = 10}},
                      FaultCase{.name = "flush", .faults = {.failAfterBytes = {}, .failFlush = true}},
                      FaultCase{.name = "rename",
                                .faults = {.failAfterBytes = {}, .failFlush = false, .failRename = true}}),
    testing::NamedByCase{});

}  // namespace
}  // namespace pointclick
