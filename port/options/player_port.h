// The player's options at play, between two main-loop passes and at the few
// places the engine asks: the hotspot hint, the question before quitting
// (or the autosave instead), the Options page of the menu, and a notice of
// the screenshot just taken. Everything is drawn on the port's layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "port/options/options_page.h"
#include "port/options/player_options.h"
#include "port/overlay/overlay_canvas.h"
#include "support/platform.h"

namespace pointclick {

struct Engine;
struct SaveFile;
class GameSaves;

struct PortSettings {
  PlayerOptions options;
  // Where the Options page writes its changes (none: they last for the run).
  std::optional<std::filesystem::path> configPath;
  bool autosave = false;  // quitting autosaves rather than asks
  // The window's: the screenshot just taken, and the question its close
  // button asks from now on (none: closing quits).
  std::function<std::optional<std::filesystem::path>()> screenshotNotice;
  std::function<void(std::function<bool()>)> setCloseQuestion;
};

class PlayerPort {
 public:
  PlayerPort(Engine& e, GameSaves& saves, PortSettings settings);
  ~PlayerPort();
  PlayerPort(const PlayerPort&) = delete;
  PlayerPort& operator=(const PlayerPort&) = delete;

  void BetweenPasses();
  // The menu's Options page, run until the player goes back.
  void RunOptionsPage();
  // Where a quit is asked for: between two passes (the window's close
  // button), in the menu (whose input capture and paused clock hold
  // meanwhile), or on the engine's pause screen, inside a pass, where no
  // save can be taken.
  enum class QuitFrom { kBetweenPasses, kMenu, kPauseScreen };
  // Whether to quit now: true at once without unsaved progress or with
  // autosave (which saves first, where it can), else the answer to
  // "Quit? (y/n)".
  bool ConfirmQuit(QuitFrom from);
  // At the start of a run whose last one autosaved at quit: the answer to
  // "Continue? (y/n)" (true: start from the autosave).
  bool OfferContinue();
  const PlayerOptions& options() const { return settings_.options; }

 private:
  void Apply();
  // With a save's card shown above the question, a click on the card (or
  // Enter) answers yes.
  bool Ask(const std::string& question, bool inMenu = false, const SaveFile* card = nullptr);
  void ShowNotice(const std::string& text);

  Engine& e_;
  GameSaves& saves_;
  PortSettings settings_;
  bool hintShown_ = false;
  int noticePasses_ = 0;
  std::optional<bool> closeAsks_;  // as last told to the window
};

}  // namespace pointclick
