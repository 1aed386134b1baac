/*
 * Keeps the state of the saves panel, draws it, and draws the title's Continue card. Handle takes
 * the player's events and either changes the panel itself (mode, row, name, message) or returns a
 * Result that names an action for the caller, who does the saving and loading. The list's rows and
 * slots_ share one index, so the selected row is also the selected save, and Reread renews both
 * together. Draw only shows this state and changes none of it.
 */
#include "port/saves/save_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pointclick {

namespace t = overlay_theme;

namespace {

// The list takes the panel's whole width, so that a row shows every name a
// player can type (40 characters) whole; the selected save's thumbnail (at
// half size) and details lie under it.
constexpr OverlayRect kPanel{4, 4, 312, 192};
// The game's title on a tab over the panel's top edge.
constexpr int kHeadingHeight = 11;
constexpr int kButtonsY = 12;
constexpr int kListY = 27;
constexpr int kRowHeight = kTextLineHeight;
// One row for the autosave besides the numbered slots.
constexpr int kListRows = 1 + kSaveSlots;
constexpr OverlayRect kHalfThumbnail{9, 143, kThumbnailWidth / 2, kThumbnailHeight / 2};
// 9 + 80 + 6 = 95, which leaves 217 pixels for the details up to 4 short of the panel's right
// edge.
constexpr int kDetailsX = kHalfThumbnail.x + kHalfThumbnail.w + 6;
constexpr int kDetailsWidth = kPanel.x + kPanel.w - 4 - kDetailsX;
constexpr int kDetailsStep = kGlyphHeight;
constexpr int kBottomY = 163;
// The message under the action takes two lines where it needs them.
constexpr int kMessageY = 178;
constexpr int kMessageLines = 2;

// The slot's number in three characters ("A" for the autosave), so that the
// row leaves the name as much room as it can.
constexpr std::size_t kRowLabel = 3;

// A slot has three states: no file, a file that could not be read (present without a save), and a
// save. The padding lines the names up: "A  ", "7  " and "10 " all take three characters.
std::string RowText(const SlotSummary& s) {
  std::string label = s.slot == kAutosaveSlot ? "A" : std::to_string(s.slot);
  label.resize(kRowLabel, ' ');
  if (!s.present) return label + "- empty -";
  if (!s.save) return label + "(cannot be read)";
  return label + s.save->header.description;
}

// The longest play time shown, 99999:59:59. A header may hold any number,
// and one past what a long long holds would not convert to whole seconds.
constexpr double kLongestPlaySeconds = 99999.0 * 3600 + 59 * 60 + 59;

std::string PlayTime(double seconds) {
  // Not a number and below 0 show as none.
  const double shown = seconds > 0 ? std::min(std::floor(seconds), kLongestPlaySeconds) : 0.0;
  // The value must be capped before this, as converting a double out of the integer's range is
  // undefined; infinity too has become the longest time by now. 3725.9 seconds show as 1:02:05.
  const auto whole = static_cast<long long>(shown);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

// The text in lines of at most `width` pixels, broken at spaces where it
// can, at most `lines` of them (the last one cut with "..").
std::vector<std::string> Wrapped(const std::string& text, int width, int lines) {
  // At least one character a line, or the loop below would never shorten the text.
  const auto perLine = static_cast<std::size_t>(std::max(1, width / kGlyphAdvance));
  std::vector<std::string> out;
  std::string rest = text;
  // Makes all lines but the last, which FitText cuts to the width after the loop.
  while (!rest.empty() && static_cast<int>(out.size()) < lines - 1 && rest.size() > perLine) {
    // The search starts one past the last character that fits, so a word that fills the line
    // exactly stays whole: at 5 a line, "Hello world" breaks after "Hello". A word too long for a
    // line is cut at the width, and so is a text whose only space is in front, which would
    // otherwise give an empty line.
    std::size_t cut = rest.rfind(' ', perLine);
    if (cut == std::string::npos || cut == 0) cut = perLine;
    out.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  }
  // An empty text still gives one line, an empty one.
  if (!rest.empty() || out.empty()) out.push_back(FitText(rest, width));
  return out;
}

// Only spaces are cut. A text of nothing else becomes empty, which Act takes as no name given.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

SaveMenu::SaveMenu(std::vector<SlotSummary> slots, Mode mode, int slot, std::string defaultDescription)
    : slots_(std::move(slots)), mode_(mode), defaultDescription_(std::move(defaultDescription)) {
  list_.rect = {8, kListY, kPanel.w - 8, kListRows * kRowHeight + 2};
  list_.rowHeight = kRowHeight;
  // Passes the slots through Reread so that the rows are built in one place. Its parameter takes
  // them over first, so slots_ is not moved onto itself. It must come before Select, which needs
  // the slots in place.
  Reread(std::move(slots_));
  // The field runs from x = 121 to 246 and the action button starts at 250; the 66 is that
  // button's 62 pixels and the gap of 4.
  field_.rect = {kDetailsX + 26, kBottomY, kDetailsWidth - 26 - 66, 13};
  // The order counts: Handle and Draw know these buttons by their index.
  const char* labels[] = {"Resume", "Save", "Load", "Quit", "Options"};
  for (int i = 0; i < 5; ++i) buttons_.push_back({{10 + 56 * i, kButtonsY, 52, 13}, labels[i]});
  action_.rect = {kDetailsX + kDetailsWidth - 62, kBottomY, 62, 13};
  // A slot that is not in the list selects the first row.
  int row = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].slot == slot) row = static_cast<int>(i);
  }
  SetMode(mode);
  Select(row);
}

// The selection stays on the same row, or moves to the last one if the list got shorter. The name
// field is left alone, so a name being typed outlives a new reading of the folder.
void SaveMenu::Reread(std::vector<SlotSummary> slots) {
  slots_ = std::move(slots);
  list_.rows.clear();
  list_.dimmed.clear();
  for (const SlotSummary& s : slots_) {
    list_.rows.push_back(RowText(s));
    list_.dimmed.push_back(!s.present);
  }
  if (!slots_.empty()) list_.selected = std::clamp(list_.selected, 0, static_cast<int>(slots_.size()) - 1);
}

// The pointer leads into slots_ and is good only until the next Reread.
const SlotSummary* SaveMenu::Shown(int slot) const {
  for (const SlotSummary& s : slots_) {
    if (s.slot == slot) return &s;
  }
  return nullptr;
}

// Compares what the menu shows of a save, not its engine version, game or path. Slots without a
// readable save are the same if their error texts are. The thumbnails come last, so that their
// 48000 bytes are compared only when all else agrees.
bool SameSave(const SlotSummary& a, const SlotSummary& b) {
  if (a.present != b.present || a.save.has_value() != b.save.has_value()) return false;
  if (!a.save) return a.error == b.error;
  const SaveHeader& x = a.save->header;
  const SaveHeader& y = b.save->header;
  return x.description == y.description && x.savedAt == y.savedAt && x.playSeconds == y.playSeconds &&
         x.levelName == y.levelName && a.save->thumbnail == b.save->thumbnail;
}

namespace {

constexpr int kHalfWidth = kThumbnailWidth / 2;
constexpr int kHalfHeight = kThumbnailHeight / 2;

// The save's thumbnail at half size, every other pixel of every other row,
// with its top left at (x, y); nothing for a thumbnail of another size.
void DrawHalfThumbnail(OverlayCanvas& canvas, int left, int top, const SaveFile& save) {
  // The loops below index the thumbnail without further checks, so it must have its full size.
  if (save.thumbnail.size() != kThumbnailBytes) return;
  std::vector<std::uint8_t> half(static_cast<std::size_t>(kHalfWidth * kHalfHeight * 3));
  for (int y = 0; y < kHalfHeight; ++y) {
    for (int x = 0; x < kHalfWidth; ++x) {
      // For x = 1 and y = 1 the source is byte (2 * 160 + 2) * 3 = 966 and the target (80 + 1) * 3
      // = 243.
      const auto from =
          (static_cast<std::size_t>(2 * y) * kThumbnailWidth + static_cast<std::size_t>(2 * x)) * 3;
      const auto to = (static_cast<std::size_t>(y) * kHalfWidth + static_cast<std::size_t>(x)) * 3;
      for (std::size_t c = 0; c < 3; ++c) half[to + c] = save.thumbnail[from + c];
    }
  }
  canvas.Picture(left, top, kHalfWidth, kHalfHeight, half);
}

}  // namespace

// Stacks the heading, the picture and two lines of text from the card's top. The texts are cut to
// its width but its height is not checked: it must hold three text lines, the picture's 50 pixels
// and 9 of gaps.
void DrawContinueCard(OverlayCanvas& canvas, const SaveFile& save, const authoring::GameInfo& info,
                      const OverlayRect& card) {
  canvas.Fill(card, t::kPanel);
  canvas.Outline(card, t::kFrame);
  const int left = card.x + (card.w - kHalfWidth) / 2;
  DrawText(canvas, card.x + (card.w - TextWidth("Continue")) / 2, card.y + 4, "Continue", t::kAccent);
  const int top = card.y + 4 + kTextLineHeight + 2;
  DrawHalfThumbnail(canvas, left, top, save);
  const int textX = card.x + 4;
  const int textW = card.w - 8;
  const int below = top + kHalfHeight + 3;
  DrawText(canvas, textX, below, FitText(info.LevelTitle(save.header.levelName), textW), t::kText);
  DrawText(canvas, textX, below + kTextLineHeight, FitText(PlayTime(save.header.playSeconds), textW),
           t::kDim);
}

// There must be at least one slot; callers test slots_ first.
const SlotSummary& SaveMenu::Selected() const { return slots_[static_cast<std::size_t>(list_.selected)]; }

int SaveMenu::selectedSlot() const { return slots_.empty() ? 0 : Selected().slot; }

// The message stays until the next one or a change of mode; moving to another row does not clear
// it.
void SaveMenu::SetMessage(std::string text, bool error) {
  message_ = std::move(text);
  messageIsError_ = error;
}

// Replaces the message with the new mode's hint, so an error from the old mode goes. The row and
// the typed name stay.
void SaveMenu::SetMode(Mode mode) {
  mode_ = mode;
  action_.label = mode == Mode::kSave ? "Save" : "Load";
  SetMessage(
      mode == Mode::kSave ? "Type a name. Enter saves, Tab: load." : "Enter loads the slot. Tab: save.",
      false);
}

// Stops at the first and last row rather than going round. The field is filled in either mode, so
// the name is ready when the player turns to saving; a name typed for the old row is lost.
void SaveMenu::Select(int row) {
  if (slots_.empty()) return;
  list_.selected = std::clamp(row, 0, static_cast<int>(slots_.size()) - 1);
  const SlotSummary& s = Selected();
  field_.Set(s.save ? s.save->header.description : defaultDescription_, true);
}

// Does the mode's action on the selected slot, from Enter, the action button or a click on the
// selected row. What cannot be done sets an error message and returns an empty Result.
SaveMenu::Result SaveMenu::Act() {
  if (slots_.empty()) return {};
  const SlotSummary& s = Selected();
  if (mode_ == Mode::kSave) {
    // Only saving is refused here: the autosave loads like any other slot.
    if (s.slot == kAutosaveSlot) {
      SetMessage("The game writes the autosave itself: pick slot 1 to 10.", true);
      return {};
    }
    std::string name = Trimmed(field_.text);
    if (name.empty()) name = defaultDescription_;
    return {Action::kSave, s.slot, name};
  }
  // Tested before the missing save below, because an empty slot has no save either and needs its
  // own message.
  if (!s.present) {
    SetMessage(SlotLabel(s.slot) + " is empty.", true);
    return {};
  }
  if (!s.save) {
    // The error is a phrase that follows the file's name, as SaveFileError words it.
    SetMessage(s.path.filename().string() + " " + s.error, true);
    return {};
  }
  return {Action::kLoad, s.slot, {}};
}

SaveMenu::Result SaveMenu::Handle(const PortEvent& event) {
  using Kind = PortEvent::Kind;
  // A press of this button ends within this block wherever it lands, so the name field never gets
  // it.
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
      // A click on the row already selected acts at once, with no time limit as for a double
      // click; a click on another row only selects it.
      if (*row == list_.selected) return Act();
      Select(*row);
      return {};
    }
    if (action_.Hit(event.x, event.y)) return Act();
    return {};
  }
  if (event.kind == Kind::kKey) {
    // The keys named here work in both modes and do not reach the name field. Others leave the
    // switch and go on to it.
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
  // Typing counts only while saving; in load mode the event is dropped.
  if (mode_ == Mode::kSave) field_.Handle(event);
  return {};
}

// Later parts paint over earlier ones, so the shade and the panel must come first.
void SaveMenu::Draw(OverlayCanvas& canvas) const {
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, t::kShade);
  canvas.Fill(kPanel, t::kPanel);
  canvas.Outline(kPanel, t::kFrame);
  if (!info_.title.empty()) {
    // A tab open at the bottom, into the panel.
    const std::string title = FitText(info_.title, kPanel.w - 16);
    const OverlayRect tab{(kScreenWidth - TextWidth(title)) / 2 - 4, 0, TextWidth(title) + 8, kHeadingHeight};
    // Covers rows 0 to 10 and with them the panel's top line, at row 4, which opens the tab into
    // the panel. The side lines end at that row, where they meet the frame.
    canvas.Fill(tab, t::kPanel);
    canvas.Fill({tab.x, tab.y, tab.w, 1}, t::kFrame);
    canvas.Fill({tab.x, tab.y, 1, kPanel.y + 1}, t::kFrame);
    canvas.Fill({tab.x + tab.w - 1, tab.y, 1, kPanel.y + 1}, t::kFrame);
    DrawText(canvas, tab.x + 4, tab.y + 2, title, t::kAccent);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Lights the button of the current mode, by its index in the constructor's labels.
    const bool active = (i == 1 && mode_ == Mode::kSave) || (i == 2 && mode_ == Mode::kLoad);
    buttons_[i].Draw(canvas, active, false);
  }
  list_.Draw(canvas, true);

  // One pixel wider than the picture on each side, so that the outline does not cover it; an empty
  // slot shows the bare frame.
  const OverlayRect frame{kHalfThumbnail.x - 1, kHalfThumbnail.y - 1, kHalfThumbnail.w + 2,
                          kHalfThumbnail.h + 2};
  canvas.Fill(frame, t::kField);
  canvas.Outline(frame, t::kFrame);
  if (!slots_.empty()) {
    const SlotSummary& s = Selected();
    if (s.save) {
      // The name is the row's; the Level, the date and the play time.
      const SaveHeader& h = s.save->header;
      DrawHalfThumbnail(canvas, kHalfThumbnail.x, kHalfThumbnail.y, *s.save);
      DrawText(canvas, kDetailsX, kHalfThumbnail.y, FitText(info_.LevelTitle(h.levelName), kDetailsWidth),
               t::kText);
      DrawText(canvas, kDetailsX, kHalfThumbnail.y + kDetailsStep,
               FitText(FormatSaveDate(h.savedAt) + "  " + PlayTime(h.playSeconds), kDetailsWidth), t::kDim);
    } else {
      DrawText(canvas, kDetailsX, kHalfThumbnail.y, s.present ? "Cannot be read" : "Empty slot", t::kDim);
    }
  }

  if (mode_ == Mode::kSave) {
    DrawText(canvas, kDetailsX, kBottomY + 3, "Name", t::kText);
    field_.Draw(canvas, true);
  } else if (!slots_.empty() && Selected().save) {
    // The 66 pixels keep the label clear of the action button, as with the name field.
    DrawText(canvas, kDetailsX, kBottomY + 3, FitText(SlotLabel(Selected().slot), kDetailsWidth - 66),
             t::kText);
  }
  action_.Draw(canvas, true, false);
  int y = kMessageY;
  for (const std::string& line : Wrapped(message_, kDetailsWidth, kMessageLines)) {
    DrawText(canvas, kDetailsX, y, line, messageIsError_ ? t::kError : t::kDim);
    y += kDetailsStep;
  }
}

}  // namespace pointclick
