// Dialogues: the choices of a node in the panel, their bands under the
// pointer, the two lines of a played choice, and the end of a conversation.
#include "script/dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interface/font_text.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "tests/fixtures/verbs_fixture.h"

namespace pointclick::testing {
namespace {

using authoring::DialogueNode;
using authoring::DialogueResponse;

// Builds a response whose first line belongs to actor 1 and whose second belongs to actor 2. A
// next of -1 ends the conversation, and a script of 0 is the default for choices that start none.
DialogueResponse Reply(std::string lineA, std::string lineB, float next, float script = 0) {
  return DialogueResponse{std::move(lineA), std::move(lineB), 1, 2, next, script};
}

// Extends the minimal game's first level with two scripts and three dialogues. Dialogues are
// numbered from 1 in the order of the list at the end.
authoring::GameFiles DialogueGame() {
  authoring::GameFiles g = MinimalGame();
  auto& lv = g.levels[0];
  lv.level.actors = {{3002, "guard", 0}};
  lv.scripts.scripts.push_back({authoring::Item::Text("Wait"), authoring::Item::Number(100),
                                authoring::Item::Text("End Script")});  // script 4
  lv.scripts.scripts.push_back(
      {authoring::Item::Text("Load Level"), authoring::Item::Number(0)});  // script 5
  // Dialogue 1: node 2 comes first in the file; nodes are found by number.
  DialogueNode second{2, {"What do you guard?", "Bye."}, {Reply("", "Secrets.", 1), Reply("", "", -1)}};
  // The three choices cover the three ways on: the first goes to node 2 and starts script 4, the
  // second returns to this node, the third ends the conversation.
  DialogueNode first{
      1,
      {"Who are you?", "What is this place?", "Bye."},
      {Reply("", "A guard.", 2, 4), Reply("Where am I?", "The gate.", 1), Reply("Bye.", "", -1)}};
  // Dialogue 2: an empty second choice.
  DialogueNode gap{1, {"Alpha", "", "Gamma"}, {Reply("", "", -1), Reply("", "", -1), Reply("", "", -1)}};
  // Dialogue 3: nine choices, more than the panel shows.
  DialogueNode many{1, {}, {}};
  for (int k = 1; k <= 9; ++k) {
    many.choices.push_back("Choice " + std::to_string(k));
    // Only the seventh response has a second line of its own, so the test can tell that choice 7
    // got its own response and not a neighbour's.
    many.responses.push_back(Reply("", k == 7 ? "Seventh." : "Other.", 2));
  }
  // The third dialogue needs node 2 as well, because its nine responses all lead there.
  lv.dialogues.dialogues = {authoring::Dialogue{{second, first}}, authoring::Dialogue{{gap}},
                            authoring::Dialogue{{many, second}}};
  return g;
}

// The tests drive a conversation by hand: Open lists a node, Point and HoverChoices pick a line,
// PlayChoice speaks it and stores the next node, and the test then calls ListChoices or
// EndDialogue itself. What was drawn is checked by colour, in the scene buffer or in the stored
// panel image.
class DialogueTest : public VerbsFixture {
 protected:
  void SetUp() override {
    Start(DialogueGame());
    LoadFont(e());
    LoadLevel0();
    // The blank dialogue panel: black.
    std::vector<std::uint8_t> blank(kPanelBytes, 0);
    // With the background all zero, a pixel in the text or highlight colour can only come from the
    // dialogue's own drawing.
    StoreWrite(e().store, blank, e().store.pictureBlock, kBlankPanelOffset, kPanelBytes);
    // Every line the dialogue speaks, as the speech timer sees it.
    platform.onPoll = [this](HeadlessPlatform&) {
      const EngineState& s = e().state;
      // The hook runs many times while one line is showing, so a line is recorded only when text
      // or speaker differs from the last entry. The same line spoken twice in a row by one actor
      // would therefore count once.
      if (s.speechShowing == -1 &&
          (spoken.empty() || spoken.back() != std::pair{s.speechText, int{s.speechActor}})) {
        spoken.emplace_back(s.speechText, s.speechActor);
      }
    };
  }
  // The hook captures this fixture and writes to spoken, which is destroyed before the base class,
  // so it is removed before that can happen.
  void TearDown() override { platform.onPoll = nullptr; }

  void Open(int dialogue) {
    // OpenDialogue takes the dialogue from this field, so it has to be set before the call.
    e().state.dialogueNumber = static_cast<std::int16_t>(dialogue);
    OpenDialogue(e());
    ListChoices(e());
  }
  void Point(int x, int y) {
    // Writes the position straight into the engine's state, past the platform's pointer and its
    // limits. That lets a test try rows outside the panel.
    e().state.mouseX = static_cast<std::int16_t>(x);
    e().state.mouseY = static_cast<std::int16_t>(y);
  }
  // Colours on the rows of choice line k (rows 140 + 8k .. 146 + 8k) of a
  // 320-wide area starting at screen row 0.
  static bool LineHas(std::span<const std::uint8_t> screen, int k, std::uint8_t colour) {
    // Choice 1 covers rows 148 to 154. Row 155 is the gap before choice 2 starts at 156.
    for (int y = 140 + 8 * k; y <= 146 + 8 * k; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (screen[static_cast<std::size_t>(y * 320 + x)] == colour) return true;
      }
    }
    return false;
  }
  // The dialogue panel image as if it stood at screen rows 144..199.
  std::vector<std::uint8_t> DialoguePanel() {
    auto block = BlockBytes(e().store, e().store.pictureBlock);
    std::vector<std::uint8_t> screen(64000, 0);
    // Placing the panel at its screen offset lets LineHas use the same row numbers for this image
    // and for the scene buffer.
    std::copy_n(block.begin() + kDialoguePanelOffset, kPanelBytes, screen.begin() + kPanelOffset);
    return screen;
  }

  std::vector<std::pair<std::string, int>> spoken;
};

TEST_F(DialogueTest, OpeningListsTheFirstNodeAndHoldsThePointer) {
  e().state.dialogueState = -1;  // the last conversation ended
  Open(1);
  EXPECT_EQ(e().state.dialogueMode, -1);
  EXPECT_EQ(e().state.dialogueState, 1) << "a new conversation starts at node 1";
  EXPECT_TRUE(e().dialogueChannel.IsOpen());
  ASSERT_EQ(e().state.choiceCount, 3);
  EXPECT_EQ(e().state.choiceText[1], "Who are you?");
  EXPECT_EQ(e().state.choiceText[3], "Bye.");
  const auto panel = DialoguePanel();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(LineHas(panel, k, kTextColour)) << "choice " << k << " in the text colour";
    EXPECT_FALSE(LineHas(panel, k, kHighlightColour)) << "choice " << k;
  }
  // A fourth line would cover rows 172 to 178.
  EXPECT_FALSE(LineHas(panel, 4, kTextColour)) << "no fourth line";
  const MouseDriverState m = platform.ReadMouse();
  // The driver counts x in twice the picture's 320 columns, so 320 is the middle column. The y of
  // 172 is 144 + 56 / 2, half way down the panel's rows.
  EXPECT_EQ(m.x, 320) << "pointer at the panel's centre";
  EXPECT_EQ(m.y, 172);
  platform.MovePointer(10, 10);
  EXPECT_EQ(platform.ReadMouse().y, 144) << "the pointer stays in the panel";
}

TEST_F(DialogueTest, ConversationStateIsKeptBetweenConversations) {
  // Only -1 restarts at node 1. Any other stored node is where the next conversation goes on.
  e().state.dialogueState = 2;
  Open(1);
  EXPECT_EQ(e().state.dialogueState, 2);
  ASSERT_EQ(e().state.choiceCount, 2);
  EXPECT_EQ(e().state.choiceText[1], "What do you guard?");
}

TEST_F(DialogueTest, ChoiceBands) {
  Open(1);
  struct Case {
    int x, y, choice;
  };
  const Case cases[] = {{.x = 160, .y = 147, .choice = 0}, {.x = 160, .y = 148, .choice = 1},
                        {.x = 160, .y = 154, .choice = 1}, {.x = 160, .y = 155, .choice = 0},
                        {.x = 160, .y = 156, .choice = 2}, {.x = 160, .y = 164, .choice = 3},
                        {.x = 160, .y = 170, .choice = 3}, {.x = 160, .y = 172, .choice = 0},
                        {.x = 0, .y = 150, .choice = 0},   {.x = 1, .y = 150, .choice = 1},
                        {.x = 319, .y = 150, .choice = 1}, {.x = 160, .y = 190, .choice = 0}};
  for (const Case& c : cases) {
    Point(c.x, c.y);
    HoverChoices(e());
    EXPECT_EQ(e().state.hoveredChoice, c.choice) << "(" << c.x << ", " << c.y << ")";
    if (c.choice != 0) {
      // The highlight has to reach both the scene buffer and the stored panel.
      EXPECT_TRUE(LineHas(SceneBuffer(e()), c.choice, kHighlightColour)) << "(" << c.x << ", " << c.y << ")";
      EXPECT_TRUE(LineHas(DialoguePanel(), c.choice, kHighlightColour)) << "the highlight is kept";
    }
  }
}

TEST_F(DialogueTest, AnEmptyChoiceKeepsItsLineBlank) {
  Open(2);
  const auto panel = DialoguePanel();
  EXPECT_TRUE(LineHas(panel, 1, kTextColour));
  for (int y = 156; y <= 162; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(panel[static_cast<std::size_t>(y * 320 + x)], 0) << x << "," << y;
  }
  EXPECT_TRUE(LineHas(panel, 3, kTextColour)) << "choice 3 keeps line 3";
  Point(160, 158);
  HoverChoices(e());
  EXPECT_EQ(e().state.hoveredChoice, 0) << "an empty choice is never hovered";
}

TEST_F(DialogueTest, AChoiceSpeaksTwoLinesStartsItsScriptAndListsTheNextNode) {
  Open(1);
  Point(160, 150);
  HoverChoices(e());
  ASSERT_EQ(e().state.hoveredChoice, 1);
  // PlayChoice returns after both lines have been spoken, so the speech and talking flags can be
  // checked straight away.
  PlayChoice(e(), 1);
  const std::vector<std::pair<std::string, int>> lines = {{"Who are you?", 1}, {"A guard.", 2}};
  EXPECT_EQ(spoken, lines) << "an empty lineA is the choice's own text";
  EXPECT_EQ(e().state.speechShowing, 0);
  EXPECT_EQ(e().actor(1).talking, 0);
  EXPECT_EQ(e().actor(2).talking, 0);
  EXPECT_EQ(e().state.dialogueState, 2);
  EXPECT_EQ(StartedScript(), (std::pair{1, 4})) << "the choice's script, bound to the Ego";
  EXPECT_EQ(e().slot(1).waiting, 0) << "its first command runs in the next frame";

  // PlayChoice only stored node 2. The new texts appear when the caller lists the choices again.
  ListChoices(e());
  ASSERT_EQ(e().state.choiceCount, 2);
  EXPECT_EQ(e().state.choiceText[1], "What do you guard?");
  // The pointer has not moved: the next pass finds choice 1 of the new node.
  HoverChoices(e());
  EXPECT_EQ(e().state.hoveredChoice, 1);
  EXPECT_TRUE(LineHas(SceneBuffer(e()), 1, kHighlightColour));
}

TEST_F(DialogueTest, NextMinusOneEndsTheConversation) {
  Open(1);
  PlayChoice(e(), 3);
  const std::vector<std::pair<std::string, int>> lines = {{"Bye.", 1}, {"", 2}};
  EXPECT_EQ(spoken, lines) << "an empty lineB still makes its actor talk";
  // PlayChoice reports the end through this -1 and leaves the dialogue open. Closing the channel
  // and freeing the pointer is the work of EndDialogue.
  ASSERT_EQ(e().state.dialogueState, -1);
  EndDialogue(e());
  EXPECT_EQ(e().state.dialogueMode, 0);
  EXPECT_FALSE(e().dialogueChannel.IsOpen());
  platform.MovePointer(10, 10);
  EXPECT_EQ(platform.ReadMouse().y, 10) << "the pointer is free again";

  Open(1);
  EXPECT_EQ(e().state.dialogueState, 1) << "the next conversation restarts at node 1";
  EXPECT_EQ(e().state.choiceText[1], "Who are you?");
}

TEST_F(DialogueTest, ANodeOfNineChoicesShowsSevenAndReadsAll) {
  auto scene = SceneBuffer(e());
  // 77 marks each byte of the buffer, so a write outside the panel rows shows up below.
  std::fill(scene.begin(), scene.end(), 77);
  ::testing::internal::CaptureStderr();
  Open(3);
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("9 choices"), std::string::npos) << warning;
  // The count is that of the node, 9, and not the 7 lines shown.
  ASSERT_EQ(e().state.choiceCount, 9);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kPanelOffset); ++i) {
    ASSERT_EQ(scene[i], 77) << "the scene rows are untouched at byte " << i;
  }
  for (std::size_t i = 64000; i < scene.size(); ++i) {
    ASSERT_EQ(scene[i], 77) << "nothing below row 199, byte " << i;
  }
  EXPECT_TRUE(LineHas(DialoguePanel(), 7, kTextColour)) << "choice 7 on the last row";

  Point(160, 198);
  HoverChoices(e());
  EXPECT_EQ(e().state.hoveredChoice, 7);
  for (std::size_t i = 64000; i < scene.size(); ++i) ASSERT_EQ(scene[i], 77) << "hover: byte " << i;

  // All nine texts were read: the responses start where PlayChoice reads.
  PlayChoice(e(), 7);
  const std::vector<std::pair<std::string, int>> lines = {{"Choice 7", 1}, {"Seventh.", 2}};
  EXPECT_EQ(spoken, lines);
  EXPECT_EQ(e().state.dialogueState, 2);
}

TEST_F(DialogueTest, ALevelChangeEndsAnOpenDialogue) {
  // Called here with no dialogue open, to show that a level change needs no check of its own
  // before the call.
  EndDialogueForLevelChange(e());
  EXPECT_EQ(e().state.dialogueMode, 0) << "outside a dialogue nothing happens";

  Open(1);
  EndDialogueForLevelChange(e());
  EXPECT_EQ(e().state.dialogueMode, 0);
  EXPECT_FALSE(e().dialogueChannel.IsOpen());
  platform.MovePointer(10, 10);
  EXPECT_EQ(platform.ReadMouse().y, 10) << "the pointer is released";

  // The same through a script's "Load Level".
  Open(1);
  // Script 5 consists of "Load Level" with level 0, so the dialogue is closed from inside the
  // interpreter.
  StartScript(e(), 1, 5);
  RunScripts(e());
  EXPECT_EQ(e().state.dialogueMode, 0) << "\"Load Level\" ends the dialogue";
  EXPECT_FALSE(e().dialogueChannel.IsOpen());
  // The node stays at 1 and does not become -1: a level change closes the dialogue without
  // counting the conversation as ended.
  EXPECT_EQ(e().state.dialogueState, 1);
}

}  // namespace
}  // namespace pointclick::testing
