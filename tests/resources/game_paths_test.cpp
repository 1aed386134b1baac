// Finding the files of the game directory: names matched without regard to
// case (an exact match first), and never a file outside the directory.
#include "resources/game_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "resources/data_file_reader.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so one call sets up a nested file. Binary mode keeps CR LF as
// written, and an empty text still creates the file, which is enough where a name alone counts.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(GameDirectory, FindsNamesOfAnyCaseExactMatchFirst) {
  testing::TempDir dir;
  WriteText(dir.path() / "LEVELS" / "0.LVL", "7\r\n");
  // The two folders differ in case alone, so this test needs a file system that tells them apart.
  // Where it doesn't, the second write replaces the first and the last check reads "other case".
  WriteText(dir.path() / "Scripts" / "1.scr", "exact");
  WriteText(dir.path() / "SCRIPTS" / "1.scr", "other case");
  GameDirectory game(dir.path());

  DataFileReader r;
  r.Open(game, LevelFilePath("0"));
  EXPECT_EQ(r.ReadInt16(), 7) << "upper-case LEVELS/0.LVL found";
  EXPECT_EQ(r.Name(), "Levels/0.lvl") << "messages show the name the engine asked for";

  // The same reader is opened again without a Close in between, and must continue with the new
  // file from its start.
  r.Open(game, ScriptFilePath("1"));
  EXPECT_EQ(r.ReadText(), "exact");
}

// One rule says how surely a folder is a game: the player takes any sign of
// one, the build replaces only a core one, a bundled game must hold Level 0.
TEST(GameDirectory, ExamineGameFolderGradesTheSignsOfAGame) {
  // The highest sign found decides the grade: Default.Inv next to Font.bs2 gives kCore, although
  // the image alone would give kMarked. A folder called 0.lvl doesn't count as Level 0, but the
  // Levels folder around it still gives kCore.
  struct Case {
    const char* name;
    std::vector<const char*> files;  // written below the folder ("x/" a folder)
    GameFolder grade;
  } cases[] = {
      {.name = "empty", .files = {}, .grade = GameFolder::kNone},
      {.name = "folders many others have",
       .files = {"Scripts/", "verbs/", "Dialogue/"},
       .grade = GameFolder::kNone},
      {.name = "a full-screen image", .files = {"LOGO.BS2"}, .grade = GameFolder::kMarked},
      {.name = "the costume folder", .files = {"Costumes/"}, .grade = GameFolder::kMarked},
      {.name = "the item file", .files = {"Default.Inv", "Font.bs2"}, .grade = GameFolder::kCore},
      {.name = "a Levels folder without Level 0", .files = {"levels/1.lvl"}, .grade = GameFolder::kCore},
      {.name = "Level 0", .files = {"LEVELS/0.LVL"}, .grade = GameFolder::kPlayable},
      {.name = "a folder named like Level 0", .files = {"Levels/0.lvl/"}, .grade = GameFolder::kCore},
  };
  for (const Case& c : cases) {
    // A new folder for each row keeps the signs of one row from raising the grade of the next.
    testing::TempDir dir;
    for (const std::string file : c.files) {
      // A trailing slash in the table asks for a folder, anything else for an empty file.
      if (file.back() == '/') {
        fs::create_directories(dir.path() / file);
      } else {
        WriteText(dir.path() / file, "");
      }
    }
    EXPECT_EQ(ExamineGameFolder(dir.path()), c.grade) << c.name;
  }
  // A path that doesn't exist is graded like an empty folder and must not throw.
  EXPECT_EQ(ExamineGameFolder("/nonexistent/folder"), GameFolder::kNone);
}

TEST(GameDirectory, NeverLeavesTheGameDirectory) {
  // The game folder and the outside folder are siblings under one base, so the paths that lead out
  // reach files that exist. A "not found" then comes from the refusal and not from a missing file.
  testing::TempDir base;
  const fs::path game = base.path() / "game";
  const fs::path outside = base.path() / "outside";
  WriteText(outside / "0.lvl", "1\r\n");
  WriteText(outside / "secret.bs2", "x");
  WriteText(game / "Inside" / "0.lvl", "2\r\n");
  fs::create_directories(game);
  fs::create_directory_symlink(outside, game / "Levels");            // a folder leading out
  fs::create_symlink(outside / "secret.bs2", game / "Pause.bs2");    // a file leading out
  fs::create_directory_symlink(game / "Inside", game / "Costumes");  // a link that stays inside
  GameDirectory dir(game);
  struct Case {
    const char* name;
    std::vector<std::string> components;
    bool found;
  };
  // A component has to be one plain name: "Inside/0.lvl" is refused although that file exists in
  // the game. Links are judged by where they lead: Costumes points to Inside, which lies within
  // the game folder, so its 0.lvl is found, while Levels points out and its 0.lvl is not.
  const Case cases[] = {
      {.name = "dot-dot component", .components = {"..", "outside", "0.lvl"}, .found = false},
      {.name = "dot-dot inside a name", .components = {"Levels", "../outside/0.lvl"}, .found = false},
      {.name = "separator in a component", .components = {"Inside/0.lvl"}, .found = false},
      {.name = "backslash in a component", .components = {"Inside\\0.lvl"}, .found = false},
      {.name = "empty component", .components = {"", "Inside", "0.lvl"}, .found = false},
      {.name = "folder link leading out", .components = LevelFilePath("0"), .found = false},
      {.name = "file link leading out", .components = ImageFilePath("Pause"), .found = false},
      {.name = "link that stays inside", .components = {"Costumes", "0.lvl"}, .found = true},
      {.name = "a folder is not a file", .components = {"Inside"}, .found = false},
  };
  for (const Case& c : cases) EXPECT_EQ(dir.Find(c.components).has_value(), c.found) << c.name;
  DataFileReader r;
  EXPECT_THROW(r.Open(dir, LevelFilePath("0")), GameDataError) << "the link out reads as a missing file";
}

TEST(GameDirectory, TheMinimalGameIsFoundFileByFile) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path(), testing::MinimalGame());
  GameDirectory game(dir.path());
  // One path from each helper, plus the four full-screen images, so a file left out of the minimal
  // game is reported under its own display name.
  const std::vector<std::string> paths[] = {
      LevelFilePath("0"),    CostumeFilePath("0"),   ScriptFilePath("0"),  VerbFilePath("0"),
      IVerbFilePath("0"),    DialogueFilePath("0"),  InventoryFilePath(),  ImageFilePath("logo"),
      ImageFilePath("menu"), ImageFilePath("Pause"), ImageFilePath("Font")};
  for (const auto& p : paths) EXPECT_TRUE(game.Find(p).has_value()) << GameDirectory::DisplayName(p);
}

}  // namespace
}  // namespace pointclick
