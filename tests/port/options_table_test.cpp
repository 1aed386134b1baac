// The one table of options against everything that shows an option: the
// program's flags, the config file, the Options page and the manual's table.
// An option added to the table and missed in one of them fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "port/options/player_options.h"
#include "port/options/player_port.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// A value of the row's kind other than the default, as the file writes it.
std::string OtherValue(const OptionRow& row) {
  // The text is pasted after "key = " in a config file, so a switch or number stays bare and a
  // choice carries its own quotes. The fixed values hold for every row of their kind: a number row
  // must accept 2.5, a whole row 3, and neither may have that value as its default. A choice row
  // needs at least two choices and a default other than the second.
  switch (row.kind) {
    case OptionKind::kSwitch:
      // The value a switch does not start with.
      return PlayerOptions{}.*std::get<bool PlayerOptions::*>(row.member) ? "false" : "true";
    case OptionKind::kNumber:
      return "2.5";
    case OptionKind::kWhole:
      return "3";
    case OptionKind::kChoice:
      return "\"" + std::string(row.choices[1]) + "\"";
  }
  return "";
}

TEST(OptionsTableTest, EveryOptionIsAFlagOfTheProgram) {
  testing::TempDir dir;
  // The run leaves what it printed in run.log in the temporary folder, and the checks below search
  // that text.
  ASSERT_EQ(testing::RunProgramIn(dir.path(), "--help"), 0);
  const std::string help = testing::ReadFile(dir.path() / "run.log");
  for (const OptionRow& row : OptionRows()) {
    // The space at the end closes the name, so that a flag which merely begins with this key, as
    // "--scale-x " would for "scale", does not count as found.
    const std::string flag = "--" + std::string(row.key) + " ";
    EXPECT_NE(help.find(flag), std::string::npos) << row.key;
    EXPECT_NE(help.find(std::string(row.help)), std::string::npos) << row.key << ": its help";
    // Checked both ways: a row with offHelp must show a --no- flag, and a row without it must not.
    const bool off = help.find("--no-" + std::string(row.key) + " ") != std::string::npos;
    EXPECT_EQ(off, !row.offHelp.empty()) << row.key << ": --no-" << row.key;
  }
}

TEST(OptionsTableTest, EveryKeyOfTheConfigFileSetsItsOwnOptionAndNoOther) {
  testing::TempDir dir;
  // Each key gets a file of its own, so whatever differs from the defaults can only come from that
  // one line.
  for (const OptionRow& row : OptionRows()) {
    const fs::path path = dir.path() / (std::string(row.key) + ".toml");
    std::ofstream(path) << row.key << " = " << OtherValue(row) << "\n";
    std::vector<std::string> warnings;
    const OptionsFile file = ReadOptionsFile(path, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << row.key;
    const OptionLayer before = LayerOf(PlayerOptions{});
    const OptionLayer after = LayerOf(OptionsForGame(file, "game", {}));
    std::vector<std::string> changed;
    for (const auto& [key, value] : after) {
      const auto was = before.find(key);
      // A key the default layer lacks counts as changed too.
      if (was == before.end() || was->second != value) changed.push_back(key);
    }
    // Comparing the whole list catches a key that sets nothing, one that sets another row's option
    // and one that sets two.
    EXPECT_EQ(changed, std::vector<std::string>{std::string(row.key)});
  }
}

// Enter on each row of the page changes that row's option alone; the rows
// are the table's labelled ones, in its order, then Back.
TEST(OptionsTableTest, EveryLabelledOptionIsARowOfTheOptionsPageThatChangesIt) {
  // The pointers are used after this loop, so OptionRows() has to refer to rows that outlive the
  // call.
  std::vector<const OptionRow*> labelled;
  for (const OptionRow& row : OptionRows()) {
    if (!row.label.empty()) labelled.push_back(&row);
  }
  ASSERT_FALSE(labelled.empty());
  OptionsPage page{PlayerOptions{}};
  for (std::size_t i = 0; i < labelled.size(); ++i) {
    // Taken afresh for each row, because the changes made on earlier rows stay in the page.
    const OptionLayer before = LayerOf(page.options());
    ASSERT_EQ(page.selected(), static_cast<int>(i));
    EXPECT_FALSE(page.Handle({.key = PortKey::kEnter}));
    const OptionLayer after = LayerOf(page.options());
    for (const auto& [key, value] : after) {
      // The two sides must agree for every key: this row's option has to change, and each other
      // one has to stay.
      EXPECT_EQ(before.at(key) != value, key == labelled[i]->key)
          << "row " << labelled[i]->label << ": " << key;
    }
    // After the last labelled row this step lands on Back, where Enter answers true instead of
    // false.
    page.Handle({.key = PortKey::kDown});
  }
  EXPECT_TRUE(page.Handle({.key = PortKey::kEnter})) << "the last row is Back";
}

TEST(OptionsTableTest, TheManualsTableHasARowForEveryOptionAndNoOther) {
  std::ifstream in(testing::TestDataDir() / ".." / ".." / "docs" / "playing.md");
  ASSERT_TRUE(in) << "docs/playing.md";
  std::set<std::string> keys;
  bool inTable = false;
  // Lines are skipped up to the table's heading; from there each line with a leading bar is a row,
  // and the first line without one ends the table.
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("| key | flag |")) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (!line.starts_with("|")) break;
    if (line.starts_with("|---")) continue;
    // The key is the text between the first two backticks: in "| `scale` |" they stand at 2 and 8,
    // which gives the five characters from 3. With no backtick at all, open + 1 wraps round to 0,
    // the second search finds nothing either, and the check below reports the line.
    const std::size_t open = line.find('`'), close = line.find('`', open + 1);
    ASSERT_NE(close, std::string::npos) << line;
    const std::string key = line.substr(open + 1, close - open - 1);
    EXPECT_NE(FindOption(key), nullptr) << key << " is in the manual but no option";
    EXPECT_NE(line.find("`--" + key), std::string::npos) << key << ": its flag";
    keys.insert(key);
  }
  // The other direction: an option without a row fails here, and so does every option if the
  // heading was not found and the set stayed empty.
  for (const OptionRow& row : OptionRows()) EXPECT_EQ(keys.count(std::string(row.key)), 1u) << row.key;
}

TEST(OptionsTableTest, AnAssignmentTakesTheValueAsItsKeyDoes) {
  struct Case {
    const char* text;
    std::optional<OptionValue> value;  // nothing: refused
  };
  // The type of the value counts as well as its size: scale=3 is expected as the number 3.0, while
  // scale=2.5 is refused because that option is whole. The nan case stands apart from the range
  // case since nan compares false with any bound.
  const Case cases[] = {
      {"skip-lines=1", true},
      {"skip-lines=off", false},
      {"skip-intro=true", true},
      {"skip-lines=yes", std::nullopt},
      {"text-speed=2", 2.0},
      {"text-speed=0.4", std::nullopt},
      {"text-speed=fast", std::nullopt},
      {"text-speed=nan", std::nullopt},
      {"scale=3", 3.0},
      {"scale=2.5", std::nullopt},
      {"filter=sharp-bilinear", std::string("sharp-bilinear")},
      {"filter=blurry", std::nullopt},
      {"no-such-option=1", std::nullopt},
      {"skip-lines", std::nullopt},
  };
  for (const Case& c : cases) {
    // A new layer for each case, so that its size shows what this one assignment added.
    OptionLayer layer;
    const auto problem = ParseOptionAssignment(c.text, layer);
    if (!c.value) {
      EXPECT_TRUE(problem.has_value()) << c.text;
      // A refused assignment must also leave the layer untouched.
      EXPECT_TRUE(layer.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(problem, std::nullopt) << c.text;
    // The next line reads the first entry, so the test has to stop here if there is none.
    ASSERT_EQ(layer.size(), 1u) << c.text;
    EXPECT_EQ(layer.begin()->second, *c.value) << c.text;
  }
}

}  // namespace
}  // namespace pointclick
