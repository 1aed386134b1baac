// The port's file of the game's title, icon and Level names: what the build
// writes reads back the same, and a damaged or oversized file gives the
// defaults and one reason, never a partly read title.
#include "authoring/shared/game_info.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;
using authoring::GameInfo;

// The round trip stays in memory: the text from WriteGameInfo goes straight into ParseGameInfo, so
// no folder or LoadGameInfo takes part.
TEST(GameInfoTest, WhatIsWrittenReadsBack) {
  // The title holds quotes, which end a JSON string unless escaped, and a two-byte UTF-8 letter
  // that has to come back byte for byte.
  const GameInfo info{.title = "The \"Dark\" Lamp \xc3\xa9",
                      .author = "Someone",
                      .version = "1.2",
                      .icon = true,
                      .levelNames = {{"0", "The quay"}, {"12", "The keeper's room"}}};
  std::string error;
  const auto read = authoring::ParseGameInfo(authoring::WriteGameInfo(info), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->title, info.title);
  EXPECT_EQ(read->author, info.author);
  EXPECT_EQ(read->version, info.version);
  EXPECT_TRUE(read->icon);
  EXPECT_EQ(read->levelNames, info.levelNames);
  EXPECT_EQ(read->LevelTitle("12"), "The keeper's room");
  // "3" is not among the keys "0" and "12", so the name is made from the number itself.
  EXPECT_EQ(read->LevelTitle("3"), "Level 3") << "a Level without a name keeps its number";
}

TEST(GameInfoTest, ADamagedFileGivesTheDefaultsAndOneReason) {
  struct Case {
    const char* name;
    std::string text;
    std::string problem;
  };
  // One byte over the limit, the shortest title that must be refused. The expected message spells
  // the limit out as 80, so the two change together.
  const std::string longTitle(authoring::kMaxGameInfoText + 1, 'x');
  // Each problem is compared whole. The control character is a JSON escape, so it only exists once
  // the text is decoded. The 1000 open brackets are never closed, yet the depth has to be reported
  // rather than the broken JSON. The oversized text is valid JSON padded with spaces, so its size
  // alone can refuse it.
  const Case cases[] = {
      {.name = "not JSON", .text = "{\"title\": \"A\"", .problem = "not a JSON object"},
      {.name = "a list", .text = "[\"A\"]", .problem = "not a JSON object"},
      {.name = "a number for the title", .text = "{\"title\": 5}", .problem = "\"title\" is not a text"},
      {.name = "a long title",
       .text = "{\"title\": \"" + longTitle + "\"}",
       .problem = "\"title\" is longer than 80 bytes"},
      {.name = "a control character",
       .text = "{\"author\": \"a\\u001bb\"}",
       .problem = "\"author\" holds a control character"},
      {.name = "bytes that are no UTF-8",
       .text = "{\"title\": \"\xff\xfe\"}",
       .problem = "not a JSON object"},
      {.name = "another icon", .text = "{\"icon\": \"../x.png\"}", .problem = "\"icon\" is not \"icon.png\""},
      {.name = "levels as a list",
       .text = "{\"levels\": [\"The quay\"]}",
       .problem = "\"levels\" is not an object of Level names"},
      {.name = "a Level name that is a number",
       .text = "{\"levels\": {\"0\": 1}}",
       .problem = "the name of Level \"0\" is not a text"},
      {.name = "nested deep",
       .text = "{\"levels\": {\"0\": " + std::string(1000, '[') + "}}",
       .problem = "nested deeper than a game.info is"},
      {.name = "oversized",
       .text = "{\"title\": \"A\"" + std::string(authoring::kMaxGameInfoBytes, ' ') + "}",
       .problem = "larger than 64 KB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // LoadGameInfo reads it.
    std::ofstream(dir.path() / authoring::kGameInfoFile, std::ios::binary) << c.text;
    std::string problem;
    const GameInfo info = authoring::LoadGameInfo(dir.path(), problem);
    EXPECT_EQ(problem, c.problem) << c.name;
    EXPECT_TRUE(info.Empty()) << c.name << ": nothing of a damaged file is used";
    EXPECT_EQ(info.TitleOr("folder"), "folder") << c.name;
    const std::string line = authoring::GameInfoWarning(dir.path(), problem);
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.name << ": one line";
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind("warning: ", 0), 0u) << c.name;
  }
}

TEST(GameInfoTest, AGameWithoutTheFileHasNoneAndNoProblem) {
  TempDir dir;
  std::string problem;
  EXPECT_TRUE(authoring::LoadGameInfo(dir.path(), problem).Empty());
  EXPECT_EQ(problem, "");
  // A folder under the file's name is not the same as no file: the defaults still come back, but
  // now with a reason.
  fs::create_directory(dir.path() / authoring::kGameInfoFile);
  EXPECT_TRUE(authoring::LoadGameInfo(dir.path(), problem).Empty());
  EXPECT_EQ(problem, "not a file");
}

}  // namespace
}  // namespace pointclick::testing
