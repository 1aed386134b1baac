// The manual stays true to the engine: docs/authoring/commands.md has one
// heading for each of the engine's script commands, with its items in
// reading order as the build names them, and none for a command that does
// not exist; the limits table of conventions.md gives the engine's own
// numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "authoring/shared/script_keywords.h"
#include "core/palette.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/dialogue.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/store_layout.h"
#include "tests/fixtures/test_paths.h"
#include "walking/walk_areas.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;

// Both tests read a manual page line by line, keep the lines that fit a regular expression in a
// map, and then walk the engine's own values to look each one up. The command test works in both
// directions: an unknown heading fails while the page is read, a missing one in the loop
// afterwards. The limits test works in one direction, so a table row it does not expect passes
// unnoticed.
const fs::path kManual = TestDataDir().parent_path().parent_path() / "docs" / "authoring";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Manual, EveryScriptCommandHasItsHeadingWithItsItems) {
  const std::string text = ReadAll(kManual / "commands.md");
  ASSERT_FALSE(text.empty());
  std::map<std::string, std::string> headings;  // keyword -> the items as written
  // The second group keeps everything after the closing quote, leading comma included: ### "Walk",
  // x, y gives Walk and ", x, y". The re delimiter is needed because the pattern itself contains
  // )" and would otherwise end the raw string.
  const std::regex heading(R"re(^### "([^"]+)"(.*)$)re");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, heading)) continue;
    // emplace keeps the first heading and returns false for a repeat, so the items compared later
    // are those of the first.
    EXPECT_TRUE(headings.emplace(m[1], m[2]).second) << "\"" << m[1] << "\" has two headings";
    EXPECT_NE(authoring::FindKeyword(m[1].str()), nullptr)
        << "\"" << m[1] << "\" is no command of the engine";
  }
  for (const authoring::ScriptKeyword& k : authoring::ScriptKeywords()) {
    std::string items;
    // Each item brings its own ", " in front, so the result has the form of the regex's second
    // group and stays empty for a command without items.
    for (const authoring::KeywordItem& item : k.items) items += ", " + std::string(item.name);
    const auto found = headings.find(std::string(k.keyword));
    if (found == headings.end()) {
      ADD_FAILURE() << "commands.md has no heading ### \"" << k.keyword << "\"" << items;
      continue;
    }
    EXPECT_EQ(found->second, items) << "the items of \"" << k.keyword << "\"";
  }
}

TEST(Manual, TheLimitsAreTheEngines) {
  // The keys must equal the first column of the table letter for letter, since they are looked up
  // as plain strings.
  const std::map<std::string, long long> limits = {
      {"room objects in a Level", kMaxRoomObjects},
      {"actors in a Level besides the Ego", kMaxActors - 1},
      {"Polys in a Level", kMaxPolys},
      {"scripts in a Level", kMaxScripts},
      {"scripts running at once", kMaxScriptSlots},
      {"costumes in a Level", kMaxCostumes},
      {"palette effects in a Level", kMaxPaletteEffects},
      {"items in a game", kMaxInventory},
      {"choices in a dialogue node", kMaxShownChoices},
      {"BinVar number", kMaxBinVar},
      {"cursor kind", kCursorCount - 2},
      {"room width in pixels", kMaxRoomWidth},
      {"actor frame width in pixels", kMaxActorImageWidth},
      {"actor frame pixels (width x height)", kMaxCostumeFrameBytes - kSpriteHeaderBytes},
      {"room object image pixels (width x height)", kMaxObjectImagePixels},
      {"room object images of a Level, in bytes (width x height + 5 each)", kObjectBlockBytes},
      {"costume frames and their index in a Level, in bytes", kCostumeAreaBytes},
  };
  const std::string text = ReadAll(kManual / "conventions.md");
  // Only a row whose second cell is all digits matches, which passes over the table's head and
  // rule. A number written as 1,000 would not match, and its limit would be reported as not
  // listed.
  const std::regex row(R"(^\| (.+) \| (\d+) \|$)");
  std::map<std::string, long long> given;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) given[m[1]] = std::stoll(m[2]);
  }
  for (const auto& [what, value] : limits) {
    const auto found = given.find(what);
    if (found == given.end()) {
      ADD_FAILURE() << "conventions.md lists no limit \"" << what << "\"";
      continue;
    }
    EXPECT_EQ(found->second, value) << what;
  }
}

}  // namespace
}  // namespace pointclick::testing
