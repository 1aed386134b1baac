#include "port/options/player_port.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/engine.h"
#include "core/errors.h"
#include "port/options/hotspot_hint.h"
#include "port/overlay/overlay_widgets.h"
#include "port/port_page.h"
#include "port/saves/game_saves.h"
#include "port/saves/save_menu.h"
#include "port/saves/save_slots.h"

namespace pointclick {

namespace t = overlay_theme;

namespace {

// Play since the last save that counts as progress a quit would lose.
constexpr std::int64_t kProgressNs = 1000000000LL;
// The screenshot's path shows this many passes (2 s), on a line this wide.
constexpr int kNoticePasses = 140;
constexpr int kNoticeWidth = kScreenWidth - 8;
// How an autosave made at quit is told from the timed ones.
constexpr std::string_view kQuitAutosave = "Autosave at quit";
// "Continue? (y/n)" with the autosave's card above it.
constexpr int kCardY = 36;
constexpr int kCardQuestionY = 140;

}  // namespace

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
    if (const auto shot = settings_.screenshotNotice()) {
      // The file's name shows whole; the folders give way.
      constexpr std::string_view kSaved = "Saved ";
      ShowNotice(std::string(kSaved) + FitPathText(shot->string(), kNoticeWidth - TextWidth(kSaved)));
    }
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
  const std::string shown = FitText(text, kNoticeWidth);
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
            saves_.Save({kAutosaveSlot, {}},
                        std::string(kQuitAutosave) + ", " + saves_.Info().LevelTitle(e_.state.levelName))) {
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
  if (card != nullptr) DrawContinueCard(canvas, *card, saves_.Info(), cardRect);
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
  pointclick::RunOptionsPage(e_.platform, settings_.options, settings_.configPath, saves_.GameId(),
                             [this] { Apply(); });
}

}  // namespace pointclick
