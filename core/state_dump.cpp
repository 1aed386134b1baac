#include "core/state_dump.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"

namespace pointclick {

namespace {

using nlohmann::json;

// Writes a field under its own name, so the dump cannot drift from the record.
#define POINTCLICK_FIELD(object, record, field) object[#field] = (record).field

json EngineStateJson(const EngineState& s) {
  json j;
  POINTCLICK_FIELD(j, s, clickState);
  POINTCLICK_FIELD(j, s, mouseX);
  POINTCLICK_FIELD(j, s, mouseY);
  POINTCLICK_FIELD(j, s, mouseButtons);
  POINTCLICK_FIELD(j, s, cursorShape);
  POINTCLICK_FIELD(j, s, cursorHidden);
  POINTCLICK_FIELD(j, s, egoAnimating);
  POINTCLICK_FIELD(j, s, currentVerb);
  POINTCLICK_FIELD(j, s, previousVerb);
  POINTCLICK_FIELD(j, s, firstObjectName);
  POINTCLICK_FIELD(j, s, selectedItem);
  POINTCLICK_FIELD(j, s, awaitingSecondObject);
  POINTCLICK_FIELD(j, s, hoveredObject);
  POINTCLICK_FIELD(j, s, hoveredActor);
  POINTCLICK_FIELD(j, s, hoveredActorId);
  POINTCLICK_FIELD(j, s, hoveredEntry);
  POINTCLICK_FIELD(j, s, targetObject);
  POINTCLICK_FIELD(j, s, targetActorId);
  POINTCLICK_FIELD(j, s, targetEntry);
  POINTCLICK_FIELD(j, s, inventoryCount);
  POINTCLICK_FIELD(j, s, firstVisibleEntry);
  POINTCLICK_FIELD(j, s, walking);
  POINTCLICK_FIELD(j, s, speechShowing);
  POINTCLICK_FIELD(j, s, speechStart);
  POINTCLICK_FIELD(j, s, speechDuration);
  POINTCLICK_FIELD(j, s, speechX);
  POINTCLICK_FIELD(j, s, speechY);
  POINTCLICK_FIELD(j, s, speechActor);
  POINTCLICK_FIELD(j, s, speechText);
  POINTCLICK_FIELD(j, s, dialogueMode);
  POINTCLICK_FIELD(j, s, dialogueState);
  POINTCLICK_FIELD(j, s, hoveredChoice);
  POINTCLICK_FIELD(j, s, dialogueNumber);
  POINTCLICK_FIELD(j, s, dialogueStart);
  POINTCLICK_FIELD(j, s, nodeCount);
  POINTCLICK_FIELD(j, s, choiceCount);
  j["choiceText"] = json::array();
  for (const std::string& t : s.choiceText) j["choiceText"].push_back(t);
  POINTCLICK_FIELD(j, s, levelNumber);
  POINTCLICK_FIELD(j, s, levelName);
  POINTCLICK_FIELD(j, s, TopX);
  POINTCLICK_FIELD(j, s, maxTopX);
  POINTCLICK_FIELD(j, s, cameraTarget);
  POINTCLICK_FIELD(j, s, scrolling);
  POINTCLICK_FIELD(j, s, scrollDirection);
  POINTCLICK_FIELD(j, s, cameraFollow);
  POINTCLICK_FIELD(j, s, paletteEffectCount);
  POINTCLICK_FIELD(j, s, paletteFadedOut);
  POINTCLICK_FIELD(j, s, runToEnd);
  return j;
}

json WalkStateJson(const WalkState& w) {
  json j;
  POINTCLICK_FIELD(j, w, egoX);
  POINTCLICK_FIELD(j, w, egoY);
  POINTCLICK_FIELD(j, w, currentPoly);
  POINTCLICK_FIELD(j, w, targetPoly);
  POINTCLICK_FIELD(j, w, nextPoly);
  POINTCLICK_FIELD(j, w, destX);
  POINTCLICK_FIELD(j, w, destY);
  POINTCLICK_FIELD(j, w, finalLeg);
  POINTCLICK_FIELD(j, w, faceOnStart);
  POINTCLICK_FIELD(j, w, legSteps);
  POINTCLICK_FIELD(j, w, legStepX);
  POINTCLICK_FIELD(j, w, legStepY);
  POINTCLICK_FIELD(j, w, legX);
  POINTCLICK_FIELD(j, w, legY);
  POINTCLICK_FIELD(j, w, legFrame);
  POINTCLICK_FIELD(j, w, walkSlope);
  POINTCLICK_FIELD(j, w, walkTick);
  POINTCLICK_FIELD(j, w, walkPhase);
  return j;
}

json ActorJson(const Actor& a) {
  json j;
  POINTCLICK_FIELD(j, a, kind);
  POINTCLICK_FIELD(j, a, id);
  POINTCLICK_FIELD(j, a, costume);
  POINTCLICK_FIELD(j, a, frameSet);
  POINTCLICK_FIELD(j, a, frame);
  POINTCLICK_FIELD(j, a, direction);
  POINTCLICK_FIELD(j, a, turnDirection);
  POINTCLICK_FIELD(j, a, headDirection);
  POINTCLICK_FIELD(j, a, headFrame);
  POINTCLICK_FIELD(j, a, headTime);
  POINTCLICK_FIELD(j, a, height);
  POINTCLICK_FIELD(j, a, width);
  POINTCLICK_FIELD(j, a, x);
  POINTCLICK_FIELD(j, a, y);
  POINTCLICK_FIELD(j, a, zIndex);
  POINTCLICK_FIELD(j, a, talking);
  POINTCLICK_FIELD(j, a, walkArea);
  POINTCLICK_FIELD(j, a, scriptSlot);
  return j;
}

json SlotJson(const ScriptSlot& s) {
  json j;
  POINTCLICK_FIELD(j, s, startTime);
  POINTCLICK_FIELD(j, s, delay);
  POINTCLICK_FIELD(j, s, waiting);
  POINTCLICK_FIELD(j, s, actor);
  POINTCLICK_FIELD(j, s, script);
  POINTCLICK_FIELD(j, s, firstFrame);
  POINTCLICK_FIELD(j, s, lastFrame);
  POINTCLICK_FIELD(j, s, status);
  POINTCLICK_FIELD(j, s, animating);
  POINTCLICK_FIELD(j, s, animMode);
  POINTCLICK_FIELD(j, s, active);
  POINTCLICK_FIELD(j, s, filePos);
  POINTCLICK_FIELD(j, s, skipNext);
  POINTCLICK_FIELD(j, s, frameStep);
  POINTCLICK_FIELD(j, s, walkWait);
  return j;
}

json RoomObjectJson(const RoomObject& o, const std::string& name) {
  json j;
  POINTCLICK_FIELD(j, o, number);
  POINTCLICK_FIELD(j, o, stateBinVar);
  POINTCLICK_FIELD(j, o, spare);
  POINTCLICK_FIELD(j, o, cursor);
  POINTCLICK_FIELD(j, o, imageCount);
  POINTCLICK_FIELD(j, o, x);
  POINTCLICK_FIELD(j, o, y);
  POINTCLICK_FIELD(j, o, width);
  POINTCLICK_FIELD(j, o, height);
  POINTCLICK_FIELD(j, o, imageOffset);
  POINTCLICK_FIELD(j, o, walkToX);
  POINTCLICK_FIELD(j, o, walkToY);
  j["name"] = name;
  return j;
}

#undef POINTCLICK_FIELD

}  // namespace

json DumpStateJson(Engine& e, std::uint64_t frame, float clock) {
  json j;
  j["frame"] = frame;
  j["clock"] = clock;
  j["engine"] = EngineStateJson(e.state);
  j["walk"] = WalkStateJson(e.walk);

  j["actors"] = json::array();
  for (const Actor& a : e.actorTable.actors) j["actors"].push_back(ActorJson(a));
  j["slots"] = json::array();
  for (const ScriptSlot& s : e.scripts.slots) j["slots"].push_back(SlotJson(s));

  // Straight from the block, so that dumping never counts as a store copy.
  j["binVars"] = json::array();
  const std::span<std::uint8_t> data = BlockBytes(e.store, e.store.dataBlock);
  for (int n = 0; n < kBinVarCount; ++n) {
    float value = 0;
    const std::size_t at = static_cast<std::size_t>(kBinVarOffset + 4 * n);
    if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
    j["binVars"].push_back(value);
  }

  j["inventory"] = json::array();
  const int items = std::clamp<int>(e.state.inventoryCount, 0, kMaxInventory);
  for (int i = 1; i <= items; ++i)
    j["inventory"].push_back(e.inventory.positions[static_cast<std::size_t>(i)]);

  j["roomObjects"] = json::array();
  const int objects = std::clamp<int>(e.room.objectCount, 0, kMaxRoomObjects);
  for (int i = 1; i <= objects; ++i) {
    const auto k = static_cast<std::size_t>(i);
    j["roomObjects"].push_back(RoomObjectJson(e.room.objects[k], e.room.objectNames[k]));
  }

  j["palette"] = json::array();
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry p = e.platform.ReadPaletteEntry(i);
    j["palette"].push_back({p.r, p.g, p.b});
  }
  return j;
}

}  // namespace pointclick
