// The drawing of actors: each frame every actor's body image, and for
// characters a separately drawn head on top, is fetched from the store,
// hidden where the room's depth mask lies in front of it, and drawn into the
// SceneBuffer. Also the Ego's depth scaling, talking and blinking, and the
// facing rule of the facing commands.
#include "script/actor_drawing.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/engine.h"
#include "core/numeric.h"
#include "script/actors.h"
#include "script/animation.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/store.h"
#include "walking/walk_areas.h"

namespace pointclick {

namespace {

constexpr float kHeadFrameSeconds = 0.1f;
constexpr double kBlinkBaseSeconds = 3.5;

std::span<std::uint8_t> StagingArea(Engine& e, int start) {
  return std::span<std::uint8_t>(e.staging).subspan(static_cast<std::size_t>(start),
                                                    static_cast<std::size_t>(kStagingAreaBytes));
}

float ReadIndexNumber(Engine& e, std::int32_t offset) {
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  StoreRead(e.store, std::span<std::uint8_t>(bytes, 4), e.store.dataBlock, offset, 4);
  float v = 0;
  std::memcpy(&v, bytes, 4);
  return v;
}

// The lookup walks as many entries as the loader wrote.
std::int32_t IndexCount(float v) { return CountedPasses(v); }

// The walk area the Ego's scaling uses; outside the Poly table it counts as
// an area without scaling.
const Poly* EgoPoly(Engine& e) {
  const int area = e.actor(kEgo).walkArea;
  if (area < 0 || area > kMaxPolys) return nullptr;
  return &e.walkAreas.polys[static_cast<std::size_t>(area)];
}

bool EgoScaled(Engine& e) {
  const Poly* p = EgoPoly(e);
  return p != nullptr && p->bottomScale != 0.0f;
}

void SetSizeFromFetch(Engine& e, Actor& a) {
  a.width = static_cast<std::int16_t>(e.staging[kStagingFetch] / 8);
  a.height = static_cast<std::int16_t>(e.staging[kStagingFetch + 2]);
}

// Left edge of an image centred on the actor's x.
int CentredLeft(const Engine& e, const Actor& a) {
  return toInt32(static_cast<float>(a.x) - e.state.TopX - static_cast<float>(div16(a.width, 2)));
}

// Masks the image against the DepthBuffer and draws what shows.
void DrawMasked(Engine& e, std::span<const std::uint8_t> image, int left, int top, int zIndex) {
  std::span<std::uint8_t> masked = StagingArea(e, kStagingMasked);
  MaskSprite(e.store, image, masked, left, top, zIndex);
  DrawSpriteClipped(SceneBuffer(e), 0, masked, left, top, kTransparent);
}

// The image to draw for an actor: the Ego's scaled copy where its walk
// area scales, else the fetched image.
std::span<const std::uint8_t> BodyImage(Engine& e, int n) {
  if (n == kEgo) {
    if (EgoScaled(e)) {
      ScaleEgoImage(e);
      return StagingArea(e, kStagingScaled);
    }
    e.actorTable.walkPace = kBasePace;
  }
  return StagingArea(e, kStagingFetch);
}

bool HeadDrawn(Engine& e, int n) {
  const Actor& a = e.actor(n);
  if (a.kind != 0) return false;
  if (n == kEgo && e.state.walking == kOn) return false;  // walking frames carry the head
  const int slot = a.scriptSlot;
  if (slot < 0 || slot > kMaxScriptSlots) return true;
  const ScriptSlot& s = e.scripts.slots[static_cast<std::size_t>(slot)];
  return s.animating != kOn && s.animMode != 2 && s.animMode != 3;
}

void DrawActor(Engine& e, int n) {
  Actor& a = e.actor(n);
  if (FetchActorImage(e, a.costume, a.frameSet, a.frame)) SetSizeFromFetch(e, a);
  // A missing frame draws whatever the fetch area holds, at the actor's
  // last sizes.
  if (n != kEgo && a.kind == kPropKind) {
    DrawMasked(e, StagingArea(e, kStagingFetch), toInt32(static_cast<float>(a.x) - e.state.TopX), a.y,
               a.zIndex);
    return;
  }
  std::span<const std::uint8_t> body = BodyImage(e, n);
  DrawMasked(e, body, CentredLeft(e, a), wrap16(a.y - a.height), a.zIndex);
  if (!HeadDrawn(e, n)) return;

  const std::int16_t bodyHeight = a.height;
  if (n != kEgo) a.headDirection = a.direction;
  UpdateHeadFrame(e, n);
  const bool talking = a.talking == kOn;
  const int set = talking ? kTalkingHeadFrameSet : kHeadFrameSet;
  const int frame = talking ? a.headDirection * 4 + a.headFrame + 1 : a.headDirection * 2 + a.headFrame + 1;
  if (FetchActorImage(e, a.costume, set, frame)) SetSizeFromFetch(e, a);
  std::span<const std::uint8_t> head = BodyImage(e, n);
  const std::int16_t headHeight = a.height;
  DrawMasked(e, head, CentredLeft(e, a), a.y - headHeight - bodyHeight, a.zIndex);
  a.height = wrap16(headHeight + bodyHeight);
}

}  // namespace

bool FetchActorImage(Engine& e, int costume, int frameSet, int frame) {
  // The index is walked from costume 1, costume by costume and set by set.
  // Entries of other costumes and sets cannot match, so their frame pairs
  // are stepped over without reading them; the walk stops at the end of the
  // block, past which the index cannot lie.
  std::int32_t p = kCostumeAreaOffset;
  const int count = std::min<int>(e.costumes.costumeCount, kMaxCostumes);
  for (int c = 1; c <= count && p < kDataBlockBytes; ++c) {
    const std::int32_t sets = IndexCount(ReadIndexNumber(e, p));
    p += 4;
    for (std::int32_t s = 1; s <= sets && p < kDataBlockBytes; ++s) {
      const std::int32_t frames = IndexCount(ReadIndexNumber(e, p));
      p += 4;
      if (c != costume || s != frameSet || frame < 1 || frame > frames) {
        p += 8 * std::min<std::int32_t>(frames, kDataBlockBytes);
        continue;
      }
      const std::int32_t entry = p + 8 * (frame - 1);
      const float offset = ReadIndexNumber(e, entry);
      const float size = ReadIndexNumber(e, entry + 4);
      // Never more than the fetch area holds.
      const std::int32_t bytes = std::clamp<std::int32_t>(toInt32(size), 0, kStagingAreaBytes);
      StoreRead(e.store, StagingArea(e, kStagingFetch), e.store.dataBlock,
                toInt32(e.costumes.frameBase + offset), bytes);
      return true;
    }
  }
  return false;
}

void DrawActors(Engine& e) {
  StepAnimations(e);
  const int count = std::min<int>(e.actorTable.actorCount, kMaxActors);
  for (int n = 1; n <= count; ++n) DrawActor(e, n);
}

void ScaleEgoImage(Engine& e) {
  Actor& ego = e.actor(kEgo);
  ActorTable& t = e.actorTable;
  const Poly* poly = EgoPoly(e);
  if (poly == nullptr) return;
  std::int16_t minY = poly->corners[0].y, maxY = poly->corners[0].y;
  for (const PolyCorner& c : poly->corners) {
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  // A flat area keeps the slope of the previous call.
  if (maxY != minY) t.scaleSlope = (poly->bottomScale - poly->topScale) / static_cast<float>(maxY - minY);
  float scale = poly->topScale + static_cast<float>(ego.y - minY) * t.scaleSlope;
  if (scale < kMinEgoScale) scale = kMinEgoScale;
  t.walkPace = scale * 6.5f / 0.5f;

  const std::uint8_t* src = e.staging.data() + kStagingFetch;
  std::uint8_t* dst = e.staging.data() + kStagingScaled;
  const int b0 = src[0];
  const int h = src[2];
  const int w = b0 / 8;
  dst[0] = static_cast<std::uint8_t>(intFloor(static_cast<float>(b0) * scale));
  dst[1] = 0;
  dst[2] = static_cast<std::uint8_t>(intFloor(static_cast<float>(h) * scale));
  dst[3] = 0;
  const int newWidth = intFloor(static_cast<float>(w) * scale);
  ego.width = static_cast<std::int16_t>(newWidth);
  ego.height = static_cast<std::int16_t>(intFloor(static_cast<float>(h) * scale));
  // Forward mapping: later source pixels win where several land on one
  // target pixel; target pixels no source pixel reaches keep their bytes.
  for (int r = 0; r < h; ++r) {
    const int tr = intFloor(static_cast<float>(r) * scale);
    for (int u = 0; u < w; ++u) {
      const int source = 4 + r * w + u;
      // 64-bit: a Poly with a huge scale puts targets far beyond any int.
      const std::int64_t target =
          4 + std::int64_t{tr} * newWidth + std::int64_t{intFloor(static_cast<float>(u) * scale)};
      if (source >= kStagingAreaBytes || target < 4 || target >= kStagingAreaBytes) continue;
      dst[target] = src[source];
    }
  }
}

void UpdateHeadFrame(Engine& e, int actor) {
  Actor& a = e.actor(actor);
  const float now = Clock(e);
  if (a.talking == kOn) {
    if (now - a.headTime >= kHeadFrameSeconds) {
      a.headFrame = static_cast<std::int16_t>(a.headFrame + 1 >= 4 ? 0 : a.headFrame + 1);
      a.headTime = now;
    }
    return;
  }
  if (a.headFrame == 1) {
    if (now - a.headTime >= kHeadFrameSeconds) {
      a.headFrame = 0;
      a.headTime = now;
    }
    return;
  }
  // A new threshold on every call: a blink comes soon after 3.5 s with a
  // rising chance on each frame.
  const double threshold = intFloor(e.platform.Random() * 60.0) + kBlinkBaseSeconds;
  if (static_cast<double>(now - a.headTime) >= threshold) {
    a.headFrame = static_cast<std::int16_t>(a.headFrame + 1 >= 2 ? 0 : a.headFrame + 1);
    a.headTime = now;
  }
}

void FaceActor(Engine& e, int who, int target, float s) {
  Actor& a = e.actor(who);
  const Actor& b = e.actor(target);
  const auto horizontal = [&] { a.direction = a.x < b.x ? 0 : 1; };
  const auto vertical = [&] { a.direction = a.y < b.y ? 2 : 3; };
  if ((s > -1 && s < 0) || (s > 0 && s < 1)) {
    horizontal();
  } else if ((s > 1 && s < kVerticalSlope) || (s > -kVerticalSlope && s < -1)) {
    vertical();
  } else if (s == 0 || s == 1 || s == -1) {
    horizontal();
  } else if (s == kVerticalSlope || s == -kVerticalSlope) {
    vertical();
  }
  a.frameSet = kStandingFrameSet;
  a.frame = wrap16(a.direction + 1);
}

void StopTalking(Engine& e) {
  const int count = std::min<int>(e.actorTable.actorCount, kMaxActors);
  for (int n = 1; n <= count; ++n) {
    Actor& a = e.actor(n);
    if (a.talking == kOn) a.talking = 0;
    a.headFrame = 0;
  }
}

}  // namespace pointclick
