// The cooperative script interpreter: every pass gives each ready slot one
// command; slots that wait for time, for the Ego's walk or for their own
// animation get none. The 25 slots share the one open script file, so each
// command starts with a seek to the slot's own position.
#include "script/interpreter.h"

#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "resources/game_paths.h"
#include "script/command_table.h"
#include "script/script_commands.h"
#include "script/script_slots.h"
#include "support/store.h"

namespace pointclick {

namespace {

// Makes the running slot known to messages for the length of one command.
class RunningSlot {
 public:
  RunningSlot(Engine& e, int slot) : e_(e) { e_.runningSlot = slot; }
  ~RunningSlot() { e_.runningSlot = 0; }
  RunningSlot(const RunningSlot&) = delete;
  RunningSlot& operator=(const RunningSlot&) = delete;

 private:
  Engine& e_;
};

// Positions the script file at a slot's next command. A closed file (after
// "Close Files" or "Close Script") stops the program with the slot's
// position, which the reader itself no longer knows.
void SeekToCommand(Engine& e, const ScriptSlot& s) {
  if (!e.scriptChannel.IsOpen()) {
    std::string name = e.scriptChannel.Name();
    if (name.empty()) name = GameDirectory::DisplayName(ScriptFilePath(e.state.levelName));
    throw GameDataError(
        name, 0, 0, "File not open: read after the file was closed at position " + std::to_string(s.filePos));
  }
  e.scriptChannel.Seek(s.filePos);
}

constexpr double kSecondsPerDay = 86400.0;

// Under a run to end nothing outside the interpreter runs: no walk ends and
// no animation steps unless a command draws. When no running slot can reach
// its next command, another pass would loop for ever; the run to end stops
// and the main loop takes over. Returns true when it stopped the run.
bool StopStuckRunToEnd(Engine& e) {
  std::string held;
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    const ScriptSlot& s = e.slot(i);
    if (s.script == 0) continue;
    // The clock counts seconds since midnight, so a wait of more than a day
    // (or one that is not a number) never ends.
    const bool endlessWait = s.waiting != 0 && !(s.delay <= kSecondsPerDay);
    const bool heldBack = s.active != kOn || s.walkWait == kOn || s.animating == kOn || endlessWait;
    if (!heldBack) return false;  // ready, skipping or waiting for time: it goes on
    if (!held.empty()) held += ", ";
    held += "script " + std::to_string(s.script) + " in slot " + std::to_string(i);
    if (endlessWait) {
      held += " (waits " + NumberText(s.delay) + " seconds, longer than the clock can count)";
    } else if (s.active != kOn) {
      held += " (not active)";
    } else if (s.walkWait == kOn) {
      held += " (waits for a walk of the Ego, which does not run before the script ends)";
    } else if (IsEndlessMode(s.animMode)) {
      held += " (in an endless animation)";
    } else {
      held += " (in an animation that nothing steps before the script ends)";
    }
  }
  e.state.runToEnd = kOffF;
  if (held.empty()) {
    Warn(e, "Level " + e.state.levelName +
                ": the run to end stopped: no script is running and none ended with \"End Script\"");
  } else {
    Warn(e, "Level " + e.state.levelName + ": the run to end stopped: " + held +
                " can not go on; the game continues");
  }
  return true;
}

}  // namespace

void RunScripts(Engine& e) {
  for (;;) {
    for (int i = 1; i <= kMaxScriptSlots; ++i) {
      ScriptSlot& s = e.slot(i);
      if (s.waiting != 0) {
        // Monotonic clock: the difference never goes negative, so a wait
        // across midnight still ends.
        if (static_cast<double>(Clock(e)) - s.startTime >= s.delay) s.waiting = 0;
        continue;
      }
      const bool ready = s.active == kOn && s.walkWait == 0 && s.animating == 0;
      if (!ready) continue;
      RunningSlot running(e, i);
      SeekToCommand(e, s);
      const std::string keyword = e.scriptChannel.ReadText();
      if (s.skipNext != 0) {
        ExecuteCommand(e, i, keyword, true);
        s.skipNext = 0;
        s.filePos = wrap16(e.scriptChannel.Position());
        continue;
      }
      if (ExecuteCommand(e, i, keyword, false)) {
        s.filePos = wrap16(e.scriptChannel.Position());
      } else if (keyword == KeywordOf(Command::kLoadLevel)) {
        // The new Level's script 1 runs from the next call on.
        return;
      }
    }
    if (e.state.runToEnd != kOnF) return;
    if (StopStuckRunToEnd(e)) return;
  }
}

void StartScript(Engine& e, float actor, float script) {
  int free = 0;
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    if (e.slot(i).script == 0) {
      free = i;
      break;
    }
  }
  if (free == 0) return;  // all 25 slots busy: the request is dropped
  const double a = roundHalfEven(actor);
  if (!(a >= 0 && a <= kMaxActors)) {
    // Callers check script items; this is the last line before a write
    // outside the Actor table.
    throw GameDataError(GameDirectory::DisplayName(ScriptFilePath(e.state.levelName)), 0, 0,
                        "script " + std::to_string(toInt32(script)) + " started for actor " +
                            std::to_string(toInt32(actor)) + ", outside 0..25");
  }
  ScriptSlot& s = e.slot(free);
  e.actor(static_cast<int>(a)).scriptSlot = static_cast<std::int16_t>(free);
  s.actor = static_cast<std::int16_t>(a);
  s.script = toInt16(script);
  // A number outside the table names no script start; it reads as 0 like
  // an entry that no Level filled.
  const std::int32_t k = toInt32(script);
  const float start =
      (k >= 0 && k <= kMaxScripts) ? e.scripts.scriptStart[static_cast<std::size_t>(k)] : 0.0f;
  s.filePos = toInt16(start);
  s.active = kOn;
}

float ReadBinVar(Engine& e, float n) {
  // The offset is n x 4 in floating point, rounded after the multiplication.
  const std::int32_t offset = kBinVarOffset + toInt32(n * 4.0f);
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  StoreRead(e.store, std::span<std::uint8_t>(bytes, 4), e.store.dataBlock, offset, 4);
  float value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

float PeekBinVar(Engine& e, int number) {
  float value = 0;
  if (number < 0 || number > kMaxBinVar) return value;
  const std::span<std::uint8_t> data = BlockBytes(e.store, e.store.dataBlock);
  const auto at = static_cast<std::size_t>(kBinVarOffset + 4 * number);
  if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
  return value;
}

void WriteBinVar(Engine& e, float n, float value) {
  const std::int32_t offset = kBinVarOffset + toInt32(n * 4.0f);
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  StoreWrite(e.store, std::span<const std::uint8_t>(bytes, 4), e.store.dataBlock, offset, 4);
}

}  // namespace pointclick
