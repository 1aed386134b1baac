/*
 * Turns the command line into one action and its exit status. RunProgram fills a RunOptions and
 * hands a parsed subcommand such as build or check to its own function. A run of a game goes
 * through PlaySource, ChooseAmongKnownGames or a named GAME_DIR to RunGame, which refuses options
 * that contradict each other and picks RunHeadless or RunWindow. Both of those make a platform, an
 * Engine on it and a PortSession on that, then let RunEngineWithSession play and write the audio
 * log and screenshot afterwards.
 */
#include "app/program.h"

#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/export_web.h"
#include "app/quit_signals.h"
#include "app/run_engine.h"
#include "authoring/check/game_check.h"
#include "authoring/commands.h"
#include "authoring/shared/audio_table.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/game_names.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/state_dump.h"
#include "port/game_idle.h"
#include "port/hot_reload.h"
#include "port/launcher/known_games.h"
#include "port/launcher/launcher_page.h"
#include "port/options/player_options.h"
#include "port/port_session.h"
#include "port/saves/save_slots.h"
#include "port/source_lines.h"
#include "port/start_state.h"
#include "resources/game_paths.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#ifdef POINTCLICK_HAVE_WINDOW
#include "support/platform/window/window_platform.h"
#endif

namespace pointclick {

namespace {

// What the command line asked of a run. The parser writes straight into its fields, and functions
// that change the game directory or the save to load take it by value, so their caller's copy
// stays as it was.
struct RunOptions {
  std::string gameDir;
  bool headless = false;
  std::string input;
  // Optional, because 0 is a value the parser accepts and differs from the option not being given.
  // The same holds for ticks, level and autosave.
  std::optional<std::uint64_t> frames;
  std::optional<std::uint64_t> ticks;
  bool skipTitle = false;
  std::optional<int> level;
  std::string record;
  std::string screenshot;
  std::string audioLog;
  bool trace = false;
  std::string load;
  std::optional<std::string> saveDir;
  std::optional<int> autosave;
  std::string version;
  OptionLayer flags;  // the player's options given on the command line
  bool watch = false;
  // Borrowed: PlaySource owns the watcher and keeps it until the run has returned. Null means the
  // game's files are not being rebuilt, and the code tests it for just that.
  SourceWatcher* watcher = nullptr;  // playing from the sources
  bool launcher = false;             // --launcher
  StartRequest startState;           // --start, --set, --give
  bool console = false;              // read console lines from stdin
};

SavesOptions SavesOptionsFor(const RunOptions& o, int defaultAutosave) {
  SavesOptions s;
  if (o.saveDir) s.saveDir = std::filesystem::path(*o.saveDir);
  // The default counts only when --autosave was not given, so an explicit --autosave 0 turns
  // autosaving off even in a window.
  s.autosaveMinutes = o.autosave.value_or(defaultAutosave);
  s.engineVersion = o.version;
  s.gameFilesChange = o.watcher != nullptr;
  return s;
}

// The audio log of the run, when asked for.
int FinishAudio(int status, const RunOptions& o, const GameAudio& audio) {
  if (o.audioLog.empty()) return status;
  std::string error;
  if (!audio.WriteLog(o.audioLog, error)) {
    std::cerr << "error: " << error << '\n';
    // A log that cannot be written turns a successful run into status 1, but a run that already
    // failed keeps its own status, which says more.
    return status == 0 ? 1 : status;
  }
  return status;
}

// A template, so that the headless and the window platform both serve; all it asks of a Screen is
// WriteScreenshot with a path and an error string. It keeps a failed run's status in the same way
// as FinishAudio.
template <typename Screen>
int Finish(int status, const RunOptions& o, const Screen& platform) {
  if (o.screenshot.empty()) return status;
  std::string error;
  if (!platform.WriteScreenshot(o.screenshot, error)) {
    std::cerr << "error: " << error << '\n';
    return status == 0 ? 1 : status;
  }
  return status;
}

// A run's trace and data-error lines at the game's source lines, when the
// game has a source map.
class SourceLinesOfRun {
 public:
  // The trace is rewritten only when --trace was given and the game has a source map; otherwise
  // traced_ stays empty and trace lines reach stderr as they are.
  explicit SourceLinesOfRun(const RunOptions& o) : lines_(o.gameDir) {
    if (o.trace && lines_.present()) traced_.emplace(std::cerr, lines_);
  }
  // The function returned holds `this`, so the SourceLinesOfRun must stay where it is and outlive
  // the run hooks that carry it. Both callers keep it as a local beside the run.
  std::function<std::string(const GameDataError&)> Describe() const {
    return [this](const GameDataError& err) { return lines_.DataError(err); };
  }

 private:
  // Declared before traced_, which is built from it: members are made in this order and destroyed
  // in reverse, so the rewriter goes first.
  SourceLines lines_;
  std::optional<TraceRewriter> traced_;
};

// The terminal's lines for the author's console, read without waiting:
// whatever has come on stdin between two passes, a whole line at a time.
class TerminalLines {
 public:
  // Gives one whole line without its newline, or nothing when none is complete yet. Lines already
  // buffered come out first, without asking the terminal: if "a\nb\n" arrives in one read, this
  // call returns "a" and the next returns "b".
  std::optional<std::string> Next() {
    for (;;) {
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      // Tested only after the buffer has been searched, so lines that came before the end of input
      // are still handed out.
      if (closed_) return std::nullopt;
      pollfd in{.fd = 0, .events = POLLIN, .revents = 0};
      // A timeout of 0 makes poll return at once, so the game never waits for typing. It also
      // returns a positive count when the other end hangs up, which lets the read below see the
      // end of input.
      if (poll(&in, 1, 0) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = read(0, buffer, sizeof buffer);
      // Zero is the end of input and a negative count an error; either one closes the terminal for
      // good, and later calls do not read again.
      if (n <= 0) {
        closed_ = true;
        if (pending_.empty()) return std::nullopt;
        pending_ += '\n';  // the last line, without its newline
        continue;
      }
      // A line may come in several pieces or be longer than the buffer. The loop keeps adding to
      // pending_ until a newline turns up or nothing more is ready.
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  std::string pending_;
  bool closed_ = false;
};

// The console's settings: the game's names, and the terminal with
// --console or when playing from the sources.
ConsoleSettings ConsoleFor(const RunOptions& o, const authoring::GameNames& names) {
  ConsoleSettings c;
  c.names = names;
  if (o.console || o.watcher != nullptr) {
    // Shared, so that every copy of the callback reads through the same buffer. With a buffer
    // each, one copy could take the first half of a line and another the rest.
    auto terminal = std::make_shared<TerminalLines>();
    c.readLine = [terminal] { return terminal->Next(); };
  }
  return c;
}

// Playing a folder that holds none of a game's files would end at the first
// file start-up reads; the player learns instead that the folder is no game.
bool NoGameHere(const RunOptions& o) {
  // True means the message has been printed and the caller has only to return its status. A folder
  // with just some of a game's files passes, and the run itself then meets the missing one.
  if (ExamineGameFolder(o.gameDir) != GameFolder::kNone) return false;
  std::cerr
      << "error: " << Printable(o.gameDir)
      << ": no game here (no Levels folder, no default.inv, no full-screen images); `pointclick new DIR` "
         "makes one\n";
  return true;
}

// Where the run starts; a start state whose names the game does not know
// is one line on stderr and nothing.
std::optional<StartAt> StartFor(const RunOptions& o, const authoring::GameNames& names) {
  StartAt start;
  // --level implies skipping the title, even for Level 0: what counts is that the option was
  // given, not its number. --skip-title alone starts at Level 0 by the same two lines.
  start.skipTitle = o.skipTitle || o.level.has_value();
  // The cast cannot lose anything, because the parser limits --level to 0..INT16_MAX.
  start.level = static_cast<std::int16_t>(o.level.value_or(0));
  // Comes last, since it works on a start that already holds the Level and the title choice.
  if (const auto error = ResolveStart(names, o.startState, start)) {
    std::cerr << "pointclick: " << *error << '\n';
    return std::nullopt;
  }
  return start;
}

// The game's names (names.info); a damaged file is a warning, and numbers
// still serve.
authoring::GameNames NamesOf(const RunOptions& o) {
  std::string problem;
  authoring::GameNames names = authoring::LoadGameNames(o.gameDir, problem);
  // A damaged names file never stops the run: whatever LoadGameNames returned is still used after
  // the warning.
  if (!problem.empty()) {
    std::cerr << "warning: "
              << (std::filesystem::path(o.gameDir) / authoring::kGameNamesFile).generic_string() << ": "
              << problem << "; BinVars and items go by number\n";
  }
  return names;
}

// Plays without a window, on a virtual clock. The script, the folder and the start state are
// checked before the engine is made, so each of them can end the run with status 2 and nothing
// started.
int RunHeadless(const RunOptions& o) {
  std::optional<InputScript> script;
  if (!o.input.empty()) {
    try {
      script = LoadInputScript(o.input);
    } catch (const InputScriptError& err) {
      std::cerr << err.what() << '\n';
      return 2;
    }
  }
  if (NoGameHere(o)) return 2;
  const authoring::GameNames names = NamesOf(o);
  const std::optional<StartAt> start = StartFor(o, names);
  if (!start) return 2;
  // The platform, the engine and the session are declared in the order in which they build on one
  // another, so they are destroyed the other way round. Moving one of them would leave references
  // to something already gone.
  HeadlessPlatform platform;
  Engine e(platform, GameDirectory(o.gameDir));
  e.options.trace = o.trace;
  // Captures the engine and the platform by reference; both are locals of this function and last
  // until the run is over.
  platform.stateDumper = [&e, &platform] {
    return DumpStateText(e, platform.FramesPresented(), platform.PeekClock());
  };
  // Headless runs are for tests and authors: no autosave unless asked for,
  // no config file, and no question before quitting unless asked for.
  const PlayerOptions options =
      ResolveOptions(PlayerOptions{.skipIntro = false, .confirmQuit = false}, {&o.flags});
  // Left empty here and filled by the callback given to RunEngineWithSession. It is declared
  // outside that callback so that it lives through the whole run.
  std::optional<InputScriptPlayer> player;
  SessionSettings settings;
  // The 0 is the default for --autosave, so a headless run autosaves only when the option names a
  // number of minutes.
  settings.saves = SavesOptionsFor(o, 0);
  settings.player.options = options;
  settings.audio.log = !o.audioLog.empty();
  settings.console = ConsoleFor(o, names);
  PortSession session(e, std::move(settings));
  const SourceLinesOfRun source(o);
  // Nothing calls this object by name, but it has to live as long as the run; the player asks for
  // its news through the static QuitSignals::Raised().
  const QuitSignals signals;
  // The game is idle for a script only in the main loop (not during start-up
  // or on the title menu).
  std::uint64_t passes = 0;
  const int status =
      RunEngineWithSession(e, session, o.load,
                           [&] {
                             // The script is moved into the player, so this callback is good for
                             // one call only. Without --input the player gets an empty optional,
                             // and --frames or --ticks has to end the run.
                             player.emplace(platform, std::move(script), o.frames);
                             if (o.ticks) player->LimitTicks(*o.ticks);
                             player->idle = [&e, &passes] { return passes > 0 && GameIsIdle(e); };
                             player->stopRequested = [] { return QuitSignals::Raised(); };
                             player->portCommandsFollowed = true;
                           },
                           {.betweenPasses =
                                [&] {
                                  // Counting comes first, so that `passes` is above 0 from the
                                  // first pass on, which is what the player's idle test waits for.
                                  ++passes;
                                  // The watcher is asked between passes, when no pass is under
                                  // way. Only when it reports true is the session told that the
                                  // game was rebuilt.
                                  if (o.watcher && o.watcher->BetweenPasses(e, session.views())) {
                                    session.GameRebuilt();
                                  }
                                },
                            .restored = false,
                            .onDataError = nullptr,
                            .describeError = source.Describe(),
                            .start = *start});
  // The audio log is written first and then the screenshot. Each step passes on an earlier
  // failure, so trouble with either one shows in the exit status.
  return Finish(FinishAudio(status, o, session.audio()), o, platform);
}

#ifdef POINTCLICK_HAVE_WINDOW
// The window's own defaults under the config file and the flags.
PlayerOptions WindowDefaults() { return PlayerOptions{.skipIntro = true}; }

// The config file (empty without one), its warnings on stderr when `tell`.
OptionsFile ReadConfigFile(const std::optional<std::filesystem::path>& configPath, bool tell = true) {
  // Without a path an empty OptionsFile is returned, so callers lay their defaults and flags over
  // it in the usual way.
  if (!configPath) return {};
  std::vector<std::string> warnings;
  OptionsFile file = ReadOptionsFile(*configPath, warnings);
  if (tell) {
    for (const std::string& w : warnings) std::cerr << w << '\n';
  }
  return file;
}

// Opens the window as the options ask; nothing (and the line on stderr) when
// it cannot be opened.
std::unique_ptr<WindowPlatform> OpenWindow(const RunOptions& o, const PlayerOptions& options,
                                           std::string title) {
  // Translates the player's options into the window's terms. --frames and --record are passed on
  // here too, since for a window they belong to the platform and not to a script player.
  WindowOptions w;
  w.scale = options.scale;
  w.fullscreen = options.fullscreen;
  w.aspect43 = options.aspect;
  // Every word but "sharp-bilinear" gives the plain sharp filter.
  w.filter = options.filter == "sharp-bilinear" ? ScaleFilter::kSharpBilinear : ScaleFilter::kSharp;
  w.title = std::move(title);
  // Without a pictures folder screenshotDir keeps its default.
  if (const auto pictures = PicturesFolder()) w.screenshotDir = *pictures / "pointclick";
  w.frameLimit = o.frames;
  w.recordPath = o.record;
  // A game without music or sounds opens no sound device.
  std::error_code noAudio;
  // The option and the table must both be there. If the lookup itself fails, exists returns false
  // and the game plays without sound.
  w.audio = options.audio && std::filesystem::exists(std::filesystem::path(o.gameDir) /
                                                         authoring::kAudioFolder / authoring::kAudioTableFile,
                                                     noAudio);
  try {
    // Only a runtime_error becomes a null result; callers take null as "already reported" and
    // return 1.
    return std::make_unique<WindowPlatform>(w);
  } catch (const std::runtime_error& err) {
    std::cerr << "error: " << err.what() << "; --headless runs without one\n";
    return nullptr;
  }
}

// Plays the game in a window: a new one, or the launcher's, whose scale,
// full screen, aspect and filter stay as they were opened.
int RunWindow(const RunOptions& o, std::unique_ptr<WindowPlatform> platform = nullptr) {
  // The same checks in the same order as in RunHeadless, all before a window is opened, so that a
  // wrong folder or start state is told on stderr alone.
  if (NoGameHere(o)) return 2;
  const authoring::GameNames names = NamesOf(o);
  const std::optional<StartAt> start = StartFor(o, names);
  if (!start) return 2;
  // The config file's global part, then the game's section, then the flags.
  const std::string gameId = GameId(o.gameDir);
  const auto configPath = OptionsFilePath();
  // After the launcher, which has told of the file's faults.
  const OptionsFile file = ReadConfigFile(configPath, platform == nullptr);
  // A player at a window skips the intro with a click or a key (a recording
  // notes where, so that its replay skips there too).
  const PlayerOptions options = OptionsForGame(file, gameId, o.flags, WindowDefaults());
  // The game's own title (game.info), else its folder's name; GameSaves
  // tells of a damaged file.
  std::string infoProblem;
  const std::string title = authoring::LoadGameInfo(o.gameDir, infoProblem).TitleOr(gameId);
  // The launcher's window is reused with a new title. The options were still worked out afresh for
  // this game, and the session below takes them from there.
  if (platform) {
    platform->SetTitle(title);
  } else {
    platform = OpenWindow(o, options, title);
    if (!platform) return 1;
  }
  Engine e(*platform, GameDirectory(o.gameDir));
  e.options.trace = o.trace;
  SessionSettings settings;
  settings.saves = SavesOptionsFor(o, kDefaultAutosaveMinutes);
  settings.saves.titleCard = true;
  settings.console = ConsoleFor(o, names);
  // A reference into `settings`, used to fill it in. It must not be used once `settings` has been
  // moved into the session.
  PortSettings& player = settings.player;
  player.options = options;
  player.configPath = configPath;
  // Reads the minutes set above, so it has to come after them. With --autosave 0 it is false.
  player.autosave = settings.saves.autosaveMinutes > 0;
  // This callback and the next hold the `platform` pointer by reference, so the window must
  // outlive the session that keeps them.
  player.screenshotNotice = [&platform] { return platform->TakeScreenshotNotice(); };
  player.setCloseQuestion = [&platform](std::function<bool()> ask) {
    platform->SetCloseQuestion(std::move(ask));
  };
  settings.audio.log = !o.audioLog.empty();
  // Optional, so that the session can be ended by hand before this function returns.
  std::optional<PortSession> session;
  session.emplace(e, std::move(settings));
  const SourceLinesOfRun source(o);
  RunHooks hooks{
      .betweenPasses =
          [&] {
            if (o.watcher && o.watcher->BetweenPasses(e, session->views())) {
              session->GameRebuilt();
            }
          },
      .restored = false,
      .onDataError = [&gameId](const std::string& line) { WindowPlatform::ShowErrorBox(gameId, line); },
      .describeError = source.Describe(),
      .start = *start};
  // After an autosave at quit, the start offers to go on from it.
  std::string load = o.load;
  try {
    // The question is asked only when no --load was given, because && stops at the first false. A
    // yes loads the slot "auto" just as --load auto would.
    if (load.empty() && session->player().OfferContinue()) load = "auto";
  } catch (const QuitRequested&) {
    return 0;  // the window closed at the question
  }
  // The audio log is taken from the session, so it must be written before the session is reset.
  const int status = FinishAudio(RunEngineWithSession(e, *session, load, {}, hooks), o, session->audio());
  // Ends the session while the engine and the window it works with still exist, and before the
  // screenshot is taken.
  session.reset();
  return Finish(status, o, *platform);
}

// The launcher in a window, then the game chosen there in the same window.
int RunLauncherWindow(RunOptions o, const std::vector<KnownGame>& games) {
  // Before any game: the config file's global part, then the flags.
  LauncherSettings settings;
  settings.configPath = OptionsFilePath();
  // The empty game id selects no game's section, which leaves the global part and the flags.
  // RunWindow works the options out again once the game is known.
  settings.options = OptionsForGame(ReadConfigFile(settings.configPath), "", o.flags, WindowDefaults());
  std::unique_ptr<WindowPlatform> platform = OpenWindow(o, settings.options, "pointclick");
  if (!platform) return 1;
  std::vector<LauncherRow> rows;
  const std::optional<std::filesystem::path> saveDir =
      o.saveDir ? std::optional<std::filesystem::path>(*o.saveDir) : std::nullopt;
  rows.reserve(games.size());
  // One row for each known game, in the order given; --save-dir, when there is one, is passed to
  // every row in place of an empty optional.
  for (const KnownGame& game : games) rows.push_back(ReadLauncherRow(game, saveDir));
  const LaunchChoice choice = RunLauncher(*platform, std::move(rows), settings);
  // No game chosen means that the player left the launcher, which is a normal end.
  if (!choice.game) return 0;
  // From here on the run looks as if the game and the save had been named on the command line, and
  // the window changes owner along with it.
  o.gameDir = choice.game->string();
  o.load = choice.load;
  return RunWindow(o, std::move(platform));
}
#endif

}  // namespace

namespace {
// RunProgram calls these before they are defined. The unnamed namespace further down belongs to
// the same file, so the definitions there are the ones meant.
int RunGame(const RunOptions& o);
int PlaySource(RunOptions o);
int ChooseAmongKnownGames(RunOptions& o);
}  // namespace

std::optional<std::filesystem::path> FindBundledGame() {
  // Built next to the program, or installed beside it.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the program's own place cannot be read, there is nowhere to look, so the answer is "no
  // bundled game" and not an error.
  if (ec) return std::nullopt;
  const std::filesystem::path bin = exe.parent_path();
  for (const auto& candidate : {bin / "demo-game", bin / ".." / "share" / "pointclick" / "demo"}) {
    // Stricter than HereIsAGame: the bundled game must be rated exactly kPlayable, while a current
    // folder passes from kMarked upwards.
    if (ExamineGameFolder(candidate) == GameFolder::kPlayable)
      return std::filesystem::weakly_canonical(candidate, ec);
  }
  return std::nullopt;
}

namespace {
// A game directory is played even when files are missing, so that the
// player learns which one; only a folder with none of a game's files (a
// home directory, say) leads elsewhere.
bool HereIsAGame(const std::filesystem::path& here) { return ExamineGameFolder(here) >= GameFolder::kMarked; }
}  // namespace

// Tries the current folder, then the bundled game. With neither, it returns the current folder
// again, so the result is never empty and the run can report that no game is there.
std::filesystem::path FindDefaultGameDirectory() {
  std::filesystem::path here = std::filesystem::current_path();
  if (HereIsAGame(here)) return here;
  return FindBundledGame().value_or(here);
}

// Declares every option and subcommand, parses once, then tries the possible actions in turn. The
// variables bound to options must stay in scope until the parse is done, because the parser writes
// to them by reference.
int RunProgram(int argc, char** argv, const char* version) {
  CLI::App app{"Runs a point-and-click adventure game from its directory.", "pointclick"};
  RunOptions o;
  app.add_option("GAME_DIR", o.gameDir, "the game directory (default: the current directory)");
  app.add_flag("--headless", o.headless, "run without a window, on a virtual clock");
  app.add_option("--input", o.input, "play an input script (runs headless)");
  app.add_option("--frames", o.frames, "quit after N presented frames")->check(CLI::NonNegativeNumber);
  app.add_option("--ticks", o.ticks, "quit after N ticks (N/70 s) of virtual time (runs headless)")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--skip-title", o.skipTitle, "start at Level 0 without the title sequence");
  // The upper limit is what makes the cast to a 16-bit Level in StartFor lossless; the two belong
  // together.
  app.add_option("--level", o.level, "start at Level N without the title sequence")
      ->check(CLI::Range(0, static_cast<int>(INT16_MAX)));
  app.add_option("--start", o.startState.preset, "start in a state that game.toml names ([[starts]])");
  app.add_option("--set", o.startState.sets, "start with BinVar NAME (or number) set to VALUE (repeatable)")
      ->type_name("NAME=VALUE");
  app.add_option("--give", o.startState.gives, "start carrying ITEM, by name or number (repeatable)")
      ->type_name("ITEM");
  app.add_flag("--console", o.console, "read console commands from the terminal as the game plays");
  app.add_option("--record", o.record, "write the player's input as an input script");
  app.add_option("--screenshot", o.screenshot, "write the display as a PNG when the run ends");
  app.add_flag("--trace", o.trace, "print every script command on stderr");
  app.add_option("--audio-log", o.audioLog,
                 "write every start, stop, fade and gain of the music and sounds to FILE");
  // The player's options (also in the config file and the menu's Options page).
  for (const OptionRow& row : OptionRows()) {
    // Copied into strings, and `key` is captured by value below, because the callbacks run during
    // the parse, long after this turn of the loop has ended.
    const std::string key(row.key), name = "--" + key, help(row.help);
    switch (row.kind) {
      case OptionKind::kSwitch:
        app.add_flag_function(
            name, [&o, key](std::int64_t) { o.flags[key] = true; }, help);
        // The --no- form exists only for switches whose row has a help text for it.
        if (!row.offHelp.empty()) {
          app.add_flag_function(
              "--no-" + key, [&o, key](std::int64_t) { o.flags[key] = false; }, std::string(row.offHelp));
        }
        break;
      case OptionKind::kNumber:
        app.add_option_function<double>(
               name, [&o, key](double d) { o.flags[key] = d; }, help)
            ->check(CLI::Range(row.min, row.max));
        break;
      case OptionKind::kWhole:
        // Parsed as an int, so "1.5" is refused, but stored as a double like the kNumber options,
        // since the layer holds both kinds of number the same way.
        app.add_option_function<int>(
               name, [&o, key](int n) { o.flags[key] = static_cast<double>(n); }, help)
            ->check(CLI::Range(static_cast<int>(row.min), static_cast<int>(row.max)));
        break;
      case OptionKind::kChoice:
        // Exactly two choices are read by index, so a row with a third would need a change here.
        app.add_option_function<std::string>(
               name, [&o, key](const std::string& w) { o.flags[key] = w; }, help)
            ->check(CLI::IsMember({std::string(row.choices[0]), std::string(row.choices[1])}));
        break;
    }
  }
  app.add_option("--load", o.load, "start from a save: a slot (1..10, auto) or a save file");
  app.add_option("--save-dir", o.saveDir, "keep saves in DIR (default: the XDG data folder)");
  app.add_option("--autosave", o.autosave, "autosave every N minutes of play and at each Level (0: never)")
      ->check(CLI::Range(0, 24 * 60));
  app.add_flag("--watch", o.watch,
               "GAME_DIR holds the sources: build, play, and rebuild and reload on every change");
  app.add_flag("--launcher", o.launcher,
               "without GAME_DIR: choose among the known games in the launcher, even with one known");
  app.set_version_flag("--version", std::string("pointclick ") + version);

  // Shared by the subcommands as places for their arguments, so a name may not fit its use:
  // palette export puts the path of its .gpl or .pal file in `png`, and several commands put a
  // game or source folder in `dir`.
  std::string src, out, dir, png, bs2;
  CLI::App* create = app.add_subcommand("new", "write a starter game source to build on");
  create->add_option("DIR", dir, "the folder to write (new or empty)")->required();
  CLI::App* build = app.add_subcommand("build", "build a game directory from its sources");
  build->add_option("SOURCE_DIR", src, "the game's sources")->required();
  build->add_option("OUT_DIR", out, "where the game files go")->required();
  authoring::BuildOptions buildOptions;
  // Kept as text for the parser's check of allowed words and turned into the enum after the parse;
  // "none" leaves the default of buildOptions alone.
  std::string remap = "none";
  build
      ->add_option("--remap", remap,
                   "nearest: map a colour the Level's palette lacks to its nearest entry, with a warning")
      ->check(CLI::IsMember({"none", "nearest"}));
  build->add_flag("--move-interface-colours", buildOptions.art.moveInterfaceColours,
                  "move the room pictures' colours off the palette entries the interface keeps for itself");
  CLI::App* check = app.add_subcommand("check", "check a game directory");
  check->add_option("GAME_DIR", dir, "the game directory")->required();
  CLI::App* playSource = app.add_subcommand(
      "play-source", "build the sources, play them, and rebuild and reload the Level on every change");
  playSource->add_option("SOURCE_DIR", src, "the game's sources")->required();
  playSource->fallthrough();
  // The options of a run come before or after SOURCE_DIR (they fall through
  // to the program's own, which --help lists).
  playSource->footer(
      "It takes every option of a run (pointclick --help lists them), such as --level N, --skip-title,\n"
      "--start NAME, --set NAME=VALUE, --give ITEM, --console, --trace, --headless with --input SCRIPT,\n"
      "--record FILE and the player's options; F1..F4 and F7 show the author's views and the watch.");
  std::string webBuild;
  CLI::App* exportWeb =
      app.add_subcommand("export-web", "write a folder that plays the game in a web browser");
  exportWeb->add_option("GAME_DIR", dir, "the game directory")->required();
  exportWeb->add_option("OUT_DIR", out, "the folder to write")->required();
  exportWeb->add_option("--web-build", webBuild,
                        "the web build of the engine (default: the one beside this program)");
  std::vector<std::string> pageOptions;
  // Each --option takes one value only. Otherwise an option that fills a vector would go on
  // collecting, and in `--option KEY=VALUE GAME OUT` it would swallow both folders.
  exportWeb
      ->add_option(
          "--option", pageOptions,
          "a player's option as the page starts with it (repeatable; the page's address may change it)")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false);
  // Separate from the run's own --save-dir: the saves subcommand has an option of the same name,
  // and its value goes here.
  std::optional<std::string> savesDir;
  CLI::App* saves = app.add_subcommand("saves", "list the saves of a game, or of every known game");
  saves->add_option("GAME_DIR", dir, "the game directory (default: every known game)");
  saves->add_option("--save-dir", savesDir, "the saves folder (default: the XDG data folder)");
  CLI::App* add = app.add_subcommand("add", "add a game folder to the known games (the launcher's)");
  add->add_option("DIR", dir, "the game directory")->required();
  CLI::App* list = app.add_subcommand("list", "list the known games: title and folder");
  CLI::App* remove = app.add_subcommand("remove", "forget a game folder that add added");
  remove->add_option("DIR", dir, "the folder as add took it")->required();
  CLI::App* image = app.add_subcommand("image", "convert full-screen images");
  // `image` alone does nothing, so one of its subcommands is demanded; the parser reports its
  // absence like any other error.
  image->require_subcommand(1);
  CLI::App* import = image->add_subcommand("import", "a PNG to a .bs2 image");
  import->add_option("PNG", png, "the picture")->required();
  import->add_option("OUT.bs2", bs2, "the image to write")->required();
  CLI::App* exportImage = image->add_subcommand("export", "a .bs2 image to a PNG");
  exportImage->add_option("IN.bs2", bs2, "the image")->required();
  exportImage->add_option("OUT.png", png, "the picture to write")->required();
  CLI::App* palette = app.add_subcommand("palette", "a Level's palette for pixel editors");
  palette->require_subcommand(1);
  CLI::App* exportPalette =
      palette->add_subcommand("export", "write a Level's palette as a GIMP (.gpl) or JASC-PAL (.pal) file");
  int paletteLevel = 0;
  exportPalette->add_option("SRC_OR_GAME", dir, "a game source or a game directory")->required();
  exportPalette->add_option("LEVEL", paletteLevel, "the Level's number")->required();
  exportPalette->add_option("OUT", png, "the palette file to write (.gpl or .pal)")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& err) {
    // --help and --version also arrive as exceptions, but with the success code; app.exit prints
    // their text and gives the status. Real errors get one line here and status 2 in place of the
    // parser's own codes.
    if (err.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(err);
    std::cerr << "pointclick: " << err.what() << " (see --help)\n";
    return 2;
  }

  // Each subcommand handled from here on returns, so the code that sets up a run is reached only
  // by play-source or with no subcommand parsed.
  if (create->parsed()) return RunNewCommand(dir);
  if (build->parsed()) {
    if (remap == "nearest") buildOptions.art.remap = authoring::Remap::kNearest;
    return RunBuildCommand(src, out, buildOptions);
  }
  if (exportPalette->parsed()) return RunPaletteExport(dir, paletteLevel, png);
  if (check->parsed()) return RunCheckCommand(dir);
  if (exportWeb->parsed()) return RunExportWebCommand(dir, out, webBuild, version, pageOptions);
  // These four need the places where known games are kept. `saves` belongs here only without a
  // GAME_DIR; with one it is handled further down.
  if (add->parsed() || list->parsed() || remove->parsed() || (saves->parsed() && dir.empty())) {
    const GamePlaces places = DefaultGamePlaces(FindBundledGame());
    if (add->parsed()) return RunAddCommand(places, dir, std::cout, std::cerr);
    if (remove->parsed()) return RunRemoveCommand(places, dir, std::cout, std::cerr);
    if (list->parsed()) return RunListCommand(places, std::cout, std::cerr);
    // By now only `saves` without a GAME_DIR is left, so this cannot trip the other three
    // commands.
    if (savesDir) {
      std::cerr << "pointclick: saves --save-dir reads the saves of one game; name its GAME_DIR too\n";
      return 2;
    }
    return RunSavesOfKnownGames(places, std::cout, std::cerr);
  }
  if (saves->parsed()) {
    return RunSavesCommand(dir, savesDir ? std::optional<std::filesystem::path>(*savesDir) : std::nullopt);
  }
  if (import->parsed()) return RunImageImport(png, bs2);
  if (exportImage->parsed()) return RunImageExport(bs2, png);

  o.version = version;
  // Two spellings of one action: with --watch the sources' folder is already in GAME_DIR, while
  // play-source has it in `src` and must move it over.
  if (playSource->parsed() || o.watch) {
    if (playSource->parsed()) {
      if (!o.gameDir.empty()) {
        std::cerr << "pointclick: play-source takes the sources' folder only, not also " << o.gameDir << '\n';
        return 2;
      }
      o.gameDir = src;
    }
    return PlaySource(o);
  }
  if (o.launcher && !o.gameDir.empty()) {
    std::cerr << "pointclick: --launcher chooses the game; it cannot be used with GAME_DIR\n";
    return 2;
  }
  // Ends with o.gameDir filled or with a return. A current folder that is a game goes first,
  // unless --launcher asks for the choice.
  if (o.gameDir.empty()) {
    const std::filesystem::path here = std::filesystem::current_path();
    if (HereIsAGame(here) && !o.launcher) {
      o.gameDir = here.string();
    } else if (const int status = ChooseAmongKnownGames(o); status >= 0) {
      // Zero or more is the status of a finished launcher run or a refusal. A negative value means
      // that o.gameDir was filled in and the run goes on below.
      return status;
    }
  } else {
    std::error_code ec;
    // Only a folder named by the player is tested here, so a mistyped path is told as such.
    // SourceNotGame returns an empty string when it has no objection.
    if (!std::filesystem::is_directory(o.gameDir, ec)) {
      std::cerr << "pointclick: no game directory named " << o.gameDir << '\n';
      return 2;
    }
    if (const std::string source = authoring::SourceNotGame(o.gameDir); !source.empty()) {
      std::cerr << "pointclick: " << source << '\n';
      return 2;
    }
  }
  return RunGame(o);
}

namespace {

int RunGame(const RunOptions& o) {
  // --input and --ticks imply a headless run. --frames does not, because the window can count
  // frames too.
  const bool headless = o.headless || !o.input.empty() || o.ticks.has_value();
  const StartRequest& st = o.startState;
  // A save already fixes where play begins, so each option that picks a start is refused beside
  // it. Only one is named, in a fixed order: with --load 3 --level 2 --set X=1 the message speaks
  // of --level.
  if (!o.load.empty() && (o.skipTitle || o.level || !st.Empty())) {
    std::cerr << "pointclick: --load starts from a save; it cannot be used with "
              << (o.level              ? "--level"
                  : o.skipTitle        ? "--skip-title"
                  : !st.preset.empty() ? "--start"
                  : !st.sets.empty()   ? "--set"
                                       : "--give")
              << '\n';
    return 2;
  }
  if (!st.preset.empty() && o.level) {
    std::cerr << "pointclick: --start gives the Level; it cannot be used with --level\n";
    return 2;
  }
  // Values and items need a point to start from. --level 0 --set X=1 passes, because the Level was
  // given even though it is 0; --set X=1 alone is refused.
  if (st.preset.empty() && (!st.sets.empty() || !st.gives.empty()) && !o.skipTitle && !o.level) {
    std::cerr << "pointclick: " << (st.sets.empty() ? "--give" : "--set")
              << " starts in a state: give --level N, --skip-title or --start NAME with it\n";
    return 2;
  }
  if (headless && !o.record.empty()) {
    std::cerr << "pointclick: --record records play in the window; it cannot be used with "
              << (o.headless ? "--headless" : "--input") << '\n';
    return 2;
  }
  // A headless run has no player to close it, so something must bound it: the script, a count of
  // frames or a count of ticks.
  if (headless && o.input.empty() && !o.frames && !o.ticks) {
    std::cerr << "pointclick: --headless needs --input SCRIPT, --frames N or --ticks N to know when "
                 "to end (see --help)\n";
    return 2;
  }
  if (headless) return RunHeadless(o);
#ifdef POINTCLICK_HAVE_WINDOW
  return RunWindow(o);
#else
  std::cerr << "pointclick: this build has no window; use --headless\n";
  return 2;
#endif
}

// Without GAME_DIR, outside a game folder: the launcher when more than one
// game is known (or --launcher asks for it) and the run has a window; its
// exit status then. Otherwise the one known game, else the current folder,
// goes into o.gameDir, and -1 says to play it.
int ChooseAmongKnownGames(RunOptions& o) {
  // The same test as in RunGame, and the two must agree: otherwise a run meant to be headless
  // could end up opening the launcher.
  const bool headless = o.headless || !o.input.empty() || o.ticks.has_value();
  if (headless && o.launcher) {
    std::cerr << "pointclick: --launcher opens a window; it cannot be used with "
              << (o.headless         ? "--headless"
                  : !o.input.empty() ? "--input"
                                     : "--ticks")
              << '\n';
    return 2;
  }
  std::vector<std::string> warnings;
  // A headless run does not look for known games at all. Its list is empty, so it always takes the
  // default directory below and never the launcher.
  const std::vector<KnownGame> games =
      headless ? std::vector<KnownGame>{}
               : PlayableGames(FindKnownGames(DefaultGamePlaces(FindBundledGame()), warnings));
  for (const std::string& w : warnings) std::cerr << w << '\n';
  // With --launcher the launcher opens whatever the count, even for an empty list. Without it, two
  // games are the fewest that need a choice.
  if (!o.launcher && games.size() <= 1) {
    o.gameDir = games.empty() ? FindDefaultGameDirectory().string() : games.front().folder.string();
    return -1;
  }
  // The launcher chooses the game and how it starts.
  for (const auto& [given, name] :
       {std::pair{!o.load.empty(), "--load"}, std::pair{o.level.has_value(), "--level"},
        std::pair{o.skipTitle, "--skip-title"}, std::pair{!o.startState.preset.empty(), "--start"},
        std::pair{!o.startState.sets.empty(), "--set"}, std::pair{!o.startState.gives.empty(), "--give"}}) {
    // The first option given, in the order of the list, is the one reported; the rest are not
    // looked at.
    if (!given) continue;
    std::cerr << "pointclick: " << name
              << " starts one game; name its GAME_DIR (without one the launcher chooses the game)\n";
    return 2;
  }
#ifdef POINTCLICK_HAVE_WINDOW
  return RunLauncherWindow(o, games);
#else
  std::cerr << "pointclick: this build has no window for the launcher; name a GAME_DIR\n";
  return 2;
#endif
}

// Builds the sources, then plays the result like any other game. It works on its own copy of the
// options, in which the sources' folder is replaced by the built one.
int PlaySource(RunOptions o) {
  std::error_code ec;
  // The empty name is tested first, because an empty path joined with game.toml would look in the
  // current folder.
  if (o.gameDir.empty() ||
      !std::filesystem::is_regular_file(std::filesystem::path(o.gameDir) / "game.toml", ec)) {
    std::cerr << "pointclick: " << (o.gameDir.empty() ? std::string("(none)") : o.gameDir)
              << " is no game source (it holds no game.toml)\n";
    return 2;
  }
  // Optional, so that it can be made inside the try and still live until the game has ended.
  std::optional<SourceWatcher> watcher;
  try {
    watcher.emplace(o.gameDir);
  } catch (const std::runtime_error& err) {
    std::cerr << "pointclick: " << err.what() << '\n';
    return 1;
  }
  if (!watcher->BuildFirst()) return 1;
  // RunGame must get the folder the watcher builds into, not the sources, so this waits until the
  // first build has succeeded.
  o.gameDir = watcher->gameDir().string();
  // The pointer stays good for the whole run, because RunGame returns before this function's
  // locals are destroyed.
  o.watcher = &*watcher;
  return RunGame(o);
}

}  // namespace

}  // namespace pointclick
