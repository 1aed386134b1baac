/*
 * Turns the parts of a backend that all backends share into a PlatformState and back, and holds a
 * state to its ranges. Saving only copies. Restoring passes the state through CheckSavedState,
 * which throws a SnapshotError at the first bad field, and copies into the live objects only after
 * that.
 */
#include "support/platform/shared/saved_state.h"

#include <limits>
#include <string>

#include "core/number_text.h"
#include "core/palette.h"
#include "core/snapshot.h"

namespace pointclick {

namespace {

// CheckSavedState names every field: a new one needs its range there.
static_assert(kListedFieldCount<PlatformState> == 12 && kListedFieldCount<IdlePollState> == 3 &&
                  kListedFieldCount<MouseDriverState> == 3 && kListedFieldCount<PaletteEntry> == 3,
              "every field of a backend's saved state has its range in CheckSavedState");

// All three arguments must deduce the same T, which is why callers write std::int64_t{0} or
// std::uint64_t{0} for the lower bound. Both ends are allowed values. A NaN would pass both
// comparisons, so the float clock reading has its own test.
template <class T>
void Within(const char* what, T value, T lo, T hi) {
  if (value < lo || value > hi) {
    throw SnapshotError(std::string("the saved state's ") + what + " " + NumberText(value) + " is outside " +
                        NumberText(lo) + ".." + NumberText(hi));
  }
}

}  // namespace

void CheckSavedState(const PlatformState& s) {
  for (std::size_t i = 0; i < s.palette.size(); ++i) {
    const PaletteEntry& p = s.palette[i];
    const struct {
      const char* name;
      int value;
    } components[] = {{"red", p.r}, {"green", p.g}, {"blue", p.b}};
    for (const auto& c : components) {
      if (c.value > kMaxColourComponent) {
        throw SnapshotError("the saved state's palette entry " + NumberText(i) + " " + c.name + " " +
                            NumberText(c.value) + " is outside 0.." + NumberText(kMaxColourComponent));
      }
    }
  }
  Within("clock in nanoseconds", s.clockNs, std::int64_t{0}, kMaxSavedClockNs);
  // The counts stop where they tell no more (idle_polls.h); any count at or
  // above that plays alike.
  Within("idle poll count", s.idle.polls, 0, std::numeric_limits<int>::max());
  Within("count of equal clock readings", s.idle.sameClockReads, 0, std::numeric_limits<int>::max());
  // 10,000 days make 864,000,000 seconds, a number a float holds exactly, so the comparison below
  // has no rounding at its upper end.
  constexpr std::int64_t kMaxClockSeconds = kMaxSavedClockNs / 1000000000LL;
  const float last = s.idle.lastClock;
  // The range is written as a negated "inside" so that NaN, for which every comparison is false,
  // is refused too.
  if (last != -1.0f && !(last >= 0.0f && last <= static_cast<float>(kMaxClockSeconds))) {
    throw SnapshotError("the saved state's last clock reading " + NumberText(last) +
                        " is neither -1 (none yet) nor within 0.." + NumberText(kMaxClockSeconds));
  }
  // Tries the text on a temporary generator, so the live one is untouched by a refusal. Empty text
  // passes, as the generator of seed 0.
  if (!RandomNumbers().SetState(s.random)) {
    throw SnapshotError("the saved state of the random numbers cannot be read");
  }
  Within("mouse x", s.mouse.x, 0, kMaxDriverX);
  Within("mouse y", s.mouse.y, 0, kMaxDriverY);
  Within("mouse buttons", s.mouse.buttons, 0, kMaxDriverButtons);
  Within("mouse range's least x", s.rangeMinX, 0, kMaxDriverX);
  Within("mouse range's greatest x", s.rangeMaxX, 0, kMaxDriverX);
  Within("mouse range's least y", s.rangeMinY, 0, kMaxDriverY);
  Within("mouse range's greatest y", s.rangeMaxY, 0, kMaxDriverY);
  // The limit is 864,000,000 seconds times 70, or 60,480,000,000 frames, more than 32 bits hold.
  Within("count of frames presented", s.framesPresented, std::uint64_t{0}, kMaxSavedFrames);
}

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
  CheckSavedState(s);
  video.display = s.display;
  video.palette = s.palette;
  idle.SetState(s.idle);
  // The result needs no look: CheckSavedState has already read this same text with success.
  random.SetState(s.random);
  range = {s.rangeMinX, s.rangeMaxX, s.rangeMinY, s.rangeMaxY};
}

}  // namespace pointclick
