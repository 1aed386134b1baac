// The manual's tutorial followed literally: its shell blocks are run in an
// empty folder in order (with the built program for "pointclick"), its file
// blocks written, appended or changed as they say, and the game it makes
// builds, checks clean and plays to the places the tutorial names.
//
// Blocks: ```sh (one command a line), ```LANG file=PATH (the whole file),
// ```LANG append=PATH (added at the end), ```diff file=PATH (lines with "-"
// replaced by the lines with "+", lines with " " kept; once in the file).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTutorial = TestDataDir().parent_path().parent_path() / "docs" / "authoring" / "tutorial.md";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Block {
  int line = 0;          // of the opening fence
  std::string kind;      // sh, diff, toml, text, ...
  std::string file;      // file=PATH
  std::string appendTo;  // append=PATH
  std::vector<std::string> lines;
};

std::vector<Block> FencedBlocks(const std::string& markdown) {
  std::vector<Block> out;
  std::istringstream in(markdown);
  std::string text;
  Block* open = nullptr;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.rfind("```", 0) == 0) {
      if (open) {
        open = nullptr;
        continue;
      }
      Block b;
      b.line = line;
      std::istringstream info(text.substr(3));
      info >> b.kind;
      for (std::string word; info >> word;) {
        if (word.rfind("file=", 0) == 0) b.file = word.substr(5);
        if (word.rfind("append=", 0) == 0) b.appendTo = word.substr(7);
      }
      out.push_back(b);
      open = &out.back();
    } else if (open) {
      open->lines.push_back(text);
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Applies a diff block; an error message, or "" when it applied.
std::string ApplyDiff(const fs::path& file, const std::vector<std::string>& lines) {
  std::string before, after;
  for (const auto& l : lines) {
    const std::string rest = l.empty() ? "" : l.substr(1);
    if (l.empty() || l[0] == ' ') before += rest + "\n", after += rest + "\n";
    if (!l.empty() && l[0] == '-') before += rest + "\n";
    if (!l.empty() && l[0] == '+') after += rest + "\n";
  }
  std::string text = ReadAll(file);
  const std::size_t at = text.find(before);
  if (at == std::string::npos) return "the lines to change are not in " + file.string() + ":\n" + before;
  if (text.find(before, at + 1) != std::string::npos) return "the lines to change are in the file twice";
  text.replace(at, before.size(), after);
  std::ofstream(file, std::ios::binary) << text;
  return "";
}

TEST(Tutorial, FollowedLiterallyItBuildsChecksCleanAndPlays) {
  if (!fs::exists(ProgramPath())) GTEST_SKIP() << "pointclick is not built";
  const std::vector<Block> blocks = FencedBlocks(ReadAll(kTutorial));
  ASSERT_FALSE(blocks.empty()) << kTutorial;
  TempDir dir;
  int checks = 0;
  for (const Block& b : blocks) {
    const std::string at = "tutorial.md:" + std::to_string(b.line) + ": ";
    if (b.kind == "sh") {
      for (const std::string& command : b.lines) {
        if (command.empty() || command[0] == '#') continue;
        ASSERT_EQ(command.rfind("pointclick ", 0), 0u)
            << at << "a command other than pointclick: " << command;
        const fs::path log = dir.path() / "command.log";
        const std::string run = "cd '" + dir.path().string() + "' && '" + ProgramPath() + "'" +
                                command.substr(std::string("pointclick").size()) + " > '" + log.string() +
                                "' 2>&1";
        const int raw = std::system(run.c_str());
        const std::string output = ReadAll(log);
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << at << command << "\n" << output;
        if (command.rfind("pointclick check ", 0) == 0) {
          ++checks;
          EXPECT_NE(output.find("check: 0 errors, 0 warnings"), std::string::npos) << at << output;
        }
      }
    } else if (b.kind == "diff" && !b.file.empty()) {
      const std::string error = ApplyDiff(dir.path() / b.file, b.lines);
      ASSERT_EQ(error, "") << at;
    } else if (!b.file.empty()) {
      fs::create_directories((dir.path() / b.file).parent_path());
      std::ofstream(dir.path() / b.file, std::ios::binary) << Joined(b.lines);
    } else if (!b.appendTo.empty()) {
      ASSERT_TRUE(fs::exists(dir.path() / b.appendTo)) << at << b.appendTo;
      std::ofstream(dir.path() / b.appendTo, std::ios::binary | std::ios::app) << Joined(b.lines);
    }
  }
  EXPECT_GE(checks, 2) << "the tutorial checks the starter game and the finished one";

  // Where the tutorial says its play ends up.
  std::ifstream gardenFile(dir.path() / "garden.json"), hallFile(dir.path() / "hall.json");
  const auto garden = nlohmann::json::parse(gardenFile, nullptr, false);
  const auto hall = nlohmann::json::parse(hallFile, nullptr, false);
  ASSERT_TRUE(garden.is_object() && hall.is_object()) << "the input script's state dumps";
  EXPECT_EQ(garden["engine"]["levelNumber"], 1);
  EXPECT_EQ(garden["inventory"], nlohmann::json::array({4001}));
  EXPECT_EQ(hall["engine"]["levelNumber"], 0);
  EXPECT_EQ(hall["actors"][1]["x"], 45);
  EXPECT_EQ(hall["actors"][1]["y"], 112);
}

}  // namespace
}  // namespace pointclick::testing
