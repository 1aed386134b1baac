// The launcher's page: what keys and clicks choose and press, the rows kept
// in view, what a row shows (its title, its icon or a picture, its newest
// save and the Continue button), and the launcher run on the headless
// platform: the game chosen, the save to start from, the Options page, and
// the platform as it was afterwards.
#include "port/launcher/launcher_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "port/overlay/overlay_widgets.h"
#include "port/saves/save_file.h"
#include "support/platform/headless/headless_platform.h"
#include "support/png/png_file.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {

// A failing case names the result it got.
void PrintTo(const LauncherPage::Result& r, std::ostream* os) {
  constexpr const char* kNames[] = {"none", "play", "continue", "options", "quit"};
  *os << kNames[static_cast<int>(r.action)] << " row " << r.row << " slot " << r.slot;
}

namespace {

namespace fs = std::filesystem;
namespace t = overlay_theme;
using Action = LauncherPage::Action;
using Result = LauncherPage::Result;

// A save of the slot, its thumbnail all of one colour.
SaveFile SaveOf(std::int64_t savedAt, std::uint8_t shade) {
  SaveFile save;
  save.header.description = "Saved";
  save.header.levelName = "1";
  save.header.savedAt = savedAt;
  save.header.game.id = "game";
  save.thumbnail.assign(kThumbnailBytes, shade);
  return save;
}

LauncherRow Row(const std::string& title, std::optional<int> saveSlot = std::nullopt) {
  LauncherRow row;
  row.game.folder = "/games/" + title;
  row.game.title = title;
  if (saveSlot) {
    SlotSummary s;
    s.slot = *saveSlot;
    s.present = true;
    s.save = SaveOf(1700000000, 200);
    row.newest = s;
  }
  return row;
}

// Rows 0 and 2 without a save; row 1 with one in slot 3.
std::vector<LauncherRow> ThreeRows() { return {Row("Alpha"), Row("Beta", 3), Row("Gamma")}; }

PortEvent Key(PortKey key) { return {.key = key}; }
PortEvent Click(int x, int y, int button = 1) {
  return {.kind = PortEvent::Kind::kButtonDown, .x = x, .y = y, .button = button};
}
PortEvent Pointer(int x, int y) { return {.kind = PortEvent::Kind::kPointer, .x = x, .y = y}; }
OverlayPoint Centre(const OverlayRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The first thing the events ask for, as the launcher takes it.
Result Outcome(LauncherPage& page, const std::vector<PortEvent>& events) {
  for (const PortEvent& e : events) {
    const Result r = page.Handle(e);
    if (r.action != Action::kNone) return r;
  }
  return {};
}

TEST(LauncherPageTest, KeysAndClicksChooseAGameAndPlayItOrContinueIt) {
  const LauncherPage layout(ThreeRows());
  const OverlayPoint row2 = Centre(*layout.RowRect(2));
  const OverlayPoint continue1 = Centre(*layout.ContinueRect(1));
  const OverlayPoint options = Centre(layout.optionsButton().rect);
  const OverlayPoint quit = Centre(layout.quitButton().rect);
  struct Case {
    const char* name;
    std::vector<PortEvent> events;
    Result expected;
  };
  const Case cases[] = {
      {"Enter plays the first", {Key(PortKey::kEnter)}, {Action::kPlay, 0, 0}},
      {"Down, Enter", {Key(PortKey::kDown), Key(PortKey::kEnter)}, {Action::kPlay, 1, 0}},
      {"Down stays on the last",
       {Key(PortKey::kDown), Key(PortKey::kDown), Key(PortKey::kDown), Key(PortKey::kEnter)},
       {Action::kPlay, 2, 0}},
      {"Up stays on the first", {Key(PortKey::kUp), Key(PortKey::kEnter)}, {Action::kPlay, 0, 0}},
      {"End, Home", {Key(PortKey::kEnd), Key(PortKey::kHome), Key(PortKey::kEnter)}, {Action::kPlay, 0, 0}},
      {"End", {Key(PortKey::kEnd), Key(PortKey::kEnter)}, {Action::kPlay, 2, 0}},
      {"Right, Enter continues from the save",
       {Key(PortKey::kDown), Key(PortKey::kRight), Key(PortKey::kEnter)},
       {Action::kContinue, 1, 3}},
      {"Right without a save stays on the row",
       {Key(PortKey::kRight), Key(PortKey::kEnter)},
       {Action::kPlay, 0, 0}},
      {"Left goes back to the row",
       {Key(PortKey::kDown), Key(PortKey::kRight), Key(PortKey::kLeft), Key(PortKey::kEnter)},
       {Action::kPlay, 1, 0}},
      {"a new row is played, not its neighbour's save",
       {Key(PortKey::kDown), Key(PortKey::kRight), Key(PortKey::kDown), Key(PortKey::kEnter)},
       {Action::kPlay, 2, 0}},
      {"Tab goes to Options without a save",
       {Key(PortKey::kTab), Key(PortKey::kEnter)},
       {Action::kOptions, 0, 0}},
      {"Tab goes to Continue, then Options",
       {Key(PortKey::kDown), Key(PortKey::kTab), Key(PortKey::kTab), Key(PortKey::kEnter)},
       {Action::kOptions, 0, 0}},
      {"Tab comes round to the row",
       {Key(PortKey::kTab), Key(PortKey::kTab), Key(PortKey::kEnter)},
       {Action::kPlay, 0, 0}},
      {"Esc quits", {Key(PortKey::kEscape)}, {Action::kQuit, 0, 0}},
      {"closing the window quits", {Key(PortKey::kClose)}, {Action::kQuit, 0, 0}},
      {"a click on a row plays it", {Click(row2.x, row2.y)}, {Action::kPlay, 2, 0}},
      {"a click on Continue", {Click(continue1.x, continue1.y)}, {Action::kContinue, 1, 3}},
      {"a click on Options", {Click(options.x, options.y)}, {Action::kOptions, 0, 0}},
      {"a click on Quit", {Click(quit.x, quit.y)}, {Action::kQuit, 0, 0}},
      {"a right click plays nothing", {Click(row2.x, row2.y, 2)}, {}},
      {"a click beside the rows plays nothing", {Click(160, 183), Pointer(160, 183)}, {}},
      {"the pointer chooses the row", {Pointer(row2.x, row2.y), Key(PortKey::kEnter)}, {Action::kPlay, 2, 0}},
      {"the pointer on Continue",
       {Pointer(continue1.x, continue1.y), Key(PortKey::kEnter)},
       {Action::kContinue, 1, 3}},
      {"typing does nothing", {{.kind = PortEvent::Kind::kText, .text = 'c'}}, {}},
  };
  for (const Case& c : cases) {
    LauncherPage page(ThreeRows());
    EXPECT_EQ(Outcome(page, c.events), c.expected) << c.name;
  }
  // Without a game there is nothing to play, but Options and Quit.
  LauncherPage none({});
  EXPECT_EQ(Outcome(none, {Key(PortKey::kEnter), Key(PortKey::kDown), Key(PortKey::kEnter)}), Result{})
      << "none";
  EXPECT_EQ(Outcome(none, {Key(PortKey::kTab), Key(PortKey::kEnter)}), (Result{Action::kOptions, 0, 0}));
}

// More games than rows: the chosen one stays in view, and a click plays the
// game the row shows.
TEST(LauncherPageTest, TheChosenRowStaysInViewAndAClickPlaysTheRowShown) {
  std::vector<LauncherRow> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(Row("Game " + std::to_string(i)));
  LauncherPage page(rows);
  const OverlayRect top = *page.RowRect(0);
  for (int i = 0; i < 6; ++i) page.Handle(Key(PortKey::kDown));
  EXPECT_EQ(page.selected(), 6);
  ASSERT_TRUE(page.RowRect(6).has_value());
  EXPECT_FALSE(page.RowRect(0).has_value()) << "the first rows scroll away";
  EXPECT_FALSE(page.RowRect(1).has_value());
  const OverlayPoint first = Centre(top);
  EXPECT_EQ(page.Handle(Click(first.x, first.y)), (Result{Action::kPlay, 2, 0}))
      << "the top row shows game 2";
  page.Handle(Key(PortKey::kHome));
  EXPECT_TRUE(page.RowRect(0).has_value());
  EXPECT_EQ(page.RowRect(0)->y, top.y);
}

int Count(const OverlayCanvas& canvas, const OverlayRect& r, std::uint32_t colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      n += canvas.pixels()[static_cast<std::size_t>(y * 320 + x)] == colour;
  return n;
}

// Each row shows its title, its icon or a picture, and its newest save with
// the Continue button; the page hides the picture beneath it whole.
TEST(LauncherPageTest, EachRowShowsItsTitleIconAndNewestSave) {
  std::vector<LauncherRow> rows = ThreeRows();
  constexpr std::uint32_t kIconColour = OverlayColour(10, 220, 30);
  rows[0].icon.clear();
  for (int i = 0; i < kLauncherIconSide * kLauncherIconSide; ++i)
    rows[0].icon.insert(rows[0].icon.end(), {10, 220, 30});
  LauncherPage page(rows);
  OverlayCanvas canvas;
  page.Draw(canvas);
  for (const std::uint32_t pixel : canvas.pixels()) ASSERT_EQ(pixel >> 24, 255u) << "every pixel is opaque";

  for (int row = 0; row < 3; ++row) {
    const OverlayRect r = *page.RowRect(row);
    const OverlayRect titleBand{r.x + 36, r.y + 2, 140, 9};
    // The chosen row's title is lit, the others plain.
    const std::uint32_t titleColour = row == 0 ? t::kAccent : t::kText;
    EXPECT_GT(Count(canvas, titleBand, titleColour), 20) << "row " << row << " shows its title";
    const OverlayRect iconBox{r.x + 4, r.y + 2, kLauncherIconSide + 2, kLauncherIconSide + 2};
    EXPECT_EQ(Count(canvas, iconBox, kIconColour) == kLauncherIconSide * kLauncherIconSide, row == 0)
        << "row " << row << ": the game's icon, else a picture of its own";
    const OverlayRect right{r.x + r.w / 2 + 30, r.y, r.w / 2 - 30, r.h};
    EXPECT_EQ(Count(canvas, right, OverlayColour(200, 200, 200)) > 500, row == 1)
        << "row " << row << ": the save's thumbnail";
    EXPECT_EQ(page.ContinueRect(row).has_value(), row == 1) << "row " << row << ": Continue with a save only";
  }
  // The titles differ, and so do their rows' pictures.
  auto band = [&](int row) {
    const OverlayRect r = *page.RowRect(row);
    std::vector<std::uint32_t> pixels;
    for (int y = r.y + 2; y < r.y + 11; ++y)
      for (int x = r.x + 36; x < r.x + 176; ++x)
        pixels.push_back(canvas.pixels()[static_cast<std::size_t>(y * 320 + x)]);
    return pixels;
  };
  EXPECT_NE(band(1), band(2));
}

TEST(LauncherPageTest, AnIconIsFittedToItsSquareKeepingItsShape) {
  // 4 x 2: the left half red, the right half blue.
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      rgb.insert(rgb.end(), {std::uint8_t(x < 2 ? 255 : 0), 0, std::uint8_t(x < 2 ? 0 : 255)});
  const std::vector<std::uint8_t> fitted = FitPicture(rgb, 4, 2, 8, 0x102030);
  ASSERT_EQ(fitted.size(), 8u * 8 * 3);
  auto at = [&](int x, int y) {
    const auto i = static_cast<std::size_t>((y * 8 + x) * 3);
    return (std::uint32_t{fitted[i]} << 16) | (std::uint32_t{fitted[i + 1]} << 8) | fitted[i + 2];
  };
  // 8 x 4 in the middle of the square, the rest the background.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t want = y < 2 || y >= 6 ? 0x102030u : x < 4 ? 0xFF0000u : 0x0000FFu;
      EXPECT_EQ(at(x, y), want) << x << "," << y;
    }
  }
  // Smaller: each pixel the average of those it covers.
  EXPECT_EQ(FitPicture(rgb, 4, 2, 1, 0)[0], 128);
  EXPECT_EQ(FitPicture(rgb, 4, 2, 1, 0)[2], 128);
}

// A game's row as the launcher reads it: the icon from game.info, the
// newest of its saves.
TEST(LauncherPageTest, ARowTakesTheGamesIconAndItsNewestSave) {
  testing::TempDir temp;
  const fs::path game = temp.path() / "game";
  fs::create_directories(game / "Levels");
  authoring::GameInfo info;
  info.title = "Lamp";
  info.icon = true;
  info.levelNames["1"] = "The inn";
  std::ofstream(game / authoring::kGameInfoFile) << authoring::WriteGameInfo(info);
  IndexedPicture icon{.width = 48,
                      .height = 48,
                      .pixels = std::vector<std::uint8_t>(48 * 48, 1),
                      .palette = {{0, 0, 0}, {250, 10, 10}}};
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(game / authoring::kGameIconFile, icon, error)) << error;
  const fs::path saves = temp.path() / "saves";
  fs::create_directories(saves);
  WriteFileAtomically(saves / SlotFileName(2), EncodeSaveFile(SaveOf(1700000500, 1)));
  WriteFileAtomically(saves / SlotFileName(kAutosaveSlot), EncodeSaveFile(SaveOf(1700000900, 2)));
  WriteFileAtomically(saves / SlotFileName(5), EncodeSaveFile(SaveOf(1700000100, 3)));
  std::ofstream(saves / SlotFileName(7)) << "no save";

  const LauncherRow row = ReadLauncherRow({.folder = game, .title = "Lamp"}, saves);
  ASSERT_EQ(row.icon.size(), std::size_t{kLauncherIconSide * kLauncherIconSide * 3});
  EXPECT_EQ(row.icon[0], 250);
  EXPECT_EQ(row.icon[1], 10);
  ASSERT_TRUE(row.newest.has_value());
  EXPECT_EQ(row.newest->slot, kAutosaveSlot) << "the newest save";
  EXPECT_EQ(row.info.LevelTitle("1"), "The inn");

  // A damaged icon, or none, leaves the drawn picture; no saves, no Continue.
  std::ofstream(game / authoring::kGameIconFile) << "not a png";
  const LauncherRow plain = ReadLauncherRow({.folder = game, .title = "Lamp"}, temp.path() / "none");
  EXPECT_TRUE(plain.icon.empty());
  EXPECT_FALSE(plain.newest.has_value());
}

// The platform as the window is to the launcher, keeping the layers shown.
class ShownPlatform : public HeadlessPlatform {
 public:
  void ShowOverlay(const OverlayPixels& pixels) override {
    last = pixels;
    HeadlessPlatform::ShowOverlay(pixels);
  }
  std::optional<OverlayPixels> last;
};

TEST(LauncherRunTest, TheChosenGameAndTheSaveToStartFromAndThePlatformAsItWas) {
  struct Case {
    const char* name;
    std::vector<PortEvent> events;
    std::optional<fs::path> game;
    std::string load;
  };
  const Case cases[] = {
      {"Down, Enter plays the second game", {Key(PortKey::kDown), Key(PortKey::kEnter)}, "/games/Beta", ""},
      {"its Continue starts from slot 3",
       {Key(PortKey::kDown), Key(PortKey::kRight), Key(PortKey::kEnter)},
       "/games/Beta",
       "3"},
      {"Esc quits", {Key(PortKey::kEscape)}, std::nullopt, ""},
      {"the window closed",
       {Key(PortKey::kDown)},
       std::nullopt,
       ""},  // the headless frame quits when input ends
  };
  for (const Case& c : cases) {
    ShownPlatform p;
    for (const PortEvent& e : c.events) p.PushPortEvent(e);
    LauncherSettings settings;
    const LaunchChoice choice = RunLauncher(p, ThreeRows(), settings);
    EXPECT_EQ(choice.game, c.game) << c.name;
    EXPECT_EQ(choice.load, c.load) << c.name;
    EXPECT_EQ(p.Overlay(), nullptr) << c.name << ": the layer is gone";
    EXPECT_FALSE(p.PortInputCaptured()) << c.name;
  }
  // The layer shown is the page as it draws itself.
  ShownPlatform p;
  p.PushPortEvent(Key(PortKey::kDown));
  p.PushPortEvent(Key(PortKey::kUp));
  LauncherSettings settings;
  RunLauncher(p, ThreeRows(), settings);
  ASSERT_TRUE(p.last.has_value());
  OverlayCanvas drawn;
  LauncherPage(ThreeRows()).Draw(drawn);
  EXPECT_TRUE(*p.last == drawn.pixels()) << "the launcher shows its page";
}

// The Options page over the launcher: a change is made at once and written
// to the config file's global part; Esc comes back to the launcher.
TEST(LauncherRunTest, TheOptionsPageWritesTheGlobalOptionsAndComesBack) {
  testing::TempDir temp;
  ShownPlatform p;
  for (const PortEvent& e : {Key(PortKey::kTab), Key(PortKey::kEnter),  // Options
                             Key(PortKey::kEnter),                      // the first row: Skip lines, on
                             Key(PortKey::kEscape),                     // back
                             Key(PortKey::kEnter)}) {                   // Options still has the focus
    p.PushPortEvent(e);
  }
  LauncherSettings settings;
  settings.configPath = temp.path() / "config" / "pointclick.toml";
  const LaunchChoice choice = RunLauncher(p, ThreeRows(), settings);
  EXPECT_FALSE(choice.game.has_value()) << "the input ended on the Options page";
  EXPECT_TRUE(settings.options.skipLines);
  std::vector<std::string> warnings;
  const OptionsFile file = ReadOptionsFile(*settings.configPath, warnings);
  ASSERT_TRUE(file.global.contains("skip-lines")) << testing::ReadFile(*settings.configPath);
  EXPECT_EQ(file.global.at("skip-lines"), OptionValue(true));
  EXPECT_TRUE(file.games.empty());
}

}  // namespace
}  // namespace pointclick
