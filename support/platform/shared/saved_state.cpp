/*
 * Copies the shared fields one by one out of the live objects and back into them; the two
 * functions mirror each other, so a field added to one needs its counterpart in the other.
 */
#include "support/platform/shared/saved_state.h"

namespace pointclick {

PlatformState SaveSharedState(const VideoMemory& video, const IdlePolls& idle, const RandomNumbers& random,
                              const DriverRange& range) {
  PlatformState s;
  s.display = video.display;
  s.palette = video.palette;
  s.idle = idle.State();
  s.random = random.State();
  s.rangeMinX = range.minX;
  s.rangeMaxX = range.maxX;
  s.rangeMinY = range.minY;
  s.rangeMaxY = range.maxY;
  return s;
}

void RestoreSharedState(const PlatformState& s, VideoMemory& video, IdlePolls& idle, RandomNumbers& random,
                        DriverRange& range) {
  video.display = s.display;
  video.palette = s.palette;
  idle.SetState(s.idle);
  random.SetState(s.random);
  // Filled by position, so the order must stay that of DriverRange's members.
  range = {s.rangeMinX, s.rangeMaxX, s.rangeMinY, s.rangeMaxY};
}

}  // namespace pointclick
