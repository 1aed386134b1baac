// The program in the page. The page has written the packed game to
// /game.pack (and an input script below /run in deterministic mode) before
// main starts; the arguments are "--input NAME" (replay the script NAME on
// the headless backend's virtual clock, its screenshots and state dumps
// written below /run for the page to hand to the test) or none (play), and
// either may be followed by "--load SLOT". The page's address may turn the
// player's line skip on (?skip-lines: a left click or '.' ends the spoken
// line), in both; the intro skip is on in play, as in the window, unless the
// address says ?skip-intro=0, and off in deterministic mode.
//
// Files the program keeps between runs (saved games, settings) are written
// through std::filesystem to the XDG folders, as natively. In the page those
// folders lie in a mount of the browser's IndexedDB file system at /persist
// (the page mounts it and loads it before main starts; the program points
// XDG_DATA_HOME and XDG_CONFIG_HOME below it), and every save is followed by
// a flush of that mount to IndexedDB; the engine and the save code need
// nothing else.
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
#include "core/engine.h"
#include "core/state_dump.h"
#include "port/game_idle.h"
#include "port/port_session.h"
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
    UnpackGame(pack, kGameDir);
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

int Play(const std::string& load) {
  WebPlatform platform;
  Engine e(platform, GameDirectory(kGameDir));
  SessionSettings settings;
  settings.saves = PageSaves(kDefaultAutosaveMinutes);
  settings.saves.titleCard = true;
  // As in the window: a click or key during the logo goes to the menu.
  settings.player.options = {
      .skipLines = browser::LineSkipAsked(), .skipIntro = !browser::IntroSkipRefused(), .confirmQuit = false};
  PortSession session(e, std::move(settings));
  const SourceLines lines(kGameDir);
  return RunEngineWithSession(e, session, load, {}, {.describeError = DescribeErrors(lines)});
}

int Replay(const std::string& scriptName, const std::string& load) {
  std::optional<InputScript> script;
  try {
    script = LoadInputScript(scriptName);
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
          .player = {
              .options = {.skipLines = browser::LineSkipAsked(), .skipIntro = false, .confirmQuit = false}}});
  const SourceLines lines(kGameDir);
  // The game is idle for a script only in the main loop (not during start-up
  // or on the title menu), as natively.
  std::uint64_t passes = 0;
  RunHooks hooks{.betweenPasses = [&passes] { ++passes; }, .describeError = DescribeErrors(lines)};
  const int status = RunEngineWithSession(
      e, session, load,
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
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string load;
    if (args.size() >= 2 && args[args.size() - 2] == "--load") {
      load = args.back();
      args.resize(args.size() - 2);
    }
    // Saves and settings in the IndexedDB mount, when the page made one.
    if (std::filesystem::is_directory(kPersistDir, ec)) {
      setenv("XDG_DATA_HOME", (std::string(kPersistDir) + "/data").c_str(), 0);
      setenv("XDG_CONFIG_HOME", (std::string(kPersistDir) + "/config").c_str(), 0);
    }
    status = args.size() == 2 && args[0] == "--input" ? Replay(args[1], load) : Play(load);
  }
  std::cout.flush();
  std::cerr.flush();
  browser::Finished(status);
  return status;
}
