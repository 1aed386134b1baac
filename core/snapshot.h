// A snapshot of the whole engine, taken between two main-loop passes: every
// field of every record of the engine, walked through the records' field
// lists (support/field_list.h) as the state dump walks them, so that a field
// added to a record is in the snapshot without a line here; the data-file
// channels by the name of their file in the game directory and their place
// in it (reopened on restore); and the backend's state through the platform
// (display memory, the palette as shown, the clock, the random generator,
// the mouse driver, pending keys, frames presented).
//
// Left out on purpose: the game directory (a restore goes into the engine of
// the same game) and the run's options (--trace belongs to the run, not to
// the game). Restoring a snapshot into a fresh engine of the same game and
// running on gives, pass for pass, the state and frames of the run that took
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pointclick {

struct Engine;
struct PlatformState;

// A snapshot that cannot be restored: the text says why, for one line.
class SnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The snapshot's bytes (uncompressed). Reads the platform through SaveState
// only: taking a snapshot is no poll and changes nothing.
std::vector<std::uint8_t> TakeSnapshot(Engine& e);
// The same with the platform's state already taken (SaveState) by the caller.
std::vector<std::uint8_t> TakeSnapshot(Engine& e, const PlatformState& platformState);

struct RestoreReport {
  // The data files that a channel had open and that differ now from when
  // the snapshot was taken (the game was changed since).
  std::vector<std::string> changedFiles;
};

// The engine a restore reads everything into before the running one changes.
// Whoever restores often (the saves of a running program) keeps one from
// restore to restore: after a restore it holds the buffers of the state the
// restore replaced, and the next restore reads into them instead of
// allocating the store's megabyte anew.
struct RestoreScratch {
  RestoreScratch();
  ~RestoreScratch();
  std::unique_ptr<Engine> engine;
};

// Puts the snapshot into the engine and its platform. Everything is read and
// checked first (the layout, every length, the channels' files); on any
// failure SnapshotError is thrown and neither the engine nor the platform
// has changed.
RestoreReport RestoreSnapshot(Engine& e, std::span<const std::uint8_t> bytes);
// The same, reading into `scratch`'s engine (made for `e` when it has none
// or one of another platform).
RestoreReport RestoreSnapshot(Engine& e, std::span<const std::uint8_t> bytes, RestoreScratch& scratch);

// A hash over the names, types and sizes of every field a snapshot holds: a
// snapshot of an engine whose records differ is refused rather than misread.
std::uint64_t SnapshotLayoutHash();

}  // namespace pointclick
