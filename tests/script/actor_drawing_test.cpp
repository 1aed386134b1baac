// Actor drawing: bodies and heads placed on the actor's x and feet, props by
// their corner, the Ego's depth scaling, the head rule, depth masking, and
// talking and blinking heads.
#include "script/actor_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/script_fixture.h"

namespace pointclick::testing {
namespace {

// Draws actors into a scene buffer and measures the bounding box of one colour to learn where an
// image landed and how much of it shows. The fixture builds one costume whose images are solid
// blocks, gives it to three actors and fills the depth buffer so that nothing hides them. A test
// then changes the actor, camera or walk area, calls DrawActors and compares boxes and the sizes
// written back to the actor. The head timing tests skip the drawing and call UpdateHeadFrame
// against the headless clock. The colours must stay distinct and nonzero, since a cleared scene is
// all zeros.
constexpr std::uint8_t kBody = 50, kTalkHead = 60, kHead = 61, kOddBody = 52, kEgoBody = 53, kProp = 54;

class ActorDrawing : public ScriptTest {
 protected:
  // An actor's frameSet counts from 1 while the vector counts from 0, so frameSet 2 draws sets[1],
  // 5 the odd body, 6 the Ego's body and 7 the prop. A set added or moved here shifts the numbers
  // used in the tests.
  ActorDrawing() {
    authoring::Costume c;
    c.sets.resize(7);
    for (int f = 0; f < 16; ++f) c.sets[0].push_back(Solid(20, 40, kBody));
    for (int f = 0; f < 4; ++f) c.sets[1].push_back(Solid(20, 40, kBody));
    for (int f = 0; f < 16; ++f) c.sets[2].push_back(Solid(12, 10, kTalkHead));
    for (int f = 0; f < 8; ++f) c.sets[3].push_back(Solid(12, 10, kHead));
    c.sets[4].push_back(Solid(21, 30, kOddBody));
    c.sets[5].push_back(Solid(20, 48, kEgoBody));
    c.sets[6].push_back(Solid(8, 8, kProp));
    UseCostumes(authoring::CostumeFile{{c}});
    // Nothing in the room lies in front of the actors.
    std::fill(DepthBuffer(e()).begin(), DepthBuffer(e()).end(), std::uint8_t{100});
    e().actorTable.actorCount = 3;
    for (int n = 1; n <= 3; ++n) {
      Actor& a = e().actor(n);
      // Kind 1 is drawn without a separate head, so a test that wants one sets kind 0. A prop has
      // kind -1.
      a.kind = 1;
      a.costume = 1;
      a.frameSet = 2;
      a.frame = 1;
      a.x = 0;
      // With the feet at row 0 a 40-row body covers rows -40 to -1, so actors that a test does not
      // place leave no pixels in the scene.
      a.y = 0;
      a.headTime = Clock(e());
    }
    e().actor(1).kind = 0;
    e().actor(1).y = -100;  // off screen unless a test places it
  }

  // The box spans every pixel of the colour, so two actors drawn in the same colour give one joint
  // box. Its right and bottom are inclusive, and its width is 0 when the colour is absent.
  Box Colour(std::uint8_t c) {
    return BoxOf(SceneBuffer(e()), [c](std::uint8_t p) { return p == c; });
  }
  // Needed between the cases of a loop, or pixels left by one case would count in the box of the
  // next.
  void ClearScene() { std::fill(SceneBuffer(e()).begin(), SceneBuffer(e()).end(), std::uint8_t{0}); }
};

TEST_F(ActorDrawing, HeadSitsCentredOnTheBody) {
  Actor& a = e().actor(2);
  a.kind = 0;
  a.x = 100;
  a.y = 120;
  DrawActors(e());
  const Box body = Colour(kBody), head = Colour(kHead);
  // The body is 20 by 40 with its feet at (100, 120): left is 100 - 10 = 90 and top is 120 - 40 =
  // 80. The 12 by 10 head shares the centre, 100 - 6 = 94, and ends where the body begins, 80 - 10
  // = 70.
  EXPECT_EQ(body.left, 90);
  EXPECT_EQ(body.top, 80);
  EXPECT_EQ(body.Width(), 20);
  EXPECT_EQ(head.left, 94);
  EXPECT_EQ(head.top, 70);
  EXPECT_EQ(head.Height(), 10);
  // The height adds up body and head, 40 + 10, while the width is that of the head alone.
  EXPECT_EQ(a.height, 50);
  EXPECT_EQ(a.width, 12);
}

TEST_F(ActorDrawing, OddWidthsAndPropsAndTheCamera) {
  e().state.TopX = 20;
  Actor& odd = e().actor(2);
  odd.frameSet = 5;
  odd.x = 200;
  odd.y = 100;
  Actor& prop = e().actor(3);
  prop.kind = -1;
  prop.frameSet = 7;
  prop.x = 50;
  prop.y = 30;
  DrawActors(e());
  const Box o = Colour(kOddBody), p = Colour(kProp);
  EXPECT_EQ(o.left, 200 - 20 - 10) << "a 21-pixel image is placed 10 pixels left of x";
  EXPECT_EQ(o.top, 70);
  EXPECT_EQ(p.left, 30) << "a prop is drawn from its top-left corner";
  EXPECT_EQ(p.top, 30);
  EXPECT_EQ(Colour(kHead).Width(), 0) << "no head for other kinds";
}

// The scale runs linearly from the top to the bottom of the walk area. At y 74 it is 0.5 + 0.5 *
// (74 - 10) / 128 = 0.75, which gives 20 * 0.75 = 15, 48 * 0.75 = 36 and a pace of 13 * 0.75 =
// 9.75. At y 10 the scale of 0.05 is raised to 0.15, and the height of 7.2 is cut to 7.
TEST_F(ActorDrawing, EgoIsScaledByItsWalkArea) {
  struct Case {
    const char* name;
    float top, bottom;
    std::int16_t y;
    int width, height;
    float pace;
  } cases[] = {{.name = "0.75 halfway down",
                .top = 0.5f,
                .bottom = 1.0f,
                .y = 74,
                .width = 15,
                .height = 36,
                .pace = 9.75f},
               {.name = "raised to 0.15",
                .top = 0.05f,
                .bottom = 0.1f,
                .y = 10,
                .width = 3,
                .height = 7,
                .pace = 1.95f}};
  for (const Case& c : cases) {
    ClearScene();
    Poly& poly = e().walkAreas.polys[1];
    poly.corners = {PolyCorner{0, 10}, PolyCorner{319, 10}, PolyCorner{319, 138}, PolyCorner{0, 138}};
    poly.topScale = c.top;
    poly.bottomScale = c.bottom;
    Actor& ego = e().actor(1);
    ego.walkArea = 1;
    ego.frameSet = 6;
    ego.x = 160;
    ego.y = c.y;
    e().state.walking = -1;
    DrawActors(e());
    EXPECT_EQ(ego.width, c.width) << c.name;
    EXPECT_EQ(ego.height, c.height) << c.name;
    EXPECT_FLOAT_EQ(e().actorTable.walkPace, c.pace) << c.name;
    const Box b = Colour(kEgoBody);
    EXPECT_EQ(b.Width(), c.width) << c.name;
    EXPECT_EQ(b.Height(), c.height) << c.name;
    // Centring uses the scaled width with integer division: 160 - 15 / 2 = 153. The feet line y is
    // the first row below the image, so the last drawn row is y - 1.
    EXPECT_EQ(b.left, 160 - c.width / 2) << c.name;
    EXPECT_EQ(b.bottom, c.y - 1) << c.name;
  }
}

TEST_F(ActorDrawing, UnscaledEgoSetsThePaceTo13) {
  // Starts from another pace to show that DrawActors writes 13 itself, even for an Ego that is off
  // screen.
  e().actorTable.walkPace = 4;
  e().actor(1).walkArea = 0;
  DrawActors(e());
  EXPECT_EQ(e().actorTable.walkPace, 13.0f);
}

TEST_F(ActorDrawing, HeadIsLeftOutWhileTheBodyCarriesIt) {
  struct Case {
    const char* name;
    int actor;
    std::int16_t walking, animating, animMode, kind;
    bool head;
  } cases[] = {
      {.name = "standing character",
       .actor = 2,
       .walking = 0,
       .animating = 0,
       .animMode = 0,
       .kind = 0,
       .head = true},
      {.name = "animating",
       .actor = 2,
       .walking = 0,
       .animating = -1,
       .animMode = 1,
       .kind = 0,
       .head = false},
      {.name = "after a mode 2 animation",
       .actor = 2,
       .walking = 0,
       .animating = 0,
       .animMode = 2,
       .kind = 0,
       .head = false},
      {.name = "after mode 3",
       .actor = 2,
       .walking = 0,
       .animating = 0,
       .animMode = 3,
       .kind = 0,
       .head = false},
      {.name = "Ego standing",
       .actor = 1,
       .walking = 0,
       .animating = 0,
       .animMode = 0,
       .kind = 0,
       .head = true},
      {.name = "Ego walking",
       .actor = 1,
       .walking = -1,
       .animating = 0,
       .animMode = 0,
       .kind = 0,
       .head = false},
      {.name = "character without a separate head",
       .actor = 2,
       .walking = 0,
       .animating = 0,
       .animMode = 0,
       .kind = 1,
       .head = false},
  };
  for (const Case& c : cases) {
    ClearScene();
    Actor& a = e().actor(c.actor);
    a.kind = c.kind;
    a.x = 100;
    a.y = 120;
    // The head rule finds the animation state through the actor's slot, so the case's values go
    // into slot 4. A finished animation still counts: modes 2 and 3 keep the head off with
    // animating at 0.
    a.scriptSlot = 4;
    e().slot(4).animating = c.animating;
    e().slot(4).animMode = c.animMode;
    e().slot(4).delay = 1e9;  // held, not stepped
    e().state.walking = c.walking;
    DrawActors(e());
    EXPECT_EQ(Colour(kHead).Width() > 0, c.head) << c.name;
    EXPECT_EQ(a.height, c.head ? 50 : 40) << c.name;
    // Moves the actor off screen again, since later cases may use the other one and a head left at
    // this place would be counted.
    a.y = -100;
  }
}

TEST_F(ActorDrawing, DepthMaskHidesWhatLiesInFront) {
  // Rows 100..143 of the room have depth 10.
  auto depth = DepthBuffer(e());
  std::fill(depth.begin() + 100 * 320, depth.begin() + 144 * 320, std::uint8_t{10});
  struct Case {
    std::int16_t z;
    int visibleRows;
  } cases[] = {{.z = 9, .visibleRows = 40}, {.z = 10, .visibleRows = 20}, {.z = 100, .visibleRows = 0}};
  // A pixel is drawn only where the room's depth is greater than zIndex. The body covers rows 80
  // to 119: zIndex 9 shows all 40 rows, 10 hides rows 100 to 119, and 100 also hides the rest,
  // where the depth is 100.
  for (const Case& c : cases) {
    ClearScene();
    Actor& a = e().actor(2);
    a.x = 100;
    a.y = 120;
    a.zIndex = c.z;
    DrawActors(e());
    EXPECT_EQ(Colour(kBody).Height(), c.visibleRows) << "zIndex " << c.z;
  }
}

TEST_F(ActorDrawing, MissingFrameDrawsTheImageFetchedLast) {
  Actor& a = e().actor(2);
  a.x = 100;
  a.y = 120;
  Actor& missing = e().actor(3);
  // The costume has seven sets, so set 9 has no image to fetch.
  missing.frameSet = 9;
  missing.x = 200;
  missing.y = 120;
  missing.width = 20;
  missing.height = 40;
  DrawActors(e());
  const Box b = Colour(kBody);
  EXPECT_EQ(b.left, 90);
  // Both bodies have one colour, so the box reaches from 100 - 10 = 90 to 200 - 10 + 19 = 209.
  EXPECT_EQ(b.right, 209) << "actor 3 shows actor 2's body at its own place";
  EXPECT_EQ(missing.width, 20);
}

TEST_F(ActorDrawing, TalkingMouthChangesEveryTenthOfASecond) {
  Actor& a = e().actor(2);
  a.kind = 0;
  a.talking = -1;
  a.headTime = Clock(e());
  std::vector<int> frames;
  // The start time comes first, so that the first change is measured as well.
  std::vector<float> times{a.headTime};
  for (int i = 0; i < 70; ++i) {
    platform.WaitRetrace();
    const std::int16_t before = a.headFrame;
    UpdateHeadFrame(e(), 2);
    if (a.headFrame != before) {
      frames.push_back(a.headFrame);
      times.push_back(a.headTime);
    }
  }
  // Stops the test here when there are too few changes, because the next line reads eight
  // elements.
  ASSERT_GE(frames.size(), 8u);
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 8), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
  for (std::size_t k = 1; k < times.size(); ++k) {
    EXPECT_GE(times[k] - times[k - 1], 0.1f) << "change " << k;
    // Changes are noticed only at a retrace, so an interval may run over 0.1 s, here by less than
    // 0.06 s.
    EXPECT_LT(times[k] - times[k - 1], 0.1f + 0.06f) << "change " << k;
  }
}

TEST_F(ActorDrawing, BlinkLastsOneTenthOfASecond) {
  Actor& a = e().actor(2);
  a.headFrame = 1;
  a.headTime = Clock(e());
  UpdateHeadFrame(e(), 2);
  // No time has passed since headTime, so the closed eyes stay.
  EXPECT_EQ(a.headFrame, 1);
  platform.AdvanceNs(120'000'000);
  UpdateHeadFrame(e(), 2);
  EXPECT_EQ(a.headFrame, 0);
  // Eyes open for at least 3.5 s.
  platform.AdvanceNs(3'000'000'000);
  UpdateHeadFrame(e(), 2);
  EXPECT_EQ(a.headFrame, 0);
}

TEST_F(ActorDrawing, StopTalkingClearsEveryActor) {
  // One actor has only the talking flag and another only a head frame, so each field must be
  // cleared without regard to the other.
  e().actor(1).talking = -1;
  e().actor(3).headFrame = 2;
  StopTalking(e());
  EXPECT_EQ(e().actor(1).talking, 0);
  EXPECT_EQ(e().actor(3).headFrame, 0);
}

}  // namespace
}  // namespace pointclick::testing
