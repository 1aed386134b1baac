// Which Poly holds a point: edges and corners count as inside, the lowest
// number wins where Polys overlap, empty Polys are skipped.
#include "tests/walking/walk_test_room.h"
#include "walking/route_finding.h"

namespace pointclick {
namespace {

using testing::NewWorld;
using testing::Rect;
using testing::SetPoly;

TEST(FindPoly, EdgesOverlapsAndEmptyPolys) {
  auto world = NewWorld();
  Engine& e = world->e;
  e.walkAreas.polyCount = 5;
  SetPoly(e, 1, {PolyCorner{0, 100}, {319, 100}, {319, 143}, {0, 143}});
  SetPoly(e, 2, Rect(250, 90, 350, 120));  // overlaps Poly 1 at x 250..319, y 100..120
  // Empty: corner 0 = corner 2 and corner 1 = corner 3, a segment inside Poly 4.
  SetPoly(e, 3, {PolyCorner{400, 60}, {420, 60}, {400, 60}, {420, 60}});
  SetPoly(e, 4, Rect(380, 40, 440, 80));
  // A triangle (corners 1 and 2 equal) with a slanted edge from (500, 0) to (600, 100).
  SetPoly(e, 5, {PolyCorner{500, 0}, {600, 100}, {600, 100}, {500, 100}});

  struct Case {
    const char* name;
    std::int16_t x, y;
    int poly;
  } cases[] = {
      {.name = "on the top edge", .x = 10, .y = 100, .poly = 1},
      {.name = "one row above the top edge", .x = 10, .y = 99, .poly = 0},
      {.name = "on a corner", .x = 0, .y = 143, .poly = 1},
      {.name = "on the bottom edge", .x = 160, .y = 143, .poly = 1},
      {.name = "one row below", .x = 160, .y = 144, .poly = 0},
      {.name = "one column left of the left edge", .x = -1, .y = 120, .poly = 0},
      {.name = "in the overlap: lower number wins", .x = 300, .y = 110, .poly = 1},
      {.name = "on Poly 1's right edge, inside Poly 2", .x = 319, .y = 115, .poly = 1},
      {.name = "one column right of Poly 1, inside Poly 2", .x = 320, .y = 115, .poly = 2},
      {.name = "in Poly 2 above Poly 1", .x = 300, .y = 95, .poly = 2},
      {.name = "just outside Poly 2", .x = 351, .y = 100, .poly = 0},
      {.name = "on an empty Poly's segment: skipped", .x = 410, .y = 60, .poly = 4},
      {.name = "on a slanted edge", .x = 550, .y = 50, .poly = 5},
      {.name = "one pixel outside a slanted edge", .x = 551, .y = 50, .poly = 0},
      {.name = "inside next to a slanted edge", .x = 549, .y = 50, .poly = 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPoly(e, c.x, c.y), c.poly) << c.name << " (" << c.x << ", " << c.y << ")";
  }
}

TEST(FindPoly, NoPolysAndCountsAboveTheTable) {
  auto world = NewWorld();
  Engine& e = world->e;
  SetPoly(e, 1, Rect(0, 0, 100, 100));
  e.walkAreas.polyCount = 0;
  EXPECT_EQ(FindPoly(e, 50, 50), 0) << "Polys above the count are not used";
  e.walkAreas.polyCount = 300;  // bad data: only the 20 Polys of the table are tested
  EXPECT_EQ(FindPoly(e, 50, 50), 1);
  EXPECT_EQ(FindPoly(e, 500, 500), 0);
}

}  // namespace
}  // namespace pointclick
