// The save and load menu: the game's title on a tab above it, Resume, Save,
// Load and Quit over the frozen picture, the autosave slot and the ten slots
// in rows as wide as the panel (a name the player types shows whole), under
// them the selected one's thumbnail, Level, date and play time, and the
// description to save under.
// A page of port events in, actions out; the port carries the actions out.
//
// Mouse: a button or a slot; a click on the selected slot (or on the action
// button under the list) saves or loads it. Keyboard: Up and Down choose the
// slot, Tab switches between saving and loading, typing edits the
// description, Enter saves or loads, Esc closes the menu.
#pragma once

#include <string>
#include <vector>

#include "authoring/shared/game_info.h"
#include "port/overlay/overlay_canvas.h"
#include "port/overlay/overlay_widgets.h"
#include "port/saves/save_slots.h"
#include "support/platform.h"

namespace pointclick {

class SaveMenu {
 public:
  enum class Mode { kSave, kLoad };
  enum class Action { kNone, kResume, kSave, kLoad, kQuit, kOptions };
  struct Result {
    Action action = Action::kNone;
    int slot = 0;
    std::string description;  // kSave
  };

  // `slots` as ListSlots gives them; `slot` is selected first.
  SaveMenu(std::vector<SlotSummary> slots, Mode mode, int slot, std::string defaultDescription);

  Result Handle(const PortEvent& event);
  void Draw(OverlayCanvas& canvas) const;
  // A line under the list: what went wrong, or what happened.
  void SetMessage(std::string text, bool error);
  // The slots as the folder holds them now (another running copy of the
  // game may have written some); the selection stays.
  void Reread(std::vector<SlotSummary> slots);
  // The slot as the menu shows it.
  const SlotSummary* Shown(int slot) const;
  // The game's title, for the heading, and its Level names, for the
  // selected save's details.
  void SetGameInfo(authoring::GameInfo info) { info_ = std::move(info); }

  Mode mode() const { return mode_; }
  int selectedSlot() const;
  const std::string& description() const { return field_.text; }

 private:
  void SetMode(Mode mode);
  void Select(int row);
  Result Act();
  const SlotSummary& Selected() const;

  std::vector<SlotSummary> slots_;
  Mode mode_;
  std::string defaultDescription_;
  OverlayList list_;
  OverlayTextField field_;
  std::vector<OverlayButton> buttons_;  // Resume, Save, Load, Quit, Options
  OverlayButton action_;
  std::string message_;
  bool messageIsError_ = false;
  authoring::GameInfo info_;
};

// Whether two readings of a slot show the same save (or both none).
bool SameSave(const SlotSummary& a, const SlotSummary& b);

// The card of a save over the title menu's picture, clear of its Start and
// Quit buttons: "Continue", the thumbnail at half size, the Level (by its
// own name in `info`) and the play time.
inline constexpr OverlayRect kContinueCard{222, 70, 92, 94};
void DrawContinueCard(OverlayCanvas& canvas, const SaveFile& save, const authoring::GameInfo& info,
                      const OverlayRect& card = kContinueCard);

}  // namespace pointclick
