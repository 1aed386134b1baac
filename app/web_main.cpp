// The program in the page. The page has written the packed game to
// /game.pack (and an input script below /run in deterministic mode) before
// main starts. Its arguments, in any order:
//
//   --input NAME       replay the script NAME on the headless backend's
//                      virtual clock, its screenshots and state dumps written
//                      below /run for the page to hand to the test; without
//                      it, play
//   --load SLOT        start from a save
//   --default KEY=VAL  a player's option as the published game sets it
//                      (export-web --option, the page's options.json)
//   --option KEY=VAL   a player's option as the page's address gives it
//
// The player's options, each layer over the one before: the page's own
// (the intro skip on and no question before quitting in play, as in the
// window; both off in deterministic mode), the published game's, in play
// the config file as natively (its global part, then the game's section),
// then the address's. A replay reads no config file, so that it plays the
// same wherever it runs. A bad assignment is one warning naming it; the
// others apply.
//
// Files the program keeps between runs (saved games, the config file) are
// written through std::filesystem to the XDG folders, as natively. In the
// page those folders lie in a mount of the browser's IndexedDB file system at
// /persist (the page mounts it and loads it before main starts; the program
// points XDG_DATA_HOME and XDG_CONFIG_HOME below it), and every file kept is
// followed by a flush of that mount to IndexedDB (Platform::FilesKept); the
// engine, the save code and the Options page need nothing else.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/run_engine.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/game_names.h"
#include "core/engine.h"
#include "core/state_dump.h"
#include "port/game_idle.h"
#include "port/options/player_options.h"
#include "port/port_session.h"
#include "port/saves/save_slots.h"
#include "port/source_lines.h"
#include "support/platform/headless/headless_platform.h"
#include "support/platform/headless/input_script.h"
#include "support/platform/web/browser.h"
#include "support/platform/web/canvas_presenter.h"
#include "support/platform/web/game_pack.h"
#include "support/platform/web/web_platform.h"

namespace pointclick {
namespace {

constexpr const char* kPackPath = "/game.pack";
constexpr const char* kGameDir = "/game";
constexpr const char* kRunDir = "/run";
constexpr const char* kPersistDir = "/persist";
// In deterministic mode the engine runs as fast as it can, returning to the
// browser about once an animation frame so that the page shows progress.
constexpr double kReplaySliceMs = 12.0;

bool UnpackTheGame() {
  std::ifstream in(kPackPath, std::ios::binary);
  const std::vector<std::uint8_t> pack((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  try {
    UnpackGame(pack, POINTCLICK_VERSION, kGameDir);
  } catch (const GamePackError& err) {
    std::cerr << "error: " << err.what() << '\n';
    return false;
  }
  std::filesystem::remove(kPackPath);
  return true;
}

// The page takes the game's title, icon and Level names (game.info, read as
// natively: a damaged file leaves the page as it is, and GameSaves tells of it).
void NameThePage() {
  std::string problem;
  const authoring::GameInfo info = authoring::LoadGameInfo(kGameDir, problem);
  std::error_code ec;
  const std::filesystem::path icon = std::filesystem::path(kGameDir) / authoring::kGameIconFile;
  const bool hasIcon = info.icon && std::filesystem::is_regular_file(icon, ec);
  browser::NameThePage(
      info.title, hasIcon ? icon.string() : std::string(),
      nlohmann::json(info.levelNames).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SavesOptions PageSaves(int autosaveMinutes) {
  SavesOptions o;
  o.autosaveMinutes = autosaveMinutes;
  o.engineVersion = POINTCLICK_VERSION;
  return o;
}

// A data error names the game's source line when the game holds the build's
// source map, as the program's messages do.
std::function<std::string(const GameDataError&)> DescribeErrors(const SourceLines& lines) {
  return [&lines](const GameDataError& err) { return lines.DataError(err); };
}

// What the page passes the program.
struct PageArguments {
  std::string script;  // --input: a replay
  std::string load;
  OptionLayer defaults;  // --default
  OptionLayer options;   // --option
};

PageArguments ReadArguments(const std::vector<std::string>& args) {
  PageArguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    const bool takesValue =
        flag == "--input" || flag == "--load" || flag == "--option" || flag == "--default";
    if (!takesValue || i + 1 == args.size()) {
      std::cerr << "warning: the page's argument " << flag << " is not one the program takes\n";
      continue;
    }
    const std::string& value = args[++i];
    if (flag == "--input") {
      a.script = value;
    } else if (flag == "--load") {
      a.load = value;
    } else if (const auto problem =
                   ParseOptionAssignment(value, flag == "--option" ? a.options : a.defaults)) {
      std::cerr << "warning: " << flag << ' ' << value << ": " << *problem << '\n';
    }
  }
  return a;
}

int Play(const PageArguments& args) {
  WebPlatform platform;
  Engine e(platform, GameDirectory(kGameDir));
  // The config file as natively: below /persist/config, kept in IndexedDB.
  OptionsFile file;
  const auto configPath = OptionsFilePath();
  if (configPath) {
    std::vector<std::string> warnings;
    file = ReadOptionsFile(*configPath, warnings);
    for (const std::string& w : warnings) std::cerr << w << '\n';
  }
  SessionSettings settings;
  settings.saves = PageSaves(kDefaultAutosaveMinutes);
  settings.saves.titleCard = true;
  // As in the window, a click or key during the logo goes to the menu; the
  // page's Quit quits at once. The published game's defaults over those,
  // then the file and the address as the file and the flags natively.
  settings.player.options = OptionsForGame(
      file, GameId(kGameDir), args.options,
      ResolveOptions(PlayerOptions{.skipIntro = true, .confirmQuit = false}, {&args.defaults}));
  settings.player.configPath = configPath;
  // The BinVars' names for the watch panel (F7).
  std::string namesProblem;
  settings.console.names = authoring::LoadGameNames(kGameDir, namesProblem);
  // With confirm-quit on, the menu's Quit autosaves rather than asks, and the
  // next start offers to continue, as in the window.
  settings.player.autosave = settings.saves.autosaveMinutes > 0;
  PortSession session(e, std::move(settings));
  const SourceLines lines(kGameDir);
  return RunEngineWithSession(e, session, args.load, {}, {.describeError = DescribeErrors(lines)});
}

int Replay(const PageArguments& args) {
  std::optional<InputScript> script;
  try {
    script = LoadInputScript(args.script);
  } catch (const InputScriptError& err) {
    std::cerr << err.what() << '\n';
    return 2;
  }
  HeadlessPlatform platform;
  platform.onFilesKept = [] { browser::PersistFiles(); };
  Engine e(platform, GameDirectory(kGameDir));
  platform.stateDumper = [&e, &platform] {
    return DumpStateText(e, platform.FramesPresented(), platform.PeekClock());
  };
  std::optional<InputScriptPlayer> player;
  CanvasPresenter presenter([](const std::uint32_t* rgba) { browser::PutImage(rgba); });
  const double start = browser::NowMs();
  double sliceStart = start;
  double waitedMs = 0;  // given back to the browser
  // Headless runs autosave only when asked to, natively and here.
  PortSession session(
      e, {.saves = PageSaves(0),
          .player = {.options = ResolveOptions(PlayerOptions{.skipIntro = false, .confirmQuit = false},
                                               {&args.defaults, &args.options})}});
  const SourceLines lines(kGameDir);
  // The game is idle for a script only in the main loop (not during start-up
  // or on the title menu), as natively.
  std::uint64_t passes = 0;
  RunHooks hooks{.betweenPasses = [&passes] { ++passes; }, .describeError = DescribeErrors(lines)};
  const int status = RunEngineWithSession(
      e, session, args.load,
      [&] {
        player.emplace(platform, std::move(script), std::nullopt);
        player->idle = [&e, &passes] { return passes > 0 && GameIsIdle(e); };
        player->portCommandsFollowed = true;
        std::function<void(HeadlessPlatform&)> scriptPoll = std::move(platform.onPoll);
        platform.onPoll = [&, scriptPoll](HeadlessPlatform& p) {
          scriptPoll(p);
          if (browser::NowMs() - sliceStart < kReplaySliceMs) return;
          presenter.PresentIfChanged(p.DisplayMemory(), p.Palette());
          const double before = browser::NowMs();
          browser::WaitAnimationFrame();
          sliceStart = browser::NowMs();
          waitedMs += sliceStart - before;
        };
      },
      std::move(hooks));
  presenter.PresentIfChanged(platform.DisplayMemory(), platform.Palette());
  // For the figures: the engine's own time, without the waits.
  std::cout << "replayed " << platform.FramesPresented() << " frames in "
            << (browser::NowMs() - start - waitedMs) << " ms of engine time\n";
  return status;
}

}  // namespace
}  // namespace pointclick

int main(int argc, char** argv) {
  using namespace pointclick;
  int status = 1;
  if (UnpackTheGame()) {
    NameThePage();
    std::error_code ec;
    std::filesystem::create_directories(kRunDir, ec);
    std::filesystem::current_path(kRunDir, ec);
    const PageArguments args = ReadArguments({argv + 1, argv + argc});
    // Saves and settings in the IndexedDB mount, when the page made one.
    if (std::filesystem::is_directory(kPersistDir, ec)) {
      setenv("XDG_DATA_HOME", (std::string(kPersistDir) + "/data").c_str(), 0);
      setenv("XDG_CONFIG_HOME", (std::string(kPersistDir) + "/config").c_str(), 0);
    }
    status = args.script.empty() ? Play(args) : Replay(args);
  }
  std::cout.flush();
  std::cerr.flush();
  browser::Finished(status);
  return status;
}
