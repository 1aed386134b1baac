// The worked example of an input script in docs/command-line.md, run
// literally on the demo: it plays to its end, its waits end where it says,
// and its pictures are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kRoot = testing::TestDataDir().parent_path().parent_path();

// The block of docs/command-line.md that begins with the example's command line.
std::string ExampleScript() {
  const std::string manual = ReadFile(kRoot / "docs" / "command-line.md");
  const auto start = manual.find("# pointclick build/ci/demo-game --skip-title --input first-room.txt\n");
  if (start == std::string::npos) return "";
  const auto end = manual.find("```", start);
  return manual.substr(start, end - start);
}

TEST(ReadmeExample, PlaysOnTheDemoAsItSays) {
  const std::string script = ExampleScript();
  ASSERT_FALSE(script.empty()) << "the example of docs/command-line.md is gone";
  testing::TempDir dir;
  ASSERT_EQ(testing::RunProgramIn(dir.path(), "build " + (kRoot / "games" / "demo").string() + " game"), 0)
      << ReadFile(dir.path() / "run.log");
  std::ofstream(dir.path() / "first-room.txt") << script;
  ASSERT_EQ(testing::RunProgramIn(dir.path(), "game --skip-title --input first-room.txt"), 0)
      << ReadFile(dir.path() / "run.log");
  for (const char* picture : {"walking.png", "walked.png"}) {
    EXPECT_TRUE(fs::exists(dir.path() / picture)) << picture;
  }
  EXPECT_NE(ReadFile(dir.path() / "walking.png"), ReadFile(dir.path() / "walked.png"));
  const auto after = nlohmann::json::parse(ReadFile(dir.path() / "after.json"), nullptr, false);
  EXPECT_EQ(after["engine"]["walking"], 0);
  EXPECT_EQ(after["engine"]["speechShowing"], 0);
  EXPECT_EQ(after["engine"]["speechText"], "Maris sells fish on the quay.") << "the answer was spoken";
}

}  // namespace
}  // namespace pointclick
