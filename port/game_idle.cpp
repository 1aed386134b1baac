#include "port/game_idle.h"

#include "core/engine.h"
#include "core/numeric.h"

namespace pointclick {

bool GameIsIdle(const Engine& e) {
  const EngineState& st = e.state;
  if (st.walking != 0 || st.speechShowing != 0) return false;
  // A sentence whose target is known runs at the next pass (after a walk to it).
  const bool targetKnown = st.targetObject != 0 || st.targetActorId != 0 || st.targetEntry != 0;
  if (targetKnown && st.awaitingSecondObject != kOn) return false;
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    const ScriptSlot& s = e.scripts.slots[static_cast<std::size_t>(i)];
    if (s.script == 0) continue;
    // A script runs on, or waits, unless all it does is an endless animation.
    if (s.animating != kOn || !IsEndlessMode(s.animMode) || s.waiting != 0 || s.walkWait == kOn) return false;
  }
  return true;
}

}  // namespace pointclick
