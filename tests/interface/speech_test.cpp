// Spoken text: its duration, its placement over the speaker and at the
// screen edges, line breaks, colours, and a second text while a line runs.
#include "interface/speech.h"

#include <gtest/gtest.h>

#include <fstream>

#include "interface/font_text.h"
#include "script/interpreter.h"
#include "tests/fixtures/script_fixture.h"
#include "tests/fixtures/test_game.h"

namespace pointclick::testing {
namespace {

// Speech tests that draw with the test font and measure the pixels ShowSpeech leaves on the
// display. Actor 1, the Ego, starts at x 160, width 20, y 100, height 50, so a one-letter line
// over it is expected at column 163, row 20. State carries over between calls within a test, so
// the looping tests clear speechShowing before each new line.
class Speech : public ScriptTest {
 protected:
  Speech() {
    const auto bytes = authoring::WriteBs2(TestFontImage());
    // The temporary stream is destroyed at the end of this statement, so the font file is flushed
    // and closed before LoadFont runs.
    std::ofstream(dir.path() / "Font.bs2", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    LoadFont(e());
    e().actorTable.actorCount = 0;  // only the text is drawn
    Place(1, 160, 20, 100, 50);
  }
  // Gives actor n its box. The expected positions take x as the middle and y as the lower edge:
  // text is centred on x - width / 2 + 17 less TopX, and starts 30 rows above y - height.
  void Place(int n, std::int16_t x, std::int16_t width, std::int16_t y, std::int16_t height) {
    Actor& a = e().actor(n);
    a.x = x;
    a.width = width;
    a.y = y;
    a.height = height;
  }
  // Where text was drawn on the screen (the scene is black otherwise).
  Box Text(int fromRow = 0, int toRow = 143) {
    // This box serves the default rows alone. For a narrower range r grows from a default Box,
    // which comes back unchanged if those rows are black.
    Box b = BoxOf(Display(e()), [](std::uint8_t p) { return p != 0; });
    Box r;
    for (int y = fromRow; y <= toRow; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (Display(e())[static_cast<std::size_t>(y * 320 + x)] == 0) continue;
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x);
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
      }
    }
    return fromRow == 0 && toRow == 143 ? b : r;
  }
};

TEST_F(Speech, LastsThreeTenthsPerSpacePlusHalfASecond) {
  struct Case {
    const char* text;
    float seconds;
  } cases[] = {{.text = "I am here", .seconds = 1.1f},
               {.text = "Hello", .seconds = 0.5f},
               {.text = "", .seconds = 0.5f},
               {.text = "a b c d", .seconds = 1.4f}};
  for (const Case& c : cases) {
    // Without this reset the second case would count as a text spoken during a running line, and
    // its text would not be stored.
    e().state.speechShowing = 0;
    ShowSpeech(e(), c.text, 3.6f, 7, 1);
    EXPECT_NEAR(e().state.speechDuration, c.seconds, 1e-6) << c.text;
    EXPECT_EQ(e().state.speechShowing, -1) << c.text;
    EXPECT_EQ(e().state.speechText, c.text);
    EXPECT_EQ(e().state.speechX, 4) << "rounded arguments are kept";
    EXPECT_EQ(e().state.speechActor, 1);
  }
}

// First case: 160 - 10 + 17 = 167, less half of the 8-pixel letter, gives 163; the top is 100 - 50
// - 30 = 20. Near the top, 40 - 30 - 30 = -20 is held at 0. The wide line would start at 317 - 150
// = 167 and is pulled back to 19, so that 19 + 300 ends at 319.
TEST_F(Speech, LineIsPlacedOverTheSpeakerAndKeptOnScreen) {
  const std::string wide = std::string(36, 'A') + "IT";  // 36 x 8 + 5 + 7 = 300 pixels
  struct Case {
    const char* name;
    std::int16_t x, y, height;
    float topX;
    std::string text;
    int left, top;
  } cases[] = {
      {.name = "centred 17 pixels right of the left edge",
       .x = 160,
       .y = 100,
       .height = 50,
       .topX = 0,
       .text = "A",
       .left = 163,
       .top = 20},
      {.name = "camera offset",
       .x = 260,
       .y = 100,
       .height = 50,
       .topX = 100,
       .text = "A",
       .left = 163,
       .top = 20},
      {.name = "near the top",
       .x = 160,
       .y = 40,
       .height = 30,
       .topX = 0,
       .text = "A",
       .left = 163,
       .top = 0},
      {.name = "300 pixels at the right edge",
       .x = 310,
       .y = 100,
       .height = 50,
       .topX = 0,
       .text = wide,
       .left = 19,
       .top = 20},
      {.name = "left edge",
       .x = 5,
       .y = 100,
       .height = 50,
       .topX = 0,
       .text = "Hello there",
       .left = 0,
       .top = 20},
  };
  for (const Case& c : cases) {
    e().state.speechShowing = 0;
    e().state.TopX = c.topX;
    Place(2, c.x, 20, c.y, c.height);
    ShowSpeech(e(), c.text, 0, 0, 2);
    // The first glyph row: a glyph past column 319 wraps into the rows below.
    EXPECT_EQ(Text().top, c.top) << c.name;
    EXPECT_EQ(Text(c.top, c.top).left, c.left) << c.name;
  }
}

TEST_F(Speech, TildeBreaksLinesEachCentredOnItsWidth) {
  // Lines are 10 rows apart, so the ink lies in rows 20 to 28 and 30 to 38. "AB" advances 16
  // pixels and is shifted left by 8, "C" by 4; the drawn width is one pixel more than the advance.
  ShowSpeech(e(), "AB~C~", 0, 0, 1);
  const Box first = Text(20, 28), second = Text(30, 38);
  EXPECT_EQ(first.left, 150 + 17 - 8);
  EXPECT_EQ(first.Width(), 17);
  EXPECT_EQ(second.left, 150 + 17 - 4);
  EXPECT_EQ(Text().bottom, 38) << "a final tilde moves the pen but draws nothing";
}

TEST_F(Speech, EgoSpeaksInColour15OthersInTheirNumber) {
  struct Case {
    int actor;
    std::uint8_t colour;
  } cases[] = {{.actor = 1, .colour = 15}, {.actor = 3, .colour = 3}};
  for (const Case& c : cases) {
    e().state.speechShowing = 0;
    Place(c.actor, 160, 20, 100, 50);
    ShowSpeech(e(), "W", 0, 0, static_cast<float>(c.actor));
    int letter = 0, other = 0;
    for (int i = 0; i < 144 * 320; ++i) {
      const std::uint8_t p = Display(e())[static_cast<std::size_t>(i)];
      // Every non-black pixel must have the speaker's colour or the value 252; anything else
      // counts as a wrong colour.
      if (p == c.colour)
        ++letter;
      else if (p != 0 && p != 252)
        ++other;
    }
    EXPECT_GT(letter, 0) << "actor " << c.actor;
    EXPECT_EQ(other, 0) << "actor " << c.actor;
  }
}

TEST_F(Speech, SecondTextWhileALineRunsShowsForOneFrameOnly) {
  ShowSpeech(e(), "A", 0, 0, 1);
  const float start = e().state.speechStart;
  // 0.3 s is less than the 0.5 s that "A" lasts, so the first line is still running when the
  // second text arrives.
  platform.AdvanceNs(300'000'000);
  ShowSpeech(e(), "AAA", 0, 0, 1);
  EXPECT_EQ(Text().Width(), 25) << "the second text is drawn";
  EXPECT_EQ(e().state.speechText, "A");
  EXPECT_EQ(e().state.speechStart, start) << "the first line's timer runs on";
  // Repeats the call with the stored text, position and actor. The width falls from 25 back to 9
  // because the second text was drawn but never stored.
  ShowSpeech(e(), e().state.speechText, e().state.speechX, e().state.speechY, e().state.speechActor);
  EXPECT_EQ(Text().Width(), 9);
}

// A "Say" while a verb's line still shows: the verb line's timer runs on,
// the new text replaces the shown one and is redrawn over the earlier
// speaker until the earlier line's time is up.
TEST_F(Speech, SayWhileAVerbLineShowsKeepsThatLinesTimer) {
  Place(2, 60, 20, 100, 50);
  // A reference, so the checks after the script pass read the live state, while start below keeps
  // a copy of the old time.
  EngineState& st = e().state;
  st.speechShowing = -1;
  st.speechStart = Clock(e());
  st.speechDuration = 1.0f;
  st.speechText = "AAAAA";
  st.speechActor = 1;
  const float start = st.speechStart;
  // 0.6 s of the line's 1.0 s are gone. A fresh timer for "A" would end at 0.6 + 0.5 = 1.1 s,
  // which the upper bound of 1.05 s rules out.
  platform.AdvanceNs(600'000'000);
  UseScripts({{K("Say"), N(2), K("A"), K("End Dialogue"), K("End Script")}});
  StartScript(e(), 0, 1);
  Passes(1);
  EXPECT_EQ(st.speechStart, start) << "the verb line's timer is not restarted";
  const float elapsed = Clock(e()) - start;
  EXPECT_GE(elapsed, 1.0f);
  EXPECT_LT(elapsed, 1.05f) << "the block ends with the verb line, not 0.5 s after the Say";
  EXPECT_EQ(st.speechText, "A");
  EXPECT_EQ(st.speechShowing, 0);
  // Actor 2 stands at x 60, so a redraw over the new speaker would start at 50 + 17 - 4 = 63
  // instead of 163.
  EXPECT_EQ(Text().left, 150 + 17 - 4) << "the last redraw is over the earlier speaker, the Ego";
  EXPECT_EQ(Text().Width(), 9) << "and shows the new text";
  EXPECT_EQ(e().slot(1).script, 1) << "End Dialogue lets the script go on";
}

}  // namespace
}  // namespace pointclick::testing
