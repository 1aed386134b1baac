// Playing from the sources: the starter game built into a temporary game,
// then changed while it runs. A changed response is spoken after the reload,
// with the BinVars and the inventory as they were; a broken source leaves
// the game playing as it was, its first error shown over the picture.
#include "port/hot_reload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/starter/starter_game.h"
#include "core/engine.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "interface/inventory.h"
#include "port/author_views.h"
#include "port/game_idle.h"
#include "port/saves/game_saves.h"
#include "port/saves/save_file.h"
#include "port/saves/save_slots.h"
#include "script/interpreter.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

constexpr float kChest = 3;  // &chest: 1 shut, 2 open
constexpr float kKey = 4001;

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = testing::ReadFile(file);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class HotReload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(authoring::WriteStarterGame(src_, error)) << error;
    ASSERT_TRUE(watcher_.BuildFirst());
    StartUp(e_, {.skipTitle = true, .level = 0});
    ASSERT_TRUE(PassUntilIdle());
  }
  void Pass(int x = 300, int y = 20, int buttons = 0) {
    platform_.MovePointer(x, y);
    platform_.SetButtons(buttons);
    MainLoopPass(e_);
  }
  bool PassUntilIdle() {
    for (int i = 0; i < 3000; ++i) {
      Pass();
      if (GameIsIdle(e_)) return true;
    }
    return false;
  }
  // "Look at" (its key), then a click on the door; the line the Ego says.
  std::string LookAtTheDoor() {
    platform_.PressKey({'l', 0});
    Pass();
    for (int i = 0; i < 3; ++i) Pass(45, 70, 1);
    for (int i = 0; i < 600 && e_.state.speechShowing == 0; ++i) Pass(45, 70);
    return e_.state.speechShowing != 0 ? e_.state.speechText : "(nothing said)";
  }

  testing::TempDir temp_;
  fs::path src_ = temp_.path() / "src";
  SourceWatcher watcher_{src_};
  HeadlessPlatform platform_;
  Engine e_{platform_, GameDirectory(watcher_.gameDir())};
  AuthorViews views_{e_};
};

TEST_F(HotReload, AChangedResponseIsSpokenAfterTheReloadAndTheGameKeepsItsState) {
  EXPECT_EQ(LookAtTheDoor(), "The door to the garden.");
  ASSERT_TRUE(PassUntilIdle());
  WriteBinVar(e_, kChest, 2);
  AddToInventory(e_, kKey);
  Replace(src_ / "levels" / "0" / "responses.toml", "The door to the garden.", "A door, rebuilt.");

  ASSERT_TRUE(watcher_.Rebuild(e_, views_));
  ASSERT_TRUE(PassUntilIdle());
  EXPECT_EQ(e_.state.levelNumber, 0);
  EXPECT_EQ(ReadBinVar(e_, kChest), 2.0f) << "the BinVars are kept";
  EXPECT_EQ(e_.state.inventoryCount, 1) << "the inventory is kept";
  EXPECT_EQ(LookAtTheDoor(), "A door, rebuilt.");
}

TEST_F(HotReload, ABrokenSourcePlaysOnAsItWasWithItsErrorShown) {
  const fs::path scripts = src_ / "levels" / "0" / "scripts.txt";
  Replace(scripts, "  Set TopX, 0\n", "  Set TopX, 0\n  Open The Chest\n");
  views_.BetweenPasses();
  ASSERT_EQ(platform_.Overlay(), nullptr);

  EXPECT_FALSE(watcher_.Rebuild(e_, views_));
  views_.BetweenPasses();
  EXPECT_NE(platform_.Overlay(), nullptr) << "the error lies over the picture";
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_EQ(LookAtTheDoor(), "The door to the garden.") << "the last good build plays on";

  Replace(scripts, "  Open The Chest\n", "");
  ASSERT_TRUE(PassUntilIdle());
  EXPECT_TRUE(watcher_.Rebuild(e_, views_));
  views_.BetweenPasses();
  EXPECT_EQ(platform_.Overlay(), nullptr) << "a good build clears the line";
}

// Saves while the game is rebuilt under them: each records the files it was
// made from, and one made after a reload loads without the warning.
TEST_F(HotReload, ASaveAfterAReloadRecordsTheRebuiltFiles) {
  SavesOptions options;
  options.saveDir = temp_.path() / "saves";
  options.gameFilesChange = true;  // as play-source runs
  GameSaves saves(e_, options);
  const fs::path before = temp_.path() / "before.pcsave", after = temp_.path() / "after.pcsave";
  ASSERT_EQ(saves.Save({std::nullopt, before}, "before"), std::nullopt);
  EXPECT_EQ(ReadSaveFile(before).header.game, IdentifyGame(watcher_.gameDir()));

  Replace(src_ / "levels" / "0" / "responses.toml", "The door to the garden.", "A door, rebuilt.");
  ASSERT_TRUE(watcher_.Rebuild(e_, views_));
  ASSERT_TRUE(PassUntilIdle());
  ASSERT_EQ(saves.Save({std::nullopt, after}, "after"), std::nullopt);
  const GameIdentity rebuilt = IdentifyGame(watcher_.gameDir());
  EXPECT_EQ(ReadSaveFile(after).header.game, rebuilt) << "the files as rebuilt";
  EXPECT_NE(rebuilt, ReadSaveFile(before).header.game);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(saves.Load({std::nullopt, after}), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(saves.Load({std::nullopt, before}), std::nullopt);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("was saved from other files of this game"),
            std::string::npos);
}

// A change is built only once the sources have stood unchanged for one look:
// an editor that writes a file in several steps gets one rebuild, of the
// whole file. Looks closer together than the interval do not count.
TEST_F(HotReload, AChangeIsBuiltOnlyAfterStandingUnchangedForOneLook) {
  const fs::path responses = src_ / "levels" / "0" / "responses.toml";
  const auto built = [&](const std::string& text) {
    for (const auto& f : fs::recursive_directory_iterator(watcher_.gameDir()))
      if (f.is_regular_file() && testing::ReadFile(f.path()).find(text) != std::string::npos) return true;
    return false;
  };
  using Clock = SourceWatcher::Clock;
  const auto look = SourceWatcher::kLookInterval;
  Clock::time_point t = Clock::now();
  watcher_.BetweenPasses(e_, views_, t);  // the sources as built: nothing to do

  Replace(responses, "The door to the garden.", "A door, half");
  watcher_.BetweenPasses(e_, views_, t += look);
  EXPECT_FALSE(built("A door, half")) << "a change seen for the first time waits for the next look";
  Replace(responses, "A door, half", "A door, written whole.");
  watcher_.BetweenPasses(e_, views_, t += look);
  EXPECT_FALSE(built("A door, ")) << "the file changed again since the last look";
  watcher_.BetweenPasses(e_, views_, t + look / 2);
  EXPECT_FALSE(built("A door, ")) << "a look sooner than the interval is no look";
  watcher_.BetweenPasses(e_, views_, t += look);
  EXPECT_TRUE(built("A door, written whole.")) << "unchanged for one look: built";
}

// The watcher sees a change of a file's content, a new file and a removed one.
TEST(SourceSignatureTest, ChangesWithTheFiles) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "a.txt") << "one";
  const auto first = SourceSignature(dir.path());
  EXPECT_EQ(SourceSignature(dir.path()), first);
  std::ofstream(dir.path() / "a.txt") << "three";
  const auto second = SourceSignature(dir.path());
  EXPECT_NE(second, first);
  fs::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "b.txt") << "x";
  const auto third = SourceSignature(dir.path());
  EXPECT_NE(third, second);
  fs::remove(dir.path() / "sub" / "b.txt");
  EXPECT_EQ(SourceSignature(dir.path()), second);
}

}  // namespace
}  // namespace pointclick
