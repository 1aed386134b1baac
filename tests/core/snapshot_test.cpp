/*
 * Checks that a running engine and its platform can be turned into bytes and brought back from
 * them. One started game supplies the snapshots, and a second engine, filled from a counter,
 * receives them. Results are judged mostly by taking a new snapshot of the receiver and comparing
 * bytes, helped in places by a JSON dump. Two tables, one of index values in the engine and one of
 * platform values, feed both the tests that expect a refusal and those that expect the limits
 * themselves to be accepted. Refused bytes must raise SnapshotError and leave the receiver
 * untouched, whereas a script file whose content has changed is only reported.
 */
#include "core/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/engine.h"
#include "core/main_loop.h"
#include "core/numeric.h"
#include "core/state_dump.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "script/script_slots.h"
#include "support/field_list.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Fills every field of a record, through the field lists, with a pattern
// unlike any state the engine reaches: a field that a snapshot misses keeps
// its pattern value after a restore and shows in the comparison.
template <class T>
void Fill(T& value, std::uint32_t& n) {
  // The order of the branches matters. bool is arithmetic too, and the formula of the next branch
  // is never 0, so there every flag would become true. A string also has resize and begin, so it
  // must be caught before the container branches.
  if constexpr (std::is_same_v<T, bool>) {
    value = (n++ & 1) != 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    // Gives 3..91: a count of 1 yields 4, 88 yields 91 and 89 wraps to 3. The value is never 0 and
    // fits even a signed 8-bit field, so the cast loses nothing.
    value = static_cast<T>(n++ % 89 + 3);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "pattern " + std::to_string(n++);
  } else if constexpr (std::is_same_v<T, GameDirectory> || std::is_same_v<T, EngineOptions>) {
    // Not part of a snapshot.
  } else if constexpr (requires { value.resize(1); }) {
    // Containers that can grow may be empty in a new engine, and an empty one would leave nothing
    // to fill. Three elements give each of them content to compare.
    value.resize(3);
    for (auto& element : value) Fill(element, n);
  } else if constexpr (requires { value.begin(); }) {
    // Reached by containers without resize, such as std::array, which keep their size and have
    // every element filled.
    for (auto& element : value) Fill(element, n);
  } else {
    // Whatever is left is taken as a record and walked field by field. The counter is passed by
    // reference, so it runs on through nested records instead of starting again in each.
    VisitFields(value, [&](const char*, auto& field) { Fill(field, n); });
  }
}

// The clock is peeked at, not read through the engine, because a dump must not move time:
// TakingOneChangesNothing calls this between two readings of NowNs and expects them to be equal.
json Dump(Engine& e, HeadlessPlatform& p) { return DumpStateJson(e, p.FramesPresented(), p.PeekClock()); }

// The e2e game started, with the Ego sent on a walk to the right and a few
// passes made: a walk, a scroll and a spoken intro are under way.
struct Running {
  // The 40 passes at one spot let the game get under way before the single pass with a button down
  // at (300, 120). The 25 after it leave the walk unfinished, which the first test asserts.
  Running() : game(testing::E2eGame()) {
    for (int i = 0; i < 40; ++i) game.Pass(160, 100);
    game.Pass(300, 120, 1);
    for (int i = 0; i < 25; ++i) game.Pass(300, 120);
  }
  testing::StartedGame game;
  Engine& engine() { return *game.engine; }
};

// A second engine of the same game in a pattern state, on its own platform.
struct Patterned {
  // The game directory is real and Fill skips it, so the patterned engine can still find the
  // game's files when a snapshot is restored into it.
  explicit Patterned(const fs::path& dir) : engine(std::make_unique<Engine>(platform, GameDirectory(dir))) {
    std::uint32_t n = 1;
    Fill(*engine, n);
    PlatformState s;
    Fill(s, n);
    // The pattern kept within the ranges of a backend's state.
    s.random.clear();
    // Fill yields up to 91, but a colour component must lie in 0..63, so the low six bits are
    // kept: 70 becomes 6. The mouse position, the clock and the counters need no such step, as
    // 3..91 is inside their ranges.
    for (PaletteEntry& entry : s.palette) {
      entry = {static_cast<std::uint8_t>(entry.r & 63), static_cast<std::uint8_t>(entry.g & 63),
               static_cast<std::uint8_t>(entry.b & 63)};
    }
    // Two buttons give the range 0..3, so a filler of 7 becomes 3.
    s.mouse.buttons &= 3;
    platform.RestoreState(s);
  }
  // Must stay declared before the engine: members are built in this order and destroyed in
  // reverse, and the engine is constructed on this platform.
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
};

// Compares in three stages: the readable dump, which shows where a difference lies, then the
// snapshot bytes, then 300 further passes with the same input on both sides. The last stage would
// show state that neither comparison covers but that affects play.
TEST(SnapshotTest, RestoresEveryFieldIntoAnEngineOfAnotherPatternAndRunsOnAlike) {
  Running a;
  ASSERT_EQ(a.engine().state.walking, -1) << "the walk is under way";
  const std::vector<std::uint8_t> snapshot = TakeSnapshot(a.engine());
  Patterned b(a.game.dir.path());
  // Without a difference beforehand, the equality after the restore would prove nothing.
  ASSERT_NE(Dump(*b.engine, b.platform), Dump(a.engine(), a.game.platform));

  const RestoreReport report = RestoreSnapshot(*b.engine, snapshot);
  EXPECT_TRUE(report.changedFiles.empty());
  EXPECT_EQ(Dump(*b.engine, b.platform), Dump(a.engine(), a.game.platform));
  EXPECT_EQ(TakeSnapshot(*b.engine), snapshot) << "every byte of the engine and the platform";

  // Pass for pass the same from here, clicks included.
  for (int i = 0; i < 300; ++i) {
    // The pointer sweeps x over 40..279 and y over 60..139, with a button down on every 50th pass,
    // six in all. Pass 50, for example, clicks at (150, 130).
    const int x = 40 + (i * 7) % 240, y = 60 + (i * 3) % 80, buttons = i % 50 == 0 ? 1 : 0;
    a.game.Pass(x, y, buttons);
    // The patterned engine has no StartedGame around it, so its input is set by hand. It must be
    // in place before MainLoopPass, or this side would run a pass behind the other in its input.
    b.platform.MovePointer(x, y);
    b.platform.SetButtons(buttons);
    MainLoopPass(*b.engine);
  }
  EXPECT_EQ(Dump(*b.engine, b.platform), Dump(a.engine(), a.game.platform));
  EXPECT_EQ(a.game.platform.RenderRgb(), b.platform.RenderRgb());
}

TEST(SnapshotTest, TakingOneChangesNothing) {
  Running a;
  const json before = Dump(a.engine(), a.game.platform);
  // Read after the first dump and compared after the second, so neither the snapshot nor the
  // second dump may advance the clock.
  const std::int64_t clock = a.game.platform.NowNs();
  TakeSnapshot(a.engine());
  EXPECT_EQ(Dump(a.engine(), a.game.platform), before);
  EXPECT_EQ(a.game.platform.NowNs(), clock) << "no poll, no time";
}

// Where a channel stands in its file, which no accessor of the reader gives
// as it is held.
std::size_t& ChannelPosition(DataFileReader& reader) {
  // Returns a reference into the reader itself, so an assignment to the result moves the channel,
  // even past the end of its file. That is how the out-of-range positions are made.
  std::size_t* position = nullptr;
  VisitFields(reader, [&](const char* name, auto& field) {
    // The visitor is compiled for every field type, so the type test has to be if constexpr: the
    // address of a field of another type would not convert to std::size_t*. The name then picks
    // one among the fields of this type.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::size_t>) {
      if (std::string(name) == "pos") position = &field;
    }
  });
  // If the field is renamed or changes its type, the tests stop here with a clear reason instead
  // of writing through a null pointer.
  if (position == nullptr) throw std::logic_error("a data-file reader without the field \"pos\"");
  return *position;
}

// A value of the saved state that indexes a table or buffer where it is
// used, the range play keeps it in and values outside that range.
struct SavedIndex {
  // Also part of the expected error text, so it has to match the wording that RestoreSnapshot
  // uses.
  std::string what;
  std::function<void(Engine&, std::int64_t)> set;
  // Both ends are inclusive: the edge test expects lo and hi themselves to be restored.
  std::int64_t lo, hi;
  std::vector<std::int64_t> outside;
};

// Takes an engine because two of the limits depend on the loaded game: the number of item kinds
// and the size of the open script. They are worked out once here, and the setters keep no
// reference to this engine.
std::vector<SavedIndex> SavedIndexes(const Engine& e) {
  const std::int64_t kinds = e.inventory.itemKinds;
  const auto scriptSize = static_cast<std::int64_t>(e.scriptChannel.Size());
  const auto slotActor = [](int slot) {
    return [slot](Engine& x, std::int64_t v) {
      x.scripts.slots[static_cast<std::size_t>(slot)].actor = static_cast<std::int16_t>(v);
    };
  };
  return {
      {"inventory count",
       [](Engine& x, std::int64_t v) {
         // Every position counted holds an item of default.inv.
         x.state.inventoryCount = static_cast<std::int16_t>(v);
         // The loop is capped so that a count of kMaxInventory + 1 does not write past the
         // positions, and a count of -5 writes none. Filling them with a valid item leaves the
         // count as the one thing to refuse.
         for (int i = 1; i <= std::min<std::int64_t>(v, kMaxInventory); ++i)
           x.inventory.positions[static_cast<std::size_t>(i)] = kFirstItemNumber + 1;
       },
       0,
       kMaxInventory,
       {-5, kMaxInventory + 1}},
      // A Level may give a negative count: a room without objects.
      {"room object count",
       [](Engine& x, std::int64_t v) { x.room.objectCount = static_cast<std::int16_t>(v); },
       kInt16Min,
       kMaxRoomObjects,
       {kMaxRoomObjects + 1, kInt16Max}},
      {"inventory position 1 item",
       [](Engine& x, std::int64_t v) {
         // Raises the count to at least 1 so that position 1 is among those in use when its item
         // is checked.
         x.state.inventoryCount = std::max<std::int16_t>(x.state.inventoryCount, 1);
         // The expected message quotes the integer, so the value must survive the conversion to
         // float. 1000000000 does, being 1953125 * 2^9 with 1953125 below 2^24.
         x.inventory.positions[1] = static_cast<float>(v);
       },
       kFirstItemNumber + 1,
       kFirstItemNumber + kinds,
       {0, kFirstItemNumber, kFirstItemNumber + kinds + 1, 1'000'000'000}},
      {"script slot 1 actor", slotActor(1), 0, kMaxActors, {-1, kMaxActors + 1}},
      {"script slot 25 actor", slotActor(kMaxScriptSlots), 0, kMaxActors, {kMaxActors + 1, kInt16Max}},
      {"script channel position",
       [](Engine& x, std::int64_t v) { ChannelPosition(x.scriptChannel) = static_cast<std::size_t>(v); },
       0,
       scriptSize,
       {scriptSize + 1, std::int64_t{1} << 40}},
  };
}

// A value of the platform's part of a saved state, which every backend
// keeps in a range, and the reason a value outside it is refused for (empty
// for a value inside). Display memory and pending keys have no such value:
// every byte is a pixel, every code a key.
struct PlatformValue {
  std::string what;
  std::function<void(PlatformState&)> set;
  // Doubles as the switch between the two tests that use the table: entries with a text go to the
  // failed-restore test, empty ones to the edge test.
  std::string refusal;
};

std::vector<PlatformValue> PlatformValues() {
  constexpr int kIntMax = std::numeric_limits<int>::max();
  // 864 * 10^15, which is below the int64 maximum of about 9.22 * 10^18, so the limit can be
  // tested from both sides. The same 10000 days in seconds are the 864000000 in the messages for
  // the last clock reading.
  constexpr std::int64_t kDaysNs = 10000LL * 86400 * 1000000000;
  // 60480000000, too large for 32 bits, hence the unsigned 64-bit literal at the start of the
  // product.
  constexpr std::uint64_t kDaysFrames = 10000ULL * 86400 * 70;
  const auto outside = [](const std::string& what, const std::string& value, const std::string& range) {
    return "the saved state's " + what + " " + value + " is outside " + range;
  };
  // Each entry changes one aspect of an otherwise valid state, so a refusal can be traced to it.
  // The last clock reading has its own wording because -1 is accepted although it lies below the
  // range.
  return {
      {"palette component", [](PlatformState& s) { s.palette[9].g = 64; },
       outside("palette entry 9 green", "64", "0..63")},
      {"palette component 63",
       [](PlatformState& s) {
         s.palette[255] = {63, 63, 63};
       },
       ""},
      {"clock at the int64 maximum",
       [](PlatformState& s) { s.clockNs = std::numeric_limits<std::int64_t>::max(); },
       outside("clock in nanoseconds", "9223372036854775807", "0.." + std::to_string(kDaysNs))},
      {"clock before 0", [](PlatformState& s) { s.clockNs = -1; },
       outside("clock in nanoseconds", "-1", "0.." + std::to_string(kDaysNs))},
      {"clock 0", [](PlatformState& s) { s.clockNs = 0; }, ""},
      {"clock of 10000 days", [](PlatformState& s) { s.clockNs = kDaysNs; }, ""},
      {"idle polls below 0", [](PlatformState& s) { s.idle.polls = -1; },
       outside("idle poll count", "-1", "0..2147483647")},
      {"idle polls at the int maximum", [](PlatformState& s) { s.idle.polls = kIntMax; }, ""},
      {"equal clock readings below 0", [](PlatformState& s) { s.idle.sameClockReads = -1; },
       outside("count of equal clock readings", "-1", "0..2147483647")},
      {"equal clock readings at the int maximum", [](PlatformState& s) { s.idle.sameClockReads = kIntMax; },
       ""},
      {"last clock reading not a number",
       [](PlatformState& s) { s.idle.lastClock = std::numeric_limits<float>::quiet_NaN(); },
       "the saved state's last clock reading nan is neither -1 (none yet) nor within 0..864000000"},
      {"last clock reading -0.5", [](PlatformState& s) { s.idle.lastClock = -0.5f; },
       "the saved state's last clock reading -0.5 is neither -1 (none yet) nor within 0..864000000"},
      {"no clock reading yet", [](PlatformState& s) { s.idle.lastClock = -1.0f; }, ""},
      {"random numbers", [](PlatformState& s) { s.random = "no state"; },
       "the saved state of the random numbers cannot be read"},
      {"mouse x at the int maximum", [](PlatformState& s) { s.mouse.x = kIntMax; },
       outside("mouse x", "2147483647", "0..639")},
      {"mouse x 639", [](PlatformState& s) { s.mouse.x = 639; }, ""},
      {"mouse y at the int maximum", [](PlatformState& s) { s.mouse.y = kIntMax; },
       outside("mouse y", "2147483647", "0..199")},
      {"mouse y below 0", [](PlatformState& s) { s.mouse.y = -1; }, outside("mouse y", "-1", "0..199")},
      {"mouse buttons", [](PlatformState& s) { s.mouse.buttons = 4; }, outside("mouse buttons", "4", "0..3")},
      {"both mouse buttons", [](PlatformState& s) { s.mouse.buttons = 3; }, ""},
      {"mouse range's least x", [](PlatformState& s) { s.rangeMinX = -1; },
       outside("mouse range's least x", "-1", "0..639")},
      {"mouse range's greatest x", [](PlatformState& s) { s.rangeMaxX = 640; },
       outside("mouse range's greatest x", "640", "0..639")},
      {"mouse range's least y", [](PlatformState& s) { s.rangeMinY = kIntMax; },
       outside("mouse range's least y", "2147483647", "0..199")},
      {"mouse range's greatest y", [](PlatformState& s) { s.rangeMaxY = 200; },
       outside("mouse range's greatest y", "200", "0..199")},
      {"frames at the uint64 maximum",
       [](PlatformState& s) { s.framesPresented = std::numeric_limits<std::uint64_t>::max(); },
       outside("count of frames presented", "18446744073709551615", "0.." + std::to_string(kDaysFrames))},
      {"frames of 10000 days", [](PlatformState& s) { s.framesPresented = kDaysFrames; }, ""},
  };
}

// The snapshot of the running engine with the platform's saved state changed.
std::vector<std::uint8_t> SnapshotWith(Running& a, const PlatformValue& value) {
  // Works on a saved copy, so the running platform never takes on the bad value and nothing has to
  // be undone.
  PlatformState s = a.game.platform.SaveState();
  value.set(s);
  return TakeSnapshot(a.engine(), s);
}

// The snapshot of the running engine with one value put in; the engine is
// set back to `good` afterwards.
std::vector<std::uint8_t> SnapshotWith(Running& a, const SavedIndex& index, std::int64_t value,
                                       const std::vector<std::uint8_t>& good) {
  // Unlike the platform values, this one goes into the live engine, since the snapshot is taken
  // from there.
  index.set(a.engine(), value);
  std::vector<std::uint8_t> bytes = TakeSnapshot(a.engine());
  // Needed before the next case, which would otherwise carry this fault as well and might be
  // refused for the wrong reason. `good` must therefore come from this same engine.
  RestoreSnapshot(a.engine(), good);
  return bytes;
}

// All the bad snapshots are built first from the running engine, then each is offered to one
// patterned engine. That engine is compared with its starting state after every attempt, so a
// partial restore shows at the case that caused it.
TEST(SnapshotTest, AFailedRestoreLeavesEngineAndPlatformAsTheyWere) {
  Running a;
  const std::vector<std::uint8_t> good = TakeSnapshot(a.engine());
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  std::vector<Case> cases;
  // Cuts from no bytes at all to a single missing byte, so the end is met in different parts of
  // the reading.
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{5}, std::size_t{9}, good.size() / 3, good.size() - 1}) {
    cases.push_back({"truncated",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(at)),
                     "the saved state ends too early"});
  }
  std::vector<std::uint8_t> otherLayout = good;
  // One flipped bit in the first byte must be reported as another layout, so the layout is checked
  // before the contents that follow.
  otherLayout[0] ^= 1;
  cases.push_back({"another layout", otherLayout,
                   "the saved state was made by an engine whose records differ from this one's"});
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  cases.push_back({"bytes past the end", longer, "the saved state goes on past its end"});
  // The Level's files are found by its name, which must name a Level file
  // of the game and nothing outside its folder.
  {
    Engine& x = a.engine();
    // A copy, because the loop below overwrites levelName and the original has to be put back
    // after it.
    const std::string name = x.state.levelName;
    const struct {
      const char* what;
      std::string levelName;
      std::string message;
    } names[] = {
        {"a Level name with a control character", name + "\x01",
         "the saved state's Level name holds a control character"},
        {"a Level name of no Level file", "9",
         "the saved state's Level name 9 names no Level file of the game (Levels/9.lvl)"},
        {"a Level name with a path", "../Levels/" + name,
         "the saved state's Level name ../Levels/" + name +
             " names no Level file of the game (Levels/../Levels/" + name + ".lvl)"},
    };
    for (const auto& n : names) {
      // Taking a snapshot accepts any name; the refusal is expected at the restore.
      x.state.levelName = n.levelName;
      cases.push_back({n.what, TakeSnapshot(x), n.message});
    }
    x.state.levelName = name;
  }
  // Values that index fixed tables and buffers: what they index would be
  // read or written outside them.
  for (const SavedIndex& index : SavedIndexes(a.engine())) {
    for (const std::int64_t value : index.outside) {
      cases.push_back({index.what + " " + std::to_string(value), SnapshotWith(a, index, value, good),
                       "the saved state's " + index.what + " " + std::to_string(value) + " is outside " +
                           std::to_string(index.lo) + ".." + std::to_string(index.hi)});
    }
  }
  // Values of the platform's part that no backend gives.
  for (const PlatformValue& value : PlatformValues()) {
    if (!value.refusal.empty()) cases.push_back({value.what, SnapshotWith(a, value), value.refusal});
  }
  // Shows that every change made to the running engine while building the cases was undone. If one
  // had stayed, the later snapshots would hold more than their own fault.
  ASSERT_EQ(TakeSnapshot(a.engine()), good);

  Patterned b(a.game.dir.path());
  const std::vector<std::uint8_t> before = TakeSnapshot(*b.engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RestoreSnapshot(*b.engine, c.bytes);
      ADD_FAILURE() << "restored";
    } catch (const SnapshotError& err) {
      // `message` is a std::string, so this compares the text and not pointers.
      EXPECT_EQ(err.what(), c.message);
    }
    EXPECT_EQ(TakeSnapshot(*b.engine), before);
  }
}

// The counterpart of the refusals: the first and last value of each range must be accepted, which
// catches a check that is off by one in the strict direction.
TEST(SnapshotTest, RestoresAStateAtTheEdgesOfEachIndexRange) {
  Running a;
  const std::vector<std::uint8_t> good = TakeSnapshot(a.engine());
  Patterned b(a.game.dir.path());
  for (const SavedIndex& index : SavedIndexes(a.engine())) {
    for (const std::int64_t value : {index.lo, index.hi}) {
      SCOPED_TRACE(index.what + " " + std::to_string(value));
      const std::vector<std::uint8_t> bytes = SnapshotWith(a, index, value, good);
      try {
        RestoreSnapshot(*b.engine, bytes);
      } catch (const SnapshotError& err) {
        ADD_FAILURE() << err.what();
      }
      // Equal bytes also show that the edge value was kept as it was, not adjusted on the way in.
      EXPECT_EQ(TakeSnapshot(*b.engine), bytes);
    }
  }
}

// The receiver is reused, so each restore also has to replace the platform state left by the one
// before.
TEST(SnapshotTest, RestoresAPlatformStateAtTheEdgesOfItsRanges) {
  Running a;
  Patterned b(a.game.dir.path());
  for (const PlatformValue& value : PlatformValues()) {
    if (!value.refusal.empty()) continue;
    SCOPED_TRACE(value.what);
    const std::vector<std::uint8_t> bytes = SnapshotWith(a, value);
    try {
      RestoreSnapshot(*b.engine, bytes);
    } catch (const SnapshotError& err) {
      ADD_FAILURE() << err.what();
    }
    EXPECT_EQ(TakeSnapshot(*b.engine), bytes);
  }
}

TEST(SnapshotTest, RestoresAStateInALevelWhoseFileGivesAnotherNumber) {
  Running a;
  ASSERT_EQ(a.engine().state.levelName, "0");
  // As after "Load Level 0" of a Levels/0.lvl that says Level 7.
  a.engine().state.levelNumber = 7;
  // The name still points to Level 0 while the number says 7. The restore has to go by the name
  // and keep the 7, which the byte comparison at the end confirms.
  const std::vector<std::uint8_t> bytes = TakeSnapshot(a.engine());
  Patterned b(a.game.dir.path());
  try {
    RestoreSnapshot(*b.engine, bytes);
  } catch (const SnapshotError& err) {
    ADD_FAILURE() << err.what();
  }
  EXPECT_EQ(TakeSnapshot(*b.engine), bytes);
}

TEST(SnapshotTest, AKeptScratchEngineRestoresAsAFreshOne) {
  Running a;
  const std::vector<std::uint8_t> first = TakeSnapshot(a.engine());
  // Thirty more passes, the first with a button down, move the game on so that the two snapshots
  // differ and a mix-up between them can be seen.
  for (int i = 0; i < 30; ++i) a.game.Pass(60, 110, i == 0 ? 1 : 0);
  const std::vector<std::uint8_t> second = TakeSnapshot(a.engine());
  ASSERT_NE(first, second);

  Patterned b(a.game.dir.path());
  RestoreScratch scratch;
  // A scratch engine in a pattern state: nothing of it may show in a restore.
  scratch.engine = std::make_unique<Engine>(b.platform, GameDirectory(a.game.dir.path()));
  // Starts from 7 where Patterned starts from 1, so the scratch engine's pattern differs from the
  // receiver's and a leak of either could be told apart.
  std::uint32_t n = 7;
  Fill(*scratch.engine, n);
  const std::vector<std::uint8_t> truncated(second.begin(),
                                            second.begin() + static_cast<long>(second.size() / 2));
  // Pointers, so that a step can be recognised as the truncated one by its address.
  struct Step {
    const std::vector<std::uint8_t>* bytes;
    const std::vector<std::uint8_t>* expected;  // the engine's snapshot after it
  };
  // The truncated step expects the state of the step before it. The two after it show that a
  // scratch engine left behind by a failed restore still works.
  for (const Step& step : {Step{&second, &second}, Step{&first, &first}, Step{&truncated, &first},
                           Step{&second, &second}, Step{&first, &first}}) {
    try {
      RestoreSnapshot(*b.engine, *step.bytes, scratch);
      // Reached only when nothing was thrown, so it fails exactly when the truncated bytes were
      // taken; the catch block checks the opposite.
      EXPECT_NE(step.bytes, &truncated) << "restored";
    } catch (const SnapshotError&) {
      EXPECT_EQ(step.bytes, &truncated) << "not restored";
    }
    EXPECT_EQ(TakeSnapshot(*b.engine), *step.expected);
  }
  // A scratch engine of another platform is made anew for this one.
  HeadlessPlatform other;
  scratch.engine = std::make_unique<Engine>(other, GameDirectory(a.game.dir.path()));
  RestoreSnapshot(*b.engine, second, scratch);
  EXPECT_EQ(TakeSnapshot(*b.engine), second);
  // Compares addresses: after the restore the scratch engine must use the receiver's platform, not
  // `other`.
  EXPECT_EQ(&scratch.engine->platform, &b.engine->platform);
}

// A changed script is tolerated and named in the report, with the channel at its saved position; a
// missing one makes the restore fail.
TEST(SnapshotTest, ReopensTheChannelsFilesByNameAndTellsAChangedOrMissingOne) {
  Running a;
  ASSERT_TRUE(a.engine().scriptChannel.IsOpen());
  const std::string script = a.engine().scriptChannel.Name();
  const std::vector<std::uint8_t> snapshot = TakeSnapshot(a.engine());
  const fs::path file = a.game.dir.path() / script;
  ASSERT_TRUE(fs::exists(file)) << file;

  const std::string original = testing::ReadFile(file);
  struct Case {
    const char* name;
    std::string text;
  };
  std::string sameSize = original;
  // Picks a letter that is sure to differ from the last byte, so a comparison of sizes alone would
  // miss this change.
  sameSize.back() = sameSize.back() == 'x' ? 'y' : 'x';
  const Case cases[] = {{.name = "a line more", .text = original + "\r\n"},
                        {.name = "a byte other, the size the same", .text = sameSize}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // restore reads it. Binary mode keeps the "\r\n" as it is on every system, and each case
    // starts again from the original text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    Patterned b(a.game.dir.path());
    const RestoreReport report = RestoreSnapshot(*b.engine, snapshot);
    EXPECT_EQ(report.changedFiles, std::vector<std::string>{script}) << c.name;
    EXPECT_EQ(b.engine->scriptChannel.Position(), a.engine().scriptChannel.Position()) << c.name;
  }
  // Done last, because the cases above need the file.
  fs::remove(file);
  Patterned b(a.game.dir.path());
  try {
    RestoreSnapshot(*b.engine, snapshot);
    ADD_FAILURE() << "restored without its script file";
  } catch (const SnapshotError& err) {
    // Asks only that the message names the missing file, not for its exact wording.
    EXPECT_NE(std::string(err.what()).find(script), std::string::npos) << err.what();
  }
}

}  // namespace
}  // namespace pointclick
