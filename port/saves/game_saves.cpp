/*
 * Takes and restores saves for one run of the engine, and makes the autosaves. Save and Load turn
 * a target into a path and remember its slot, while SaveTo and LoadFrom do the work on the file;
 * an empty result means success, a text says what failed. Played time and the autosave interval
 * are differences on the platform's game clock, so a load has to set their starting marks anew.
 * BetweenPasses drives both the autosaves and the countdown that takes a message off the screen.
 */
#include "port/saves/game_saves.h"

#include <ctime>
#include <iostream>

#include "core/engine.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "core/snapshot.h"
#include "interface/font_text.h"
#include "port/overlay/overlay_canvas.h"
#include "port/overlay/overlay_widgets.h"
#include "port/port_page.h"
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

fs::path GameRoot(const Engine& e) { return e.game.root().empty() ? fs::path(".") : e.game.root(); }

}  // namespace

void ReportSaveError(const std::string& text) { std::cerr << "error: " << Printable(text) << '\n'; }

GameSaves::GameSaves(Engine& e, SavesOptions options)
    : e_(e), options_(std::move(options)), files_(GameRoot(e)) {
  // All marks start at the same moment, so the first timed autosave comes a full interval into the
  // run.
  sessionStartNs_ = e_.platform.GameClockNs();
  lastAutosaveNs_ = sessionStartNs_;
  savedAtNs_ = sessionStartNs_;
  std::string problem;
  info_ = authoring::LoadGameInfo(GameRoot(e_), problem);
  if (!problem.empty()) std::cerr << Printable(authoring::GameInfoWarning(GameRoot(e_), problem)) << '\n';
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
  // PortSession tells suggested names from typed ones by this ending, ", HH:MM"; a change of the
  // format must be made there too.
  return info_.LevelTitle(e_.state.levelName) + ", " + time;
}

double GameSaves::PlaySeconds() {
  // A save with 600 seconds on it, loaded 30 seconds ago on the game clock, gives 630.
  return playedBefore_ + static_cast<double>(e_.platform.GameClockNs() - sessionStartNs_) / kNsPerSecond;
}

// Call this after the engine's state is restored: the level taken here is the one BetweenPasses
// compares with, so arriving by a load does not count as a change of level.
void GameSaves::Restarted() {
  sessionStartNs_ = e_.platform.GameClockNs();
  lastAutosaveNs_ = sessionStartNs_;
  lastLevel_ = e_.state.levelNumber;
}

std::optional<fs::path> GameSaves::PathOf(const SaveTarget& target, std::string& error) {
  // Only a slot needs the saves folder; a target given as a path works without one.
  auto path = TargetPath(target, target.slot ? Folder() : std::nullopt);
  if (!path) error = "no folder for saves: set HOME or XDG_DATA_HOME, or give --save-dir";
  return path;
}

std::optional<std::string> GameSaves::Save(const SaveTarget& target, const std::string& description) {
  std::string error;
  const auto path = PathOf(target, error);
  if (!path) return error;
  if (target.slot) RemoveLeftoverTemporaryFiles(path->parent_path());
  if (auto failed = SaveTo(*path, description)) return failed;
  // Saving to the autosave slot does not make it the last slot, or a later quick save would lose
  // the slot the player was using. Load does remember it, and the callers that pick a slot to save
  // into check for it.
  if (target.slot && *target.slot != kAutosaveSlot) lastSlot_ = target.slot;
  return std::nullopt;
}

std::optional<std::string> GameSaves::Load(const SaveTarget& target) {
  std::string error;
  const auto path = PathOf(target, error);
  if (!path) return error;
  if (auto failed = LoadFrom(*path)) return failed;
  if (target.slot) lastSlot_ = target.slot;
  savedAtNs_ = e_.platform.GameClockNs();
  return std::nullopt;
}

std::optional<std::string> GameSaves::SaveTo(const fs::path& path, const std::string& description) {
  // Taken once and used for both the thumbnail and the snapshot, so that the two show the same
  // moment.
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
  e_.platform.FilesKept();
  // Reached only once the file is written; a failed save leaves the old mark.
  savedAtNs_ = e_.platform.GameClockNs();
  return std::nullopt;
}

std::optional<std::string> GameSaves::LoadFrom(const fs::path& path) {
  // A member rather than a local, so that its storage can be used again by the next load.
  SaveFile& save = loaded_;
  const std::string name = Printable(path.string());
  try {
    ReadSaveFile(path, save);
  } catch (const SaveFileError& err) {
    return name + ": " + err.what();
  }
  if (options_.gameFilesChange) files_.Forget();
  const bool sameFiles = files_.Matches(save.header.game.contentHash);
  // Refused only when both the contents and the id differ. The same files under another id load,
  // and changed files under the same id load with a warning.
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
  // Set together with the new session start, so that PlaySeconds goes on from the save's own time.
  // A load that failed above has touched neither.
  playedBefore_ = save.header.playSeconds;
  Restarted();
  // PortSession compares this count with its own to tell the audio that a load took place.
  ++loads_;
  return std::nullopt;
}

void GameSaves::BetweenPasses() {
  if (options_.autosaveMinutes > 0) {
    const std::int16_t level = e_.state.levelNumber;
    // Widened before multiplying: 5 minutes are 300,000,000,000 ns, too many for 32 bits.
    const auto interval = static_cast<std::int64_t>(options_.autosaveMinutes) * 60 * 1000000000LL;
    // The first call only notes the level, so starting a run does not autosave.
    if (!lastLevel_) {
      lastLevel_ = level;
    } else if (*lastLevel_ != level) {
      lastLevel_ = level;
      levelAutosavePending_ = true;
    }
    // While a level's autosave waits for the picture, the timed one is not looked at; Autosave
    // then restarts the interval for both.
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
  // The count reaches 0 once per message, so the overlay is hidden once and not on every pass
  // after it.
  if (messagePasses_ > 0 && --messagePasses_ == 0) e_.platform.HideOverlay();
}

std::optional<SlotSummary> GameSaves::NewestSave() {
  const auto folder = Folder();
  if (!folder) return std::nullopt;
  return NewestSaveIn(*folder);
}

void GameSaves::Autosave() {
  // Set before the attempt, so that a failed autosave waits a full interval instead of trying
  // again on the next pass.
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
  DrawText(canvas, (kScreenWidth - TextWidth(text)) / 2, strip.y + 1, text, t::kAccent);
  e_.platform.ShowOverlay(canvas.pixels());
  // A new message starts the full count again, whatever was left of the one before.
  messagePasses_ = kMessagePasses;
}

}  // namespace pointclick
