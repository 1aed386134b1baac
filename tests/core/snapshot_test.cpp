#include "core/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/engine.h"
#include "core/main_loop.h"
#include "core/state_dump.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "support/field_list.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/e2e_game.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Fills every field of a record, through the field lists, with a pattern
// unlike any state the engine reaches: a field that a snapshot misses keeps
// its pattern value after a restore and shows in the comparison.
template <class T>
void Fill(T& value, std::uint32_t& n) {
  if constexpr (std::is_same_v<T, bool>) {
    value = (n++ & 1) != 0;
  } else if constexpr (std::is_arithmetic_v<T>) {
    value = static_cast<T>(n++ % 89 + 3);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "pattern " + std::to_string(n++);
  } else if constexpr (std::is_same_v<T, GameDirectory> || std::is_same_v<T, EngineOptions>) {
    // Not part of a snapshot.
  } else if constexpr (requires { value.resize(1); }) {
    value.resize(3);
    for (auto& element : value) Fill(element, n);
  } else if constexpr (requires { value.begin(); }) {
    for (auto& element : value) Fill(element, n);
  } else {
    VisitFields(value, [&](const char*, auto& field) { Fill(field, n); });
  }
}

json Dump(Engine& e, HeadlessPlatform& p) { return DumpStateJson(e, p.FramesPresented(), p.PeekClock()); }

// The e2e game started, with the Ego sent on a walk to the right and a few
// passes made: a walk, a scroll and a spoken intro are under way.
struct Running {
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
  explicit Patterned(const fs::path& dir) : engine(std::make_unique<Engine>(platform, GameDirectory(dir))) {
    std::uint32_t n = 1;
    Fill(*engine, n);
    PlatformState s;
    Fill(s, n);
    s.random.clear();
    platform.RestoreState(s);
  }
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
};

TEST(SnapshotTest, RestoresEveryFieldIntoAnEngineOfAnotherPatternAndRunsOnAlike) {
  Running a;
  ASSERT_EQ(a.engine().state.walking, -1) << "the walk is under way";
  const std::vector<std::uint8_t> snapshot = TakeSnapshot(a.engine());
  Patterned b(a.game.dir.path());
  ASSERT_NE(Dump(*b.engine, b.platform), Dump(a.engine(), a.game.platform));

  const RestoreReport report = RestoreSnapshot(*b.engine, snapshot);
  EXPECT_TRUE(report.changedFiles.empty());
  EXPECT_EQ(Dump(*b.engine, b.platform), Dump(a.engine(), a.game.platform));
  EXPECT_EQ(TakeSnapshot(*b.engine), snapshot) << "every byte of the engine and the platform";

  // Pass for pass the same from here, clicks included.
  for (int i = 0; i < 300; ++i) {
    const int x = 40 + (i * 7) % 240, y = 60 + (i * 3) % 80, buttons = i % 50 == 0 ? 1 : 0;
    a.game.Pass(x, y, buttons);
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
  const std::int64_t clock = a.game.platform.NowNs();
  TakeSnapshot(a.engine());
  EXPECT_EQ(Dump(a.engine(), a.game.platform), before);
  EXPECT_EQ(a.game.platform.NowNs(), clock) << "no poll, no time";
}

TEST(SnapshotTest, AFailedRestoreLeavesEngineAndPlatformAsTheyWere) {
  Running a;
  const std::vector<std::uint8_t> good = TakeSnapshot(a.engine());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{5}, std::size_t{9}, good.size() / 3, good.size() - 1}) {
    cases.push_back({"truncated",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(at)),
                     "ends too early"});
  }
  std::vector<std::uint8_t> otherLayout = good;
  otherLayout[0] ^= 1;
  cases.push_back({"another layout", otherLayout, "records differ"});
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  cases.push_back({"bytes past the end", longer, "past its end"});
  // Counts that index fixed tables: what they count would be written or
  // drawn from outside them.
  const struct {
    const char* what;
    std::int16_t* count;
    int most;
  } counts[] = {{"inventory count", &a.engine().state.inventoryCount, kMaxInventory},
                {"room object count", &a.engine().room.objectCount, kMaxRoomObjects}};
  for (const auto& c : counts) {
    for (const int value : {-5, c.most + 1}) {
      const std::int16_t was = *c.count;
      *c.count = static_cast<std::int16_t>(value);
      cases.push_back({c.what, TakeSnapshot(a.engine()), c.what});
      *c.count = was;
    }
  }

  Patterned b(a.game.dir.path());
  const std::vector<std::uint8_t> before = TakeSnapshot(*b.engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RestoreSnapshot(*b.engine, c.bytes);
      ADD_FAILURE() << "restored";
    } catch (const SnapshotError& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
    EXPECT_EQ(TakeSnapshot(*b.engine), before);
  }
}

TEST(SnapshotTest, ReopensTheChannelsFilesByNameAndTellsAChangedOrMissingOne) {
  Running a;
  ASSERT_TRUE(a.engine().scriptChannel.IsOpen());
  const std::string script = a.engine().scriptChannel.Name();
  const std::vector<std::uint8_t> snapshot = TakeSnapshot(a.engine());
  const fs::path file = a.game.dir.path() / script;
  ASSERT_TRUE(fs::exists(file)) << file;

  {
    std::ofstream(file, std::ios::app) << "\r\n";
    Patterned b(a.game.dir.path());
    const RestoreReport report = RestoreSnapshot(*b.engine, snapshot);
    EXPECT_EQ(report.changedFiles, std::vector<std::string>{script});
    EXPECT_EQ(b.engine->scriptChannel.Position(), a.engine().scriptChannel.Position());
  }
  fs::remove(file);
  Patterned b(a.game.dir.path());
  try {
    RestoreSnapshot(*b.engine, snapshot);
    ADD_FAILURE() << "restored without its script file";
  } catch (const SnapshotError& err) {
    EXPECT_NE(std::string(err.what()).find(script), std::string::npos) << err.what();
  }
}

}  // namespace
}  // namespace pointclick
