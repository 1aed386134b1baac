// The check judges whether a point lies in a Poly as the walking code does:
// with full 16-bit coordinates the walking code's test (16-bit differences,
// 32-bit float products) and an exact one disagree often, and the check must
// side with the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "authoring/check/game_check.h"
#include "authoring/shared/poly_geometry.h"
#include "core/engine.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "walking/route_finding.h"

namespace pointclick::testing {
namespace {

// The inside test in exact arithmetic, as a tool might write it.
bool ExactlyInside(const PolyCorners& c, int x, int y) {
  for (std::size_t k = 0; k < 4; ++k) {
    const PolyCorner a = c[k];
    const PolyCorner b = c[(k + 1) % 4];
    if (static_cast<long long>(x - a.x) * (b.y - a.y) + static_cast<long long>(y - a.y) * (a.x - b.x) > 0) {
      return false;
    }
  }
  return true;
}

TEST(PolyInsideTest, TheCheckJudgesWalkToPointsAsTheWalkingCodeDoes) {
  std::mt19937 rng(20240611);
  auto coordinate = [&] { return static_cast<std::int16_t>(rng() & 0xFFFF); };
  constexpr int kLevels = 8;
  constexpr int kPoints = 25;  // one room object each

  authoring::GameFiles game = MinimalGame();
  const authoring::LevelFiles base = game.levels.at(0);
  HeadlessPlatform platform;
  Engine e(platform);
  e.walkAreas.polyCount = 1;
  // (Level, object) of every walk-to point the engine finds in no Poly.
  std::set<std::pair<int, int>> outside;
  int exactDisagrees = 0;
  for (int level = 0; level < kLevels; ++level) {
    authoring::LevelFiles files = base;
    files.level.levelNumber = static_cast<std::int16_t>(level);
    PolyCorners corners;
    std::string why;
    for (;;) {
      PolyCorners given;
      for (PolyCorner& p : given) p = PolyCorner{coordinate(), coordinate()};
      if (auto c = authoring::NormaliseCorners(given, why)) {
        corners = *c;
        break;
      }
    }
    files.level.polys[0].corners = corners;
    e.walkAreas.polys[1].corners = corners;
    for (int o = 1; o <= kPoints; ++o) {
      authoring::LevelObject object;
      object.record.number = static_cast<std::int16_t>(o);
      object.record.walkToX = coordinate();
      object.record.walkToY = coordinate();
      object.name = "object " + std::to_string(o);
      const bool engineInside = FindPoly(e, object.record.walkToX, object.record.walkToY) != 0;
      if (!engineInside) outside.insert({level, o});
      if (engineInside != ExactlyInside(corners, object.record.walkToX, object.record.walkToY))
        ++exactDisagrees;
      files.level.objects.push_back(object);
    }
    game.levels[level] = files;
  }
  ASSERT_GT(exactDisagrees, kLevels * kPoints / 20) << "the cases are ones where exact arithmetic disagrees";

  TempDir dir;
  WriteTestGame(dir.path(), game);
  authoring::Findings findings;
  authoring::CheckGame(dir.path(), findings);
  std::set<std::pair<int, int>> warned;
  for (const authoring::Finding& f : findings.list()) {
    const std::size_t at = f.message.find(" of object ");
    if (f.message.rfind("the walk-to point ", 0) != 0 || at == std::string::npos) continue;
    const int level = std::stoi(f.file.substr(f.file.find('/') + 1));
    warned.insert({level, std::stoi(f.message.substr(at + 11))});
  }
  EXPECT_EQ(warned, outside);
}

}  // namespace
}  // namespace pointclick::testing
