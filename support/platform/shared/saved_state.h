// The parts of a backend's saved state (PlatformState) that every backend
// keeps alike: display memory and the palette, the idle polls, the random
// generator and the mouse driver's range. Each backend adds its clock, its
// pointer, its pending keys and its frame count.
#pragma once

#include "support/platform.h"
#include "support/platform/shared/frame_conversion.h"
#include "support/platform/shared/idle_polls.h"
#include "support/platform/shared/random_numbers.h"
#include "support/platform/shared/video_memory.h"

namespace pointclick {

PlatformState SaveSharedState(const VideoMemory& video, const IdlePolls& idle, const RandomNumbers& random,
                              const DriverRange& range);
void RestoreSharedState(const PlatformState& state, VideoMemory& video, IdlePolls& idle,
                        RandomNumbers& random, DriverRange& range);

}  // namespace pointclick
