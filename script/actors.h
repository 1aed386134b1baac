// The Actor table: every actor of the Level with its costume, frame, place
// and facing, and the Ego's walk pace and depth-scale slope.
#pragma once

#include <array>
#include <cstdint>

#include "support/field_list.h"

namespace pointclick {

struct Actor {
  std::int16_t kind = 0;  // -1 prop; 0 character with a separate head; other: no separate head
  std::int16_t id = 0;
  std::int16_t costume = 0;
  std::int16_t frameSet = 0;
  std::int16_t frame = 0;
  std::int16_t direction = 0;  // 0 right, 1 left, 2 towards the viewer, 3 away
  std::int16_t turnDirection = 0;
  std::int16_t headDirection = 0;
  std::int16_t headFrame = 0;
  float headTime = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t zIndex = 0;
  std::int16_t talking = 0;
  std::int16_t walkArea = 0;
  std::int16_t scriptSlot = 0;
};

constexpr auto FieldList(std::type_identity<Actor>) {
  using R = Actor;
  return std::tuple{POINTCLICK_FIELD(R, kind),
                    POINTCLICK_FIELD(R, id),
                    POINTCLICK_FIELD(R, costume),
                    POINTCLICK_FIELD(R, frameSet),
                    POINTCLICK_FIELD(R, frame),
                    POINTCLICK_FIELD(R, direction),
                    POINTCLICK_FIELD(R, turnDirection),
                    POINTCLICK_FIELD(R, headDirection),
                    POINTCLICK_FIELD(R, headFrame),
                    POINTCLICK_FIELD(R, headTime),
                    POINTCLICK_FIELD(R, height),
                    POINTCLICK_FIELD(R, width),
                    POINTCLICK_FIELD(R, x),
                    POINTCLICK_FIELD(R, y),
                    POINTCLICK_FIELD(R, zIndex),
                    POINTCLICK_FIELD(R, talking),
                    POINTCLICK_FIELD(R, walkArea),
                    POINTCLICK_FIELD(R, scriptSlot)};
}
static_assert(ListsEveryMember<Actor>());

inline constexpr int kEgo = 1;
// The frame sets of a costume that the engine picks itself: walking (frame
// direction x 4 + phase), standing (frame direction + 1), and the separate
// head, talking (direction x 4 + head frame + 1) or silent (direction x 2 +
// head frame + 1).
inline constexpr std::int16_t kWalkingFrameSet = 1;
inline constexpr std::int16_t kStandingFrameSet = 2;
inline constexpr std::int16_t kTalkingHeadFrameSet = 3;
inline constexpr std::int16_t kHeadFrameSet = 4;
inline constexpr std::int16_t kPropKind = -1;
inline constexpr float kMinEgoScale = 0.15f;
// An actor's width is taken from the low byte of its image's width code
// (width x 8), so an actor frame is at most 31 pixels wide.
inline constexpr int kMaxActorImageWidth = 255 / 8;

struct ActorTable {
  std::array<Actor, 26> actors{};  // 0..25
  std::int16_t actorCount = 0;     // highest actor number of the Level
  // Pace of the Ego's strides: 13, or 13 x its depth scale.
  float walkPace = 13.0f;
  // The depth-scale slope of the last ScaleEgoImage with a non-flat area.
  float scaleSlope = 0;
};

constexpr auto FieldList(std::type_identity<ActorTable>) {
  using R = ActorTable;
  return std::tuple{POINTCLICK_FIELD(R, actors), POINTCLICK_FIELD(R, actorCount),
                    POINTCLICK_FIELD(R, walkPace), POINTCLICK_FIELD(R, scaleSlope)};
}
static_assert(ListsEveryMember<ActorTable>());

}  // namespace pointclick
