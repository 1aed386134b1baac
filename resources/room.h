// A Level's room: the RoomObject table and the names of its objects and
// actors, and the costume tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/field_list.h"
#include "support/store_layout.h"

namespace pointclick {

inline constexpr int kMaxRoomObjects = 25;
inline constexpr int kMaxActors = 25;  // actors 0..25
inline constexpr int kFirstActorId = 3000;
// A room is one to three RoomPanes wide.
inline constexpr int kMinRoomWidth = kPaneWidth;
inline constexpr int kMaxRoomWidth = 3 * kPaneWidth;
// The panes of a room `width` columns wide (each a picture and a depth pane).
constexpr int RoomPaneCount(int width) { return width > 2 * kPaneWidth ? 3 : (width > kPaneWidth ? 2 : 1); }

// A room object's image: in the Level file width x height + 6 items (the
// SpriteImage and two padding values), in the ObjectBlock one every
// width x height + 5 bytes. Each passes through the StagingBuffer.
inline constexpr int kObjectImageExtraItems = 6;
inline constexpr int kObjectImageExtraBytes = 5;
inline constexpr int kMaxObjectImagePixels = kStagingBufferBytes - kObjectImageExtraItems;  // 20358

struct RoomObject {
  std::int16_t number = 0;
  std::int16_t stateBinVar = 0;
  std::int16_t spare = 0;
  std::int16_t cursor = 0;
  std::int16_t imageCount = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t imageOffset = 0;
  std::int16_t walkToX = 0;
  std::int16_t walkToY = 0;
};

constexpr auto FieldList(std::type_identity<RoomObject>) {
  using R = RoomObject;
  return std::tuple{
      POINTCLICK_FIELD(R, number),      POINTCLICK_FIELD(R, stateBinVar), POINTCLICK_FIELD(R, spare),
      POINTCLICK_FIELD(R, cursor),      POINTCLICK_FIELD(R, imageCount),  POINTCLICK_FIELD(R, x),
      POINTCLICK_FIELD(R, y),           POINTCLICK_FIELD(R, width),       POINTCLICK_FIELD(R, height),
      POINTCLICK_FIELD(R, imageOffset), POINTCLICK_FIELD(R, walkToX),     POINTCLICK_FIELD(R, walkToY)};
}
static_assert(ListsEveryMember<RoomObject>());

struct Room {
  std::int16_t width = 0;
  std::int16_t objectCount = 0;
  std::array<RoomObject, kMaxRoomObjects + 1> objects{};  // 1..25
  std::array<std::string, kMaxRoomObjects + 1> objectNames{};
  std::array<std::string, kMaxActors + 1> actorNames{};  // entry id - 3000
};

constexpr auto FieldList(std::type_identity<Room>) {
  using R = Room;
  return std::tuple{POINTCLICK_FIELD(R, width), POINTCLICK_FIELD(R, objectCount),
                    POINTCLICK_FIELD(R, objects), POINTCLICK_FIELD(R, objectNames),
                    POINTCLICK_FIELD(R, actorNames)};
}
static_assert(ListsEveryMember<Room>());

inline constexpr int kMaxCostumes = 25;
inline constexpr int kMaxCostumeFrameBytes =
    kStagingAreaBytes;  // 6788: a frame passes through the fetch area

struct CostumeTables {
  std::int16_t costumeCount = 0;
  std::array<float, kMaxCostumes + 1> costumeStart{};  // DataBlock offsets, 1..25
  float frameBase = 0;
};

constexpr auto FieldList(std::type_identity<CostumeTables>) {
  using R = CostumeTables;
  return std::tuple{POINTCLICK_FIELD(R, costumeCount), POINTCLICK_FIELD(R, costumeStart),
                    POINTCLICK_FIELD(R, frameBase)};
}
static_assert(ListsEveryMember<CostumeTables>());

}  // namespace pointclick
