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
      {"on the top edge", 10, 100, 1},
      {"one row above the top edge", 10, 99, 0},
      {"on a corner", 0, 143, 1},
      {"on the bottom edge", 160, 143, 1},
      {"one row below", 160, 144, 0},
      {"one column left of the left edge", -1, 120, 0},
      {"in the overlap: lower number wins", 300, 110, 1},
      {"on Poly 1's right edge, inside Poly 2", 319, 115, 1},
      {"one column right of Poly 1, inside Poly 2", 320, 115, 2},
      {"in Poly 2 above Poly 1", 300, 95, 2},
      {"just outside Poly 2", 351, 100, 0},
      {"on an empty Poly's segment: skipped", 410, 60, 4},
      {"on a slanted edge", 550, 50, 5},
      {"one pixel outside a slanted edge", 551, 50, 0},
      {"inside next to a slanted edge", 549, 50, 5},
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
