#include "port/saves/game_saves.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/main_loop.h"
#include "core/snapshot.h"
#include "core/title_menus.h"
#include "port/saves/save_menu.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/engine_fixture.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "tests/port/saves_fixture.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using Kind = PortEvent::Kind;

PortEvent Key(PortKey key) { return {Kind::kKey, key, 0, 0, 0, 0}; }
PortEvent Click(int x, int y) { return {Kind::kButtonDown, PortKey::kNone, 0, x, y, 1}; }

using Playing = testing::SavingGame;

// Where a slot's row of the menu is (rows: the autosave, then 1..10).
int RowY(int slot) { return 27 + 1 + slot * 10 + 5; }

TEST(GameSavesTest, TheMenuSavesIntoASlotUnderATypedNameAndLoadsItBackWithTheKeyboard) {
  Playing p;
  const std::vector<std::uint8_t> atSave = p.Snapshot();
  const std::int64_t clock = p.game.platform.NowNs();
  p.Push({Key(PortKey::kMenu), Key(PortKey::kDown), Key(PortKey::kDown)});
  p.Type("By the box");
  p.Push({Key(PortKey::kEnter)});
  p.session.BetweenPasses();

  const SaveFile save = ReadSaveFile(p.Slot(3));
  EXPECT_EQ(save.header.description, "By the box") << "typing replaced the suggested name";
  EXPECT_EQ(save.snapshot, atSave);
  EXPECT_EQ(p.Snapshot(), atSave) << "the menu changes nothing in the game";
  EXPECT_EQ(p.game.platform.NowNs(), clock) << "no game time passed";
  EXPECT_EQ(p.game.platform.Overlay(), nullptr);
  EXPECT_FALSE(p.game.platform.PortInputCaptured());
  EXPECT_FALSE(p.game.platform.GameClockPaused());

  for (int i = 0; i < 100; ++i) p.Pass();
  ASSERT_NE(p.Snapshot(), atSave);
  // The last slot used is selected: Tab to loading, Enter.
  p.Push({Key(PortKey::kMenu), Key(PortKey::kTab), Key(PortKey::kEnter)});
  p.session.BetweenPasses();
  EXPECT_EQ(p.Snapshot(), atSave);
}

TEST(GameSavesTest, TheMenuWorksWithTheMouseAndEscOrResumeChangeNothing) {
  Playing p;
  const std::vector<std::uint8_t> atSave = p.Snapshot();
  // A click selects slot 5, a second one saves it under the suggested name.
  p.Push({Key(PortKey::kMenu), Click(40, RowY(5)), Click(40, RowY(5))});
  p.session.BetweenPasses();
  EXPECT_EQ(ReadSaveFile(p.Slot(5)).header.description.rfind("Level 0, ", 0), 0u);

  for (int i = 0; i < 60; ++i) p.Pass();
  const std::vector<std::uint8_t> later = p.Snapshot();
  p.Push({Key(PortKey::kMenu), Key(PortKey::kEscape)});
  p.session.BetweenPasses();
  p.Push({Key(PortKey::kMenu), Click(36, 15)});  // Resume
  p.session.BetweenPasses();
  EXPECT_EQ(p.Snapshot(), later);
  EXPECT_EQ(p.game.platform.Overlay(), nullptr);

  // Load, then the slot and the action button.
  p.Push({Key(PortKey::kMenu), Click(148, 15), Click(40, RowY(5)), Click(270, 169)});
  p.session.BetweenPasses();
  EXPECT_EQ(p.Snapshot(), atSave);

  p.Push({Key(PortKey::kMenu), Click(204, 15)});  // Quit
  EXPECT_THROW(p.session.BetweenPasses(), QuitRequested);
  EXPECT_FALSE(p.game.platform.PortInputCaptured()) << "the menu let go on its way out";
}

TEST(GameSavesTest, TheMenuRefusesTheAutosaveSlotAndAnEmptyOneWithAMessage) {
  const SlotSummary empty{3, "slot-03.pcsave", false, std::nullopt, ""};
  const SlotSummary autosave{kAutosaveSlot, "autosave.pcsave", false, std::nullopt, ""};
  SaveMenu menu({autosave, empty}, SaveMenu::Mode::kSave, kAutosaveSlot, "Level 0, 10:00");
  EXPECT_EQ(menu.Handle(Key(PortKey::kEnter)).action, SaveMenu::Action::kNone);
  menu.Handle(Key(PortKey::kTab));
  menu.Handle(Key(PortKey::kDown));
  EXPECT_EQ(menu.Handle(Key(PortKey::kEnter)).action, SaveMenu::Action::kNone) << "slot 3 is empty";
  menu.Handle(Key(PortKey::kTab));
  const SaveMenu::Result saved = menu.Handle(Key(PortKey::kEnter));
  EXPECT_EQ(saved.action, SaveMenu::Action::kSave);
  EXPECT_EQ(saved.slot, 3);
  EXPECT_EQ(saved.description, "Level 0, 10:00");
}

TEST(GameSavesTest, TheMenuShowsTheSelectedSlotsThumbnailAtHalfSize) {
  SaveFile save;
  save.header.description = "On the quay";
  save.header.levelName = "2";
  save.thumbnail.resize(kThumbnailBytes);
  for (std::size_t i = 0; i < save.thumbnail.size(); ++i)
    save.thumbnail[i] = static_cast<std::uint8_t>(i * 7);
  const SlotSummary slot{4, "slot-04.pcsave", true, save, ""};
  SaveMenu menu({slot}, SaveMenu::Mode::kLoad, 4, "");
  OverlayCanvas canvas;
  menu.Draw(canvas);
  // Every other pixel of every other row, its top left at (9, 143).
  for (int y = 0; y < kThumbnailHeight / 2; y += 3) {
    for (int x = 0; x < kThumbnailWidth / 2; x += 7) {
      const std::size_t at =
          (static_cast<std::size_t>(2 * y) * kThumbnailWidth + static_cast<std::size_t>(2 * x)) * 3;
      const std::uint32_t want =
          OverlayColour(save.thumbnail[at], save.thumbnail[at + 1], save.thumbnail[at + 2]);
      ASSERT_EQ(canvas.pixels()[static_cast<std::size_t>((143 + y) * kScreenWidth + 9 + x)], want)
          << x << ", " << y;
    }
  }
}

// A header's play time may be any number (anyone may write a save file):
// one past the longest the menu shows shows as that, and one that is no
// number or below 0 as none.
TEST(GameSavesTest, TheMenuShowsAnAbsurdPlayTimeAsTheLongestOrNone) {
  const auto drawn = [](double playSeconds) {
    SaveFile save;
    save.header.description = "On the quay";
    save.header.levelName = "2";
    save.header.playSeconds = playSeconds;
    save.thumbnail.resize(kThumbnailBytes);
    SaveMenu menu({SlotSummary{4, "slot-04.pcsave", true, save, ""}}, SaveMenu::Mode::kLoad, 4, "");
    OverlayCanvas canvas;
    menu.Draw(canvas);
    return canvas.pixels();
  };
  constexpr double kLongest = 99999.0 * 3600 + 59 * 60 + 59;  // 99999:59:59
  ASSERT_FALSE(drawn(kLongest) == drawn(kLongest - 3600)) << "the hours show";
  const struct {
    const char* name;
    double seconds, shownAs;
  } cases[] = {
      {"1e30 seconds", 1e30, kLongest},
      {"a second past the longest", kLongest + 1, kLongest},
      {"infinity", std::numeric_limits<double>::infinity(), kLongest},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
      {"-1e30 seconds", -1e30, 0},
  };
  for (const auto& c : cases) EXPECT_TRUE(drawn(c.seconds) == drawn(c.shownAs)) << c.name;
}

TEST(GameSavesTest, QuickKeysSaveIntoTheLastSlotAndLoadItWithAMessageOnTheSentenceLine) {
  Playing p;
  // Nothing saved yet: nothing to load.
  p.Push({Key(PortKey::kQuickLoad)});
  p.session.BetweenPasses();
  ASSERT_NE(p.game.platform.Overlay(), nullptr) << "No saved game";

  const std::vector<std::uint8_t> atSave = p.Snapshot();
  p.Push({Key(PortKey::kQuickSave)});
  p.Pass();
  EXPECT_TRUE(fs::exists(p.Slot(1))) << "the first empty slot";
  EXPECT_EQ(p.saves.lastSlot(), 1);
  ASSERT_NE(p.game.platform.Overlay(), nullptr) << "Saved";
  const OverlayPixels& shown = *p.game.platform.Overlay();
  EXPECT_NE(shown[static_cast<std::size_t>(149 * kScreenWidth + 160)] >> 24, 0u) << "on the sentence line";
  EXPECT_EQ(shown[static_cast<std::size_t>(60 * kScreenWidth + 160)] >> 24, 0u) << "and nowhere else";
  for (int i = 1; i < kMessagePasses; ++i) p.Pass();
  EXPECT_EQ(p.game.platform.Overlay(), nullptr) << "gone after its time";

  p.Push({Key(PortKey::kQuickLoad)});
  p.session.BetweenPasses();
  EXPECT_EQ(p.Snapshot(), atSave);
  ASSERT_NE(p.game.platform.Overlay(), nullptr) << "Loaded";

  // After loading the autosave, a quick save goes to a slot of the player's.
  ASSERT_EQ(p.saves.Save({kAutosaveSlot, {}}, "auto"), std::nullopt);
  ASSERT_EQ(p.saves.Load({kAutosaveSlot, {}}), std::nullopt);
  p.Push({Key(PortKey::kQuickSave)});
  p.session.BetweenPasses();
  EXPECT_TRUE(fs::exists(p.Slot(2))) << "slot 1 is taken";
  EXPECT_EQ(ReadSaveFile(p.Slot(kAutosaveSlot), false).header.description, "auto");
}

// The pause screen comes up inside a pass, where no message runs out: a
// "Saved" shown a moment before is gone from it, and does not come back.
TEST(GameSavesTest, AQuickKeysMessageIsNotShownOverThePauseScreen) {
  Playing p;
  p.Push({Key(PortKey::kQuickSave)});
  p.Pass();
  ASSERT_NE(p.game.platform.Overlay(), nullptr) << "Saved";

  constexpr KeyPress kF5{0, kScanF5};
  std::optional<bool> shownInPause;
  const std::uint64_t start = p.game.platform.FramesPresented();
  p.game.platform.onPoll = [&](HeadlessPlatform& hp) {
    if (shownInPause || hp.FramesPresented() - start < 5) return;
    shownInPause = hp.Overlay() != nullptr;
    hp.PressKey(kF5);  // and off again
  };
  p.game.platform.PressKey(kF5);
  p.Pass();
  p.game.platform.onPoll = nullptr;
  ASSERT_TRUE(shownInPause.has_value()) << "the pause screen came up";
  EXPECT_FALSE(*shownInPause) << "no message over the pause screen";
  p.Pass();
  EXPECT_EQ(p.game.platform.Overlay(), nullptr) << "nor after it";
  EXPECT_FALSE(p.saves.MessageShown());

  // A message shown after the pause runs its time as ever.
  p.Push({Key(PortKey::kQuickLoad)});
  p.Pass();
  EXPECT_NE(p.game.platform.Overlay(), nullptr) << "Loaded";
}

// A save's header changed as another moment would have written it.
void Rewrite(const fs::path& slot, std::int64_t savedAt, double playSeconds) {
  SaveFile save = ReadSaveFile(slot);
  save.header.savedAt = savedAt;
  save.header.playSeconds = playSeconds;
  WriteFileAtomically(slot, EncodeSaveFile(save));
}

// The quick keys of a player who has used no slot yet in this run (a new
// start with saves already there): Ctrl+S takes the first empty slot, the
// tenth included, without the menu; Ctrl+L loads the newest save there is,
// whichever slot holds it.
TEST(GameSavesTest, QuickKeysOfANewRunTakeTheFirstEmptySlotAndLoadTheNewestSave) {
  Playing p;
  for (int n = 1; n <= 9; ++n) ASSERT_EQ(p.saves.Save({n, {}}, "slot " + std::to_string(n)), std::nullopt);
  {
    PortSession fresh(*p.game.engine, p.Settings(0));
    p.Push({Key(PortKey::kQuickSave)});
    fresh.BetweenPasses();
    EXPECT_TRUE(fs::exists(p.Slot(10))) << "slots 1..9 taken: the tenth";
    EXPECT_FALSE(p.game.platform.PortInputCaptured()) << "no menu while a slot is free";
  }
  // Three saves of three moments, the newest in the middle slot.
  for (int n = 1; n <= 10; ++n) fs::remove(p.Slot(n));
  std::vector<std::vector<std::uint8_t>> moments;
  for (const int slot : {2, 5, 7}) {
    for (int i = 0; i < 10; ++i) p.Pass();
    moments.push_back(p.Snapshot());
    ASSERT_EQ(p.saves.Save({slot, {}}, "moment"), std::nullopt);
  }
  Rewrite(p.Slot(2), 2000, 10);
  Rewrite(p.Slot(5), 3000, 10);  // the newest
  Rewrite(p.Slot(7), 1000, 10);
  for (int i = 0; i < 10; ++i) p.Pass();
  PortSession fresh(*p.game.engine, p.Settings(0));
  p.Push({Key(PortKey::kQuickLoad)});
  fresh.BetweenPasses();
  EXPECT_EQ(p.Snapshot(), moments[1]) << "the save of slot 5, the newest";
}

// Play time goes on from the loaded save's: the next save counts the time
// played before that save and since the load.
TEST(GameSavesTest, PlayTimeGoesOnFromTheLoadedSave) {
  Playing p;
  ASSERT_EQ(p.saves.Save({3, {}}, "before"), std::nullopt);
  Rewrite(p.Slot(3), 1000, 5000.0);
  ASSERT_EQ(p.saves.Load({3, {}}), std::nullopt);
  const std::int64_t loadedAt = p.game.platform.GameClockNs();
  for (int i = 0; i < 200; ++i) p.Pass();
  const double played = static_cast<double>(p.game.platform.GameClockNs() - loadedAt) / 1e9;
  ASSERT_GT(played, 1.0);
  ASSERT_EQ(p.saves.Save({4, {}}, "after"), std::nullopt);
  EXPECT_NEAR(ReadSaveFile(p.Slot(4), false).header.playSeconds, 5000.0 + played, 1e-6);
}

// On the title menu, with saves in the folder, the newest one is a click (on
// its card), Enter or Ctrl+L away; the engine then leaves start-up holding
// that save. Without saves the title shows nothing of the port's.
TEST(GameSavesTest, TheTitleMenuLoadsTheNewestSaveByItsCardEnterOrCtrlL) {
  Playing p;
  ASSERT_EQ(p.saves.Save({2, {}}, "older"), std::nullopt);
  for (int i = 0; i < 30; ++i) p.Pass();
  const std::vector<std::uint8_t> newest = p.Snapshot();
  ASSERT_EQ(p.saves.Save({6, {}}, "newest"), std::nullopt);
  Rewrite(p.Slot(2), 1000, 10);
  Rewrite(p.Slot(6), 2000, 10);
  const int cardX = kContinueCard.x + kContinueCard.w / 2, cardY = kContinueCard.y + kContinueCard.h / 2;

  struct Case {
    const char* name;
    bool saves;
    std::function<void(testing::RecordingPlatform&)> act;
    bool loads;
    bool card = true;  // a player's window or page
  };
  const Case cases[] = {
      {.name = "a click on the card",
       .saves = true,
       .act =
           [&](testing::RecordingPlatform& t) {
             t.MovePointer(cardX, cardY);
             t.SetButtons(1);
           },
       .loads = true},
      {.name = "Enter",
       .saves = true,
       .act = [](auto& t) { t.PushPortEvent(Key(PortKey::kEnter)); },
       .loads = true},
      {.name = "Ctrl+L",
       .saves = true,
       .act = [](auto& t) { t.PushPortEvent(Key(PortKey::kQuickLoad)); },
       .loads = true},
      {.name = "no saves: a click there",
       .saves = false,
       .act =
           [&](testing::RecordingPlatform& t) {
             t.MovePointer(cardX, cardY);
             t.SetButtons(1);
           },
       .loads = false},
      {.name = "a headless run: a click there",
       .saves = true,
       .act =
           [&](testing::RecordingPlatform& t) {
             t.MovePointer(cardX, cardY);
             t.SetButtons(1);
           },
       .loads = false,
       .card = false},
  };
  for (const Case& c : cases) {
    testing::TempDir empty;
    testing::RecordingPlatform title;
    Engine e(title, GameDirectory(p.game.dir.path()));
    testing::AllocateStore(e);
    SessionSettings settings = p.Settings(0);
    if (!c.saves) settings.saves.saveDir = empty.path();
    settings.saves.titleCard = c.card;
    PortSession session(e, std::move(settings));
    c.act(title);
    // The press is let go a few frames on; much later Start ends the menu,
    // whatever went wrong.
    title.onPoll = [](HeadlessPlatform& hp) {
      if (hp.FramesPresented() == 5) hp.SetButtons(0);
      if (hp.FramesPresented() >= 300) {
        hp.MovePointer(testing::kStartButtonX, testing::kStartButtonY);
        hp.SetButtons(1);
      }
    };
    bool loaded = false;
    try {
      TitleMenu(e);
    } catch (const LoadedOnTitle&) {
      loaded = true;
    }
    title.onPoll = nullptr;
    ASSERT_EQ(loaded, c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(TakeSnapshot(e), newest) << c.name << ": the newest save";
    } else {
      EXPECT_EQ(title.Overlay(), nullptr) << c.name << ": no card";
    }
  }
}

// Ctrl+S into a slot the player named keeps the name; a name the game
// suggested (ending in the time it was made) gives way to a new one.
TEST(GameSavesTest, QuickSaveKeepsTheNameOfTheSlot) {
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {{.name = "By the well", .kept = true}, {.name = "Level 0, 99:99", .kept = false}};
  for (const Case& c : cases) {
    Playing p;
    ASSERT_EQ(p.saves.Save({3, {}}, c.name), std::nullopt);
    ASSERT_EQ(p.saves.Load({3, {}}), std::nullopt);
    for (int i = 0; i < 10; ++i) p.Pass();
    p.Push({Key(PortKey::kQuickSave)});
    p.session.BetweenPasses();
    const std::string now = ReadSaveFile(p.Slot(3), false).header.description;
    EXPECT_EQ(now == c.name, c.kept) << c.name << " became " << now;
  }
}

// Two running copies of the game: the menu of one was open while the other
// saved into the slot shown empty. Saving there first shows what is there
// now; saving again replaces it.
TEST(GameSavesTest, TheMenuAsksBeforeReplacingASlotThatChangedOnDisk) {
  Playing p;
  int optionsOpened = 0;
  std::string seenAfterFirstSave;
  PortSession copy(*p.game.engine, p.Settings(0));
  const PortEvent optionsButton = Click(260, 15);
  // While the menu's Options page is open, the other copy acts.
  p.game.platform.onPortEvent = [&](const PortEvent& event) {
    if (event.kind != PortEvent::Kind::kButtonDown || event.x != optionsButton.x) return;
    if (++optionsOpened == 1) {
      ASSERT_EQ(p.saves.Save({1, {}}, "the other copy"), std::nullopt);
    } else {
      seenAfterFirstSave = ReadSaveFile(p.Slot(1), false).header.description;
    }
  };
  // Slot 1, empty, is selected when the menu opens.
  p.Push({Key(PortKey::kMenu), optionsButton, Key(PortKey::kEscape), Key(PortKey::kEnter), optionsButton,
          Key(PortKey::kEscape), Key(PortKey::kEnter)});
  copy.BetweenPasses();
  p.game.platform.onPortEvent = nullptr;
  EXPECT_EQ(optionsOpened, 2) << "the first save left the menu open";
  EXPECT_EQ(seenAfterFirstSave, "the other copy") << "the first save did not replace it";
  EXPECT_NE(ReadSaveFile(p.Slot(1), false).header.description, "the other copy") << "the second one did";
}

// What --load and an input script's save and load name: a slot 1..10, the
// autosave, or else a file of that name.
TEST(SaveTargetTest, ASlotNumberOrAutoOrElseAFile) {
  struct Case {
    const char* text;
    std::optional<int> slot;
  };
  const Case cases[] = {{"1", 1},
                        {"10", 10},
                        {"auto", kAutosaveSlot},
                        {"autosave", kAutosaveSlot},
                        {"0", std::nullopt},
                        {"11", std::nullopt},
                        {"3.pcsave", std::nullopt},
                        {"-1", std::nullopt}};
  for (const Case& c : cases) {
    const SaveTarget t = ParseSaveTarget(c.text);
    EXPECT_EQ(t.slot, c.slot) << c.text;
    if (!c.slot) {
      EXPECT_EQ(t.file, fs::path(c.text)) << c.text << " names a file";
    }
  }
}

TEST(GameSavesTest, AutosaveAfterFiveMinutesOfPlay) {
  Playing p(kDefaultAutosaveMinutes);
  const std::int64_t start = p.game.platform.GameClockNs();
  const std::int64_t fiveMinutes = 5LL * 60 * 1000000000;
  while (p.game.platform.GameClockNs() - start < fiveMinutes - 1000000000) p.Pass();
  EXPECT_FALSE(fs::exists(p.Slot(kAutosaveSlot))) << "not before";
  while (p.game.platform.GameClockNs() - start < fiveMinutes + 100000000) p.Pass();
  ASSERT_TRUE(fs::exists(p.Slot(kAutosaveSlot)));
  const SaveHeader h = ReadSaveFile(p.Slot(kAutosaveSlot), false).header;
  EXPECT_EQ(h.description, "Autosave, Level 0");
  EXPECT_NEAR(h.playSeconds, 300.3, 0.5);
  EXPECT_EQ(p.saves.lastSlot(), std::nullopt) << "quick keys stay with the player's slots";
}

// A save's suggested name and the autosave's description name the Level by
// its own name where the game gives one (game.info), else by its number.
TEST(GameSavesTest, SuggestedNamesNameTheLevelAsTheGameDoes) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> levelNames;
    std::string level;  // as the descriptions show Level 0
  };
  const Case cases[] = {
      {.name = "no names", .levelNames = {}, .level = "Level 0"},
      {.name = "Level 0 named", .levelNames = {{"0", "The quay"}, {"1", "The inn"}}, .level = "The quay"},
      {.name = "another Level named", .levelNames = {{"1", "The inn"}}, .level = "Level 0"},
  };
  for (const Case& c : cases) {
    authoring::GameFiles files = testing::E2eGame();
    files.info.levelNames = c.levelNames;
    Playing p(kDefaultAutosaveMinutes, files);
    const std::string suggested = p.saves.DefaultDescription();
    EXPECT_EQ(suggested.substr(0, suggested.size() - 5), c.level + ", ") << c.name << ": " << suggested;
    const std::int64_t start = p.game.platform.GameClockNs();
    while (p.game.platform.GameClockNs() - start < 301LL * 1000000000) p.Pass();
    ASSERT_TRUE(fs::exists(p.Slot(kAutosaveSlot))) << c.name;
    EXPECT_EQ(ReadSaveFile(p.Slot(kAutosaveSlot), false).header.description, "Autosave, " + c.level)
        << c.name;
  }
}

// The details of the selected save show its Level's own name in the place of
// "Level N".
TEST(GameSavesTest, TheMenuShowsTheLevelsOwnName) {
  SaveFile save;
  save.header.description = "On the quay";
  save.header.levelName = "0";
  save.thumbnail.resize(kThumbnailBytes);
  const SlotSummary slot{4, "slot-04.pcsave", true, save, ""};
  auto drawn = [&](const std::map<std::string, std::string>& names) {
    SaveMenu menu({slot}, SaveMenu::Mode::kLoad, 4, "");
    authoring::GameInfo info;
    info.levelNames = names;
    menu.SetGameInfo(info);
    OverlayCanvas canvas;
    menu.Draw(canvas);
    return std::vector<std::uint32_t>(canvas.pixels().begin(), canvas.pixels().end());
  };
  const auto byNumber = drawn({});
  EXPECT_EQ(drawn({{"0", "Level 0"}}), byNumber)
      << "the name is drawn where the number was, and nothing else";
  EXPECT_EQ(drawn({{"1", "The inn"}}), byNumber) << "another Level's name is not shown";
  const auto byName = drawn({{"0", "The quay"}});
  EXPECT_NE(byName, byNumber);
  std::size_t firstRow = kScreenHeight, lastRow = 0;
  for (std::size_t i = 0; i < byName.size(); ++i) {
    if (byName[i] == byNumber[i]) continue;
    firstRow = std::min(firstRow, i / kScreenWidth);
    lastRow = std::max(lastRow, i / kScreenWidth);
  }
  EXPECT_LT(lastRow - firstRow, 12u) << "one line changes, rows " << firstRow << ".." << lastRow;
}

// The title's Continue card names the Level as the menu does.
TEST(GameSavesTest, TheContinueCardShowsTheLevelsOwnName) {
  SaveFile save;
  save.header.levelName = "0";
  save.thumbnail.resize(kThumbnailBytes);
  const auto drawn = [&](const std::map<std::string, std::string>& names) {
    authoring::GameInfo info;
    info.levelNames = names;
    OverlayCanvas canvas;
    DrawContinueCard(canvas, save, info);
    return std::vector<std::uint32_t>(canvas.pixels().begin(), canvas.pixels().end());
  };
  EXPECT_EQ(drawn({{"0", "Level 0"}}), drawn({})) << "the name is drawn where the number was";
  EXPECT_NE(drawn({{"0", "The quay"}}), drawn({}));
}

// The menu with one save in slot 4 under `name` (slot 3 selected, so that
// the row is drawn as every other one is).
std::vector<std::uint32_t> MenuWithName(const std::string& name, const std::string& title = "") {
  SaveFile save;
  save.header.description = name;
  save.header.levelName = "0";
  save.thumbnail.resize(kThumbnailBytes);
  SaveMenu menu({SlotSummary{3, "slot-03.pcsave", false, std::nullopt, ""},
                 SlotSummary{4, "slot-04.pcsave", true, save, ""}},
                SaveMenu::Mode::kLoad, 3, "");
  authoring::GameInfo info;
  info.title = title;
  menu.SetGameInfo(info);
  OverlayCanvas canvas;
  menu.Draw(canvas);
  return {canvas.pixels().begin(), canvas.pixels().end()};
}

// Every name the player can type shows whole in its row, as does the
// autosave's of a Level with a long name; a longer one shows its beginning
// and "..".
TEST(GameSavesTest, TheMenusRowsShowTheWholeNameAndCutOnlyOneLongerThanTheRow) {
  const struct Case {
    const char* name;
    std::string description;
    bool whole;
  } cases[] = {
      {.name = "the longest typed name", .description = std::string(39, 'x') + "y", .whole = true},
      {.name = "an autosave of a long Level's name",
       .description = "Autosave, The lighthouse keeper's upper room",
       .whole = true},
      {.name = "a name of 60 characters", .description = std::string(59, 'x') + "y", .whole = false},
  };
  for (const Case& c : cases) {
    const auto drawn = MenuWithName(c.description);
    std::string lastChanged = c.description;
    lastChanged.back() = 'z';
    EXPECT_EQ(drawn != MenuWithName(lastChanged), c.whole) << c.name << ": the last character shows";
    if (c.whole) continue;
    bool cutWithDots = false;
    for (std::size_t n = 20; n + 2 < c.description.size() && !cutWithDots; ++n)
      cutWithDots = drawn == MenuWithName(c.description.substr(0, n) + "..");
    EXPECT_TRUE(cutWithDots) << c.name << ": its beginning and \"..\"";
    EXPECT_NE(drawn, MenuWithName(c.description.substr(0, 40) + "z" + c.description.substr(41)))
        << c.name << ": the first 41 characters show";
  }
}

// The game's title heads the menu on a tab above the panel; a game without
// one has no heading.
TEST(GameSavesTest, TheMenuIsHeadedByTheGamesTitle) {
  const auto untitled = MenuWithName("On the quay");
  const auto titled = MenuWithName("On the quay", "The Dark Lamp");
  for (std::size_t i = 0; i < 4 * kScreenWidth; ++i)
    ASSERT_EQ(untitled[i], overlay_theme::kShade) << "no heading without a title: pixel " << i;
  std::size_t lastRow = 0;
  for (std::size_t i = 0; i < titled.size(); ++i) {
    if (titled[i] != untitled[i]) lastRow = std::max(lastRow, i / kScreenWidth);
  }
  EXPECT_GT(lastRow, 0u) << "the title is drawn";
  EXPECT_LT(lastRow, 12u) << "above the buttons, and nothing else changes";
  EXPECT_NE(titled, MenuWithName("On the quay", "The Dark Lamq")) << "the title's last letter shows";
}

// The session gives the menu the game's info: its title and the saved
// Level's own name.
TEST(GameSavesTest, TheSessionsMenuShowsTheGamesTitleAndLevelNames) {
  const auto menuShown = [](const authoring::GameInfo& info) {
    authoring::GameFiles files = testing::E2eGame();
    files.info = info;
    Playing p(0, files);
    EXPECT_EQ(p.saves.Save({1, {}}, "On the quay"), std::nullopt);
    p.Push({Key(PortKey::kMenu)});
    // The headless platform ends a page that has no more input to read.
    EXPECT_THROW(p.session.BetweenPasses(), QuitRequested);
    const OverlayPixels* shown = p.game.platform.LastPortFrameOverlay();
    return shown != nullptr ? std::vector<std::uint32_t>(shown->begin(), shown->end())
                            : std::vector<std::uint32_t>{};
  };
  authoring::GameInfo named;
  named.title = "The Dark Lamp";
  named.levelNames = {{"0", "The quay"}};
  const auto plain = menuShown({});
  const auto withInfo = menuShown(named);
  ASSERT_EQ(plain.size(), std::size_t{kOverlayPixels}) << "the menu was shown";
  ASSERT_EQ(withInfo.size(), plain.size());
  std::vector<bool> rowDiffers(kScreenHeight);
  for (std::size_t i = 0; i < plain.size(); ++i)
    rowDiffers[i / kScreenWidth] = rowDiffers[i / kScreenWidth] || plain[i] != withInfo[i];
  EXPECT_TRUE(rowDiffers[2]) << "the title's tab";
  EXPECT_TRUE(rowDiffers[146]) << "the Level's name in the details";
}

// `pointclick saves` names each save's place as the menu does: by the
// Level's own name where the game has one, else "Level N".
TEST(GameSavesTest, TheSavesCommandNamesTheLevelAsTheGameDoes) {
  const struct Case {
    const char* name;
    std::map<std::string, std::string> levelNames;
    std::string line;
  } cases[] = {
      {.name = "a game without names",
       .levelNames = {},
       .line = "1        On the quay" + std::string(21, ' ') + " Level 0    "},
      {.name = "a game with names",
       .levelNames = {{"0", "The quay by the lighthouse"}},
       .line = "1        On the quay" + std::string(21, ' ') + " The quay by the lighthouse "},
  };
  for (const Case& c : cases) {
    authoring::GameFiles files = testing::E2eGame();
    files.info.levelNames = c.levelNames;
    Playing p(0, files);
    ASSERT_EQ(p.game.engine->state.levelName, "0") << c.name;
    ASSERT_EQ(p.saves.Save({1, {}}, "On the quay"), std::nullopt) << c.name;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunSavesCommand(p.game.dir.path().string(), p.folder.path()), 0) << c.name;
    const std::string listed = ::testing::internal::GetCapturedStdout();
    const std::string slotLine = listed.substr(listed.find('\n') + 1);
    EXPECT_EQ(slotLine.rfind(c.line, 0), 0u) << c.name << ": " << slotLine;
  }
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST(GameSavesTest, ASaveIntoASlotRemovesTheTemporaryFilesOfWritesWhoseProcessHasEnded) {
  Playing p;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {.name = "slot-03.pcsave.tmp-" + ended, .removed = true},
      {.name = "slot-10.pcsave.tmp-" + ended, .removed = true},
      {.name = "autosave.pcsave.tmp-" + ended, .removed = true},
      // Writes under way: of another process, and of this one.
      {.name = "slot-04.pcsave.tmp-" + running, .removed = false},
      {.name = "slot-05.pcsave.tmp-" + std::to_string(getpid()), .removed = false},
      // Not the name a write gives its temporary file.
      {.name = "slot-03.pcsave.tmp-" + ended + ".bak", .removed = false},
      {.name = "slot-03.pcsave.tmp-0" + ended, .removed = false},
      {.name = "slot-03.pcsave.tmp--1", .removed = false},
      {.name = "slot-03.pcsave.tmp-", .removed = false},
      {.name = "slot-03.pcsave.tmp-99999999999999999999", .removed = false},
      {.name = "slot-3.pcsave.tmp-" + ended, .removed = false},
      {.name = "slot-11.pcsave.tmp-" + ended, .removed = false},
      {.name = "notes.pcsave.tmp-" + ended, .removed = false},
      {.name = "slot-03.pcsave.old-" + ended, .removed = false},
  };
  for (const Case& c : cases) std::ofstream(p.folder.path() / c.name) << "part of a save";

  ::testing::internal::CaptureStdout();
  ASSERT_EQ(RunSavesCommand(p.game.dir.path().string(), p.folder.path()), 0);
  const std::string listed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(listed.substr(listed.find('\n') + 1), "none\n") << "no temporary file is a save";

  ASSERT_EQ(p.saves.Save({1, {}}, "one"), std::nullopt);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(p.folder.path() / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(p.Slot(1)));
}

int RunProgram(const fs::path& dir, const std::string& args, std::string* out = nullptr) {
  const int status = testing::RunProgramIn(dir, args);
  if (out != nullptr) *out = testing::ReadFile(dir / "run.log");
  return status;
}

// The test game's script up to a frame: the title, then the walk to the door
// and through it.
std::string ScriptUpTo(int frame) {
  std::ifstream in(testing::TestDataDir() / "e2e" / "play.txt");
  std::string script;
  int at = 0;
  for (std::string line; std::getline(in, line) && at < frame;) {
    if (line.rfind("wait ", 0) == 0) {
      const int n = std::min(std::stoi(line.substr(5)), frame - at);
      script += "wait " + std::to_string(n) + "\n";
      at += n;
    } else {
      script += line + "\n";
      if (line.rfind("click ", 0) == 0) at += 4;
    }
  }
  return script;
}

TEST(GameSavesTest, AutosaveWhenALevelIsLoadedAndTheCommandLine) {
  testing::TempDir dir;
  testing::WriteTestGame(dir.path() / "game", testing::E2eGame());
  const fs::path saves = dir.path() / "saves";
  const std::string game = "game --autosave 5 --save-dir '" + saves.string() + "'";
  std::ofstream(dir.path() / "before.txt") << ScriptUpTo(5100);
  std::ofstream(dir.path() / "after.txt") << ScriptUpTo(5600);
  ASSERT_EQ(RunProgram(dir.path(), game + " --input before.txt"), 0);
  EXPECT_FALSE(fs::exists(saves / "autosave.pcsave")) << "not at the start, nor in Level 0";
  ASSERT_EQ(RunProgram(dir.path(), game + " --input after.txt"), 0);
  ASSERT_TRUE(fs::exists(saves / "autosave.pcsave"));
  const SaveFile autosave = ReadSaveFile(saves / "autosave.pcsave");
  EXPECT_EQ(autosave.header.levelName, "1");
  // Taken once the Level's fade-in is over: the thumbnail shows the room.
  EXPECT_NE(std::count(autosave.thumbnail.begin(), autosave.thumbnail.end(), 0),
            static_cast<std::ptrdiff_t>(autosave.thumbnail.size()))
      << "the autosave's thumbnail is black";

  std::string out;
  ASSERT_EQ(RunProgram(dir.path(), "saves game --save-dir '" + saves.string() + "'", &out), 0);
  EXPECT_NE(out.find("auto     Autosave, Level 1"), std::string::npos) << out;
  EXPECT_NE(out.find(" Level 1    "), std::string::npos) << out;

  // Started from the autosave slot, the run skips the title.
  std::ofstream(dir.path() / "look.txt") << "state look.json\n";
  ASSERT_EQ(
      RunProgram(dir.path(),
                 "game --headless --save-dir '" + saves.string() + "' --load auto --input look.txt", &out),
      0)
      << out;
  std::ifstream look(dir.path() / "look.json");
  const auto state = nlohmann::json::parse(look, nullptr, false);
  EXPECT_EQ(state["engine"]["levelNumber"], 1);

  EXPECT_EQ(
      RunProgram(dir.path(), "game --headless --frames 1 --save-dir '" + saves.string() + "' --load 4", &out),
      1);
  EXPECT_EQ(out, "error: " + (saves / "slot-04.pcsave").string() + ": does not exist\n");
}

}  // namespace
}  // namespace pointclick
