// Input scripts: the player's input for a headless run, one command a line.
//
//   wait-ticks N        N ticks pass before the next command: a tick is 1/70 s of
//                       virtual time, whatever the engine presents meanwhile
//   wait N              the same (the older spelling)
//   wait-frames N       until the engine has presented N more frames (a loop that
//                       presents nothing, the title's logo, takes time but no frames)
//   wait-idle           until the program says the game is idle (no script busy, no
//                       walk, no sentence pending, no line spoken), checked after each
//                       frame; a game still busy after 60 s of virtual time is an
//                       error of the script
//   move X Y            pointer to screen pixel (X, Y), driver position (2X, Y)
//   down left|right     press a button        up left|right     release it
//   click X Y [right]   move, press, hold for 3 frames, release; the next
//                       command comes after the release
//   key K               one key: a printable character, "space", "esc" or "f5"
//   screenshot FILE     the display through the palette as a 320 x 200 PNG
//   state FILE          the engine state as JSON
//   save FILE|SLOT      a saved game, taken at the next main-loop pass
//   load FILE|SLOT      the saved game restored at the next main-loop pass
//   fast-forward on [F]|off   the player's fast-forward at F times (2..8,
//                       default 8), as Tab held in the window
//   quit                end the program through the quit path
//
// A line whose first non-blank character is '#' is a comment, and so is the
// rest of a line from a word starting with '#' ("key #" presses '#'). Blank
// lines are ignored. A command reaches the engine at its first poll at or
// after its time; when the script has run out (and the engine has presented
// one more frame if a command came at the very end), the run ends through
// the quit path. The same script, data and build give the same frames every time.
//
// A save or load waits for the program, which carries it out between two
// main-loop passes; the commands after it are timed from then. So a script
// cut after its "save F" and played on with --load F gives the run of the
// whole script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/platform.h"
#include "support/platform/shared/key_names.h"
#include "support/platform/shared/player_input.h"

namespace pointclick {

class HeadlessPlatform;

// A malformed script line, or a command that cannot be carried out (a
// screenshot that cannot be written): "error: FILE:LINE: message".
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& file, int line, const std::string& message);
};

enum class InputCommandKind {
  kWait,  // ticks
  kWaitFrames,
  kWaitIdle,
  kMove,
  kDown,
  kUp,
  kClick,
  kKey,
  kScreenshot,
  kState,
  kSave,
  kLoad,
  kFastForward,
  kSkipIntro,  // the player skipped the intro here (a recorded window run)
  kConsole,    // a line for the author's console
  kQuit
};

inline constexpr int kClickHoldFrames = 3;
// A save or load waits this long (virtual time) for a main-loop pass before
// it is an error of the script: a loop that waits for input the script holds
// back (the title menu, the pause screen) would otherwise wait for ever.
inline constexpr std::int64_t kPortCommandPatienceNs = 5LL * 60 * 1000000000;
inline constexpr int kClickReleaseFrames = 1;
// A script's time line ends within a day of virtual time (the clock the
// engine reads counts the seconds of a day); a script that runs longer is
// an error at the line that passes the day. Its waits, clicks and
// wait-frames count (a frame presented is a retrace, 1/70 s at least).
inline constexpr std::int64_t kMaxScriptFrames = 24LL * 60 * 60 * 70;
// How long wait-idle waits for a busy game (virtual time).
inline constexpr std::int64_t kWaitIdlePatienceNs = 60LL * 1000000000;

struct InputCommand {
  InputCommandKind kind = InputCommandKind::kWait;
  int line = 0;      // line in the script file, from 1
  int frames = 0;    // wait: ticks; wait-frames: frames; fast-forward: the factor (1: off)
  int x = 0, y = 0;  // move, click: screen pixel
  int button = 1;    // down, up, click: 1 left, 2 right
  KeyPress key;      // key
  std::string file;  // screenshot, state; save, load: a file or a slot; console: the line
};

struct InputScript {
  std::string fileName;  // as given, for messages
  std::vector<InputCommand> commands;
};

InputScript ParseInputScript(std::string_view text, const std::string& fileName);
// Reads and parses a script file; a file that cannot be read is an error
// naming it (line 0).
InputScript LoadInputScript(const std::filesystem::path& path);
// The script line of a command (what a recorder writes).
std::string FormatInputCommand(const InputCommand& command);

// Plays a script into a headless platform through its poll hook, and ends
// the run (QuitRequested from the polling platform call) when the script has
// run out, on "quit", or when `frameLimit` frames have been presented.
class InputScriptPlayer {
 public:
  struct Delivery {
    int line = 0;
    std::uint64_t frame = 0;  // frames presented when it reached the engine
    std::int64_t ns = 0;      // virtual time then
    bool operator==(const Delivery&) const = default;
  };

  // A player without a script ends the run only at the frame limit.
  InputScriptPlayer(HeadlessPlatform& platform, std::optional<InputScript> script,
                    std::optional<std::uint64_t> frameLimit);
  InputScriptPlayer(const InputScriptPlayer&) = delete;
  InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;
  ~InputScriptPlayer();

  const std::vector<Delivery>& deliveries() const { return deliveries_; }
  bool quitRaised() const { return quitRaised_; }
  const std::string& scriptName() const;

  // The save or load command that has reached the engine and waits for the
  // program; no later command comes before PortCommandDone.
  const InputCommand* PendingPortCommand() const { return pending_; }
  // It has been carried out now: the commands after it are timed from now,
  // and the buttons are as the platform holds them (a load restores them).
  void PortCommandDone();
  // While the port holds the game (no game time passes): the next command
  // comes now, the waits before it passed over. Ends the run when the script
  // has run out (or a signal asks to); a wait-frames or wait-idle then is an
  // error of the script. False for a player without a script.
  bool TakeNextWhileHeld();
  // Set by the program that carries out save and load; without it they are
  // errors of the script.
  bool portCommandsFollowed = false;
  // Set by the program: whether the game is idle now (wait-idle); without
  // it wait-idle is an error of the script.
  std::function<bool()> idle;
  // Set by the program: a request from outside (a signal) to end the run,
  // which then ends through the quit path as at the end of the script.
  std::function<bool()> stopRequested;
  // Ends the run once `ticks` ticks (1/70 s each) of virtual time have
  // passed since the player was made.
  void LimitTicks(std::uint64_t ticks);

 private:
  struct Event {
    std::int64_t due = 0;
    const InputCommand* command = nullptr;
    bool release = false;  // the release half of a click
  };
  void OnPoll(HeadlessPlatform& p);
  // The commands after the one that held them back are timed from now.
  void Resume(std::int64_t heldDue);
  // A wait-frames or wait-idle that holds the script back: whether it is over.
  bool HoldOver(HeadlessPlatform& p);
  void Perform(HeadlessPlatform& p, const Event& event);
  [[noreturn]] void Quit();

  HeadlessPlatform& platform_;
  std::optional<InputScript> script_;
  std::optional<std::uint64_t> frameLimit_;
  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::int64_t endNs_ = 0;
  const InputCommand* pending_ = nullptr;
  std::int64_t pendingDue_ = 0;
  const InputCommand* held_ = nullptr;  // wait-frames, wait-idle
  std::int64_t heldDue_ = 0;
  std::uint64_t heldFrame_ = 0;  // frames presented when it began
  std::optional<std::int64_t> endOfTicksNs_;
  int buttons_ = 0;
  bool quitRaised_ = false;
  std::vector<Delivery> deliveries_;
};

}  // namespace pointclick
