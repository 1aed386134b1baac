// The costume loader: \Costumes\<name>.cos into the costume area of the
// DataBlock, the CostumeIndex first (one 32-bit float per number, in file
// order), then the frames one after the other by their sizes.
//
// The costume area is 15360..66559 and every frame passes through the fetch
// area of the StagingBuffer, so the index, the frame sizes and their running
// total are checked as they are read; a file that breaks a limit stops the
// program at that item instead of writing over the store past the area.
#include "resources/costume_loader.h"

#include <bit>
#include <cstdint>
#include <span>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "resources/room.h"

namespace pointclick {

namespace {

void WriteIndexNumber(Engine& e, std::int32_t offset, float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits >> 16),
                                 static_cast<std::uint8_t>(bits >> 24)};
  StoreWrite(e.store, bytes, e.store.dataBlock, offset, 4);
}

float ReadIndexNumber(Engine& e, std::int32_t offset) {
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  StoreRead(e.store, bytes, e.store.dataBlock, offset, 4);
  const std::uint32_t bits = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                             (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
  return std::bit_cast<float>(bits);
}

// The index pass: copies the index into the store entry by entry and keeps
// the running end of index plus frames inside the costume area.
class IndexWriter {
 public:
  IndexWriter(Engine& e, DataFileReader& in) : e_(e), in_(in) {}

  std::int32_t Entries() const { return entries_; }
  std::int32_t Offset() const { return kCostumeAreaOffset + 4 * entries_; }

  // Stores the number just read as the next index entry; `frameBytes` is
  // the size it adds to the frames (for a size entry).
  void Put(float value, std::int32_t frameBytes = 0) {
    frameBytes_ += frameBytes;
    const std::int64_t end = std::int64_t{Offset()} + 4 + frameBytes_;
    if (end > kCostumeAreaEnd) {
      in_.FailAtItem("costume index and frames need DataBlock offsets " + std::to_string(kCostumeAreaOffset) +
                     ".." + std::to_string(end - 1) + "; the costume area ends at " +
                     std::to_string(kCostumeAreaEnd - 1));
    }
    WriteIndexNumber(e_, Offset(), value);
    ++entries_;
  }

 private:
  Engine& e_;
  DataFileReader& in_;
  std::int32_t entries_ = 0;
  std::int64_t frameBytes_ = 0;
};

}  // namespace

void LoadCostumes(Engine& e) {
  DataFileReader& in = e.sharedChannel;
  in.Open(e.game, CostumeFilePath(e.state.levelName));
  in.ReadLabel();
  const std::int16_t costumeCount = in.ReadInt16();
  // A count below 1 gives no passes; only a count past the table is refused.
  if (costumeCount > kMaxCostumes) {
    in.FailAtItem("costume count " + std::to_string(costumeCount) + " is outside 0.." +
                  std::to_string(kMaxCostumes));
  }
  CostumeTables& tables = e.costumes;
  tables.costumeCount = costumeCount;

  IndexWriter index(e, in);
  for (int c = 1; c <= costumeCount; ++c) {
    tables.costumeStart[static_cast<std::size_t>(c)] = static_cast<float>(index.Offset());
    const float sets = in.ReadFloat();
    index.Put(sets);
    for (int s = 1; s <= CountedPasses(sets); ++s) {
      const float frames = in.ReadFloat();
      index.Put(frames);
      for (int f = 1; f <= CountedPasses(frames); ++f) {
        index.Put(in.ReadFloat());  // offset: trusted as the file says
        const float size = in.ReadFloat();
        const std::int32_t bytes = toInt32(size);
        // A frame is fetched into one 6788-byte area of the StagingBuffer.
        if (bytes < 0 || bytes > kMaxCostumeFrameBytes) {
          in.FailAtItem("costume " + std::to_string(c) + " set " + std::to_string(s) + " frame " +
                        std::to_string(f) + " size " + NumberText(size) + " is outside 0.." +
                        std::to_string(kMaxCostumeFrameBytes) + " bytes");
        }
        index.Put(size, bytes);
      }
    }
  }
  tables.frameBase = static_cast<float>(index.Offset());
  in.ReadLabel();

  // The frame pass walks the index back from the store, as every lookup does.
  const std::span<std::uint8_t> staging(e.staging);
  std::int32_t r = 0;
  std::int32_t w = index.Offset();
  auto next = [&] { return ReadIndexNumber(e, kCostumeAreaOffset + 4 * r++); };
  for (int c = 1; c <= costumeCount; ++c) {
    const int sets = CountedPasses(next());
    for (int s = 1; s <= sets; ++s) {
      const int frames = CountedPasses(next());
      for (int f = 1; f <= frames; ++f) {
        (void)next();  // offset
        const std::int32_t size = toInt32(next());
        // size + 1 items, the last one padding; an odd size loses its last
        // byte in the even-length copy, and the next frame still starts at
        // the full size.
        if (size + 1 > 0) in.ReadBytes(staging.first(static_cast<std::size_t>(size + 1)));
        StoreWrite(e.store, staging, e.store.dataBlock, w, size);
        w += size;
      }
    }
  }
  in.Close();
}

}  // namespace pointclick
