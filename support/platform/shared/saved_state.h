// The parts of a backend's saved state (PlatformState) that every backend
// keeps alike: display memory and the palette, the idle polls, the random
// generator and the mouse driver's range. Each backend adds its clock, its
// pointer, its pending keys and its frame count.
#pragma once

#include <cstdint>

#include "support/platform.h"
#include "support/platform/shared/frame_conversion.h"
#include "support/platform/shared/idle_polls.h"
#include "support/platform/shared/video_memory.h"
#include "support/random_numbers.h"

namespace pointclick {

// The ranges a saved state keeps to, whatever backend took it. The clock
// starts at the time of day and never runs back; it counts 10,000 days at
// most (a run that long is no play), which leaves every later sum of the
// backends and the input script far inside its 64 bits. The frame count
// runs at 70 a second of that clock at most.
inline constexpr std::int64_t kMaxSavedClockDays = 10000;
inline constexpr std::int64_t kMaxSavedClockNs = kMaxSavedClockDays * 24 * 60 * 60 * 1000000000LL;
inline constexpr std::uint64_t kMaxSavedFrames = kMaxSavedClockDays * 24 * 60 * 60 * 70;
// The mouse driver's field: x in half pixels, y in pixels; buttons 1 left, 2 right.
inline constexpr int kMaxDriverX = 2 * kScreenWidth - 1;
inline constexpr int kMaxDriverY = kScreenHeight - 1;
inline constexpr int kMaxDriverButtons = 3;

// Refuses a state outside those ranges (it comes from a save file, which
// anyone can write): SnapshotError (core/snapshot.h) with the reason, for
// one line. Display memory and pending keys hold no value out of range:
// every byte is a pixel, every code a key.
void CheckSavedState(const PlatformState& state);

PlatformState SaveSharedState(const VideoMemory& video, const IdlePolls& idle, const RandomNumbers& random,
                              const DriverRange& range);
// Checks the whole state first (CheckSavedState), so that a refused one
// changes nothing: a backend's RestoreState calls it before it takes any of
// its own fields.
void RestoreSharedState(const PlatformState& state, VideoMemory& video, IdlePolls& idle,
                        RandomNumbers& random, DriverRange& range);

}  // namespace pointclick
