/*
 * Builds the rows of the game launcher, turns input events into a choice, draws the page and runs
 * it until the player plays, continues or quits. ReadLauncherRow gathers everything a row shows
 * before the page opens, so drawing never goes back to the disk. RunLauncher then loops: Handle
 * takes each waiting event and answers with a Result, which is acted on at once, and Draw paints a
 * frame from the same state. That state is the chosen row, the first row in view and the focus
 * within the row; Select keeps the first two in step, and RowRect is the one place that turns a
 * row number into a position, for drawing and for hit tests alike.
 */
#include "port/launcher/launcher_page.h"

#include <algorithm>
#include <cctype>

#include "core/errors.h"
#include "port/options/options_page.h"
#include "port/port_page.h"
#include "support/png/png_file.h"

namespace pointclick {

namespace fs = std::filesystem;
namespace t = overlay_theme;

namespace {

// The page hides the black picture whole: every colour is opaque.
constexpr std::uint32_t Opaque(std::uint32_t colour) { return colour | 0xFF000000u; }
constexpr std::uint32_t kBackground = t::kField;
// Also fills the margin round an icon that is not square, so the margin matches the panel behind
// an unchosen row.
constexpr std::uint32_t kPanelColour = Opaque(t::kPanel);

constexpr OverlayRect kPanel{4, 4, 312, 192};
constexpr int kHeaderY = 11;
constexpr OverlayRect kOptionsRect{196, 8, 56, 14};
constexpr OverlayRect kQuitRect{256, 8, 56, 14};
constexpr int kListY = 26;
constexpr int kRowStep = 31;
constexpr int kRowX = 8;
constexpr int kRowW = 304;
// One pixel less than the step, which leaves a line between two rows that belongs to neither.
constexpr int kRowH = kRowStep - 1;
constexpr int kFooterY = 184;
// Within a row.
constexpr int kIconX = 13, kIconY = 3;
constexpr int kTextX = 44;
// The title, then the save's place and its date (or "No save yet").
constexpr int kTitleY = 3, kPlaceY = 12, kDateY = 21;
// The save's thumbnail at a quarter of its size, and the button beside it.
constexpr int kThumbFactor = 4;
constexpr int kThumbW = kThumbnailWidth / kThumbFactor, kThumbH = kThumbnailHeight / kThumbFactor;
constexpr int kThumbX = 194, kThumbY = 2;
constexpr OverlayRect kContinueInRow{240, 8, 68, 14};

// With five rows the list ends at 26 + 5 * 31 = 181, and the limit is 184 - 2 = 182, so a taller
// row or a sixth one stops the build here.
static_assert(kListY + kLauncherRowsShown * kRowStep <= kFooterY - 2, "the rows end above the footer");

// Each pixel of the dw x dh picture is the average of the pixels of the
// w x h one that it covers (at least one).
std::vector<std::uint8_t> Scaled(const std::vector<std::uint8_t>& rgb, int w, int h, int dw, int dh) {
  // Three bytes a pixel, row after row with no padding; the input must hold w * h * 3 bytes, since
  // nothing below checks the index.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 3);
  for (int y = 0; y < dh; ++y) {
    // The integer bounds make neighbouring spans meet without a gap: 48 rows into 24 give 0-1, 2-3
    // and so on. When enlarging, a span can come out empty (16 rows into 24: row 0 would cover 0
    // to 0), and the max gives it one source row, which also keeps count from being zero.
    const int y0 = y * h / dh, y1 = std::max(y0 + 1, (y + 1) * h / dh);
    for (int x = 0; x < dw; ++x) {
      const int x0 = x * w / dw, x1 = std::max(x0 + 1, (x + 1) * w / dw);
      unsigned sum[3] = {0, 0, 0};
      unsigned count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const auto at =
              (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) * 3;
          for (std::size_t c = 0; c < 3; ++c) sum[c] += rgb[at + c];
          ++count;
        }
      }
      const auto to =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)) * 3;
      // Adding half the count rounds to nearest instead of down: a sum of 5 over 2 pixels gives (5
      // + 1) / 2 = 3.
      for (std::size_t c = 0; c < 3; ++c)
        out[to + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

// The icon of game.info as RGB pixels fitted to the row's square; empty when
// the game has none, or one that does not read.
std::vector<std::uint8_t> ReadIcon(const fs::path& folder, const authoring::GameInfo& info) {
  if (!info.icon) return {};
  IndexedPicture picture;
  std::string error;
  // The limit passed to the reader is a product of both sides, which a long thin picture could
  // still meet, so each side is also compared on its own. The checks for zero matter too:
  // FitPicture divides by the longer side.
  constexpr std::int64_t kSide = authoring::kMaxGameIconSide;
  if (!ReadIndexedPng(folder / authoring::kGameIconFile, picture, error, kSide * kSide,
                      "an icon has at most 256 pixels a side") ||
      picture.width <= 0 || picture.height <= 0 || picture.width > kSide || picture.height > kSide) {
    return {};
  }
  // The palette is resolved before scaling because averaging needs colours; an average of palette
  // indices would mean nothing.
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const std::uint8_t index : picture.pixels) {
    // An index past the palette shows black.
    const Rgb8 c = index < picture.palette.size() ? picture.palette[index] : Rgb8{};
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return FitPicture(rgb, picture.width, picture.height, kLauncherIconSide, kPanelColour);
}

// A game without an icon: its title's first letter on a small square.
void DrawLetterIcon(OverlayCanvas& canvas, int x, int y, const std::string& title) {
  canvas.Fill({x, y, kLauncherIconSide, kLauncherIconSide}, t::kSelected);
  // Picks the first visible ASCII character, so spaces and the bytes of accented letters are
  // passed over, and a title with none gets '?'. The range also keeps toupper away from negative
  // char values, for which it is undefined.
  const auto first = std::find_if(title.begin(), title.end(), [](char c) { return c > ' ' && c <= '~'; });
  const std::string letter(1, first == title.end() ? '?' : static_cast<char>(std::toupper(*first)));
  DrawText(canvas, x + (kLauncherIconSide - TextWidth(letter)) / 2, y + (kLauncherIconSide - 7) / 2, letter,
           t::kAccent);
}

// The text that LaunchChoice::load carries: "auto" for the autosave, else the slot number in
// decimal, such as "3".
std::string SlotArgument(int slot) { return slot == kAutosaveSlot ? "auto" : std::to_string(slot); }

}  // namespace

// Needs w and h above zero, as the longer of them is a divisor. The longer side becomes exactly
// `side` and the other shrinks in proportion: 64 x 32 into 24 gives 24 x 12, placed 6 pixels down.
std::vector<std::uint8_t> FitPicture(const std::vector<std::uint8_t>& rgb, int w, int h, int side,
                                     std::uint32_t background) {
  const int longest = std::max(w, h);
  // A very thin picture would round to nothing (100 x 2 into 24: 2 * 24 / 100 = 0), so at least
  // one pixel is kept.
  const int dw = std::max(1, w * side / longest), dh = std::max(1, h * side / longest);
  const std::vector<std::uint8_t> inner = Scaled(rgb, w, h, dw, dh);
  const auto squareBytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3;
  std::vector<std::uint8_t> out(squareBytes);
  // Only the low three bytes of the background are used; an alpha byte above them falls away.
  for (std::size_t i = 0; i < out.size(); i += 3) {
    out[i] = static_cast<std::uint8_t>(background >> 16);
    out[i + 1] = static_cast<std::uint8_t>(background >> 8);
    out[i + 2] = static_cast<std::uint8_t>(background);
  }
  const int left = (side - dw) / 2, top = (side - dh) / 2;
  for (int y = 0; y < dh; ++y) {
    const auto from = static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) * 3;
    const auto to = (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(side) +
                     static_cast<std::size_t>(left)) *
                    3;
    std::copy_n(inner.begin() + static_cast<std::ptrdiff_t>(from), static_cast<std::size_t>(dw) * 3,
                out.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return out;
}

// The row stays usable whatever is missing: without an icon it is drawn with a letter, and without
// a saves folder `newest` stays empty, which also takes away the Continue button.
LauncherRow ReadLauncherRow(const KnownGame& game, const std::optional<fs::path>& saveDir) {
  LauncherRow row;
  row.game = game;
  std::string problem;  // a damaged game.info is told when the game runs
  row.info = authoring::LoadGameInfo(game.folder, problem);
  row.icon = ReadIcon(game.folder, row.info);
  if (const auto folder = SavesFolder(GameId(game.folder), saveDir)) row.newest = NewestSaveIn(*folder);
  return row;
}

LauncherPage::LauncherPage(std::vector<LauncherRow> rows) : rows_(std::move(rows)) {
  options_ = {kOptionsRect, "Options"};
  quit_ = {kQuitRect, "Quit"};
}

// The row number counts from the start of the whole list, not from the top of the screen. With
// first_ at 5, row 7 lies at y = 26 + 2 * 31 = 88. Callers may pass a number out of range and get
// nothing.
std::optional<OverlayRect> LauncherPage::RowRect(int row) const {
  if (row < first_ || row >= first_ + kLauncherRowsShown || row >= static_cast<int>(rows_.size()))
    return std::nullopt;
  return OverlayRect{kRowX, kListY + (row - first_) * kRowStep, kRowW, kRowH};
}

// kContinueInRow holds x as a screen position but y as an offset in the row, so only y is added:
// in the top row the button starts at 26 + 8 = 34.
std::optional<OverlayRect> LauncherPage::ContinueRect(int row) const {
  const auto rect = RowRect(row);
  if (!rect || !rows_[static_cast<std::size_t>(row)].newest) return std::nullopt;
  return OverlayRect{kContinueInRow.x, rect->y + kContinueInRow.y, kContinueInRow.w, kContinueInRow.h};
}

// Tries only the rows in view, so a point in the line between two rows, or below a short list,
// finds none.
std::optional<int> LauncherPage::RowAt(int x, int y) const {
  for (int row = first_; row < first_ + kLauncherRowsShown; ++row) {
    if (const auto rect = RowRect(row); rect && rect->Contains(x, y)) return row;
  }
  return std::nullopt;
}

// Takes a number past either end and clamps it, so the callers can pass selected_ - 1 or + 1
// unchecked. The focus goes back to the row even when the list is empty, which is how an arrow key
// leaves the Options button there.
void LauncherPage::Select(int row) {
  focus_ = Focus::kRow;
  // With no rows the upper bound below would be -1, under the lower one, which std::clamp does not
  // allow.
  if (rows_.empty()) return;
  // The view moves as little as it must. With first_ at 0, choosing row 6 bounds it to 2..6 and
  // gives 2, so rows 2 to 6 show; going back to row 1 bounds it to -3..1 and gives 1. It never
  // turns negative, since both it and selected_ start from zero or more.
  selected_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
  // The chosen row stays in view.
  first_ = std::clamp(first_, selected_ - kLauncherRowsShown + 1, selected_);
}

// The row must be a valid index. One without a save gives kNone, so the page simply stays open.
LauncherPage::Result LauncherPage::ContinueRow(int row) const {
  const auto& newest = rows_[static_cast<std::size_t>(row)].newest;
  if (!newest) return {};
  return {Action::kContinue, row, newest->slot};
}

// What Enter does. Options comes before the test for an empty list because it can be opened with
// no game known.
LauncherPage::Result LauncherPage::Press() {
  if (focus_ == Focus::kOptions) return {Action::kOptions, 0, 0};
  if (rows_.empty()) return {};
  if (focus_ == Focus::kContinue) return ContinueRow(selected_);
  return {Action::kPlay, selected_, 0};
}

LauncherPage::Result LauncherPage::Handle(const PortEvent& event) {
  using Kind = PortEvent::Kind;
  // The pointer picture follows before anything returns, so that it moves even when the event
  // chooses nothing.
  if (event.kind == Kind::kPointer || event.kind == Kind::kButtonDown || event.kind == Kind::kButtonUp)
    pointer_.Follow(event);
  if (event.kind == Kind::kPointer) {
    // Off the rows the last choice stays, so the keyboard goes on from there. A hovered row is
    // already in view, so Select does not scroll the list under the pointer.
    if (const auto row = RowAt(event.x, event.y)) {
      if (*row != selected_) Select(*row);
      const auto button = ContinueRect(*row);
      focus_ = button && button->Contains(event.x, event.y) ? Focus::kContinue : Focus::kRow;
    }
    return {};
  }
  if (event.kind == Kind::kButtonDown && event.button == 1) {
    // The press acts, not the release. The two buttons lie above the list (y 8 to 22, the rows
    // from 26), so they cannot hide a row.
    if (options_.Hit(event.x, event.y)) return {Action::kOptions, 0, 0};
    if (quit_.Hit(event.x, event.y)) return {Action::kQuit, 0, 0};
    const auto row = RowAt(event.x, event.y);
    if (!row) return {};
    Select(*row);
    // The button lies inside its row, so it has to be tested before the click counts as playing
    // the game from its start.
    if (const auto button = ContinueRect(*row); button && button->Contains(event.x, event.y))
      return ContinueRow(*row);
    return {Action::kPlay, *row, 0};
  }
  if (event.kind != Kind::kKey) return {};
  // The test for an empty list must come first, as selected_ is 0 even when there is no row 0.
  const bool hasSave = !rows_.empty() && rows_[static_cast<std::size_t>(selected_)].newest.has_value();
  switch (event.key) {
    case PortKey::kEscape:
    case PortKey::kClose:
      return {Action::kQuit, 0, 0};
    case PortKey::kUp:
      Select(selected_ - 1);
      break;
    case PortKey::kDown:
      Select(selected_ + 1);
      break;
    case PortKey::kHome:
      Select(0);
      break;
    case PortKey::kEnd:
      Select(static_cast<int>(rows_.size()) - 1);
      break;
    case PortKey::kLeft:
      if (focus_ == Focus::kContinue) focus_ = Focus::kRow;
      break;
    case PortKey::kRight:
      if (focus_ == Focus::kRow && hasSave) focus_ = Focus::kContinue;
      break;
    case PortKey::kTab:
      // With a save the order is row, Continue, Options and round again; without one it is row,
      // Options. Quit is not in it, having Esc instead.
      focus_ = focus_ == Focus::kRow && hasSave ? Focus::kContinue
               : focus_ == Focus::kOptions      ? Focus::kRow
                                                : Focus::kOptions;
      break;
    case PortKey::kEnter:
      return Press();
    default:
      break;
  }
  return {};
}

// Paints back to front, each fill covering what is below, with the pointer last so that it lies
// over everything.
void LauncherPage::Draw(OverlayCanvas& canvas) const {
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, kBackground);
  canvas.Fill(kPanel, kPanelColour);
  canvas.Outline(kPanel, t::kFrame);
  DrawText(canvas, 12, kHeaderY, "Choose a game", t::kAccent);
  options_.Draw(canvas, false, focus_ == Focus::kOptions);
  quit_.Draw(canvas, false, false);
  if (rows_.empty()) {
    DrawText(canvas, 12, kListY + 20, "No game is known.", t::kText);
    DrawText(canvas, 12, kListY + 20 + kTextLineHeight, "`pointclick add DIR` adds a game folder.", t::kDim);
  }
  for (int row = first_; row < first_ + kLauncherRowsShown; ++row) {
    const auto rect = RowRect(row);
    // Rows in view follow one another, so the first without a place means the list has ended.
    if (!rect) break;
    const LauncherRow& r = rows_[static_cast<std::size_t>(row)];
    const bool chosen = row == selected_;
    if (chosen) canvas.Fill(*rect, t::kSelected);
    const int iconX = kIconX, iconY = rect->y + kIconY;
    canvas.Outline({iconX - 1, iconY - 1, kLauncherIconSide + 2, kLauncherIconSide + 2}, t::kFrame);
    // The exact size, 24 * 24 * 3 = 1728 bytes, is asked for, so an empty icon falls to the
    // letter.
    if (r.icon.size() == static_cast<std::size_t>(kLauncherIconSide * kLauncherIconSide * 3)) {
      canvas.Picture(iconX, iconY, kLauncherIconSide, kLauncherIconSide, r.icon);
    } else {
      DrawLetterIcon(canvas, iconX, iconY, r.game.title);
    }
    // The text ends before the save's thumbnail, where there is one.
    const int textW = (r.newest ? kThumbX - 2 : rect->x + rect->w - 2) - kTextX;
    DrawText(canvas, kTextX, rect->y + kTitleY, FitText(r.game.title, textW), chosen ? t::kAccent : t::kText);
    // Such a row is finished here; everything after the continue reads the save.
    if (!r.newest || !r.newest->save) {
      DrawText(canvas, kTextX, rect->y + kPlaceY, "No save yet", t::kDim);
      continue;
    }
    const SaveHeader& h = r.newest->save->header;
    DrawText(canvas, kTextX, rect->y + kPlaceY, FitText(r.info.LevelTitle(h.levelName), textW), t::kText);
    DrawText(canvas, kTextX, rect->y + kDateY, FitText(FormatSaveDate(h.savedAt), textW), t::kDim);
    const int thumbY = rect->y + kThumbY;
    canvas.Outline({kThumbX - 1, thumbY - 1, kThumbW + 2, kThumbH + 2}, t::kFrame);
    // Scaled indexes without bounds checks, so a thumbnail of another size leaves its frame empty.
    // The scaling is done anew for each frame drawn.
    if (r.newest->save->thumbnail.size() == kThumbnailBytes) {
      canvas.Picture(kThumbX, thumbY, kThumbW, kThumbH,
                     Scaled(r.newest->save->thumbnail, kThumbnailWidth, kThumbnailHeight, kThumbW, kThumbH));
    }
    // ContinueRect has a value here: the row is in view and its newest save was tested above.
    const OverlayButton button{*ContinueRect(row), "Continue"};
    button.Draw(canvas, false, chosen && focus_ == Focus::kContinue);
  }
  DrawText(canvas, 12, kFooterY, "Enter plays, Right: Continue, Esc quits", t::kDim);
  if (!rows_.empty()) {
    // Counts from 1 for the player, as in "3/7", and is set by its width so that it ends 8 pixels
    // inside the panel.
    const std::string count = std::to_string(selected_ + 1) + "/" + std::to_string(rows_.size());
    DrawText(canvas, kPanel.x + kPanel.w - 8 - TextWidth(count), kFooterY, count, t::kDim);
  }
  pointer_.Draw(canvas);
}

LaunchChoice RunLauncher(Platform& p, std::vector<LauncherRow> rows, LauncherSettings& settings) {
  // The page owns the rows from here on; the folder is copied into the answer because the page is
  // gone once this returns.
  LauncherPage page(std::move(rows));
  OverlayCanvas canvas;
  try {
    // Lives inside the try block, so that it is destroyed on every way out, and before the handler
    // below runs when QuitRequested is thrown.
    const PortPage shown(p);
    for (;;) {
      // All waiting events are handled before a frame is drawn. A choice returns at once and
      // leaves the later ones unread.
      while (const auto event = p.ReadPortEvent()) {
        const LauncherPage::Result r = page.Handle(*event);
        switch (r.action) {
          case LauncherPage::Action::kPlay:
            return {page.rows()[static_cast<std::size_t>(r.row)].game.folder, ""};
          case LauncherPage::Action::kContinue:
            return {page.rows()[static_cast<std::size_t>(r.row)].game.folder, SlotArgument(r.slot)};
          case LauncherPage::Action::kOptions:
            // Before any game: the global options, with the page's own pointer.
            RunOptionsPage(p, settings.options, settings.configPath, "", nullptr, &page.pointer());
            break;
          case LauncherPage::Action::kQuit:
            return {};
          case LauncherPage::Action::kNone:
            break;
        }
      }
      canvas.Clear();
      page.Draw(canvas);
      p.ShowOverlay(canvas.pixels());
      p.PortFrame();
    }
  } catch (const QuitRequested&) {
    return {};  // the window closed
  }
}

}  // namespace pointclick
