// Dialogues: the current node's choices listed in the panel, hovered and
// played as two spoken lines. The dialogue file stays open on its own
// channel from OpenDialogue to EndDialogue.
#include "script/dialogue.h"

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "interface/font_text.h"
#include "interface/speech.h"
#include "interface/verb_panel.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/mouse.h"

namespace pointclick {

namespace {

// Choice k is written on row 140 + 8k; choice 7 (row 196) is the last whose
// line fits above the screen's bottom row 199.
int ChoiceRow(int k) { return 140 + 8 * k; }

int ShownChoices(const Engine& e) { return std::clamp<int>(e.state.choiceCount, 0, kMaxShownChoices); }

std::span<std::uint8_t> PanelRows(Engine& e) { return SceneBuffer(e).subspan(kPanelOffset, kPanelBytes); }

struct Response {
  std::string lineA;
  std::string lineB;
  float actorA = 0;
  float actorB = 0;
  float next = 0;
  float script = 0;
  // Where the speaker numbers stand in the file, for a message about them.
  std::size_t actorAAt = 0;
  std::size_t actorBAt = 0;
};

Response ReadResponse(DataFileReader& f) {
  Response r;
  r.lineA = f.ReadText();
  r.lineB = f.ReadText();
  r.actorA = f.ReadFloat();
  r.actorAAt = f.LastItemOffset();
  r.actorB = f.ReadFloat();
  r.actorBAt = f.LastItemOffset();
  r.next = f.ReadFloat();
  r.script = f.ReadFloat();
  return r;
}

void CheckSpeaker(const DataFileReader& f, float actor, std::size_t at) {
  const double speaker = roundHalfEven(actor);
  if (speaker >= 0 && speaker <= kMaxActors) return;
  int line = 0, col = 0;
  f.LineAndColumn(at, line, col);
  throw GameDataError(f.Name(), line, col,
                      "a line is spoken by actor " + std::to_string(toInt32(actor)) + ", outside 0..25");
}

// One line of a choice: the speaker talks until the line's time is over;
// nothing else of the engine runs meanwhile.
void SpeakLine(Engine& e, const std::string& line, float actor) {
  const std::int32_t a = toInt32(actor);
  if (a >= 0 && a <= kMaxActors) {
    Actor& speaker = e.actor(a);
    speaker.talking = kOn;
    speaker.headTime = Clock(e);
  }
  ShowSpeech(e, line, 0, 0, actor);
  EngineState& s = e.state;
  while (!SpokenLineOver(e)) {
    ShowSpeech(e, s.speechText, s.speechX, s.speechY, s.speechActor);
  }
  StopTalking(e);
  s.speechShowing = kOff;
}

}  // namespace

void OpenDialogue(Engine& e) {
  EngineState& s = e.state;
  MouseConfinePanel(e.platform);
  s.dialogueMode = kOn;
  if (s.dialogueState == -1) s.dialogueState = 1;  // a finished conversation starts again at node 1
  DataFileReader& f = e.dialogueChannel;
  f.Open(e.game, DialogueFilePath(s.levelName));
  const float count = f.ReadFloat();
  for (float k = 1; k <= count; ++k) {
    const float position = f.ReadFloat();
    if (k == static_cast<float>(s.dialogueNumber)) s.dialogueStart = toInt16(position);
  }
}

void ListChoices(Engine& e) {
  EngineState& s = e.state;
  DataFileReader& f = e.dialogueChannel;
  StoreRead(e.store, PanelRows(e), e.store.pictureBlock, kBlankPanelOffset, kPanelBytes);
  f.Seek(s.dialogueStart);
  s.nodeCount = f.ReadInt16();
  for (int node = 1; node <= s.nodeCount; ++node) {
    const float number = f.ReadFloat();
    const float n = f.ReadFloat();
    if (number == static_cast<float>(s.dialogueState)) {
      s.choiceCount = toInt16(n);
      // Every text is read so that the file stands at the first response;
      // only 21 are kept and only 7 are shown.
      for (int k = 1; k <= s.choiceCount; ++k) {
        std::string text = f.ReadText();
        if (k <= kMaxChoiceTexts) s.choiceText[static_cast<std::size_t>(k)] = std::move(text);
      }
      if (s.choiceCount > kMaxShownChoices) {
        Warn(e, f.Name() + ": node " + std::to_string(s.dialogueState) + " offers " +
                    std::to_string(s.choiceCount) + " choices; only the first " +
                    std::to_string(kMaxShownChoices) + " fit in the panel");
      }
      break;
    }
    for (float k = 1; k <= n; ++k) f.ReadText();
    for (float k = 1; k <= n; ++k) ReadResponse(f);
  }
  const int shown = ShownChoices(e);
  for (int k = 1; k <= shown; ++k) {
    const std::string& text = s.choiceText[static_cast<std::size_t>(k)];
    if (!text.empty()) {
      DrawChoiceText(e, static_cast<float>(ChoiceRow(k)), " -" + text, static_cast<float>(kTextColour));
    }
  }
  StoreWrite(e.store, PanelRows(e), e.store.pictureBlock, kDialoguePanelOffset, kPanelBytes);
}

void HoverChoices(Engine& e) {
  EngineState& s = e.state;
  StoreRead(e.store, PanelRows(e), e.store.pictureBlock, kDialoguePanelOffset, kPanelBytes);
  std::int16_t hovered = 0;
  const int shown = ShownChoices(e);
  for (int k = 1; k <= shown; ++k) {
    const std::string& text = s.choiceText[static_cast<std::size_t>(k)];
    if (text.empty()) continue;
    const bool inside =
        PointInRect(e, 0, static_cast<float>(139 + 8 * k), 320, static_cast<float>(147 + 8 * k));
    if (inside) hovered = static_cast<std::int16_t>(k);
    DrawChoiceText(e, static_cast<float>(ChoiceRow(k)), " -" + text,
                   static_cast<float>(inside ? kHighlightColour : kTextColour));
  }
  if (hovered != s.hoveredChoice) {
    s.hoveredChoice = hovered;
    StoreWrite(e.store, PanelRows(e), e.store.pictureBlock, kDialoguePanelOffset, kPanelBytes);
  }
}

void PlayChoice(Engine& e, float k) {
  EngineState& s = e.state;
  DataFileReader& f = e.dialogueChannel;
  for (int j = 1; j <= s.choiceCount; ++j) {
    Response r = ReadResponse(f);
    if (static_cast<float>(j) != k) continue;
    if (r.lineA.empty() && j <= kMaxChoiceTexts) r.lineA = s.choiceText[static_cast<std::size_t>(j)];
    // A speaker outside the Actor table is a fault of this file; the speech
    // itself could only name the script file.
    CheckSpeaker(f, r.actorA, r.actorAAt);
    CheckSpeaker(f, r.actorB, r.actorBAt);
    SpeakLine(e, r.lineA, r.actorA);
    SpeakLine(e, r.lineB, r.actorB);  // also when empty: a short pause
    if (r.script != 0) StartScript(e, static_cast<float>(kEgo), r.script);
    s.dialogueState = toInt16(r.next);
  }
}

void EndDialogue(Engine& e) {
  MouseConfineScreen(e.platform);
  e.state.dialogueMode = kOff;
  e.dialogueChannel.Close();
}

void EndDialogueForLevelChange(Engine& e) {
  if (e.state.dialogueMode != kOff) EndDialogue(e);
}

}  // namespace pointclick
