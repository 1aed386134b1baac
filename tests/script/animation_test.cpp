// Animation slots: the frames each mode shows for rising and falling
// ranges, the timing of steps, and the head rule after an animation.
#include "script/animation.h"

#include <gtest/gtest.h>

#include <string>

#include "script/interpreter.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/script_fixture.h"

namespace pointclick::testing {
namespace {

// Runs animation slots and checks which frame the actor shows after each step, when a slot stops,
// and how the script that started it carries on. The parameterized test fills a slot by hand as
// "Do Animation" would and calls StepAnimations until the expected text is reached or the slot
// ends. The other tests use a script or two hand-filled slots to cover timing, sharing an actor,
// the Ego's flag and the delay field. Animating is -1 while a slot runs and 0 once it has ended,
// and a delay of 0 makes each StepAnimations call advance one frame.
struct AnimationCase {
  const char* name;
  std::int16_t mode, first, last;
  const char* frames;  // shown frames, one per step; "S" the standing frame
  bool ends;           // the slot stops animating after the last shown frame
  // 0 is a character, which can return to its standing frame. The prop case sets -1.
  std::int16_t kind = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnimationCase. Failures then show the case name in place of the raw bytes.
void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }

// The fixture serves TEST_P and TEST_F alike. Only the TEST_P body may call GetParam, because a
// TEST_F test has no parameter.
class Animation : public ScriptTest, public ::testing::WithParamInterface<AnimationCase> {};

// What the actor shows: its frame, or "S" when it stands (set 2, direction + 1).
std::string Shown(const Actor& a) { return a.frameSet == 2 ? "S" : std::to_string(a.frame); }

TEST_P(Animation, ShowsTheModesFrameSequence) {
  const AnimationCase& c = GetParam();
  ScriptSlot& s = e().slot(1);
  Actor& a = e().actor(2);
  a.kind = c.kind;
  a.direction = 2;
  // Must differ from 2, or Shown would report the actor as standing from the start.
  a.frameSet = 7;
  s.actor = 2;
  s.firstFrame = c.first;
  s.lastFrame = c.last;
  s.delay = 0;  // one step per call
  // As "Do Animation" starts it.
  s.animMode = c.mode;
  // The direction of the range decides the sign: 1 to 4 steps by 1, 4 to 1 by -1.
  s.frameStep = c.first > c.last ? -1 : 1;
  a.frame = c.first;
  s.animating = -1;
  const std::string expected = c.frames;
  // The first frame is on show before any step, so a sequence of n entries takes n - 1 calls.
  std::string shown = Shown(a);
  // The length of the text limits the endless modes, which would otherwise never leave the loop. A
  // slot that ends too early leaves the text short, and the comparison below fails.
  while (shown.size() < expected.size() && s.animating == -1) {
    StepAnimations(e());
    shown += " " + Shown(a);
  }
  EXPECT_EQ(shown, expected) << "mode " << c.mode << " from " << c.first << " to " << c.last;
  // Tells a slot that ended on the last shown frame from one that would go on, which the text
  // alone cannot do.
  EXPECT_EQ(s.animating == 0, c.ends) << "mode " << c.mode << " from " << c.first << " to " << c.last;
}

// Modes differ in what happens at the end of the range. Mode 1 stands in the very step that
// reaches the last frame, so 1 to 4 shows 1 2 3 S and frame 4 is never seen, except on a prop,
// which keeps it. Mode -1 does the same on its way back at the first frame. Mode 3 stops on the
// last frame. Mode 2 stops at last + 1 in both directions: 5 for the range 1 to 4, but 2 for the
// range 4 to 1, so the falling run ends before its last frame.
INSTANTIATE_TEST_SUITE_P(Modes, Animation,
                         ::testing::Values(AnimationCase{.name = "endless ping-pong, rising",
                                                         .mode = -2,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 4 3 2 1 2 3 4",
                                                         .ends = false},
                                           AnimationCase{.name = "ping-pong once, rising",
                                                         .mode = -1,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 4 3 2 S",
                                                         .ends = true},
                                           AnimationCase{.name = "endless loop, rising",
                                                         .mode = 0,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 4 1 2 3 4 1",
                                                         .ends = false},
                                           AnimationCase{.name = "once then stand, rising",
                                                         .mode = 1,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 S",
                                                         .ends = true},
                                           AnimationCase{
                                               .name = "once then stand: a prop stays on the last frame",
                                               .mode = 1,
                                               .first = 1,
                                               .last = 4,
                                               .frames = "1 2 3 4",
                                               .ends = true,
                                               .kind = -1},
                                           AnimationCase{.name = "once holding the next frame, rising",
                                                         .mode = 2,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 4 5",
                                                         .ends = true},
                                           AnimationCase{.name = "once holding the last frame, rising",
                                                         .mode = 3,
                                                         .first = 1,
                                                         .last = 4,
                                                         .frames = "1 2 3 4",
                                                         .ends = true},
                                           AnimationCase{.name = "endless ping-pong, falling",
                                                         .mode = -2,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2 1 2 3 4 3",
                                                         .ends = false},
                                           AnimationCase{.name = "ping-pong once, falling",
                                                         .mode = -1,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2 1 2 3 S",
                                                         .ends = true},
                                           AnimationCase{.name = "endless loop, falling",
                                                         .mode = 0,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2 1 4 3",
                                                         .ends = false},
                                           AnimationCase{.name = "once then stand, falling",
                                                         .mode = 1,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2 S",
                                                         .ends = true},
                                           AnimationCase{.name = "once holding the next frame, falling",
                                                         .mode = 2,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2",
                                                         .ends = true},
                                           AnimationCase{.name = "once holding the last frame, falling",
                                                         .mode = 3,
                                                         .first = 4,
                                                         .last = 1,
                                                         .frames = "4 3 2 1",
                                                         .ends = true}),
                         NamedByCase());

TEST_F(Animation, StepsAreTimedFromTheClockAtEachStep) {
  // Set 7, frames 1 to 3, 0.5 s a step, mode 3. The INC BV after it serves as a marker: BinVar 1
  // stays 0 until the script gets past the animation.
  UseScripts({{K("Set Frames"), N(1), N(7), N(1), N(3), K("Set Delay"), N(0.5), K("Do Animation"), N(3),
               K("INC BV"), N(1), K("End Script")}});
  StartScript(e(), 2, 1);
  // One command is read per pass, so three passes end with "Do Animation" carried out.
  Passes(3);
  ASSERT_EQ(e().slot(1).animating, -1);
  Passes(2);
  EXPECT_EQ(Bv(1), 0.0f) << "the slot reads no command while it animates";
  StepAnimations(e());
  EXPECT_EQ(e().actor(2).frame, 1) << "no step before the delay";
  // 0.6 s is more than one delay of 0.5 s but less than two, so one step is due. The second call
  // finds the delay started anew and leaves the frame at 2.
  platform.AdvanceNs(600'000'000);
  StepAnimations(e());
  StepAnimations(e());
  EXPECT_EQ(e().actor(2).frame, 2) << "one step per call, and the next one timed from it";
  platform.AdvanceNs(600'000'000);
  StepAnimations(e());
  // Frame 3 is the last of the range, and mode 3 ends the slot in the same step that reaches it.
  EXPECT_EQ(e().actor(2).frame, 3);
  EXPECT_EQ(e().slot(1).animating, 0);
  Passes(1);
  EXPECT_EQ(Bv(1), 1.0f) << "the script goes on once the animation has ended";
}

// Two slots animating one actor both step its frame, each testing its own
// range: here the frame moves by two per call until slot 2 reaches its end.
TEST_F(Animation, TwoSlotsStepOneActorEachByItsOwnRange) {
  e().actor(2).frame = 1;
  for (int i : {1, 2}) {
    ScriptSlot& s = e().slot(i);
    s.actor = 2;
    s.firstFrame = 1;
    s.lastFrame = 9;
    s.frameStep = 1;
    // Mode 3 ends when the frame equals lastFrame, which is what lets a slot miss its end here.
    s.animMode = 3;
    s.delay = 0;
    s.animating = -1;
  }
  std::string frames;
  for (int call = 0; call < 5; ++call) {
    StepAnimations(e());
    frames += std::to_string(e().actor(2).frame) + " ";
  }
  // Slot 1 steps first and sees 2, 4, 6 and 8, slot 2 sees 3, 5, 7 and 9. Slot 2 therefore ends in
  // the fourth call, and in the fifth slot 1 alone moves the frame from 9 to 10. Its test is for
  // equality, so being beyond 9 does not stop it.
  EXPECT_EQ(frames, "3 5 7 9 10 ");
  EXPECT_EQ(e().slot(2).animating, 0) << "slot 2 met its test at frame 9";
  EXPECT_EQ(e().slot(1).animating, -1) << "slot 1 passed over 9 and goes on";
}

TEST_F(Animation, TheEgoStandsAfterMode1ButStaysAnimatingUntilTheScriptClearsIt) {
  e().actor(1).direction = 1;
  // The delay of 0 lets the two StepAnimations calls below finish the range 1 to 3: the first
  // shows frame 2, the second reaches 3 and makes the Ego stand.
  UseScripts({{K("Set Frames"), N(1), N(7), N(1), N(3), K("Set Delay"), N(0), K("Do Animation"), N(1),
               K("INC BV"), N(1), K("Ego Animating"), N(0), K("End Script")}});
  StartScript(e(), 1, 1);
  Passes(3);
  ASSERT_EQ(e().state.egoAnimating, -1);
  StepAnimations(e());
  StepAnimations(e());
  EXPECT_EQ(e().slot(1).animating, 0);
  EXPECT_EQ(e().actor(1).frameSet, 2) << "the Ego stands";
  // The standing frame is direction + 1, here 1 + 1.
  EXPECT_EQ(e().actor(1).frame, 2);
  Passes(1);
  EXPECT_EQ(Bv(1), 1.0f);
  // A script that animates the Ego has to run "Ego Animating" 0 itself. The flag is still set
  // after the INC BV pass and falls only in the next one, which carries out that command.
  EXPECT_EQ(e().state.egoAnimating, -1) << "not cleared when the animation ends by itself";
  Passes(1);
  EXPECT_EQ(e().state.egoAnimating, 0);
}

TEST_F(Animation, WaitDelaySharesTheAnimationDelay) {
  UseScripts({{K("Set Delay"), N(0.1), K("Wait"), N(2), K("End Script")}});
  StartScript(e(), 2, 1);
  Passes(2);
  // "Wait" writes its 2 seconds into the field that "Set Delay" had filled with 0.1, so the
  // earlier step time is lost. A script that waits and then animates must set its delay again.
  EXPECT_EQ(e().slot(1).delay, 2.0);
}

}  // namespace
}  // namespace pointclick::testing
