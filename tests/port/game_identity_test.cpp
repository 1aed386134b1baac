// A game's identity in its saves: the name of its folder and the hash of
// its files, read only when a save is written, loaded or listed. A save of
// the same files loads without the warning whichever of the two hashes it
// recorded, the one taken now or the one saves made before it hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "port/saves/game_saves.h"
#include "port/saves/save_file.h"
#include "port/saves/save_slots.h"
#include "support/fnv_hash.h"
#include "tests/fixtures/test_paths.h"
#include "tests/port/saves_fixture.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The hash saves made before the xxh64 one recorded: FNV-1a over every
// file's relative name, a zero byte, its bytes and a zero byte, in name order.
std::uint64_t EarlierHash(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& f : fs::recursive_directory_iterator(dir))
    if (f.is_regular_file())
      files.emplace_back(fs::relative(f.path(), dir).generic_string(), testing::ReadFile(f.path()));
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& [name, bytes] : files) all += name + '\0' + bytes + '\0';
  return Fnv1a64(all);
}

TEST(GameIdentityTest, ASaveOfTheSameFilesLoadsWithoutTheWarningWhicheverHashItHolds) {
  testing::SavingGame s;
  const fs::path dir = s.game.dir.path();
  struct Case {
    const char* name;
    std::function<std::uint64_t()> recorded;
    bool sameFiles;
  };
  const Case cases[] = {
      {.name = "the hash taken now",
       .recorded = [&] { return IdentifyGame(dir).contentHash; },
       .sameFiles = true},
      {.name = "the hash of saves made before it",
       .recorded = [&] { return EarlierHash(dir); },
       .sameFiles = true},
      {.name = "another hash",
       .recorded = [&] { return IdentifyGame(dir).contentHash ^ 1; },
       .sameFiles = false},
      {.name = "another earlier hash", .recorded = [&] { return EarlierHash(dir) ^ 1; }, .sameFiles = false},
  };
  ASSERT_NE(IdentifyGame(dir).contentHash, EarlierHash(dir));
  const fs::path slot = s.Slot(1);
  const std::string warning = "warning: " + slot.string() +
                              " was saved from other files of this game; it may not play on as it did\n";
  const std::string marked = "(saved from other files of this game)";
  for (const Case& c : cases) {
    ASSERT_EQ(s.saves.Save({1, {}}, c.name), std::nullopt) << c.name;
    SaveFile save = ReadSaveFile(slot);
    EXPECT_EQ(save.header.game, IdentifyGame(dir)) << c.name << ": what a save records";
    save.header.game.contentHash = c.recorded();
    WriteFileAtomically(slot, EncodeSaveFile(save));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(s.saves.Load({1, {}}), std::nullopt) << c.name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.sameFiles ? "" : warning) << c.name;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunSavesCommand(dir.string(), s.folder.path()), 0);
    const std::string listed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(listed.find(marked) == std::string::npos, c.sameFiles) << c.name << ": " << listed;
    EXPECT_NE(listed.find(c.name), std::string::npos) << listed;
  }
}

// Any change of a file's name or bytes changes the hash, in the first or a
// later piece of a file read in pieces, and wherever the bytes sit between
// names: a file's end is part of it.
TEST(GameIdentityTest, TheHashOfTheFilesChangesWithAnyNameOrByte) {
  const std::string large(600 << 10, 'p');  // read in three pieces
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Case cases[] = {
      {.name = "the first game", .files = {{"a", "xy"}, {"b", "z"}, {"Levels/1.lvl", large}}},
      {.name = "a byte moved to the next file", .files = {{"a", "x"}, {"b", "yz"}, {"Levels/1.lvl", large}}},
      {.name = "a file renamed", .files = {{"a", "xy"}, {"c", "z"}, {"Levels/1.lvl", large}}},
      {.name = "a folder renamed", .files = {{"a", "xy"}, {"b", "z"}, {"Level/1.lvl", large}}},
      {.name = "the last byte of a large file changed",
       .files = {{"a", "xy"}, {"b", "z"}, {"Levels/1.lvl", large.substr(1) + "q"}}},
      {.name = "a large file one byte shorter",
       .files = {{"a", "xy"}, {"b", "z"}, {"Levels/1.lvl", large.substr(1)}}},
      {.name = "an empty file added", .files = {{"a", "xy"}, {"b", "z"}, {"e", ""}, {"Levels/1.lvl", large}}},
      {.name = "a file's name as another's bytes", .files = {{"a", ""}, {"b", ""}}},
      {.name = "the name as the bytes", .files = {{"a", "b"}}},
  };
  std::vector<std::pair<std::uint64_t, const char*>> seen;
  for (const Case& c : cases) {
    testing::TempDir dir;
    for (const auto& [name, bytes] : c.files) Write(dir.path() / name, bytes);
    GameFilesHash hash(dir.path());
    const std::uint64_t value = hash.Value();
    for (const auto& [other, name] : seen) EXPECT_NE(value, other) << c.name << " and " << name;
    seen.emplace_back(value, c.name);
    EXPECT_EQ(GameFilesHash(dir.path()).Value(), value) << c.name << ": the same files, the same hash";
    EXPECT_TRUE(hash.Matches(value)) << c.name;
    EXPECT_TRUE(hash.Matches(EarlierHash(dir.path()))) << c.name << ": the hash saves made before it hold";
    EXPECT_FALSE(hash.Matches(value ^ 1)) << c.name;
  }
}

// The music and sounds are no part of what a save's hash holds: a game with
// an Audio/ folder hashes as the same game without it (the page carries no
// sound), whatever the folder holds; a file of that name elsewhere counts.
TEST(GameIdentityTest, TheMusicAndSoundsAreNoPartOfTheHash) {
  const std::vector<std::pair<std::string, std::string>> game = {{"a", "xy"}, {"Levels/1.lvl", "level"}};
  testing::TempDir plain, scored, elsewhere;
  for (const auto& [name, bytes] : game) {
    Write(plain.path() / name, bytes);
    Write(scored.path() / name, bytes);
    Write(elsewhere.path() / name, bytes);
  }
  Write(scored.path() / "Audio" / "audio.json", "{}");
  Write(scored.path() / "Audio" / "music" / "a.ogg", "OggS");
  Write(elsewhere.path() / "Levels" / "Audio" / "a.ogg", "OggS");
  const std::uint64_t value = GameFilesHash(plain.path()).Value();
  EXPECT_EQ(GameFilesHash(scored.path()).Value(), value);
  EXPECT_TRUE(GameFilesHash(scored.path()).Matches(EarlierHash(plain.path())))
      << "nor of the hash saves made before it hold";
  EXPECT_NE(GameFilesHash(elsewhere.path()).Value(), value)
      << "only the game's own Audio/ folder is left out";
}

}  // namespace
}  // namespace pointclick
