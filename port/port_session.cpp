#include "port/port_session.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/errors.h"
#include "port/overlay/overlay_canvas.h"
#include "port/port_page.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

// Whether a save's name is one the game suggested, which ends in the time
// of day it was made (", HH:MM"), rather than one the player typed.
bool IsSuggestedName(const std::string& name) {
  constexpr std::string_view kShape = ", 00:00";
  if (name.size() <= kShape.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - kShape.size());
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = tail[i] >= '0' && tail[i] <= '9';
    if (kShape[i] == '0' ? !digit : tail[i] != kShape[i]) return false;
  }
  return true;
}

// The run's audio with the player's volumes and mute; --no-audio silences it.
AudioSettings WithOptions(AudioSettings audio, const PlayerOptions& o) {
  audio.enabled = audio.enabled && o.audio;
  audio.musicVolume = o.musicVolume;
  audio.effectsVolume = o.effectsVolume;
  audio.mute = o.mute;
  return audio;
}

}  // namespace

PortSession::PortSession(Engine& e, SessionSettings settings)
    : e_(e),
      saves_(e, std::move(settings.saves)),
      player_(e, saves_, std::move(settings.player)),
      views_(e),
      audio_(e, WithOptions(settings.audio, player_.options())),
      sourceLines_(e.game.root()),
      console_(e, std::move(settings.console), sourceLines_),
      watch_(e, console_.names(), sourceLines_) {
  if (saves_.options().titleCard) e_.port.titleMenuFrame = [this] { OnTitleMenu(); };
  views_.SetWatch(&watch_);
  // "Saved" or "Loaded" on the sentence line would lie over the top of the
  // pause screen's Quit for as long as the pause lasts: it ends as the pause
  // screen comes up.
  e_.port.pauseScreenShown = [this] {
    if (!saves_.MessageShown()) return;
    saves_.EndMessage();
    e_.platform.HideOverlay();
  };
}

PortSession::~PortSession() {
  e_.port.titleMenuFrame = nullptr;
  e_.port.pauseScreenShown = nullptr;
}

void PortSession::BetweenPasses() {
  console_.AfterPass();
  bool held = false;
  for (;;) {
    if (const auto command = e_.platform.PendingPortCommand()) CarryOut(*command);
    while (const auto event = e_.platform.ReadPortEvent()) Dispatch(*event);
    console_.BetweenPasses();
    watch_.BetweenPasses();
    saves_.BetweenPasses();
    player_.BetweenPasses();
    views_.BetweenPasses();
    if (!console_.Holds()) break;
    // Paused by the console: no pass runs and the game clock stands still.
    if (!held) e_.platform.PauseGameClock(true);
    held = true;
    e_.platform.HeldFrame();
  }
  if (held) e_.platform.PauseGameClock(false);
  const PlayerOptions& o = player_.options();
  audio_.SetVolumes(o.musicVolume, o.effectsVolume, o.mute);
  if (saves_.loads() != audioLoads_) {
    audioLoads_ = saves_.loads();
    audio_.Restored();
  }
  audio_.BetweenPasses();
}

// Every port event between two passes comes here once.
void PortSession::Dispatch(const PortEvent& event) {
  if (event.kind != PortEvent::Kind::kKey) return;
  switch (event.key) {
    case PortKey::kMenu:
      RunMenu(SaveMenu::Mode::kSave);
      break;
    case PortKey::kQuickSave:
      QuickSave();
      break;
    case PortKey::kQuickLoad:
      QuickLoad();
      break;
    case PortKey::kF1:
    case PortKey::kF2:
    case PortKey::kF3:
    case PortKey::kF4:
    case PortKey::kF7:
      views_.HandlePortEvent(event);
      break;
    case PortKey::kMute:
      audio_.ToggleMute();
      break;
    case PortKey::kClose:
      if (player_.ConfirmQuit(PlayerPort::QuitFrom::kBetweenPasses)) throw QuitRequested{};
      break;
    default:
      break;
  }
}

void PortSession::GameRebuilt() {
  sourceLines_.Reload(e_.game.root());
  std::string problem;
  console_.SetNames(authoring::LoadGameNames(e_.game.root(), problem));
}

void PortSession::CarryOut(const PortCommand& command) {
  if (command.kind == PortCommand::Kind::kConsole) {
    console_.Execute(command.target);
    e_.platform.PortCommandDone(std::nullopt);
    return;
  }
  const SaveTarget target = ParseSaveTarget(command.target);
  e_.platform.PortCommandDone(command.kind == PortCommand::Kind::kSave
                                  ? saves_.Save(target, "Saved by " + command.origin)
                                  : saves_.Load(target));
}

bool PortSession::RunMenu(SaveMenu::Mode mode, bool onTitle) {
  const auto folder = saves_.Folder();
  if (!folder) {
    ReportSaveError("no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir");
    if (!onTitle) saves_.ShowMessage("No folder for saves");
    return false;
  }
  Platform& platform = e_.platform;
  saves_.EndMessage();
  const PortPage open(platform);
  std::vector<SlotSummary> slots = ListSlots(*folder);
  // The slot last used, else the first empty one; the autosave slot is the
  // game's, not one to save into. On the title, the newest save.
  int slot = saves_.lastSlot().value_or(1);
  if (onTitle) {
    if (const auto newest = saves_.NewestSave()) slot = newest->slot;
  } else if (!saves_.lastSlot() || *saves_.lastSlot() == kAutosaveSlot) {
    for (const SlotSummary& s : slots) {
      if (s.slot != kAutosaveSlot && !s.present) {
        slot = s.slot;
        break;
      }
    }
  }
  SaveMenu menu(std::move(slots), mode, slot, saves_.DefaultDescription());
  menu.SetGameInfo(saves_.Info());
  OverlayCanvas canvas;
  for (;;) {
    while (const auto event = platform.ReadPortEvent()) {
      const bool closing = event->kind == PortEvent::Kind::kKey && event->key == PortKey::kClose;
      const SaveMenu::Result result =
          closing ? SaveMenu::Result{SaveMenu::Action::kQuit, 0, {}} : menu.Handle(*event);
      std::optional<std::string> error;
      switch (result.action) {
        case SaveMenu::Action::kNone:
          continue;
        case SaveMenu::Action::kResume:
          return false;
        case SaveMenu::Action::kQuit:
          // On the title nothing is lost by quitting (and no save can be taken).
          if (onTitle || player_.ConfirmQuit(PlayerPort::QuitFrom::kMenu)) throw QuitRequested{};
          continue;
        case SaveMenu::Action::kOptions:
          player_.RunOptionsPage();
          continue;
        case SaveMenu::Action::kSave: {
          if (onTitle) {
            menu.SetMessage("Start the game to save it; a save loads from here.", true);
            continue;
          }
          // Another running copy of the game may have written the slot since
          // the menu read it: the player sees what is there before replacing it.
          std::vector<SlotSummary> now = ListSlots(*folder);
          const SlotSummary* shown = menu.Shown(result.slot);
          const auto there = std::find_if(now.begin(), now.end(),
                                          [&](const SlotSummary& s) { return s.slot == result.slot; });
          if (shown != nullptr && there != now.end() && !SameSave(*shown, *there)) {
            menu.Reread(std::move(now));
            menu.SetMessage(SlotLabel(result.slot) + " was saved meanwhile. Save again to replace it.", true);
            continue;
          }
          error = saves_.Save({result.slot, {}}, result.description);
          break;
        }
        case SaveMenu::Action::kLoad:
          error = saves_.Load({result.slot, {}});
          if (!error) return true;
          break;
      }
      if (!error) return false;
      ReportSaveError(*error);
      menu.SetMessage(*error, true);
    }
    canvas.Clear();
    menu.Draw(canvas);
    platform.ShowOverlay(canvas.pixels());
    platform.PortFrame();
  }
}

void PortSession::QuickSave() {
  const auto folder = saves_.Folder();
  std::optional<int> slot = saves_.lastSlot();
  if (slot == kAutosaveSlot) slot.reset();
  if (folder && !slot) {
    for (int n = 1; n <= kSaveSlots && !slot; ++n) {
      std::error_code ec;
      if (!fs::exists(*folder / SlotFileName(n), ec)) slot = n;
    }
    if (!slot) {
      // Every slot is taken: the player chooses which to replace.
      RunMenu(SaveMenu::Mode::kSave);
      return;
    }
  }
  // A slot the player named keeps its name; one Ctrl+S named gets a new one.
  std::string description = saves_.DefaultDescription();
  if (folder && slot) {
    try {
      const SaveFile there = ReadSaveFile(*folder / SlotFileName(*slot), false);
      if (!IsSuggestedName(there.header.description)) description = there.header.description;
    } catch (const SaveFileError&) {
      // No save there, or none that reads: the suggested name.
    }
  }
  const auto error =
      slot ? saves_.Save({slot, {}}, description) : std::optional<std::string>("no folder for saves");
  if (error) ReportSaveError(*error);
  saves_.ShowMessage(error ? "Not saved" : "Saved");
}

bool PortSession::QuickLoad() {
  std::optional<int> slot = saves_.lastSlot();
  if (!slot) {
    if (const auto newest = saves_.NewestSave()) slot = newest->slot;
  }
  if (!slot) {
    saves_.ShowMessage("No saved game");
    return false;
  }
  const auto error = saves_.Load({slot, {}});
  if (error) ReportSaveError(*error);
  saves_.ShowMessage(error ? "Not loaded" : "Loaded");
  return !error;
}

void PortSession::LeaveTitleAfterLoad() {
  if (titleCard_ && *titleCard_ && !saves_.MessageShown()) e_.platform.HideOverlay();
  titleCard_.reset();
  cardPressed_ = false;
  throw LoadedOnTitle{};
}

void PortSession::OnTitleMenu() {
  Platform& platform = e_.platform;
  if (!titleCard_) {
    titleCard_ = saves_.NewestSave();
    if (*titleCard_) {
      OverlayCanvas canvas;
      DrawContinueCard(canvas, *(*titleCard_)->save, saves_.Info());
      platform.ShowOverlay(canvas.pixels());
    }
  }
  const std::optional<SlotSummary>& card = *titleCard_;
  while (const auto event = platform.ReadPortEvent()) {
    if (event->kind != PortEvent::Kind::kKey) continue;
    switch (event->key) {
      case PortKey::kMenu:
        if (RunMenu(SaveMenu::Mode::kLoad, true)) LeaveTitleAfterLoad();
        // The menu's layer replaced the card's: draw it again.
        titleCard_.reset();
        platform.HideOverlay();
        return;
      case PortKey::kQuickLoad:
        if (QuickLoad()) throw LoadedOnTitle{};
        titleCard_.reset();
        return;
      case PortKey::kEnter:
        if (!card) break;
        if (const auto error = saves_.Load({card->slot, {}})) {
          ReportSaveError(*error);
        } else {
          LeaveTitleAfterLoad();
        }
        break;
      default:
        break;
    }
  }
  // A click on the card loads its save when the button is let go, so that
  // the press does not reach the game as well.
  const bool onCard = card && kContinueCard.Contains(e_.state.mouseX, e_.state.mouseY);
  if (e_.state.mouseButtons == 1 && onCard) {
    cardPressed_ = true;
  } else if (cardPressed_) {
    cardPressed_ = false;
    if (e_.state.mouseButtons == 0 && onCard) {
      if (const auto error = saves_.Load({card->slot, {}})) {
        ReportSaveError(*error);
      } else {
        LeaveTitleAfterLoad();
      }
    }
  }
}

}  // namespace pointclick
