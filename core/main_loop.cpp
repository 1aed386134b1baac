// The main loop: one pass reads a key and the mouse, turns clicks into verb
// choices, walks and commands, advances the walk, the spoken line and the
// scripts, presents a frame and steps the palette effects.
#include "core/main_loop.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/camera.h"
#include "core/engine.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "core/title_menus.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "interface/speech.h"
#include "interface/verb_panel.h"
#include "interface/verb_responses.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/mouse.h"
#include "walking/route_finding.h"
#include "walking/walk_areas.h"
#include "walking/walking_motion.h"

namespace pointclick {

namespace {

constexpr float kVerbGive = 1;
constexpr float kVerbUse = 7;
constexpr std::int16_t kLeftClick = 1;
constexpr std::int16_t kRightClick = 2;
constexpr int kRowOfCells = 4;
constexpr int kShownCells = 8;

struct VerbKey {
  char key;
  float verb;
};
constexpr std::array<VerbKey, 9> kVerbKeys{{
    {'g', 1},
    {'o', 2},
    {'c', 3},
    {'p', 4},
    {'l', 5},
    {'t', 6},
    {'u', 7},
    {'s', 8},
    {'y', 9},
}};

bool PointerIn(const Engine& e, const ScreenRect& r) { return PointInRect(e, r); }

void HandleKey(Engine& e) {
  const auto key = e.platform.ReadKey();
  if (!key) return;
  EngineState& s = e.state;
  if (key->code == kKeyEsc) {
    if (s.levelNumber == 0) StartScript(e, 0, 3);
    return;
  }
  if (key->code == 0) {
    if (key->scan == kScanF5) PauseScreen(e);
    return;
  }
  // Verb keys leave previousVerb alone; the hover update redraws the line.
  char c = static_cast<char>(key->code);
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const VerbKey& v : kVerbKeys) {
    if (v.key == c) {
      s.currentVerb = v.verb;
      return;
    }
  }
}

// A button press becomes a click in exactly one pass (1 left, 2 right),
// then -1/-2 while held, 0 after release. `mouseButtons` is still the
// reading of the previous pass here.
void DetectClick(EngineState& s) {
  if (s.clickState > 0) s.clickState = static_cast<std::int16_t>(-s.clickState);
  if (s.clickState >= 0 && s.mouseButtons != 0) s.clickState = s.mouseButtons;
  if (s.mouseButtons == 0 && s.clickState < 0) s.clickState = 0;
}

// Runs the pending command once its target is known; `entry` is the
// inventory entry that counts as a target.
void DispatchCommand(Engine& e, float entry) {
  EngineState& s = e.state;
  if (s.selectedItem == 0) {
    if (s.targetObject != 0 || s.targetActorId != 0) RunVerbCommand(e);
  } else if ((s.targetObject != 0 || s.targetActorId != 0 || entry != 0) && s.awaitingSecondObject != kOn) {
    RunItemCommand(e);
  }
}

void ClickVerbArea(Engine& e) {
  EngineState& s = e.state;
  for (std::size_t i = 0; i < kVerbButtons.size(); ++i) {
    if (PointerIn(e, kVerbButtons[i])) s.currentVerb = static_cast<float>(i + 1);
  }
  if (s.currentVerb != s.previousVerb) {
    ComposeSentence(e, "", kTextColour);
    s.previousVerb = s.currentVerb;
    s.firstObjectName.clear();
  }
}

void ClickInventoryIcon(Engine& e) {
  EngineState& s = e.state;
  // The list holds item numbers as floats; the id is their rounded value.
  const std::int16_t item = toInt16(InventoryItemAt(e, s.hoveredEntry));
  if (s.currentVerb == kVerbGive || s.currentVerb == kVerbUse) {
    s.awaitingSecondObject = s.awaitingSecondObject == kOff ? kOn : kOff;
    if (s.firstObjectName.empty()) {
      s.selectedItem = item;
      s.firstObjectName = ItemName(e, item);
      s.awaitingSecondObject = kOn;
    }
  } else {
    s.selectedItem = item;
  }
}

void ClickScene(Engine& e) {
  EngineState& s = e.state;
  const float roomX = static_cast<float>(s.mouseX) + s.TopX;
  const float roomY = static_cast<float>(s.mouseY);
  if (s.hoveredObject != 0 || s.hoveredActor != 0) {
    if (s.hoveredObject != 0) {
      const int i = toInt32(s.hoveredObject);
      if (i >= 1 && i <= kMaxRoomObjects) {
        const RoomObject& o = e.room.objects[static_cast<std::size_t>(i)];
        WalkEgoTo(e, o.walkToX, o.walkToY);
      }
    }
    // The clicked point replaces an object's walk-to point.
    if (s.hoveredActor != 0) WalkEgoTo(e, roomX, roomY);
  } else {
    // Empty floor drops a half-built Give/Use sentence.
    s.selectedItem = 0;
    s.firstObjectName.clear();
    s.awaitingSecondObject = kOff;
    WalkEgoTo(e, roomX, roomY);
  }
}

void LatchTarget(Engine& e) {
  EngineState& s = e.state;
  if (s.hoveredObject != 0) {
    s.targetObject = s.hoveredObject;
    s.targetActorId = 0;
    s.targetEntry = 0;
    s.awaitingSecondObject = kOff;
    if (s.hoveredActor != 0) {
      s.targetActorId = s.hoveredActorId;
      s.targetObject = 0;
    }
  } else if (s.hoveredActor != 0) {
    s.targetActorId = s.hoveredActorId;
    s.targetObject = 0;
    s.targetEntry = 0;
    s.awaitingSecondObject = kOff;
  } else if (s.hoveredEntry != 0) {
    s.targetEntry = s.hoveredEntry;
    if (s.selectedItem != 0 && s.walking == kOn) {
      // The item command replaces the walk: the Ego stops where it is.
      s.awaitingSecondObject = kOff;
      s.walking = kOff;
    }
    s.targetObject = 0;
    s.targetActorId = 0;
  } else {
    s.targetObject = 0;
    s.targetActorId = 0;
    s.targetEntry = 0;
  }
}

// A left click outside a dialogue. Every test that applies is carried out,
// in this order; the first five rectangles do not overlap.
void CommandClick(Engine& e) {
  EngineState& s = e.state;
  if (PointerIn(e, kVerbArea)) ClickVerbArea(e);
  if (PointerIn(e, kUpArrow) && s.firstVisibleEntry > 1) {
    s.firstVisibleEntry = static_cast<std::int16_t>(s.firstVisibleEntry - kRowOfCells);
    DrawInventory(e);
  }
  if (PointerIn(e, kDownArrow) && s.firstVisibleEntry + kShownCells <= s.inventoryCount) {
    s.firstVisibleEntry = static_cast<std::int16_t>(s.firstVisibleEntry + kRowOfCells);
    DrawInventory(e);
  }
  if (PointerIn(e, kInventoryIcons) && s.hoveredEntry != 0) ClickInventoryIcon(e);
  if (PointerIn(e, kScene)) ClickScene(e);
  LatchTarget(e);
  if (s.walking == kOff) DispatchCommand(e, s.targetEntry);
  if (s.walking == kOn) ShowWalkingSentence(e);
}

void LeftClick(Engine& e) {
  EngineState& s = e.state;
  if (s.dialogueMode == 0) {
    CommandClick(e);
  } else if (s.dialogueMode == kOn && s.hoveredChoice != 0) {
    PlayChoice(e, s.hoveredChoice);
    if (s.dialogueState == -1) {
      EndDialogue(e);
    } else {
      ListChoices(e);
    }
  }
}

void RightClick(EngineState& s) {
  if (s.currentVerb == 0) return;
  s.currentVerb = 0;
  s.previousVerb = 0;
  s.firstObjectName.clear();
}

void PointerStep(Engine& e) {
  EngineState& s = e.state;
  DetectClick(s);
  const MouseReading m = MouseRead(e.platform);
  s.mouseX = m.x;
  s.mouseY = m.y;
  s.mouseButtons = m.buttons;

  if (s.dialogueMode != 0) {
    HoverChoices(e);
  } else {
    UpdateSceneHover(e);
    UpdateInventoryHover(e);
  }
  // While the Ego itself talks, left clicks are ignored.
  if (s.clickState == kLeftClick && e.actor(kEgo).talking == 0) LeftClick(e);
  if (s.clickState == kRightClick) RightClick(s);
  if (s.cameraFollow == kOnF) {
    CameraStep(e);
    if (s.dialogueMode == 0) UpdateSceneHover(e);
  }
}

void FrameStep(Engine& e) {
  EngineState& s = e.state;
  if (s.speechShowing == kOn) {
    if (!SpokenLineOver(e)) {
      // Redraws the actors and presents the frame itself; scripts wait.
      ShowSpeech(e, s.speechText, s.speechX, s.speechY, s.speechActor);
      return;
    }
    StopTalking(e);
    s.speechShowing = kOff;
  } else if (s.speechShowing != kOff) {
    return;
  }
  DrawActors(e);
  RunScripts(e);
  PresentFrame(e);
}

}  // namespace

void MainLoopPass(Engine& e) {
  EngineState& s = e.state;
  HandleKey(e);
  if (s.egoAnimating == 0) PointerStep(e);
  if (s.walking == kOn) WalkStep(e);
  // A command whose walk has just ended is carried out now.
  if (s.walking == kOff) DispatchCommand(e, s.hoveredEntry);
  FrameStep(e);
  if (s.paletteEffectCount > 0 && s.paletteFadedOut == kOffF) PaletteEffectStep(e);
}

void RunMainLoop(Engine& e) {
  // No exception is caught here: the quit paths and a closed window end the
  // program through the entry point.
  for (;;) MainLoopPass(e);
}

}  // namespace pointclick
