// The menu's Options page: the options a player changes while playing, a
// row each (the labelled rows of the table of options), then Back.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "port/options/player_options.h"
#include "port/overlay/overlay_canvas.h"
#include "support/platform.h"

namespace pointclick {

// The Options page: a row per option; Up and Down choose, Left and Right
// (or a click on the value) change it, Esc goes back. Each change applies
// at once (OptionsPage::options()).
class OptionsPage {
 public:
  explicit OptionsPage(PlayerOptions options);
  // true when the page is done (Esc, the Back row).
  bool Handle(const PortEvent& event);
  void Draw(OverlayCanvas& canvas) const;
  const PlayerOptions& options() const { return options_; }
  int selected() const { return selected_; }

 private:
  // Moves the option by `step` of its own; `wrap`: past the largest comes
  // the smallest (Enter, a click).
  void Change(int index, int step, bool wrap = false);
  PlayerOptions options_;
  std::vector<const OptionRow*> rows_;  // then Back
  int selected_ = 0;
};

struct OverlayPointer;

// Runs the page on the platform until the player goes back, inside a page of
// the port (port/port_page.h) whose input capture and paused clock hold
// meanwhile. Each change is made in `options` and told to `changed` at once,
// and written to the config file at `configPath` (when there is one) as
// RecordOptionsChange says for the game `gameId` (empty: no game yet). With
// `pointer`, the page draws it where the events place it (a page shown
// before any game, where no cursor of the engine's is).
void RunOptionsPage(Platform& p, PlayerOptions& options,
                    const std::optional<std::filesystem::path>& configPath, std::string_view gameId,
                    const std::function<void()>& changed, OverlayPointer* pointer = nullptr);

}  // namespace pointclick
