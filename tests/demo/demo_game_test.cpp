// The bundled demo game: it builds from games/demo, passes the check, and
// plays headless from the title menu to its last screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TestDataDir().parent_path().parent_path() / "games" / "demo";

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Builds the demo into dir/game; false (with the test skipped) when the
// program or the source is missing.
bool BuildDemo(const TempDir& dir) {
  if (!fs::exists(ProgramPath()) || !fs::exists(kSource / "game.toml")) return false;
  return Shell(ProgramPath() + " build " + kSource.string() + " " + (dir.path() / "game").string() + " > " +
             (dir.path() / "build.log").string() + " 2>&1") == 0;
}

nlohmann::json PlayScript(const TempDir& dir, const std::string& script, const std::string& stateFile, int& rc) {
  rc = Shell("cd " + dir.path().string() + " && " + ProgramPath() + " " + (dir.path() / "game").string() +
           " --headless --input " + (TestDataDir() / "demo" / script).string() + " > run.log 2>&1");
  std::ifstream in(dir.path() / stateFile);
  if (!in) return {};
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(DemoGame, BuildsAndChecksWithoutFindings) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir)) << "pointclick build failed";
  const std::string log = (dir.path() / "check.log").string();
  EXPECT_EQ(Shell(ProgramPath() + " check " + (dir.path() / "game").string() + " > " + log + " 2>&1"), 0);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("0 errors, 0 warnings"), std::string::npos) << text;
}

TEST(DemoGame, WalkthroughReachesTheEndWithEveryItem) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir));
  int rc = -1;
  const nlohmann::json state = PlayScript(dir, "walkthrough.txt", "final.json", rc);
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(state.is_object()) << "no final state dump";
  EXPECT_EQ(state["engine"]["levelNumber"], 3) << "the ending Level is reached";
  std::set<int> items;
  for (const auto& v : state["inventory"]) items.insert(static_cast<int>(v.get<double>()));
  EXPECT_EQ(items, (std::set<int>{4001, 4002, 4003, 4004})) << "coin, fish, oil can and matches collected";
}

TEST(DemoGame, EveryVerbAnswersOnTheQuay) {
  TempDir dir;
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  ASSERT_TRUE(BuildDemo(dir));
  int rc = -1;
  const nlohmann::json state = PlayScript(dir, "all_verbs.txt", "all_verbs.json", rc);
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(state.is_object()) << "no state dump";
  EXPECT_EQ(state["engine"]["levelNumber"], 0) << "still on the quay";
  EXPECT_EQ(state["binVars"][11], 2.0) << "Push moved the crate";
  EXPECT_EQ(state["inventory"].size(), 2u) << "Pick up gave the coin and Give got the fish";
}

}  // namespace
}  // namespace pointclick::testing
