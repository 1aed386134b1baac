// The one record of shared scalar state. Field names, types and initial
// values are the engine's contract between subsystems: flags are 16-bit
// -1/0, float flags -1.0/0.0, floats hold whole numbers except TopX.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/field_list.h"

namespace pointclick {

// Choices are numbered from 1, so choiceText has one element more than this and leaves element 0
// spare.
inline constexpr int kMaxChoiceTexts = 21;

// Flags must be set with the constant of their type: kOn for the 16-bit ones, kOnF and kOffF for
// the float ones. Some readers compare with kOn exactly, so scrolling at 1 would count as neither
// on nor off: CameraStep would neither start a scroll nor move. A new member also needs an entry
// in FieldList below.
struct EngineState {
  // Pointer and clicks.
  std::int16_t clickState = 0;
  // Screen position, not room position: PresentFrame draws the cursor image at mouseX - 5, mouseY
  // - 5 without adding TopX.
  std::int16_t mouseX = 0;
  std::int16_t mouseY = 0;
  std::int16_t mouseButtons = 0;
  // Index of the image in the data block. A new value shows only after LoadCursorImage has copied
  // that image into Engine::cursorImage.
  std::int16_t cursorShape = 0;
  // Hides the cursor only when equal to kOn, whereas any non-zero egoAnimating hides it.
  std::int16_t cursorHidden = 0;  // flag
  std::int16_t egoAnimating = 0;  // flag (set)
  // Verb and half-built sentence.
  float currentVerb = 0;
  float previousVerb = 0;
  std::string firstObjectName;
  std::int16_t selectedItem = 0;
  std::int16_t awaitingSecondObject = 0;  // flag
  // Hover results.
  float hoveredObject = 0;
  float hoveredActor = 0;
  float hoveredActorId = 0;
  std::int16_t hoveredEntry = 0;
  // Command target.
  float targetObject = 0;
  float targetActorId = 0;
  float targetEntry = 0;
  // Inventory.
  std::int16_t inventoryCount = 0;
  std::int16_t firstVisibleEntry = 1;
  // Walking.
  std::int16_t walking = 0;  // flag
  // Spoken line.
  std::int16_t speechShowing = 0;  // flag
  float speechStart = 0;
  float speechDuration = 0;
  std::int16_t speechX = 0;
  std::int16_t speechY = 0;
  std::int16_t speechActor = 0;
  std::string speechText;
  // Dialogue.
  std::int16_t dialogueMode = 0;  // flag (set)
  std::int16_t dialogueState = 1;
  std::int16_t hoveredChoice = 0;
  std::int16_t dialogueNumber = 0;
  std::int16_t dialogueStart = 0;
  std::int16_t nodeCount = 0;
  std::int16_t choiceCount = 0;
  std::array<std::string, kMaxChoiceTexts + 1> choiceText{};  // 1..21
  // Level.
  std::int16_t levelNumber = 0;
  // Derived from the number by LevelNameFor, which drops the sign, so 3 and -3 both give "3".
  std::string levelName = "0";
  // Camera.
  float TopX = 0;
  // CameraStep tests this limit before it moves right: with 320 here, a TopX of 318 still steps to
  // 320, and the next pass stops there.
  std::int16_t maxTopX = 0;
  // The TopX that centres a walk's destination. It is kept even (x = 400 gives 240, x = 401 gives
  // 242) because the camera moves in steps of two and ends its follow only when TopX equals this
  // value.
  std::int16_t cameraTarget = 0;
  // Turned on once the Ego nears the window edge on the target's side. scrollDirection is set at
  // the same moment and acted on only while this is on.
  std::int16_t scrolling = 0;        // flag
  std::int16_t scrollDirection = 0;  // 1 left (TopX falls), 0 right
  // Armed by a walk towards an edge and cleared when a scroll lands on cameraTarget. A stop at the
  // centre band or the room edge leaves it on.
  float cameraFollow = -1.0f;
  // Palette.
  float paletteEffectCount = 0;
  float paletteFadedOut = 0.0f;
  // Scripts.
  float runToEnd = -1.0f;
};

// Chosen by the type tag alone, so the list can be read at compile time without an EngineState
// object.
constexpr auto FieldList(std::type_identity<EngineState>) {
  using R = EngineState;
  return std::tuple{POINTCLICK_FIELD(R, clickState),
                    POINTCLICK_FIELD(R, mouseX),
                    POINTCLICK_FIELD(R, mouseY),
                    POINTCLICK_FIELD(R, mouseButtons),
                    POINTCLICK_FIELD(R, cursorShape),
                    POINTCLICK_FIELD(R, cursorHidden),
                    POINTCLICK_FIELD(R, egoAnimating),
                    POINTCLICK_FIELD(R, currentVerb),
                    POINTCLICK_FIELD(R, previousVerb),
                    POINTCLICK_FIELD(R, firstObjectName),
                    POINTCLICK_FIELD(R, selectedItem),
                    POINTCLICK_FIELD(R, awaitingSecondObject),
                    POINTCLICK_FIELD(R, hoveredObject),
                    POINTCLICK_FIELD(R, hoveredActor),
                    POINTCLICK_FIELD(R, hoveredActorId),
                    POINTCLICK_FIELD(R, hoveredEntry),
                    POINTCLICK_FIELD(R, targetObject),
                    POINTCLICK_FIELD(R, targetActorId),
                    POINTCLICK_FIELD(R, targetEntry),
                    POINTCLICK_FIELD(R, inventoryCount),
                    POINTCLICK_FIELD(R, firstVisibleEntry),
                    POINTCLICK_FIELD(R, walking),
                    POINTCLICK_FIELD(R, speechShowing),
                    POINTCLICK_FIELD(R, speechStart),
                    POINTCLICK_FIELD(R, speechDuration),
                    POINTCLICK_FIELD(R, speechX),
                    POINTCLICK_FIELD(R, speechY),
                    POINTCLICK_FIELD(R, speechActor),
                    POINTCLICK_FIELD(R, speechText),
                    POINTCLICK_FIELD(R, dialogueMode),
                    POINTCLICK_FIELD(R, dialogueState),
                    POINTCLICK_FIELD(R, hoveredChoice),
                    POINTCLICK_FIELD(R, dialogueNumber),
                    POINTCLICK_FIELD(R, dialogueStart),
                    POINTCLICK_FIELD(R, nodeCount),
                    POINTCLICK_FIELD(R, choiceCount),
                    POINTCLICK_FIELD(R, choiceText),
                    POINTCLICK_FIELD(R, levelNumber),
                    POINTCLICK_FIELD(R, levelName),
                    POINTCLICK_FIELD(R, TopX),
                    POINTCLICK_FIELD(R, maxTopX),
                    POINTCLICK_FIELD(R, cameraTarget),
                    POINTCLICK_FIELD(R, scrolling),
                    POINTCLICK_FIELD(R, scrollDirection),
                    POINTCLICK_FIELD(R, cameraFollow),
                    POINTCLICK_FIELD(R, paletteEffectCount),
                    POINTCLICK_FIELD(R, paletteFadedOut),
                    POINTCLICK_FIELD(R, runToEnd)};
}
// Stops the build when the list and the struct disagree. Keep EngineState a plain aggregate:
// Engine, which is not one, has to have its members bound by hand to be counted.
static_assert(ListsEveryMember<EngineState>());

}  // namespace pointclick
