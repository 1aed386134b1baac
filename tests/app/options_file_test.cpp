// The player's config file: which source wins, what a damaged file costs,
// and that a failed write keeps the file that was there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options/player_options.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Writes the text and reads it back through the real parser. The stream is a temporary, so the
// file is flushed and closed before it is read. Faults are added to warnings and do not stop the
// test.
OptionsFile ReadText(const fs::path& path, const std::string& text, std::vector<std::string>& warnings) {
  std::ofstream(path) << text;
  return ReadOptionsFile(path, warnings);
}

// The three layers are resolved option by option, not section by section: demo takes its speed
// from its own section and its hotspot hint from the global part.
TEST(OptionsFileTest, AFlagBeatsTheGamesSectionWhichBeatsTheGlobalPart) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  std::vector<std::string> warnings;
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
  EXPECT_EQ(plain.textSpeed, 2.0f) << "the game's section over the global part";
  EXPECT_FALSE(plain.skipIntro);
  EXPECT_TRUE(plain.hotspotHint) << "the global part where the section says nothing";
  // Neither the global part nor demo sets a filter, so this is the built-in default.
  EXPECT_EQ(plain.filter, "sharp") << "another game's section does not apply";

  // Both flags contradict the section, 3.0 against 2.0 and true against false, so neither result
  // could come from the file.
  const PlayerOptions flagged = OptionsForGame(file, "demo", {{"text-speed", 3.0}, {"skip-intro", true}});
  EXPECT_EQ(flagged.textSpeed, 3.0f);
  EXPECT_TRUE(flagged.skipIntro);

  // A game without a section gets the global values, 1.5 and true.
  const PlayerOptions unknownGame = OptionsForGame(file, "third", {});
  EXPECT_EQ(unknownGame.textSpeed, 1.5f);
  EXPECT_TRUE(unknownGame.skipIntro);
  EXPECT_TRUE(OptionsForGame({}, "demo", {}) == PlayerOptions{}) << "no file: every option as it starts";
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
  // Has to be an ASSERT, since the loop below indexes warnings by the positions in want.
  ASSERT_EQ(warnings.size(), 5u) << ::testing::PrintToString(warnings);
  const std::vector<std::pair<int, std::string>> want{{2, "\"colour\""},
                                                      {3, "\"skip-intro\""},
                                                      {4, "\"hotspot-hint\""},
                                                      {5, "\"scale\""},
                                                      {7, "\"text-speed\""}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The warnings must come in file order, each starting with the path and the line number, such
    // as "warning: <path>:2:".
    EXPECT_EQ(warnings[i].rfind(where + std::to_string(want[i].first) + ":", 0), 0u) << warnings[i];
    EXPECT_NE(warnings[i].find(want[i].second), std::string::npos) << warnings[i];
  }
  const PlayerOptions o = OptionsForGame(file, "demo", {});
  // The section's 9 was refused, so the option falls back to the global 2.5 and not to the
  // default.
  EXPECT_EQ(o.textSpeed, 2.5f) << "the good global line";
  EXPECT_TRUE(o.skipLines) << "the good line of the section";
  EXPECT_FALSE(o.skipIntro);
  EXPECT_FALSE(o.hotspotHint);
  EXPECT_EQ(o.scale, 0);
}

// The folder "new" does not exist yet, so the write has to create it as well.
TEST(OptionsFileTest, AWrittenFileReadsBackAsItWas) {
  TempDir dir;
  const fs::path path = dir.path() / "new" / "pointclick.toml";
  OptionsFile file;
  // 1.25 has an exact binary form, so going from float to text and back cannot shift it and plain
  // equality is enough.
  file.global = LayerOf(PlayerOptions{.skipLines = true, .textSpeed = 1.25f, .scale = 3});
  file.games["demo-game"] = {{"filter", std::string("sharp-bilinear")}, {"skip-intro", true}};
  WriteOptionsFile(path, file);
  std::vector<std::string> warnings;
  const OptionsFile back = ReadOptionsFile(path, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(back.global, file.global);
  EXPECT_EQ(back.games, file.games);
}

// One way for a write to fail, with the name that labels its test.
struct FaultCase {
  const char* name;
  WriteFaults faults;
};

class OptionsFileWrite : public ::testing::TestWithParam<FaultCase> {};

// The new content differs from the old, so even a partly replaced file would fail the byte
// comparison.
TEST_P(OptionsFileWrite, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const fs::path path = dir.path() / "pointclick.toml";
  OptionsFile old;
  old.global = {{"text-speed", 2.0}};
  WriteOptionsFile(path, old);
  const std::string before = testing::ReadFile(path);

  OptionsFile next;
  next.global = {{"text-speed", 0.5}, {"skip-lines", true}};
  EXPECT_THROW(WriteOptionsFile(path, next, GetParam().faults), SaveFileError);
  EXPECT_EQ(testing::ReadFile(path), before);
  std::vector<fs::path> left;
  // Lists the whole folder, because a leftover temporary file could have any name.
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"pointclick.toml"}) << "no temporary file stays behind";
}

// The failures follow the stages of a write: after 10 bytes, at the flush, and at the final
// rename. Empty braces for failAfterBytes set no byte limit, so the later two get past the writing
// itself.
INSTANTIATE_TEST_SUITE_P(
    Faults, OptionsFileWrite,
    ::testing::Values(FaultCase{.name = "cut_short", .faults = {.failAfterBytes = 10}},
                      FaultCase{.name = "flush", .faults = {.failAfterBytes = {}, .failFlush = true}},
                      FaultCase{.name = "rename",
                                .faults = {.failAfterBytes = {}, .failFlush = false, .failRename = true}}),
    testing::NamedByCase{});

}  // namespace
}  // namespace pointclick
