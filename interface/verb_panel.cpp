// The sentence line and what lies under the pointer: room objects and actors
// in the scene, icons in the inventory cells.
#include "interface/verb_panel.h"

#include <algorithm>
#include <array>

#include "core/engine.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "script/interpreter.h"
#include "script/script_slots.h"

namespace pointclick {

namespace {

constexpr int kGiveVerb = 1;
constexpr int kUseVerb = 7;
constexpr int kWalkToVerb = 0;
constexpr int kLookAtVerb = 5;

// currentVerb is a float; only the whole numbers 0..9 name a verb.
int VerbNumber(float verb) {
  for (int v = 0; v < static_cast<int>(kVerbWords.size()); ++v) {
    if (verb == static_cast<float>(v)) return v;
  }
  return -1;
}

std::string ObjectName(const Engine& e, float index) {
  const std::int32_t i = toInt32(index);
  if (i < 1 || i > kMaxRoomObjects) return "";
  return e.room.objectNames[static_cast<std::size_t>(i)];
}

// While the Ego walks to the target of a command, the pending command stays
// on the sentence line instead of what the pointer passes over.
bool CommandPending(const Engine& e) {
  const EngineState& s = e.state;
  return s.walking == kOn && (s.targetEntry != 0 || s.targetObject != 0 || s.targetActorId != 0);
}

}  // namespace

std::string ActorName(const Engine& e, float id) {
  // In 64 bits: any id a restored game or a Level may hold is named or not,
  // without wrapping round.
  const std::int64_t i = std::int64_t{toInt32(id)} - kFirstActorId;
  if (i < 0 || i > kMaxActors) return "";
  return e.room.actorNames[static_cast<std::size_t>(i)];
}

const char* VerbWord(int verb) {
  if (verb < 0 || verb >= static_cast<int>(kVerbWords.size())) return "";
  return kVerbWords[static_cast<std::size_t>(verb)].data();
}

bool PointInRect(const Engine& e, float x1, float y1, float x2, float y2) {
  const float x = e.state.mouseX;
  const float y = e.state.mouseY;
  return x1 < x && x < x2 && y1 < y && y < y2;
}

std::string ComposeSentenceText(const Engine& e, const std::string& name) {
  const int verb = VerbNumber(e.state.currentVerb);
  if (verb < 0) return "";
  std::string word = VerbWord(verb);
  const std::string& first = e.state.firstObjectName;
  // Give and Use with a first object read "Give key to ...", "Use key with ...".
  if ((verb == kGiveVerb || verb == kUseVerb) && !first.empty()) {
    const std::string joint = verb == kGiveVerb ? " to" : " with";
    std::string text = word + " " + first + joint;
    if (!name.empty()) text += " " + name;
    return text;
  }
  if (name.empty()) return word;
  return word + " " + name;
}

void ComposeSentence(Engine& e, const std::string& name, float colour) {
  const std::string text = ComposeSentenceText(e, name);
  if (text.empty()) return;  // a verb outside 0..9 draws nothing
  DrawSentenceText(e, static_cast<float>(kSentenceY), text, colour);
}

void ShowWalkingSentence(Engine& e) {
  const EngineState& s = e.state;
  if (s.targetObject != 0) {
    ComposeSentence(e, ObjectName(e, s.targetObject), static_cast<float>(kHighlightColour));
  }
  if (s.targetActorId != 0) {
    ComposeSentence(e, ActorName(e, s.targetActorId), static_cast<float>(kHighlightColour));
  }
  if (s.targetObject == 0 && s.targetActorId == 0) {
    ComposeSentence(e, "", static_cast<float>(kTextColour));
  }
}

void UpdateSceneHover(Engine& e) {
  EngineState& s = e.state;

  // Objects: the smallest active one under the pointer; of equal areas the
  // earlier in the table.
  s.hoveredObject = 0;
  std::int32_t bestArea = 64001;
  const int objectCount = std::min<int>(e.room.objectCount, kMaxRoomObjects);
  for (int i = 1; i <= objectCount; ++i) {
    const RoomObject& o = e.room.objects[static_cast<std::size_t>(i)];
    const bool active = o.stateBinVar == 0 || ReadBinVar(e, o.stateBinVar) != 0;
    if (!active) continue;
    const float x1 = static_cast<float>(o.x - 1) - s.TopX;
    const float y1 = static_cast<float>(o.y - 1);
    const float x2 = static_cast<float>(o.x + o.width) - s.TopX;
    const float y2 = static_cast<float>(o.y + o.height);
    if (!PointInRect(e, x1, y1, x2, y2)) continue;
    const std::int16_t area = wrap16(o.width * o.height);
    if (area < bestArea) {
      s.hoveredObject = static_cast<float>(i);
      bestArea = area;
    }
  }

  // Actors 2..actorCount (never the Ego); a later actor overrides an earlier one.
  s.hoveredActor = 0;
  s.hoveredActorId = 0;
  const int actorCount = std::min<int>(e.actorTable.actorCount, kMaxActors);
  for (int a = 2; a <= actorCount; ++a) {
    const Actor& act = e.actor(a);
    float x1, y1, x2, y2;
    if (act.kind == kPropKind) {  // placed by its top-left corner
      x1 = static_cast<float>(act.x) - s.TopX;
      y1 = static_cast<float>(act.y);
      x2 = static_cast<float>(act.x + act.width) - s.TopX + 1;
      y2 = static_cast<float>(act.y + act.height);
    } else {  // placed by the middle of its bottom edge
      const std::int16_t w2 = div16(act.width, 2);
      x1 = static_cast<float>(act.x) - s.TopX - static_cast<float>(w2) - 1;
      y1 = static_cast<float>(act.y - act.height - 1);
      x2 = static_cast<float>(act.x + w2) - s.TopX + 1;
      y2 = static_cast<float>(act.y);
    }
    if (PointInRect(e, x1, y1, x2, y2)) {
      s.hoveredActor = static_cast<float>(a);
      s.hoveredActorId = static_cast<float>(act.id);
    }
  }

  if (s.hoveredActor != 0) {  // an actor takes precedence over an object
    s.cursorShape = 1;
    LoadCursorImage(e);
    if (CommandPending(e)) {
      ShowWalkingSentence(e);
    } else {
      ComposeSentence(e, ActorName(e, s.hoveredActorId), static_cast<float>(kTextColour));
    }
  } else if (s.hoveredObject != 0) {
    const RoomObject& o = e.room.objects[static_cast<std::size_t>(toInt32(s.hoveredObject))];
    s.cursorShape = wrap16(o.cursor + 1);
    LoadCursorImage(e);
    if (CommandPending(e)) {
      ShowWalkingSentence(e);
    } else {
      ComposeSentence(e, ObjectName(e, s.hoveredObject), static_cast<float>(kTextColour));
    }
  } else {
    if (s.walking == kOff) {
      // An item name shown by the inventory hover stays.
      if (s.hoveredEntry == 0) ComposeSentence(e, "", static_cast<float>(kTextColour));
    } else if (s.walking == kOn) {
      ShowWalkingSentence(e);
    }
    if (s.cursorShape != 0) {
      s.cursorShape = 0;
      LoadCursorImage(e);
    }
  }
}

void UpdateInventoryHover(Engine& e) {
  EngineState& s = e.state;
  s.hoveredEntry = 0;
  if (!PointInRect(e, 159, 155, 317, 197)) return;
  for (int k = 0; k <= 7; ++k) {
    const int column = k % 4;
    const float x1 = static_cast<float>(159 + 40 * column);
    const float x2 = static_cast<float>(197 + 40 * column);
    const float y1 = k < 4 ? 155.0f : 177.0f;
    const float y2 = k < 4 ? 175.0f : 197.0f;
    const int position = s.firstVisibleEntry + k;
    if (PointInRect(e, x1, y1, x2, y2) && InventoryItemAt(e, position) != 0) {
      s.hoveredEntry = static_cast<std::int16_t>(position);
    }
  }
  if (s.hoveredEntry == 0) return;
  // Walk to makes no sense on an item: the verb becomes Look at and stays.
  if (s.currentVerb == static_cast<float>(kWalkToVerb)) s.currentVerb = static_cast<float>(kLookAtVerb);
  ComposeSentence(e, ItemName(e, InventoryItemAt(e, s.hoveredEntry)), static_cast<float>(kTextColour));
}

}  // namespace pointclick
