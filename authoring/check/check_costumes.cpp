// The check of costume files: the costume index, the frames' offsets and
// sizes, and each frame's image header.
#include <array>
#include <string>
#include <vector>

#include "authoring/check/check_internal.h"
#include "core/numeric.h"
#include "resources/room.h"
#include "script/actors.h"
#include "support/blitters.h"
#include "support/store_layout.h"

namespace pointclick::authoring::check {

// Walks the costume file in the order its items lie: first the index of costumes, frame sets and
// frames, then the image bytes. The index loop collects one Frame per entry, and that list tells
// the second loop how many bytes to read for each image. Frame counts go into the LevelInfo for
// the checks of other files. A fault in a single frame is reported and reading goes on, while a
// bad costume count or a negative size ends the check.
void CheckCostumeFile(const GameInfo& game, LevelInfo& level, Findings& findings) {
  CheckedReader r(game.dir, CostumeFilePath(level.name), findings);
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (every Level load reads it)");
    return;
  }
  Guarded(findings, [&] {
    r.Label();
    const int written = r.Int("costume count");
    // Too high a count stops here, before it can drive the loop; a negative one passes, since
    // Count takes it as none.
    if (written > kMaxCostumes) {
      r.Error("the costume count " + std::to_string(written) + " is outside " + RangeText(0, kMaxCostumes));
      return;
    }
    const int count = r.Count(written, "costume count");
    struct Frame {
      long long offset, size;
      Where where;
      int c, s, f;
    };
    std::vector<Frame> frames;
    long long entries = 0, sum = 0;
    for (int c = 1; c <= count; ++c) {
      const float sets = r.Float("frame-set count");
      ++entries;
      const int setCount = r.Count(sets, "frame-set count");
      std::vector<int> counts;
      for (int s = 1; s <= setCount; ++s) {
        const float n = r.Float("frame count");
        ++entries;
        counts.push_back(r.Count(n, "frame count"));
        for (int f = 1; f <= counts.back(); ++f) {
          const float offset = r.Float("frame offset");
          // Taken between offset and size, so later findings about the frame point at its offset.
          const Where at = r.Here();
          const float size = r.Float("frame size");
          entries += 2;
          // The loader rounds the size half to even and refuses one below 0.
          const int bytes = toInt32(size);
          // Without a usable size the number of image bytes is unknown, so reading stops and
          // costumesRead stays false.
          if (bytes < 0) {
            r.Error(std::string("the frame size ") + ShownNumber(size) +
                    " must be a whole number, 0 or more");
            return;
          }
          if (size != static_cast<float>(bytes)) {
            r.Warning("the frame size " + ShownNumber(size) +
                      " is not a whole number; the engine reads it as " + std::to_string(bytes));
          }
          // Frames must lie back to back: sizes 100 and 60 need offsets 0 and 100. The sum is
          // compared as a float because the offset was read as one.
          if (offset != static_cast<float>(sum)) {
            r.Error(at, "frame " + std::to_string(f) + " of set " + std::to_string(s) + " of costume " +
                            std::to_string(c) + " has offset " + ShownNumber(offset) +
                            "; the frames before it add up to " + std::to_string(sum));
          }
          if (bytes > kMaxCostumeFrameBytes) {
            r.Error(at, "frame " + std::to_string(f) + " of set " + std::to_string(s) + " of costume " +
                            std::to_string(c) + " is " + ShownNumber(size) + " bytes; frames are at most " +
                            std::to_string(kMaxCostumeFrameBytes));
          }
          // Reported above when out of range; held within an int, it converts.
          frames.push_back(Frame{AsInt(offset), bytes, at, c, s, f});
          sum += bytes;
        }
      }
      level.frames.push_back(std::move(counts));
    }
    // Each index number takes 4 bytes: one costume with one set of two frames has 1 + 1 + 2 * 2 =
    // 6 entries, so 24 bytes before the images. The costume count itself is not among them.
    const long long end = kCostumeAreaOffset + 4 * entries + sum;
    if (end > kCostumeAreaEnd) {
      r.Error("the costume index and frames need " + std::to_string(end - kCostumeAreaOffset) +
              " bytes; the costume area holds " + std::to_string(kCostumeAreaBytes));
    }
    r.Label();
    for (const Frame& fr : frames) {
      bool reported = false;
      std::array<std::uint8_t, kSpriteHeaderBytes> h{};
      // Each frame has one byte item more than its size; leaving it unread would shift every later
      // frame.
      for (long long k = 0; k < fr.size + 1; ++k) {
        const std::uint8_t b = r.Byte(reported);
        if (k < kSpriteHeaderBytes) h[static_cast<std::size_t>(k)] = b;
      }
      // Both words are low byte first, and the first holds the width times 8: bytes 192, 0, 48, 0
      // give 24 x 48.
      const int word0 = h[0] | (h[1] << 8);
      const int w = word0 / 8, ht = h[2] | (h[3] << 8);
      const std::string name = "frame " + std::to_string(fr.f) + " of set " + std::to_string(fr.s) +
                               " of costume " + std::to_string(fr.c);
      // The size is tested first, because the width and height mean nothing when the header is cut
      // short.
      if (fr.size < kSpriteHeaderBytes) {
        r.Error(fr.where,
                name + " is smaller than its " + std::to_string(kSpriteHeaderBytes) + "-byte header");
      } else if (w > kMaxActorImageWidth) {
        r.Error(fr.where, name + " is " + std::to_string(w) + " pixels wide; actor frames are at most " +
                              std::to_string(kMaxActorImageWidth));
      } else if (kSpriteHeaderBytes + static_cast<long long>(w) * ht > fr.size) {
        r.Error(fr.where, name + " is " + std::to_string(w) + " x " + std::to_string(ht) + " but its size " +
                              std::to_string(fr.size) + " does not hold the pixels");
      }
    }
    // Reached once every frame's bytes were read; a file that ends early throws before this.
    level.costumesRead = true;
    r.ExpectEnd("the last frame");
  });
}

}  // namespace pointclick::authoring::check
