#include "port/options/player_port.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <type_traits>
#include <variant>

#include "core/engine.h"
#include "core/errors.h"
#include "port/overlay/overlay_widgets.h"
#include "port/port_page.h"
#include "port/saves/game_saves.h"
#include "port/saves/save_menu.h"
#include "port/saves/save_slots.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/interpreter.h"

namespace pointclick {

namespace t = overlay_theme;

namespace {

// Play since the last save that counts as progress a quit would lose.
constexpr std::int64_t kProgressNs = 1000000000LL;
// The screenshot's path shows this many passes (2 s).
constexpr int kNoticePasses = 140;
// How an autosave made at quit is told from the timed ones.
constexpr std::string_view kQuitAutosave = "Autosave at quit";
constexpr OverlayRect kPagePanel{40, 30, 240, 140};
constexpr int kRowTop = 52;
constexpr int kRowHeight = kTextLineHeight + 2;
constexpr int kValueX = 190;
constexpr std::uint32_t kMarker = OverlayColour(250, 204, 90, 220);
// "Continue? (y/n)" with the autosave's card above it.
constexpr int kCardY = 36;
constexpr int kCardQuestionY = 140;

// The rows of the page: the options a player changes while playing (those
// with a label), then Back.
std::vector<const OptionRow*> PageRows() {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : OptionRows()) {
    if (!row.label.empty()) rows.push_back(&row);
  }
  return rows;
}

void Marker(OverlayCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.Outline({x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1)}, kMarker);
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  canvas.Fill({cx - 1, cy - 1, 3, 3}, kMarker);
}

}  // namespace

void DrawHotspotHint(OverlayCanvas& canvas, Engine& e) {
  const int topX = static_cast<int>(e.state.TopX);
  const int objectCount = std::min<int>(e.room.objectCount, kMaxRoomObjects);
  for (int i = 1; i <= objectCount; ++i) {
    const RoomObject& o = e.room.objects[static_cast<std::size_t>(i)];
    if (o.stateBinVar != 0 && ReadBinVar(e, o.stateBinVar) == 0) continue;
    const int x = o.x - topX;
    Marker(canvas, x, o.y, x + o.width, o.y + o.height);
    const std::string& name = e.room.objectNames[static_cast<std::size_t>(i)];
    DrawText(canvas, x, std::max(0, o.y - kTextLineHeight), FitText(name, kScreenWidth), t::kAccent);
  }
  const int actorCount = std::min<int>(e.actorTable.actorCount, kMaxActors);
  for (int a = 2; a <= actorCount; ++a) {
    const Actor& act = e.actor(a);
    if (act.kind == kPropKind) {
      Marker(canvas, act.x - topX, act.y, act.x + act.width - topX, act.y + act.height);
    } else {
      const int half = act.width / 2;
      Marker(canvas, act.x - topX - half, act.y - act.height, act.x + half - topX, act.y);
    }
  }
}

OptionsPage::OptionsPage(PlayerOptions options) : options_(std::move(options)), rows_(PageRows()) {}

bool OptionsPage::Handle(const PortEvent& event) {
  using Kind = PortEvent::Kind;
  const int back = static_cast<int>(rows_.size());
  if (event.kind == Kind::kButtonDown && event.button == 1) {
    const int row = (event.y - kRowTop) / kRowHeight;
    if (event.y < kRowTop || row > back || !kPagePanel.Contains(event.x, event.y)) return false;
    selected_ = row;
    if (row == back) return true;
    Change(row, 1);
    return false;
  }
  if (event.kind != Kind::kKey) return false;
  switch (event.key) {
    case PortKey::kEscape:
    case PortKey::kMenu:
      return true;
    case PortKey::kUp:
      selected_ = std::max(0, selected_ - 1);
      break;
    case PortKey::kDown:
      selected_ = std::min(back, selected_ + 1);
      break;
    case PortKey::kLeft:
      Change(selected_, -1);
      break;
    case PortKey::kRight:
      Change(selected_, 1);
      break;
    case PortKey::kEnter:
      if (selected_ == back) return true;
      Change(selected_, 1);
      break;
    default:
      break;
  }
  return false;
}

void OptionsPage::Change(int index, int step) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  const OptionRow& row = *rows_[static_cast<std::size_t>(index)];
  PlayerOptions& o = options_;
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(o.*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          o.*member = !(o.*member);
        } else if constexpr (std::is_same_v<T, std::string>) {
          o.*member = o.*member == row.choices[0] ? row.choices[1] : row.choices[0];
        } else if constexpr (std::is_same_v<T, float>) {
          // Round to the step so that repeated changes land on its multiples.
          const auto unit = static_cast<float>(row.step);
          const float next = std::round(o.*member / unit + static_cast<float>(step)) * unit;
          o.*member = std::clamp(next, static_cast<float>(row.min), static_cast<float>(row.max));
        } else {
          o.*member = std::clamp(o.*member + step, static_cast<int>(row.min), static_cast<int>(row.max));
        }
      },
      row.member);
}

void OptionsPage::Draw(OverlayCanvas& canvas) const {
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, t::kShade);
  canvas.Fill(kPagePanel, t::kPanel);
  canvas.Outline(kPagePanel, t::kFrame);
  DrawText(canvas, kPagePanel.x + 8, kPagePanel.y + 8, "Options", t::kAccent);
  const int back = static_cast<int>(rows_.size());
  for (int index = 0; index <= back; ++index) {
    const int y = kRowTop + index * kRowHeight;
    if (index == selected_)
      canvas.Fill({kPagePanel.x + 4, y - 1, kPagePanel.w - 8, kRowHeight}, t::kSelected);
    if (index == back) {
      DrawText(canvas, kPagePanel.x + 8, y, "Back", t::kText);
      continue;
    }
    const OptionRow& row = *rows_[static_cast<std::size_t>(index)];
    DrawText(canvas, kPagePanel.x + 8, y, std::string(row.label), t::kText);
    DrawText(canvas, kValueX, y, OptionValueText(row, options_), t::kAccent);
  }
  DrawText(canvas, kPagePanel.x + 8, kPagePanel.y + kPagePanel.h - 12, "Left/Right change, Esc: back",
           t::kDim);
}

PlayerPort::PlayerPort(Engine& e, GameSaves& saves, PortSettings settings)
    : e_(e), saves_(saves), settings_(std::move(settings)) {
  Apply();
  e_.port.confirmQuit = [this] { return ConfirmQuit(QuitFrom::kPauseScreen); };
}

PlayerPort::~PlayerPort() {
  e_.port.textSpeed = 1.0f;
  e_.port.skipLines = false;
  e_.port.confirmQuit = nullptr;
  if (PlayerInput* rules = e_.platform.PlayerInputRules()) rules->Set({});
  if (settings_.setCloseQuestion) settings_.setCloseQuestion(nullptr);
}

void PlayerPort::Apply() {
  const PlayerOptions& o = settings_.options;
  e_.port.skipLines = o.skipLines;
  e_.port.textSpeed = o.textSpeed;
  if (PlayerInput* rules = e_.platform.PlayerInputRules()) {
    rules->Set({.skipLines = o.skipLines, .skipIntro = o.skipIntro, .hotspotHint = o.hotspotHint});
  }
}

void PlayerPort::BetweenPasses() {
  // From the first pass on, the window's close button asks.
  if (settings_.setCloseQuestion && closeAsks_ != settings_.options.confirmQuit) {
    closeAsks_ = settings_.options.confirmQuit;
    if (*closeAsks_) {
      settings_.setCloseQuestion([this] { return ConfirmQuit(QuitFrom::kPauseScreen); });
    } else {
      settings_.setCloseQuestion(nullptr);
    }
  }
  Platform& p = e_.platform;
  if (settings_.screenshotNotice) {
    if (const auto shot = settings_.screenshotNotice()) ShowNotice("Saved " + shot->string());
  }
  if (noticePasses_ > 0) {
    if (--noticePasses_ == 0) p.HideOverlay();
    return;
  }
  const bool hint = settings_.options.hotspotHint && p.PortKeyHeld(PortKey::kHint);
  if (hint) {
    OverlayCanvas canvas;
    DrawHotspotHint(canvas, e_);
    p.ShowOverlay(canvas.pixels());
  } else if (hintShown_) {
    p.HideOverlay();
  }
  hintShown_ = hint;
}

void PlayerPort::ShowNotice(const std::string& text) {
  OverlayCanvas canvas;
  const std::string shown = FitText(text, kScreenWidth - 8);
  canvas.Fill({0, 0, kScreenWidth, kTextLineHeight + 2}, t::kPanel);
  DrawText(canvas, 4, 1, shown, t::kAccent);
  e_.platform.ShowOverlay(canvas.pixels());
  noticePasses_ = kNoticePasses;
}

bool PlayerPort::ConfirmQuit(QuitFrom from) {
  if (!settings_.options.confirmQuit) return true;
  const bool inMenu = from == QuitFrom::kMenu;
  // A save holds the engine between two passes; the pause screen is a loop
  // inside one, so there the question stands in for the autosave.
  if (settings_.autosave && from != QuitFrom::kPauseScreen) {
    if (const auto error =
            saves_.Save({kAutosaveSlot, {}}, std::string(kQuitAutosave) + ", Level " + e_.state.levelName)) {
      std::cerr << "warning: no autosave: " << *error << '\n';
      return Ask("Not saved. Quit? (y/n)", inMenu);
    }
    return true;
  }
  if (e_.platform.GameClockNs() - saves_.SavedAtNs() < kProgressNs) return true;
  return Ask("Quit? (y/n)", inMenu);
}

bool PlayerPort::OfferContinue() {
  if (!settings_.options.confirmQuit || !settings_.autosave) return false;
  const auto folder = saves_.Folder();
  if (!folder) return false;
  for (const SlotSummary& s : ListSlots(*folder)) {
    if (s.slot != kAutosaveSlot) continue;
    // Only a save of this very game, made when the player quit.
    if (!s.save || s.save->header.game.id != saves_.GameId() ||
        !s.save->header.description.starts_with(kQuitAutosave)) {
      return false;
    }
    return Ask("Continue? (y/n)", false, &*s.save);
  }
  return false;
}

bool PlayerPort::Ask(const std::string& question, bool inMenu, const SaveFile* card) {
  Platform& p = e_.platform;
  std::optional<PortPage> page;
  if (!inMenu) page.emplace(p);
  OverlayCanvas canvas;
  const int w = TextWidth(question) + 16;
  const OverlayRect box{(kScreenWidth - w) / 2, card != nullptr ? kCardQuestionY : 90, w,
                        kTextLineHeight + 10};
  const OverlayRect cardRect{(kScreenWidth - kContinueCard.w) / 2, kCardY, kContinueCard.w, kContinueCard.h};
  canvas.Fill({0, 0, kScreenWidth, kScreenHeight}, t::kShade);
  if (card != nullptr) DrawContinueCard(canvas, *card, cardRect);
  canvas.Fill(box, t::kPanel);
  canvas.Outline(box, t::kFrame);
  DrawText(canvas, box.x + 8, box.y + 5, question, t::kText);
  for (;;) {
    while (const auto event = p.ReadPortEvent()) {
      if (event->kind == PortEvent::Kind::kText) {
        if (event->text == 'y' || event->text == 'Y') return true;
        if (event->text == 'n' || event->text == 'N') return false;
      }
      if (event->kind == PortEvent::Kind::kKey && event->key == PortKey::kEscape) return false;
      if (event->kind == PortEvent::Kind::kKey && event->key == PortKey::kClose) return true;
      if (card != nullptr && event->kind == PortEvent::Kind::kKey && event->key == PortKey::kEnter)
        return true;
      if (card != nullptr && event->kind == PortEvent::Kind::kButtonDown && event->button == 1 &&
          cardRect.Contains(event->x, event->y)) {
        return true;
      }
    }
    p.ShowOverlay(canvas.pixels());
    p.PortFrame();
  }
}

void PlayerPort::RunOptionsPage() {
  // Run from the menu, whose input capture and paused clock hold meanwhile.
  Platform& p = e_.platform;
  OptionsPage options(settings_.options);
  OverlayCanvas canvas;
  for (;;) {
    // Events after the one that leaves the page are the menu's.
    bool done = false;
    while (!done) {
      const auto event = p.ReadPortEvent();
      if (!event) break;
      done = options.Handle(*event);
    }
    if (!(options.options() == settings_.options)) {
      const OptionLayer before = LayerOf(settings_.options);
      settings_.options = options.options();
      Apply();
      if (settings_.configPath) {
        std::vector<std::string> warnings;
        OptionsFile file = ReadOptionsFile(*settings_.configPath, warnings);
        RecordOptionsChange(file, saves_.GameId(), before, LayerOf(settings_.options));
        std::string error;
        if (WriteOptionsFile(*settings_.configPath, file, error)) {
          p.FilesKept();
        } else {
          std::cerr << "error: " << error << '\n';
        }
      }
    }
    if (done) return;
    canvas.Clear();
    options.Draw(canvas);
    p.ShowOverlay(canvas.pixels());
    p.PortFrame();
  }
}

}  // namespace pointclick
