// Frame presentation: the room window and depth window at TopX, the room
// objects chosen by their BinVars, the panel chosen by the dialogue mode and
// the cursor rules, compared pixel for pixel with what the panes hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/frame_presentation.h"
#include "tests/fixtures/room_fixture.h"

namespace pointclick {
namespace {

using testing::DepthPixel;
using testing::MakeObject;
using testing::PicturePixel;

// Computes the expected picture from the authored room data, apart from the engine's own drawing,
// and compares it with display memory. Room rows are 0..143; the panel below is checked
// separately.
class Frame : public testing::RoomFixture {
 protected:
  // Presents twice: the first frame shows what the load left in the
  // SceneBuffer, the second the background rebuilt at TopX.
  void ShowRoomAt(float topX) {
    e().state.TopX = topX;
    PresentFrame(e());
    PresentFrame(e());
  }
  // Rows 0..143 of the room window at topX with the objects drawn on it.
  std::vector<std::uint8_t> ExpectedScene(int topX, const std::vector<const authoring::LevelObject*>& objects,
                                          const std::vector<int>& states) {
    std::vector<std::uint8_t> scene(320 * 144);
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 320; ++x) scene[static_cast<std::size_t>(y * 320 + x)] = PicturePixel(topX + x, y);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // State n shows image n - 1. Zero and negative states both draw nothing.
      if (states[i] <= 0) continue;
      const auto& o = *objects[i];
      const auto& img = o.images[static_cast<std::size_t>(states[i] - 1)];
      for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
          const std::uint8_t p = img.pixels[static_cast<std::size_t>(y * img.width + x)];
          const int sx = o.record.x - topX + x, sy = o.record.y + y;
          // Colour 255 is transparent, and what falls outside the window is cut off. With topX
          // 100, a 12-pixel-wide object at 415 starts at column 315 and shows 5 columns; an
          // 8-pixel-wide one at 95 starts at -5 and shows its last 3.
          if (p != 255 && sx >= 0 && sx < 320 && sy >= 0 && sy < 144)
            scene[static_cast<std::size_t>(sy * 320 + sx)] = p;
        }
      }
    }
    return scene;
  }
  int DisplayDifferences(const std::vector<std::uint8_t>& scene) {
    const auto d = Display(e());
    int wrong = 0;
    // Counts instead of asserting for each pixel, so a bad frame gives one failure with its size.
    // Only the scene's bytes are compared; the panel is left out.
    for (std::size_t i = 0; i < scene.size(); ++i) wrong += d[i] != scene[i];
    return wrong;
  }
  // Fills a whole panel image in the store with one colour, so a test can tell by colour which
  // panel was copied to the display.
  void FillPanel(std::int32_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> panel(kPanelBytes, value);
    StoreWrite(e().store, panel, e().store.pictureBlock, offset, kPanelBytes);
  }
};

struct WindowCase {
  int width;
  int topX;
};

TEST_F(Frame, ShowsTheRoomAndDepthWindowsAtTopX) {
  // Covers both ends of the scroll range: the largest TopX is the width less 320, so 320 for a
  // room of 640 and 640 for one of 960.
  const WindowCase cases[] = {{.width = 320, .topX = 0},   {.width = 640, .topX = 0},
                              {.width = 640, .topX = 100}, {.width = 640, .topX = 320},
                              {.width = 960, .topX = 320}, {.width = 960, .topX = 640}};
  for (const WindowCase& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + " TopX " + std::to_string(c.topX));
    RoomOfWidth(6, c.width);
    Load(6);
    // Keeps the cursor out of the picture, as ExpectedScene does not draw one.
    e().state.cursorHidden = -1;
    ShowRoomAt(static_cast<float>(c.topX));
    EXPECT_EQ(DisplayDifferences(ExpectedScene(c.topX, {}, {})), 0);
    int wrongDepth = 0;
    const auto depth = DepthBuffer(e());
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 320; ++x)
        wrongDepth += depth[static_cast<std::size_t>(y * 320 + x)] != DepthPixel(c.topX + x, y);
    }
    EXPECT_EQ(wrongDepth, 0);
    EXPECT_EQ(e().store.windowFirstPage, kSceneWindowPage) << "the scene pages are mapped back";
  }
}

TEST_F(Frame, DrawsEachObjectsStateImageAndHidesItAtZero) {
  auto& lv = RoomOfWidth(6, 640);
  // A inside the window, B across its right edge, C left of it.
  lv.level.objects = {MakeObject(1, 30, 120, 20, 10, 10, 1000, 3),
                      MakeObject(2, 31, 415, 130, 12, 20, 2000, 2), MakeObject(3, 32, 95, 0, 8, 8, 3000, 1)};
  // These point into the level's own vector, which must not grow or be replaced while they are in
  // use.
  const std::vector<const authoring::LevelObject*> objs = {&lv.level.objects[0], &lv.level.objects[1],
                                                           &lv.level.objects[2]};
  e().state.cursorHidden = -1;
  Load(6);
  struct StateCase {
    float a, b, c;
  };
  const StateCase states[] = {{.a = 2, .b = 1, .c = 1},
                              {.a = 3, .b = 2, .c = 0},
                              {.a = 0, .b = 1, .c = -1},
                              {.a = 1, .b = 0, .c = 1}};
  // All cases run on one loaded room. ShowRoomAt presents twice, so the background of the case
  // before is gone when the comparison is made.
  for (const StateCase& s : states) {
    SCOPED_TRACE("BinVars " + std::to_string(s.a) + ", " + std::to_string(s.b) + ", " + std::to_string(s.c));
    SetBinVar(30, s.a);
    SetBinVar(31, s.b);
    SetBinVar(32, s.c);
    ShowRoomAt(100);
    const std::vector<int> chosen = {static_cast<int>(s.a), static_cast<int>(s.b), static_cast<int>(s.c)};
    EXPECT_EQ(DisplayDifferences(ExpectedScene(100, objs, chosen)), 0);
  }
  // A BinVar set to 0 hides its object from the frame after the next
  // presentation (the background is rebuilt right after each one).
  SetBinVar(30, 2);
  ShowRoomAt(100);
  SetBinVar(30, 0);
  PresentFrame(e());
  // Objects 2 and 3 still have the states of the last case, 0 and 1; only the first object's
  // change is being followed.
  EXPECT_EQ(DisplayDifferences(ExpectedScene(100, objs, {2, 0, 1})), 0) << "still the old background";
  PresentFrame(e());
  EXPECT_EQ(DisplayDifferences(ExpectedScene(100, objs, {0, 0, 1})), 0);
}

TEST_F(Frame, ShowsTheVerbPanelOrInADialogueTheDialoguePanel) {
  RoomOfWidth(6, 320);
  Load(6);
  FillPanel(kPanelImageOffset, 41);
  FillPanel(kDialoguePanelOffset, 42);
  e().state.cursorHidden = -1;
  // Any nonzero mode selects the dialogue panel, whatever its sign.
  const std::pair<std::int16_t, std::uint8_t> cases[] = {{0, 41}, {-1, 42}, {1, 42}};
  for (const auto& [mode, colour] : cases) {
    e().state.dialogueMode = mode;
    ShowRoomAt(0);
    const auto d = Display(e());
    // The count has to equal the panel's full size, so a single byte from elsewhere fails.
    EXPECT_EQ(std::count(d.begin() + kPanelOffset, d.begin() + kScreenBytes, colour), kPanelBytes)
        << "dialogueMode " << mode;
  }
}

struct CursorCase {
  std::int16_t egoAnimating, cursorHidden, speechShowing, dialogueMode;
  bool drawn;
};

TEST_F(Frame, DrawsTheCursorOnlyWhenNothingHidesIt) {
  RoomOfWidth(6, 320);
  Load(6);
  FillPanel(kPanelImageOffset, 41);
  // Both panels get the same colour, so changing dialogueMode changes only whether the cursor is
  // drawn.
  FillPanel(kDialoguePanelOffset, 41);
  // Cursor shape 3: an 11 x 11 square of colour 77 with a transparent centre.
  std::vector<std::uint8_t> cursor(kCursorImageBytes, 77);
  cursor[0] = 88;
  cursor[1] = 0;
  cursor[2] = 11;
  cursor[3] = 0;
  // The pixels follow four header bytes, so this is row 5, column 5.
  cursor[4 + 5 * 11 + 5] = 255;
  StoreWrite(e().store, cursor, e().store.dataBlock, kCursorImageOffset + 3 * kCursorImageBytes,
             kCursorImageBytes);
  e().state.cursorShape = 3;
  // Has to come after both the store write and the choice of shape, since it fetches the image of
  // the chosen shape.
  LoadCursorImage(e());
  // Speech or dialogueMode -1 alone leaves the cursor visible, but both together hide it, while
  // dialogueMode 1 hides it by itself. cursorHidden counts only as -1; the value 1 does not hide.
  const CursorCase cases[] = {
      {.egoAnimating = 0, .cursorHidden = 0, .speechShowing = 0, .dialogueMode = 0, .drawn = true},
      {.egoAnimating = 0, .cursorHidden = 0, .speechShowing = -1, .dialogueMode = 0, .drawn = true},
      {.egoAnimating = 0, .cursorHidden = 0, .speechShowing = 0, .dialogueMode = -1, .drawn = true},
      {.egoAnimating = 0, .cursorHidden = 0, .speechShowing = -1, .dialogueMode = -1, .drawn = false},
      {.egoAnimating = 1, .cursorHidden = 0, .speechShowing = 0, .dialogueMode = 0, .drawn = false},
      {.egoAnimating = 0, .cursorHidden = -1, .speechShowing = 0, .dialogueMode = 0, .drawn = false},
      {.egoAnimating = 0, .cursorHidden = 1, .speechShowing = 0, .dialogueMode = 0, .drawn = true},
      {.egoAnimating = 0, .cursorHidden = 0, .speechShowing = 0, .dialogueMode = 1, .drawn = false},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "egoAnimating " << c.egoAnimating << " cursorHidden " << c.cursorHidden
                 << " speechShowing " << c.speechShowing << " dialogueMode " << c.dialogueMode);
    EngineState& s = e().state;
    s.egoAnimating = c.egoAnimating;
    s.cursorHidden = c.cursorHidden;
    s.speechShowing = c.speechShowing;
    s.dialogueMode = c.dialogueMode;
    s.mouseX = 318;
    s.mouseY = 150;
    // One presentation is enough: the cursor follows the state in the same frame, unlike the room
    // objects, which lag by one.
    PresentFrame(e());
    const auto d = Display(e());
    int drawn = 0;
    for (int y = 145; y <= 155; ++y) {
      for (int x = 313; x <= 319; ++x) drawn += d[static_cast<std::size_t>(y * 320 + x)] == 77;
    }
    // Centred on (318, 150), the square covers columns 313..323 and rows 145..155. Seven columns
    // are on the screen, 7 * 11 = 77 pixels, less the transparent one in the centre: 76.
    EXPECT_EQ(drawn, c.drawn ? 7 * 11 - 1 : 0);
    // Columns past 319 are dropped, not wrapped onto the next row.
    int wrapped = 0;
    // A column past 319 written without clipping would land at the start of the next row, so the
    // rows searched are one lower than the cursor's.
    for (int y = 146; y <= 156; ++y) {
      for (int x = 0; x <= 3; ++x) wrapped += d[static_cast<std::size_t>(y * 320 + x)] == 77;
    }
    EXPECT_EQ(wrapped, 0);
  }
}

TEST_F(Frame, CountsEveryPresentedFrame) {
  RoomOfWidth(6, 320);
  Load(6);
  // The platform's count is compared as a difference, since frames may have been presented before;
  // the engine's own count is expected to start from zero.
  const auto before = platform.FramesPresented();
  PresentFrame(e());
  PresentFrame(e());
  EXPECT_EQ(e().framesPresented, 2u);
  EXPECT_EQ(platform.FramesPresented() - before, 2u) << "one retrace per frame";
}

}  // namespace
}  // namespace pointclick
