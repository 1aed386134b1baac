// Frame animations run by script slots: each slot steps its actor's frame
// through a range at its delay, in one of six modes. Stepping happens when
// the scene is drawn (DrawActors), so animations go on during spoken lines.
#include "script/animation.h"

#include "core/engine.h"
#include "core/numeric.h"
#include "script/actors.h"
#include "script/script_slots.h"

namespace pointclick {

namespace {

void StandStill(Actor& a) {
  a.frameSet = kStandingFrameSet;
  a.frame = wrap16(a.direction + 1);
}

// The mode's test on the frame just set.
void ApplyModeTest(ScriptSlot& s, Actor& a) {
  switch (s.animMode) {
    case -2:  // endless ping-pong
      if (a.frame == s.firstFrame || a.frame == s.lastFrame) s.frameStep = wrap16(-s.frameStep);
      break;
    case -1:  // ping-pong once
      if (a.frame == s.lastFrame) s.frameStep = wrap16(-s.frameStep);
      if (a.frame == s.firstFrame) {
        s.animating = 0;
        StandStill(a);
      }
      break;
    case 0:  // endless loop
      if (a.frame == wrap16(s.lastFrame + s.frameStep)) a.frame = s.firstFrame;
      break;
    case 1:  // once, then stand (a prop keeps its last frame)
      if (a.frame == s.lastFrame) {
        s.animating = 0;
        if (a.kind != kPropKind) StandStill(a);
      }
      break;
    case 2:  // once, hold the frame after the last
      if (a.frame == wrap16(s.lastFrame + 1)) s.animating = 0;
      break;
    case 3:  // once, hold the last frame
      if (a.frame == s.lastFrame) s.animating = 0;
      break;
    default:  // no test: the frame keeps moving
      break;
  }
}

}  // namespace

void StepAnimations(Engine& e) {
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    ScriptSlot& s = e.slot(i);
    if (s.animating != kOn) continue;
    const float now = Clock(e);
    if (!(static_cast<double>(now) - s.startTime >= s.delay)) continue;
    Actor& a = e.actor(s.actor);
    a.frame = wrap16(a.frame + s.frameStep);
    ApplyModeTest(s, a);
    // The next step is timed from this step's clock reading.
    s.startTime = now;
  }
}

}  // namespace pointclick
