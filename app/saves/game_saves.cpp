/*
 * Carries a running game to and from save files and decides when that happens. During play
 * BetweenPasses takes a script command first, then the port's keys, then the autosave; these end
 * in Save or Load, which work out the path and report a bad file as an error line. On the title
 * OnTitleMenu does this work and leaves by throwing LoadedOnTitle. Menu, card and messages share
 * one overlay, and messagePasses_ counts how long a message stays on it. After a restore,
 * Restarted must set the clocks and the Level anew.
 */
#include "app/saves/game_saves.h"

#include <ctime>
#include <iostream>

#include "app/port_page.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "core/snapshot.h"
#include "interface/font_text.h"
#include "support/overlay/overlay_canvas.h"
#include "support/overlay/overlay_widgets.h"
#include "support/platform/headless/input_script.h"
#include "support/platform/shared/video_memory.h"

namespace pointclick {

namespace fs = std::filesystem;

namespace {

constexpr double kNsPerSecond = 1e9;

// Whether the picture shows anything: a Level that has not faded in yet
// (or was set black) shows every colour as black.
bool PaletteShowsColour(Platform& platform) {
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry p = platform.ReadPaletteEntry(i);
    if (p.r != 0 || p.g != 0 || p.b != 0) return true;
  }
  return false;
}

// Whether a save's name is one the game suggested, which ends in the time
// of day it was made (", HH:MM"), rather than one the player typed.
bool IsSuggestedName(const std::string& name) {
  // A '0' in the shape stands for any digit and the other characters for themselves: "Cellar,
  // 14:05" has the tail ", 14:05" and matches, while "Cellar 14:05" fails at the comma. A name
  // that is nothing but the tail does not count.
  constexpr std::string_view kShape = ", 00:00";
  if (name.size() <= kShape.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - kShape.size());
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = tail[i] >= '0' && tail[i] <= '9';
    if (kShape[i] == '0' ? !digit : tail[i] != kShape[i]) return false;
  }
  return true;
}

fs::path GameRoot(const Engine& e) { return e.game.root().empty() ? fs::path(".") : e.game.root(); }

// A file's name may hold any bytes: the line shows them as plain characters.
void ReportError(const std::string& text) { std::cerr << "error: " << Printable(text) << '\n'; }

}  // namespace

GameSaves::GameSaves(Engine& e, SavesOptions options)
    : e_(e), options_(std::move(options)), files_(GameRoot(e)) {
  // Both times start equal, so the first timed autosave waits a full interval.
  sessionStartNs_ = e_.platform.GameClockNs();
  lastAutosaveNs_ = sessionStartNs_;
  // The hook captures this object, so the destructor has to clear it before the object goes.
  if (options_.titleCard) e_.platform.conveniences.titleMenuFrame = [this] { OnTitleMenu(); };
  std::string problem;
  info_ = authoring::LoadGameInfo(GameRoot(e_), problem);
  if (!problem.empty()) std::cerr << Printable(authoring::GameInfoWarning(GameRoot(e_), problem)) << '\n';
}

GameSaves::~GameSaves() {
  if (options_.titleCard) e_.platform.conveniences.titleMenuFrame = nullptr;
}

void GameSaves::FollowScript(InputScriptPlayer& player) {
  // Only a pointer is kept: the player must live as long as BetweenPasses is called.
  script_ = &player;
  player.portCommandsFollowed = true;
}

const std::string& GameSaves::GameId() {
  if (!gameId_) gameId_ = pointclick::GameId(GameRoot(e_));
  return *gameId_;
}

GameIdentity GameSaves::Identity() {
  if (options_.gameFilesChange) files_.Forget();
  return {GameId(), files_.Value()};
}

std::optional<fs::path> GameSaves::Folder() {
  if (options_.saveDir) return options_.saveDir;
  return SavesFolder(GameId(), std::nullopt);
}

std::string GameSaves::DefaultDescription() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[16];
  std::strftime(time, sizeof time, "%H:%M", &local);
  return info_.LevelTitle(e_.state.levelName) + ", " + time;
}

double GameSaves::PlaySeconds() {
  // With 600 s from the loaded save and a game clock that has gone from 5e9 to 35e9 ns since, this
  // gives 630 s.
  return playedBefore_ + static_cast<double>(e_.platform.GameClockNs() - sessionStartNs_) / kNsPerSecond;
}

// Called once the engine holds the restored state, since it reads the clock and Level from there.
// Noting the Level here keeps BetweenPasses from taking the load for a change of Level and
// autosaving at once.
void GameSaves::Restarted() {
  sessionStartNs_ = e_.platform.GameClockNs();
  lastAutosaveNs_ = sessionStartNs_;
  lastLevel_ = e_.state.levelNumber;
}

std::optional<fs::path> GameSaves::PathOf(const SaveTarget& target, std::string& error) {
  // Only a slot needs the saves folder; a save named by its file works without one.
  auto path = TargetPath(target, target.slot ? Folder() : std::nullopt);
  if (!path) error = "no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir";
  return path;
}

std::optional<std::string> GameSaves::Save(const SaveTarget& target, const std::string& description) {
  std::string error;
  const auto path = PathOf(target, error);
  if (!path) return error;
  // Done for slots only, whose parent is the saves folder; a file target may lie in any folder of
  // the player's.
  if (target.slot) RemoveLeftoverTemporaryFiles(path->parent_path());
  if (auto failed = SaveTo(*path, description)) return failed;
  // The autosave slot is not remembered here, so an autosave never changes which slot the quick
  // keys use. Load does remember it, and QuickSave and RunMenu then pass over it when they pick a
  // slot to save into.
  if (target.slot && *target.slot != kAutosaveSlot) lastSlot_ = target.slot;
  return std::nullopt;
}

std::optional<std::string> GameSaves::Load(const SaveTarget& target) {
  std::string error;
  const auto path = PathOf(target, error);
  if (!path) return error;
  if (auto failed = LoadFrom(*path)) return failed;
  if (target.slot) lastSlot_ = target.slot;
  if (options_.afterLoad) options_.afterLoad();
  return std::nullopt;
}

std::optional<std::string> GameSaves::SaveTo(const fs::path& path, const std::string& description) {
  // Taken once and used for both the thumbnail and the snapshot, so that the picture shows the
  // very moment that is saved.
  const PlatformState platformState = e_.platform.SaveState();
  SaveFile save;
  SaveHeader& h = save.header;
  h.engineVersion = options_.engineVersion;
  h.description = description;
  h.levelName = e_.state.levelName;
  h.savedAt = static_cast<std::int64_t>(std::time(nullptr));
  h.playSeconds = PlaySeconds();
  h.game = Identity();
  save.thumbnail = MakeThumbnail(RenderRgb(platformState.display, platformState.palette));
  save.snapshot = TakeSnapshot(e_, platformState);
  try {
    WriteFileAtomically(path, EncodeSaveFile(save));
  } catch (const SaveFileError& err) {
    return err.what();
  }
  if (options_.afterWrite) options_.afterWrite();
  return std::nullopt;
}

std::optional<std::string> GameSaves::LoadFrom(const fs::path& path) {
  SaveFile& save = loaded_;
  const std::string name = Printable(path.string());
  try {
    ReadSaveFile(path, save);
  } catch (const SaveFileError& err) {
    return name + ": " + err.what();
  }
  if (options_.gameFilesChange) files_.Forget();
  // Equal files are enough, whatever id the save carries. With other files the id decides: the
  // same id loads with the warning below, another id is refused before the engine is touched.
  const bool sameFiles = files_.Matches(save.header.game.contentHash);
  if (!sameFiles && save.header.game.id != GameId()) {
    return name + ": was saved from another game (" + Printable(save.header.game.id) + "), not " + GameId();
  }
  RestoreReport report;
  try {
    report = RestoreSnapshot(e_, save.snapshot, restoreScratch_);
  } catch (const SnapshotError& err) {
    return name + ": cannot be restored: " + Printable(err.what());
  }
  if (!sameFiles || !report.changedFiles.empty()) {
    std::cerr << "warning: " << name
              << " was saved from other files of this game; it may not play on as it did\n";
  }
  // Set only after the restore has succeeded, so a failed load leaves the play time and the
  // autosave clock as they were.
  playedBefore_ = save.header.playSeconds;
  Restarted();
  return std::nullopt;
}

void GameSaves::BetweenPasses() {
  if (script_ != nullptr && script_->PendingPortCommand() != nullptr) CarryOutScriptCommand();
  while (const auto event = e_.platform.ReadPortEvent()) HandlePortEvent(*event);
  if (options_.autosaveMinutes > 0) {
    const std::int16_t level = e_.state.levelNumber;
    // Widened before multiplying: 5 minutes are 300,000,000,000 ns, too many for 32 bits.
    const auto interval = static_cast<std::int64_t>(options_.autosaveMinutes) * 60 * 1000000000LL;
    // The first pass only notes the Level, so the one the run starts in is not autosaved as a
    // change.
    if (!lastLevel_) {
      lastLevel_ = level;
    } else if (*lastLevel_ != level) {
      lastLevel_ = level;
      levelAutosavePending_ = true;
    }
    // While a Level's autosave waits for the picture, the timed one is held back too. Autosave
    // resets the timer, so the next timed one comes a full interval after either kind.
    if (levelAutosavePending_) {
      // Once the fade-in is over, so that the thumbnail shows the room.
      if (e_.state.paletteFadedOut == kOffF && PaletteShowsColour(e_.platform)) {
        levelAutosavePending_ = false;
        Autosave();
      }
    } else if (e_.platform.GameClockNs() - lastAutosaveNs_ >= interval) {
      Autosave();
    }
  }
  // The count stops at 0, so the overlay is hidden once per message and left alone on passes
  // without one.
  if (messagePasses_ > 0 && --messagePasses_ == 0) e_.platform.HideOverlay();
}

void GameSaves::CarryOutScriptCommand() {
  // c refers to the player's pending command and is still needed for the error's line number, so
  // PortCommandDone comes last. A failed command throws instead, which ends the run with status 2
  // in RunEngine.
  const InputCommand& c = *script_->PendingPortCommand();
  const SaveTarget target = ParseSaveTarget(c.file);
  const auto error = c.kind == InputCommandKind::kSave
                         ? Save(target, "Saved by " + script_->scriptName() + ":" + std::to_string(c.line))
                         : Load(target);
  if (error) throw InputScriptError(script_->scriptName(), c.line, *error);
  script_->PortCommandDone();
}

void GameSaves::HandlePortEvent(const PortEvent& event) {
  if (event.kind != PortEvent::Kind::kKey) {
    if (options_.otherPortEvent) options_.otherPortEvent(event);
    return;
  }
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
    default:
      if (options_.otherPortEvent) options_.otherPortEvent(event);
      break;
  }
}

// Keeps its own loop until the player resumes, saves, loads or quits: it handles the events that
// have come, then draws the menu and runs one port frame. A failed save or load stays in the menu
// as a message.
bool GameSaves::RunMenu(SaveMenu::Mode mode, bool onTitle) {
  const auto folder = Folder();
  if (!folder) {
    ReportError("no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir");
    if (!onTitle) ShowMessage("No folder for saves");
    return false;
  }
  Platform& platform = e_.platform;
  // Ends a message's countdown, which would otherwise hide the overlay after the menu has taken it
  // over.
  messagePasses_ = 0;
  const PortPage open(platform);
  std::vector<SlotSummary> slots = ListSlots(*folder);
  // The slot last used, else the first empty one; the autosave slot is the
  // game's, not one to save into. On the title, the newest save.
  int slot = lastSlot_.value_or(1);
  if (onTitle) {
    if (const auto newest = NewestSave()) slot = newest->slot;
  } else if (!lastSlot_ || *lastSlot_ == kAutosaveSlot) {
    // With slots 1 and 2 in use and 3 empty, the menu opens on 3. When no slot is empty, the value
    // set above stays.
    for (const SlotSummary& s : slots) {
      if (s.slot != kAutosaveSlot && !s.present) {
        slot = s.slot;
        break;
      }
    }
  }
  SaveMenu menu(std::move(slots), mode, slot, DefaultDescription());
  OverlayCanvas canvas;
  for (;;) {
    while (const auto event = platform.ReadPortEvent()) {
      const bool closing = event->kind == PortEvent::Kind::kKey && event->key == PortKey::kClose;
      // Closing the window is turned into the menu's Quit, so both go through the same
      // confirmation.
      const SaveMenu::Result result =
          closing ? SaveMenu::Result{SaveMenu::Action::kQuit, 0, {}} : menu.Handle(*event);
      // Each continue in the switch goes on to the next event and keeps the menu open; a break
      // leads to the check of error below.
      std::optional<std::string> error;
      switch (result.action) {
        case SaveMenu::Action::kNone:
          continue;
        case SaveMenu::Action::kResume:
          return false;
        case SaveMenu::Action::kQuit:
          // On the title nothing is lost by quitting (and no save can be taken).
          if (onTitle || !options_.confirmQuit || options_.confirmQuit()) throw QuitRequested{};
          continue;
        case SaveMenu::Action::kOptions:
          if (options_.openOptions) options_.openOptions();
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
          // Reread gives the menu the new list, so a second Save of the same slot finds no
          // difference and goes through.
          if (shown != nullptr && there != now.end() && !SameSave(*shown, *there)) {
            menu.Reread(std::move(now));
            menu.SetMessage(SlotLabel(result.slot) + " was saved meanwhile. Save again to replace it.", true);
            continue;
          }
          error = Save({result.slot, {}}, result.description);
          break;
        }
        case SaveMenu::Action::kLoad:
          error = Load({result.slot, {}});
          if (!error) return true;
          break;
      }
      // Only a save that worked gets here without an error, as a load that worked has already
      // returned true.
      if (!error) return false;
      ReportError(*error);
      menu.SetMessage(*error, true);
    }
    canvas.Clear();
    menu.Draw(canvas);
    platform.ShowOverlay(canvas.pixels());
    platform.PortFrame();
  }
}

void GameSaves::QuickSave() {
  const auto folder = Folder();
  std::optional<int> slot = lastSlot_;
  if (slot == kAutosaveSlot) slot.reset();
  if (folder && !slot) {
    // Slots are tried from 1 upwards, so the lowest one without a file is taken. The error code
    // picks the form of exists that does not throw.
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
  std::string description = DefaultDescription();
  if (folder && slot) {
    try {
      // A save named "Before the door" keeps that name, while "Cellar, 14:05" gets the present
      // Level and time.
      const SaveFile there = ReadSaveFile(*folder / SlotFileName(*slot), false);
      if (!IsSuggestedName(there.header.description)) description = there.header.description;
    } catch (const SaveFileError&) {
      // No save there, or none that reads: the suggested name.
    }
  }
  // slot is empty here only when there is no folder either. With a remembered slot but no folder,
  // Save gives the error itself.
  const auto error = slot ? Save({slot, {}}, description) : std::optional<std::string>("no folder for saves");
  if (error) ReportError(*error);
  ShowMessage(error ? "Not saved" : "Saved");
}

std::optional<SlotSummary> GameSaves::NewestSave() {
  const auto folder = Folder();
  if (!folder) return std::nullopt;
  std::optional<SlotSummary> newest;
  for (SlotSummary& s : ListSlots(*folder)) {
    // Slots without a readable save are passed over, and of two saves with the same time the first
    // listed stays. Moving out of s is fine because the list is a temporary.
    if (s.save && (!newest || s.save->header.savedAt > newest->save->header.savedAt)) newest = std::move(s);
  }
  return newest;
}

bool GameSaves::QuickLoad() {
  // The last slot used wins even if another holds a newer save; the newest is looked for only when
  // no slot has been used yet.
  std::optional<int> slot = lastSlot_;
  if (!slot) {
    if (const auto newest = NewestSave()) slot = newest->slot;
  }
  if (!slot) {
    ShowMessage("No saved game");
    return false;
  }
  const auto error = Load({slot, {}});
  if (error) ReportError(*error);
  ShowMessage(error ? "Not loaded" : "Loaded");
  return !error;
}

// Never returns: the throw unwinds StartUp to RunEngine, which goes on with the main loop. The
// card is forgotten first, so a later title looks up the newest save again, and the overlay is
// left alone while it shows a message.
void GameSaves::LeaveTitleAfterLoad() {
  if (titleCard_ && *titleCard_ && messagePasses_ == 0) e_.platform.HideOverlay();
  titleCard_.reset();
  cardPressed_ = false;
  throw LoadedOnTitle{};
}

void GameSaves::OnTitleMenu() {
  Platform& platform = e_.platform;
  // The outer optional tells whether the folder has been looked at, the inner one whether a save
  // was found. An empty folder is thus read once and not on every frame; a reset makes the next
  // frame look again.
  if (!titleCard_) {
    titleCard_ = NewestSave();
    if (*titleCard_) {
      OverlayCanvas canvas;
      DrawContinueCard(canvas, *(*titleCard_)->save);
      platform.ShowOverlay(canvas.pixels());
    }
  }
  // card refers into titleCard_, so a branch that resets titleCard_ must return or throw without
  // using card again.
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
        if (const auto error = Load({card->slot, {}})) {
          ReportError(*error);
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
  // A press on the card arms it; sliding off with the button held disarms it, and letting go there
  // loads nothing. Sliding back on while still pressed arms it again.
  if (e_.state.mouseButtons == 1 && onCard) {
    cardPressed_ = true;
  } else if (cardPressed_) {
    cardPressed_ = false;
    if (e_.state.mouseButtons == 0 && onCard) {
      if (const auto error = Load({card->slot, {}})) {
        ReportError(*error);
      } else {
        LeaveTitleAfterLoad();
      }
    }
  }
}

void GameSaves::Autosave() {
  // Set before the save is tried, so one that fails is tried again after a full interval and not
  // on the next pass.
  lastAutosaveNs_ = e_.platform.GameClockNs();
  if (const auto error = Save({kAutosaveSlot, {}}, "Autosave, " + info_.LevelTitle(e_.state.levelName))) {
    std::cerr << "warning: no autosave: " << Printable(*error) << '\n';
  }
}

void GameSaves::ShowMessage(const std::string& text) {
  namespace t = overlay_theme;
  OverlayCanvas canvas;
  const OverlayRect strip{1, kSentenceY - 1, kScreenWidth - 2, kTextLineHeight};
  canvas.Fill(strip, t::kPanel);
  // Centres the text: one 40 narrower than the screen starts at 20.
  DrawText(canvas, (kScreenWidth - TextWidth(text)) / 2, strip.y + 1, text, t::kAccent);
  e_.platform.ShowOverlay(canvas.pixels());
  // Overwrites what an earlier message had left, so the new one gets its full time.
  messagePasses_ = kMessagePasses;
}

}  // namespace pointclick
