/*
 * Runs the menu over the game in which the player picks a slot to save or load. It holds one
 * selected slot and a mode, turns each port event into a Result telling the caller what to do, and
 * draws itself from that state. It writes and reads no save: Act only checks the choice and names
 * the slot. Rows are built in the order of slots_, so a row number is also an index into slots_.
 * Select and SetMode are the ways to change the selection and the mode, as they keep the name
 * field, button label and message in step.
 */
#include "app/saves/save_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pointclick {

namespace t = overlay_theme;

namespace {

constexpr OverlayRect kPanel{4, 4, 312, 192};
constexpr OverlayRect kThumbnail{152, 29, kThumbnailWidth, kThumbnailHeight};
constexpr int kDetailsY = 132;
constexpr int kBottomY = 166;
constexpr int kMessageY = 183;

// The slot name is padded to five characters so that the descriptions line up. A missing file also
// has no save, so that case is tested first.
std::string RowText(const SlotSummary& s) {
  std::string label = s.slot == kAutosaveSlot ? "Auto" : std::to_string(s.slot);
  label.resize(5, ' ');
  if (!s.present) return label + "- empty -";
  if (!s.save) return label + "(cannot be read)";
  return label + s.save->header.description;
}

// The longest play time shown, 99999:59:59. A header may hold any number,
// and one past what a long long holds would not convert to whole seconds.
constexpr double kLongestPlaySeconds = 99999.0 * 3600 + 59 * 60 + 59;

// 3725.9 is cut to 3725 and shows as 1:02:05; infinity is cut to the longest time.
std::string PlayTime(double seconds) {
  // Not a number and below 0 show as none.
  const double shown = seconds > 0 ? std::min(std::floor(seconds), kLongestPlaySeconds) : 0.0;
  const auto whole = static_cast<long long>(shown);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

// Cuts spaces only. Text of nothing but spaces must return early, since substr would throw on
// npos. For " cave " first is 1 and the last letter is at 4, so 4 characters are kept.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

SaveMenu::SaveMenu(std::vector<SlotSummary> slots, Mode mode, int slot, std::string defaultDescription)
    : slots_(std::move(slots)), mode_(mode), defaultDescription_(std::move(defaultDescription)) {
  list_.rect = {10, 28, 138, 11 * (kTextLineHeight + 2) + 2};
  // The parameter has been moved from by now, so the rows are read from the member.
  for (const SlotSummary& s : slots_) {
    list_.rows.push_back(RowText(s));
    list_.dimmed.push_back(!s.present);
  }
  field_.rect = {40, kBottomY, 200, 13};
  // The order is fixed: Handle switches on the index, and Draw lights up 1 and 2 for the current
  // mode.
  const char* labels[] = {"Resume", "Save", "Load", "Quit", "Options"};
  for (int i = 0; i < 5; ++i) buttons_.push_back({{10 + 56 * i, 8, 52, 14}, labels[i]});
  action_.rect = {246, kBottomY, 64, 13};
  // The parameter is a slot number, not a row; one that is not in the list leaves the first row
  // selected.
  int row = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].slot == slot) row = static_cast<int>(i);
  }
  SetMode(mode);
  Select(row);
}

// Needs at least one slot, so callers test slots_.empty() first.
const SlotSummary& SaveMenu::Selected() const { return slots_[static_cast<std::size_t>(list_.selected)]; }

int SaveMenu::selectedSlot() const { return slots_.empty() ? 0 : Selected().slot; }

void SaveMenu::SetMessage(std::string text, bool error) {
  message_ = std::move(text);
  messageIsError_ = error;
}

// Replaces any error shown before, but leaves a name already typed in the field.
void SaveMenu::SetMode(Mode mode) {
  mode_ = mode;
  action_.label = mode == Mode::kSave ? "Save" : "Load";
  SetMessage(mode == Mode::kSave ? "Type a name, Enter saves. Tab: load. Esc: resume."
                                 : "Enter loads the slot. Tab: save. Esc: resume.",
             false);
}

// Rows past either end stop at the end rather than wrap: Up on row 0 asks for -1 and gets 0. The
// name field is refilled each time, which drops what was typed.
void SaveMenu::Select(int row) {
  if (slots_.empty()) return;
  list_.selected = std::clamp(row, 0, static_cast<int>(slots_.size()) - 1);
  const SlotSummary& s = Selected();
  field_.Set(s.save ? s.save->header.description : defaultDescription_, true);
}

// A refused choice sets an error message and returns a default Result.
SaveMenu::Result SaveMenu::Act() {
  if (slots_.empty()) return {};
  const SlotSummary& s = Selected();
  if (mode_ == Mode::kSave) {
    // The autosave slot is refused only here; in load mode it loads like the others.
    if (s.slot == kAutosaveSlot) {
      SetMessage("The game writes the autosave itself: pick slot 1 to 10.", true);
      return {};
    }
    std::string name = Trimmed(field_.text);
    if (name.empty()) name = defaultDescription_;
    return {Action::kSave, s.slot, name};
  }
  // Tested before the save itself, so that an empty slot is not reported as a file that fails to
  // read.
  if (!s.present) {
    SetMessage(SlotLabel(s.slot) + " is empty.", true);
    return {};
  }
  if (!s.save) {
    SetMessage(s.path.filename().string() + " " + s.error, true);
    return {};
  }
  return {Action::kLoad, s.slot, {}};
}

SaveMenu::Result SaveMenu::Handle(const PortEvent& event) {
  using Kind = PortEvent::Kind;
  // A press of button 1 ends in this block even when it hits nothing, so it does not reach the
  // name field.
  if (event.kind == Kind::kButtonDown && event.button == 1) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (!buttons_[i].Hit(event.x, event.y)) continue;
      switch (i) {
        case 0:
          return {Action::kResume, 0, {}};
        case 1:
          SetMode(Mode::kSave);
          return {};
        case 2:
          SetMode(Mode::kLoad);
          return {};
        case 3:
          return {Action::kQuit, 0, {}};
        default:
          return {Action::kOptions, 0, {}};
      }
    }
    if (const auto row = list_.RowAt(event.x, event.y)) {
      // The first click on a row selects it and the next one acts, however much later. Acting
      // without another Select also keeps the typed name.
      if (*row == list_.selected) return Act();
      Select(*row);
      return {};
    }
    if (action_.Hit(event.x, event.y)) return Act();
    return {};
  }
  if (event.kind == Kind::kKey) {
    switch (event.key) {
      case PortKey::kEscape:
      case PortKey::kMenu:
        return {Action::kResume, 0, {}};
      case PortKey::kUp:
        Select(list_.selected - 1);
        return {};
      case PortKey::kDown:
        Select(list_.selected + 1);
        return {};
      case PortKey::kTab:
        SetMode(mode_ == Mode::kSave ? Mode::kLoad : Mode::kSave);
        return {};
      case PortKey::kEnter:
        return Act();
      default:
        break;
    }
  }
  // Events not used above edit the name, but only while the field is shown.
  if (mode_ == Mode::kSave) field_.Handle(event);
  return {};
}

// Later drawing covers earlier, so the shade and the panel come first.
void SaveMenu::Draw(OverlayCanvas& canvas) const {
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, t::kShade);
  canvas.Fill(kPanel, t::kPanel);
  canvas.Outline(kPanel, t::kFrame);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const bool active = (i == 1 && mode_ == Mode::kSave) || (i == 2 && mode_ == Mode::kLoad);
    buttons_[i].Draw(canvas, active, false);
  }
  list_.Draw(canvas, true);

  // One pixel larger on each side, so that the picture does not cover its outline.
  const OverlayRect frame{kThumbnail.x - 1, kThumbnail.y - 1, kThumbnail.w + 2, kThumbnail.h + 2};
  canvas.Fill(frame, t::kField);
  canvas.Outline(frame, t::kFrame);
  if (!slots_.empty()) {
    const SlotSummary& s = Selected();
    if (s.save) {
      const SaveHeader& h = s.save->header;
      canvas.Picture(kThumbnail.x, kThumbnail.y, kThumbnailWidth, kThumbnailHeight, s.save->thumbnail);
      DrawText(canvas, kThumbnail.x, kDetailsY, FitText(h.description, kThumbnail.w), t::kText);
      DrawText(canvas, kThumbnail.x, kDetailsY + kTextLineHeight,
               FitText("Level " + h.levelName, kThumbnail.w), t::kText);
      DrawText(canvas, kThumbnail.x, kDetailsY + 2 * kTextLineHeight,
               FitText(FormatSaveDate(h.savedAt) + "  " + PlayTime(h.playSeconds), kThumbnail.w), t::kDim);
    } else {
      const std::string what = s.present ? "Cannot be read" : "Empty slot";
      DrawText(canvas, kThumbnail.x + (kThumbnail.w - TextWidth(what)) / 2, kThumbnail.y + 46, what, t::kDim);
    }
  }

  // The name field and the slot label share this line, one for each mode.
  if (mode_ == Mode::kSave) {
    DrawText(canvas, 10, kBottomY + 3, "Name", t::kText);
    field_.Draw(canvas, true);
  } else if (!slots_.empty() && Selected().save) {
    DrawText(canvas, 10, kBottomY + 3, FitText(SlotLabel(Selected().slot), 230), t::kText);
  }
  action_.Draw(canvas, true, false);
  DrawText(canvas, 10, kMessageY, FitText(message_, kPanel.w - 12), messageIsError_ ? t::kError : t::kDim);
}

}  // namespace pointclick
