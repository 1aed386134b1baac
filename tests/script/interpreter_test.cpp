// The interpreter's pass: one command per ready slot in slot order, waits,
// skips, unknown words, the slot table, runs to the end and BinVars.
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.h"
#include "tests/fixtures/case_names.h"
#include "tests/fixtures/script_fixture.h"

namespace pointclick::testing {
namespace {

using Interpreter = ScriptTest;

// Both scripts write BinVar 1 in the first pass, and the last write wins. Slot 1 stores 1, then
// slot 2 stores 2, so reading 2 proves the slot order. In the second pass slot 1 stores 3 and slot
// 2 stores 7 in BinVar 2; the third pass runs both End Script commands.
TEST_F(Interpreter, TwoScriptsAdvanceOneCommandPerPassLowerSlotFirst) {
  UseScripts({{K("Change BinVar"), N(1), N(1), K("Change BinVar"), N(1), N(3), K("End Script")},
              {K("Change BinVar"), N(1), N(2), K("Change BinVar"), N(2), N(7), K("End Script")}});
  StartScript(e(), 1, 1);
  StartScript(e(), 2, 2);
  EXPECT_EQ(e().actor(1).scriptSlot, 1);
  EXPECT_EQ(e().actor(2).scriptSlot, 2);
  Passes(1);
  EXPECT_EQ(Bv(1), 2.0f) << "slot 2 runs after slot 1 in the same pass";
  EXPECT_EQ(Bv(2), 0.0f) << "one command per slot per pass";
  Passes(1);
  EXPECT_EQ(Bv(1), 3.0f);
  EXPECT_EQ(Bv(2), 7.0f);
  Passes(1);
  EXPECT_EQ(e().slot(1).script, 0);
  EXPECT_EQ(e().slot(2).script, 0);
  EXPECT_EQ(e().actor(1).scriptSlot, 0) << "End Script clears the actor's slot";
}

// The waiting field is -1 while a wait is on and 0 otherwise. Pass 1 runs Wait and sets it, pass 2
// finds the time up and clears it, and pass 3 is the first to run INC BV.
TEST_F(Interpreter, WaitOfZeroTakesTwoPasses) {
  UseScripts({{K("Wait"), N(0), K("INC BV"), N(1), K("End Script")}});
  StartScript(e(), 1, 1);
  Passes(1);
  EXPECT_EQ(e().slot(1).waiting, -1);
  Passes(1);
  EXPECT_EQ(e().slot(1).waiting, 0) << "the pass only clears the wait";
  EXPECT_EQ(Bv(1), 0.0f);
  Passes(1);
  EXPECT_EQ(Bv(1), 1.0f);
}

TEST_F(Interpreter, WaitEndsByTheClockAndAcrossMidnight) {
  // The platform clock keeps counting past midnight, so a wait begun just
  // before it still ends.
  for (double start : {36000.0, 86399.8}) {
    // 36000 s is ten in the morning and 86399.8 s is 0.2 s before midnight, so in the second round
    // the 0.4 s step below ends at 86400.2, on the next day.
    SCOPED_TRACE(start);
    // The step is the distance from the present clock to the wanted start. The starts must stay in
    // ascending order, or the second step would be negative.
    platform.AdvanceNs(static_cast<std::int64_t>((start - platform.NowNs() / 1e9) * 1e9));
    UseScripts({{K("Wait"), N(0.5), K("INC BV"), N(1), K("End Script")}});
    // Both rounds share one engine, so BinVar 1 still holds 1 from the first; without the reset
    // the second round would end at 2.
    WriteBinVar(e(), 1, 0);
    StartScript(e(), 1, 1);
    Passes(1);
    platform.AdvanceNs(400'000'000);
    Passes(1);
    EXPECT_EQ(e().slot(1).waiting, -1) << "0.4 s is not yet 0.5 s";
    platform.AdvanceNs(200'000'000);
    // 0.6 s have now gone by. The first of these passes clears the wait and the second runs INC
    // BV.
    Passes(2);
    EXPECT_EQ(Bv(1), 1.0f);
    // This pass runs End Script and frees slot 1, which the next round's StartScript must get
    // again because the checks look at slot 1.
    Passes(1);
  }
}

struct SkipCase {
  const char* name;
  float a, b;    // BinVars 1 and 2; the conditions test for 1
  float result;  // BinVar 9 at the end: 1 when C ran
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of SkipCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

// The fixture supplies the engine and helpers, and WithParamInterface supplies GetParam, so TEST_P
// can use both.
class SkipRules : public ScriptTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRules, OnlyTheCommandAfterAFailedConditionIsSkipped) {
  const SkipCase& c = GetParam();
  UseScripts({{K("IF BV Equals"), N(1), N(1), K("IF BV Equals"), N(2), N(1), K("Change BinVar"), N(9), N(1),
               K("End Script")}});
  WriteBinVar(e(), 1, c.a);
  WriteBinVar(e(), 2, c.b);
  StartScript(e(), 1, 1);
  // Four passes fit all three cases, because a skipped command uses up a pass just as an executed
  // one does: condition A, condition B, the change of BinVar 9, End Script.
  Passes(4);
  EXPECT_EQ(e().slot(1).script, 0) << c.name;
  EXPECT_EQ(Bv(9), c.result) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipRules,
    ::testing::Values(SkipCase{.name = "A holds, B fails: C skipped", .a = 1, .b = 0, .result = 0},
                      SkipCase{.name = "A fails: B skipped, C runs", .a = 0, .b = 0, .result = 1},
                      SkipCase{.name = "both hold: C runs", .a = 1, .b = 1, .result = 1}),
    NamedByCase());

// BinVar 1 is 0, so the test for 5 fails and pass 2 skips the first Say with its actor and text.
// Pass 3 shows the second line. Pass 4 already reaches INC BV, so End Dialogue takes no pass of
// its own.
TEST_F(Interpreter, SkippedSayConsumesOnlyItsFirstLine) {
  UseScripts({{K("IF BV Equals"), N(1), N(5), K("Say"), N(1), K("first"), K("Say"), N(1), K("second"),
               K("End Dialogue"), K("INC BV"), N(9), K("End Script")}});
  e().actorTable.actorCount = 1;
  StartScript(e(), 1, 1);
  Passes(2);
  EXPECT_EQ(e().state.speechShowing, 0) << "the skipped line is not shown";
  Passes(1);  // the block's second line runs as a "Say" of its own
  EXPECT_EQ(e().state.speechText, "second");
  Passes(1);
  EXPECT_EQ(Bv(9), 1.0f);
}

// The word Jump and the numbers 5 and 6 use up one pass each, so INC BV is reached in pass 4. The
// script stays in its slot meanwhile.
TEST_F(Interpreter, UnknownWordsArePassedOverOneItemPerPass) {
  UseScripts({{K("Jump"), N(5), N(6), K("INC BV"), N(1), K("End Script")}});
  StartScript(e(), 1, 1);
  Passes(3);
  EXPECT_EQ(Bv(1), 0.0f);
  EXPECT_EQ(e().slot(1).script, 1);
  Passes(1);
  EXPECT_EQ(Bv(1), 1.0f);
}

TEST_F(Interpreter, StartScriptTakesTheLowestFreeSlotAndDropsA26th) {
  UseScripts({{K("End Script")}, {K("Wait"), N(100)}});
  // No pass runs in this test, so the 25 slots stay taken until one is freed by hand.
  for (int i = 0; i < 25; ++i) StartScript(e(), 0, 2);
  const auto before = e().scripts.slots;
  StartScript(e(), 3, 1);
  EXPECT_EQ(e().actor(3).scriptSlot, 0) << "a request with all slots busy is dropped";
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(e().slot(i).actor, before[static_cast<std::size_t>(i)].actor);
  // A script number of 0 is what marks a slot as free. Slot 7 is then the one gap, and the
  // repeated request must land there.
  e().slot(7).script = 0;
  StartScript(e(), 3, 1);
  EXPECT_EQ(e().actor(3).scriptSlot, 7);
  EXPECT_EQ(e().slot(7).actor, 3);
  // Scripts count from 1, so entry 1 is the start of the first script. The cast brings the stored
  // start to the 16-bit type used for the comparison.
  EXPECT_EQ(e().slot(7).filePos, static_cast<std::int16_t>(e().scripts.scriptStart[1]));
}

// A runToEnd of -1 makes a single RunScripts call repeat its passes until script 1 has ended, and
// the call then sets it back to 0. The 100 s wait in slot 2 must not hold the call up.
TEST_F(Interpreter, RunToEndLoopsThroughAWait) {
  UseScripts(
      {{K("Wait"), N(0.5), K("INC BV"), N(1), K("End Script"), K("INC BV"), N(2)}, {K("Wait"), N(100)}});
  StartScript(e(), 1, 1);
  StartScript(e(), 0, 2);
  e().state.runToEnd = -1.0f;
  // Nothing in the test moves the clock after this point, so the time measured below passes inside
  // RunScripts.
  const std::int64_t start = platform.NowNs();
  RunScripts(e());
  EXPECT_EQ(e().state.runToEnd, 0.0f);
  EXPECT_EQ(Bv(1), 1.0f);
  EXPECT_GE(platform.NowNs() - start, 500'000'000) << "the wait passed inside one call";
  EXPECT_EQ(e().slot(2).script, 2) << "a later slot finishes the pass, then the call returns";
}

// A BinVar takes 4 bytes, so number 0.625 gives offset 0.625 * 4 = 2.5, rounded to 2. Rounding the
// number first would give 1 and offset 4.
TEST_F(Interpreter, BinVarOffsetIsRoundedAfterTheMultiplication) {
  WriteBinVar(e(), 0.625f, 7.0f);  // 2.5 rounds to the even 2
  std::uint8_t bytes[4];
  // Reading the raw bytes at offset 2 pins the place itself. ReadBinVar alone would also succeed
  // if reading and writing shared the same wrong offset.
  StoreRead(e().store, bytes, e().store.dataBlock, 2, 4);
  float v = 0;
  std::memcpy(&v, bytes, 4);
  EXPECT_EQ(v, 7.0f);
  EXPECT_EQ(ReadBinVar(e(), 0.625f), 7.0f);
}

// --- Runs to the end that can not finish ---

struct StuckCase {
  const char* name;
  Script script;
  // Part of the expected warning text; the test looks for it anywhere in the captured output.
  const char* reason;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class StuckRunToEnd : public ScriptTest, public ::testing::WithParamInterface<StuckCase> {};

// Each script leaves a run to the end with nothing that could finish it. RunScripts has to notice
// this, name the cause on stderr and reset runToEnd; otherwise the call would never return.
TEST_P(StuckRunToEnd, StopsWithAWarningInsteadOfHanging) {
  const StuckCase& c = GetParam();
  UseScripts({c.script});
  e().state.levelName = "4";
  // A floor, so that a walk really starts.
  e().walkAreas.polyCount = 1;
  // The floor covers columns 0..319 and rows 100..143. The start (10, 120) and the walk's target
  // (50, 120) both lie in it.
  e().walkAreas.polys[1].corners = {PolyCorner{0, 100}, PolyCorner{319, 100}, PolyCorner{319, 143},
                                    PolyCorner{0, 143}};
  // Polygons count from 1, and the route from polygon 1 to itself is polygon 1.
  e().walkAreas.nextPoly[1][1] = 1;
  e().walk.currentPoly = 1;
  e().walk.egoX = 10;
  e().walk.egoY = 120;
  StartScript(e(), 1, 1);
  e().state.runToEnd = -1.0f;
  ::testing::internal::CaptureStderr();
  RunScripts(e());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(e().state.runToEnd, 0.0f) << c.name;
  EXPECT_NE(err.find("warning: Level 4"), std::string::npos) << c.name << ": " << err;
  EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StuckRunToEnd,
    ::testing::Values(
        StuckCase{.name = "walk",
                  .script = {K("Actor Walk To"), N(1), N(50), N(120), K("End Script")},
                  .reason = "script 1 in slot 1 (waits for a walk"},
        StuckCase{.name = "endless animation",
                  .script = {K("Set Frames"), N(1), N(2), N(1), N(4), K("Set Delay"), N(0), K("Do Animation"),
                             N(0)},
                  .reason = "script 1 in slot 1 (in an endless animation)"},
        StuckCase{
            .name = "one-shot animation nothing steps",
            .script = {K("Set Frames"), N(1), N(2), N(1), N(4), K("Do Animation"), N(3), K("End Script")},
            .reason = "in an animation that nothing steps"},
        StuckCase{.name = "no script left", .script = {K("Close Script")}, .reason = "no script is running"}),
    NamedByCase());

// --- Faults in script data ---

struct FaultCase {
  const char* name;
  Script script;
  // Part of the expected error text, without the byte position where that would depend on the
  // layout of the script file.
  const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ScriptFaults : public ScriptTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ScriptFaults, StopTheProgramNamingFileAndPosition) {
  const FaultCase& c = GetParam();
  // The faulty script is the file's last, so that it can run past its end.
  UseScripts({{K("INC BV"), N(1), K("End Script")}, c.script});
  // The faulty script is number 2 but gets slot 1, so it runs first in a pass.
  StartScript(e(), 1, 2);
  // The sound script in slot 2 is needed for the closed file case: slot 1 closes the file, and the
  // next read, made for slot 2, raises the error.
  StartScript(e(), 1, 1);
  try {
    // Most faults show in the first pass. Running past the end needs a second one, since INC BV 2
    // is itself valid and the read after it fails.
    Passes(3);
    FAIL() << c.name << ": no error";
  } catch (const GameDataError& err) {
    // This is the name that UseScripts gave the channel when it opened the bytes.
    EXPECT_EQ(err.file(), "Scripts/0.scr") << c.name;
    EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << c.name << ": " << err.what();
  }
}

// The limits are probed from just outside: 1001 and -1 for BinVars 0..1000, 26 and -1 for actors
// up to 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFaults,
    ::testing::Values(FaultCase{.name = "BinVar above 1000",
                                .script = {K("Change BinVar"), N(1001), N(5)},
                                .message = "BinVar number 1001 at byte"},
                      FaultCase{.name = "BinVar below 0",
                                .script = {K("INC BV"), N(-1)},
                                .message = "BinVar number -1 at byte"},
                      FaultCase{.name = "BinVar in a condition",
                                .script = {K("IF BV Less"), N(5000), N(1)},
                                .message = "is outside 0..1000"},
                      FaultCase{.name = "actor above 25",
                                .script = {K("Set ZIndex"), N(26), N(3)},
                                .message = "actor number 26 at byte"},
                      FaultCase{.name = "chosen actor below 0",
                                .script = {K("Choose Actor"), N(-1)},
                                .message = "actor number -1"},
                      FaultCase{.name = "speaker above 25",
                                .script = {K("Say"), N(30), K("Hi"), K("End Script")},
                                .message = "actor number 30"},
                      FaultCase{.name = "closed file",
                                .script = {K("Close Script")},
                                .message = "File not open: read after the file was closed at position"},
                      FaultCase{.name = "past the end",
                                .script = {K("INC BV"), N(2)},
                                .message = "Input past end of file"}),
    NamedByCase());

// BinVar 5000 would raise an error if the command ran. BinVar 1 is 0, so the condition fails, pass
// 2 steps over the command and pass 3 runs INC BV.
TEST_F(Interpreter, ASkippedCommandIsNotChecked) {
  UseScripts({{K("IF BV Equals"), N(1), N(1), K("Change BinVar"), N(5000), N(1), K("INC BV"), N(2),
               K("End Script")}});
  StartScript(e(), 1, 1);
  Passes(3);
  EXPECT_EQ(Bv(2), 1.0f);
}

TEST_F(Interpreter, TraceShowsExecutedAndSkippedCommands) {
  UseScripts({{K("IF BV Equals"), N(1), N(1), K("Change BinVar"), N(3), N(2.5), K("End Script")}});
  e().options.trace = true;
  e().state.levelName = "2";
  StartScript(e(), 1, 1);
  ::testing::internal::CaptureStderr();
  Passes(3);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The first command sits at the start of script 1. As an int the position turns into text
  // without decimals, as the trace prints it.
  const auto pos = static_cast<int>(e().scripts.scriptStart[1]);
  EXPECT_NE(err.find("trace: Level 2 slot 1 @" + std::to_string(pos) + ": \"IF BV Equals\" 1, 1\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("skipped \"Change BinVar\" 3, 2.5\n"), std::string::npos) << err;
  // The line break right after the word shows that no arguments are listed for this command.
  EXPECT_NE(err.find("\"End Script\"\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace pointclick::testing
