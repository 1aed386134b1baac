// The check of a Level file's room objects and their images.
#include <array>
#include <string>
#include <vector>

#include "authoring/check/check_level.h"
#include "core/numeric.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/store_layout.h"

namespace pointclick::authoring::check {

// Reads each room object's fields, then its images, which follow directly in the file, so the
// image count and size decide how many items are consumed before the next object. The space each
// object's images take in the ObjectBlock is kept in a list, against which later objects are
// tested for overlap. Walk-to points are tested against the Polys already in the LevelInfo, so
// those must be read first. True means that reading stayed in step, not that nothing was reported.
bool CheckLevelObjects(CheckedReader& r, LevelInfo& level, int objectCount) {
  // The ObjectBlock bytes from start up to, but not including, end that one object's images take.
  struct Span {
    long long start, end;
    int object;
  };
  std::vector<Span> spans;
  for (int o = 1; o <= objectCount; ++o) {
    r.Label();
    RoomObject ob;
    ob.number = r.Int("object number");
    // Findings made after more fields have been read still point at the object number through this
    // place.
    const Where at = r.Here();
    ob.stateBinVar = r.Int("state BinVar");
    if (ob.stateBinVar < 0 || ob.stateBinVar > kMaxBinVar) {
      r.Error("object " + std::to_string(o) + " has state BinVar " + std::to_string(ob.stateBinVar) +
              "; BinVars are " + RangeText(0, kMaxBinVar));
    }
    ob.spare = r.Int("spare");
    ob.cursor = r.Int("cursor kind");
    // Cursor kind k shows cursor image k + 1; image 0 is the pointer's own.
    if (ob.cursor < 0 || ob.cursor > kCursorCount - 2) {
      r.Error("object " + std::to_string(o) + " has cursor kind " + std::to_string(ob.cursor) +
              "; cursor kinds are " + RangeText(0, kCursorCount - 2) + " (cursor images " +
              RangeText(1, kCursorCount - 1) + ")");
    }
    ob.imageCount = r.Int("image count");
    ob.x = r.Int("x");
    ob.y = r.Int("y");
    ob.width = r.Int("width");
    ob.height = r.Int("height");
    ob.imageOffset = r.Int("image offset");
    ob.walkToX = r.Int("walk-to x");
    ob.walkToY = r.Int("walk-to y");
    const std::string name = r.Text();
    const std::string what = "the name of object " + std::to_string(o);
    if (const std::string bad = UndrawableCharacter(name, TextPlace::kSentence, what); !bad.empty())
      r.Warning(bad);
    if (const std::string longName = TooLongForSentence(name, what); !longName.empty()) r.Warning(longName);
    const long long bytes = static_cast<long long>(ob.width) * ob.height;
    // These values set how many image items are read below, so a negative one leaves no way to
    // find the next object.
    if (ob.imageCount < 0 || ob.width < 0 || ob.height < 0) {
      r.Error(at, "object " + std::to_string(o) + " has a negative image count or size");
      return false;
    }
    if (ob.imageCount > 0 && ob.stateBinVar == 0) {
      r.Warning(at, "object " + std::to_string(o) +
                        " has images but no state BinVar: it is never drawn, yet it answers the pointer; "
                        "give it a BinVar whose value k > 0 shows image k");
    }
    // The loader refuses a negative offset whether the object has images or not.
    if (ob.imageOffset < 0) {
      r.Error(at, "object " + std::to_string(o) + " has image offset " + std::to_string(ob.imageOffset) +
                      "; offsets are " + RangeText(0, kInt16Max));
    }
    if (ob.imageCount > 0) {
      if (bytes + kObjectImageExtraItems > kStagingBufferBytes) {
        r.Error(at, "the images of object " + std::to_string(o) + " are " +
                        std::to_string(bytes + kObjectImageExtraItems) + " bytes; images pass through the " +
                        std::to_string(kStagingBufferBytes) + "-byte StagingBuffer");
      }
      // Each image is stored by an even-length copy: the last one of an odd
      // size ends a byte short of its size.
      const long long size = bytes + kObjectImageExtraBytes;
      // With offset 0 and three images of 101 bytes, the images start at 0, 101 and 202; the last
      // copy is 100 bytes, so the end is 302.
      const long long end = ob.imageOffset + (ob.imageCount - 1) * size + (size & ~1LL);
      if (end > kObjectBlockBytes) {
        r.Error(at, "the images of object " + std::to_string(o) + " end at ObjectBlock offset " +
                        std::to_string(end) + ", beyond its " + std::to_string(kObjectBlockBytes) + " bytes");
      }
      for (const Span& s : spans) {
        // Ranges that just touch do not overlap: one ending at 302 allows another to start at 302.
        // Every earlier object that clashes gets its own error.
        if (ob.imageOffset < s.end && s.start < end) {
          r.Error(at, "the images of objects " + std::to_string(s.object) + " and " + std::to_string(o) +
                          " overlap in the ObjectBlock");
        }
      }
      spans.push_back(Span{ob.imageOffset, end, o});
    }
    // A Level without Polys skips this test, as every walk-to point would fail it. Empty Polys
    // contain no point.
    if (!level.polys.empty()) {
      bool inside = false;
      for (const auto& p : level.polys)
        inside = inside || (!IsEmptyPoly(p) && PointInPoly(p, ob.walkToX, ob.walkToY));
      if (!inside) {
        r.Warning(at, "the walk-to point " + Pair(ob.walkToX, ob.walkToY) + " of object " +
                          std::to_string(o) + " lies in no Poly; the Ego walks to the nearest edge instead");
      }
    }
    // The images are read even when the errors above were reported, to keep the reader in step for
    // the next object.
    for (int i = 1; i <= ob.imageCount; ++i) {
      r.Label();
      bool reported = false;
      std::array<std::uint8_t, kSpriteHeaderBytes> h{};
      // The header bytes are kept for the comparison below; the rest of the image is read just to
      // check that each item is a byte.
      for (auto& b : h) b = r.Byte(reported);
      const Where imageAt = r.Here();
      for (long long k = kSpriteHeaderBytes; k < bytes + kObjectImageExtraItems; ++k) (void)r.Byte(reported);
      // The header holds the width times 8 in 16 bits, low byte first: width 320 gives 2560, bytes
      // 0 and 10. The mask cuts the object's width the same way, so a product beyond 16 bits is
      // compared by its low part.
      if ((h[0] | (h[1] << 8)) != static_cast<int>((ob.width * 8) & 0xFFFF) ||
          (h[2] | (h[3] << 8)) != ob.height) {
        r.Error(imageAt, "image " + std::to_string(i) + " of object " + std::to_string(o) + " says " +
                             std::to_string((h[0] | (h[1] << 8)) / 8) + " x " +
                             std::to_string(h[2] | (h[3] << 8)) + " but the object is " +
                             std::to_string(ob.width) + " x " + std::to_string(ob.height));
      }
    }
    // Added in file order, so object o is at [o - 1]; one with reported faults is kept too, or the
    // later indexes would shift.
    level.objects.push_back(ob);
  }
  return true;
}

}  // namespace pointclick::authoring::check
