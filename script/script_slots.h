// The ScriptSlots: up to 25 cooperative scripts with their animation state,
// and the script starts of the Level's script file.
#pragma once

#include <array>
#include <cstdint>

#include "support/field_list.h"

namespace pointclick {

inline constexpr int kMaxScriptSlots = 25;
inline constexpr int kMaxScripts = 25;
inline constexpr int kMaxBinVar = 1000;

// Animation modes -1, 1, 2 and 3 end by themselves; every other one runs
// until something stops it.
constexpr bool IsEndlessMode(std::int16_t mode) { return mode != -1 && mode != 1 && mode != 2 && mode != 3; }

struct ScriptSlot {
  double startTime = 0;
  double delay = 0;
  std::int16_t waiting = 0;
  std::int16_t actor = 0;
  std::int16_t script = 0;  // 0: the slot is free
  std::int16_t firstFrame = 0;
  std::int16_t lastFrame = 0;
  std::int16_t status = 0;
  std::int16_t animating = 0;
  std::int16_t animMode = 0;
  std::int16_t active = 0;
  std::int16_t filePos = 0;
  std::int16_t skipNext = 0;
  std::int16_t frameStep = 0;
  std::int16_t walkWait = 0;
};

constexpr auto FieldList(std::type_identity<ScriptSlot>) {
  using R = ScriptSlot;
  return std::tuple{
      POINTCLICK_FIELD(R, startTime), POINTCLICK_FIELD(R, delay),     POINTCLICK_FIELD(R, waiting),
      POINTCLICK_FIELD(R, actor),     POINTCLICK_FIELD(R, script),    POINTCLICK_FIELD(R, firstFrame),
      POINTCLICK_FIELD(R, lastFrame), POINTCLICK_FIELD(R, status),    POINTCLICK_FIELD(R, animating),
      POINTCLICK_FIELD(R, animMode),  POINTCLICK_FIELD(R, active),    POINTCLICK_FIELD(R, filePos),
      POINTCLICK_FIELD(R, skipNext),  POINTCLICK_FIELD(R, frameStep), POINTCLICK_FIELD(R, walkWait)};
}
static_assert(ListsEveryMember<ScriptSlot>());

struct ScriptTables {
  std::array<ScriptSlot, kMaxScriptSlots + 1> slots{};  // 1..25; 0 never allocated
  float scriptCount = 0;
  std::array<float, kMaxScripts + 1> scriptStart{};  // 1..25
};

constexpr auto FieldList(std::type_identity<ScriptTables>) {
  using R = ScriptTables;
  return std::tuple{POINTCLICK_FIELD(R, slots), POINTCLICK_FIELD(R, scriptCount),
                    POINTCLICK_FIELD(R, scriptStart)};
}
static_assert(ListsEveryMember<ScriptTables>());

}  // namespace pointclick
