// The launcher: the page that `pointclick` opens without a game folder when
// it knows more than one game (port/launcher/known_games.h), before any
// engine exists, on the port's layer over the window's black picture. A row
// for each game: its icon (game.info's, scaled down, else a small picture of
// its first letter), its title, and its newest save as the title's card shows
// one (the thumbnail, the place and the date) with a Continue button.
//
// Keyboard: Up and Down (Home, End) choose the game, Enter plays it from its
// start; Right moves to the row's Continue button and Left back, Tab goes on
// to the Options button; Enter presses what is chosen. Esc quits. Mouse: the
// row under the pointer is chosen, a click on it plays the game, a click on
// its Continue button starts from the save; Options and Quit at the top.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/shared/game_info.h"
#include "port/launcher/known_games.h"
#include "port/options/player_options.h"
#include "port/overlay/overlay_canvas.h"
#include "port/overlay/overlay_widgets.h"
#include "port/saves/save_slots.h"
#include "support/platform.h"

namespace pointclick {

// A row's icon: kLauncherIconSide pixels a side, RGB.
inline constexpr int kLauncherIconSide = 24;
inline constexpr int kLauncherRowsShown = 5;

struct LauncherRow {
  KnownGame game;
  authoring::GameInfo info;        // the Level names, for the save's place
  std::vector<std::uint8_t> icon;  // kLauncherIconSide² RGB pixels; empty: the drawn picture
  std::optional<SlotSummary> newest;
};
// The row of a game: its game.info, its icon and the newest save of its
// saves folder (`saveDir` when given, as --save-dir).
LauncherRow ReadLauncherRow(const KnownGame& game, const std::optional<std::filesystem::path>& saveDir);

// A picture of w x h RGB pixels scaled to fit a side x side square, keeping
// its shape and centred in it, each pixel the average of the ones it covers;
// the rest of the square is `background` (0xRRGGBB).
std::vector<std::uint8_t> FitPicture(const std::vector<std::uint8_t>& rgb, int w, int h, int side,
                                     std::uint32_t background);

class LauncherPage {
 public:
  enum class Action { kNone, kPlay, kContinue, kOptions, kQuit };
  struct Result {
    Action action = Action::kNone;
    int row = 0;   // kPlay, kContinue
    int slot = 0;  // kContinue: the newest save's
    bool operator==(const Result&) const = default;
  };

  explicit LauncherPage(std::vector<LauncherRow> rows);
  Result Handle(const PortEvent& event);
  void Draw(OverlayCanvas& canvas) const;

  int selected() const { return selected_; }
  const std::vector<LauncherRow>& rows() const { return rows_; }
  // Where a row and its Continue button lie on the screen while the row is
  // in view (nothing otherwise, and no button for a row without a save).
  std::optional<OverlayRect> RowRect(int row) const;
  std::optional<OverlayRect> ContinueRect(int row) const;
  const OverlayButton& optionsButton() const { return options_; }
  const OverlayButton& quitButton() const { return quit_; }
  OverlayPointer& pointer() { return pointer_; }

 private:
  enum class Focus { kRow, kContinue, kOptions };
  void Select(int row);
  std::optional<int> RowAt(int x, int y) const;
  Result Press();
  Result ContinueRow(int row) const;

  std::vector<LauncherRow> rows_;
  int selected_ = 0;
  int first_ = 0;  // the first row in view
  Focus focus_ = Focus::kRow;
  OverlayButton options_, quit_;
  OverlayPointer pointer_;
};

// What the player chose: a game and the save to start from ("" for its
// start), or nothing to quit.
struct LaunchChoice {
  std::optional<std::filesystem::path> game;
  std::string load;
};
struct LauncherSettings {
  // The Options page's: the options as the config file's global part and the
  // flags give them, and where it writes a change (none: for this run only).
  PlayerOptions options;
  std::optional<std::filesystem::path> configPath;
};
// Shows the launcher on the platform until the player chooses a game, or
// quits (Esc, Quit, the window closed); the Options page opens over it. The
// platform is as it was afterwards (no layer, no capture, the clock running).
LaunchChoice RunLauncher(Platform& p, std::vector<LauncherRow> rows, LauncherSettings& settings);

}  // namespace pointclick
