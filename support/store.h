// The off-screen store: four blocks reached only by copies with 32-bit
// offsets, and the window of twelve 16 KB pages of which four are visible
// at a time (pages 0..3 the SceneBuffer, 4..7 the DepthBuffer).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/field_list.h"
#include "support/store_layout.h"

namespace pointclick {

class Platform;

// A block handle: 0 means no block. The engine's four blocks have fixed
// handles once allocated.
using StoreHandle = std::int16_t;
enum : StoreHandle { kNoBlock = 0 };

struct OffscreenStore {
  // Handles of the four blocks as start-up obtained them (0 when refused).
  StoreHandle dataBlock = kNoBlock;
  StoreHandle pictureBlock = kNoBlock;
  StoreHandle depthBlock = kNoBlock;
  StoreHandle objectBlock = kNoBlock;
  // Block memory, indexed by handle - 1.
  std::array<std::vector<std::uint8_t>, 4> blocks;
  // The expanded-memory pages and the logical page shown first in the window.
  bool pagesAllocated = false;
  std::vector<std::uint8_t> pages;  // kPageCount * kPageBytes
  int windowFirstPage = 0;
  // Number of copies made (benchmarks and tests look at it).
  std::uint64_t copies = 0;
};

constexpr auto FieldList(std::type_identity<OffscreenStore>) {
  using R = OffscreenStore;
  return std::tuple{POINTCLICK_FIELD(R, dataBlock),  POINTCLICK_FIELD(R, pictureBlock),
                    POINTCLICK_FIELD(R, depthBlock), POINTCLICK_FIELD(R, objectBlock),
                    POINTCLICK_FIELD(R, blocks),     POINTCLICK_FIELD(R, pagesAllocated),
                    POINTCLICK_FIELD(R, pages),      POINTCLICK_FIELD(R, windowFirstPage),
                    POINTCLICK_FIELD(R, copies)};
}
static_assert(ListsEveryMember<OffscreenStore>());

// Extended-memory side. StoreDetect answers -1 when memory is there, else 0.
int StoreDetect(OffscreenStore& store, Platform& platform);
// Returns the new handle, or 0 when the memory service refuses.
StoreHandle StoreAllocate(OffscreenStore& store, Platform& platform, int kilobytes);
void StoreFree(OffscreenStore& store, Platform& platform, StoreHandle handle);

// Copies move even lengths only: the length loses bit 0, so an odd-sized
// record drops its last byte (level and costume files rely on it). A copy
// whose range does not lie wholly inside the block, or whose ordinary-memory
// side is too small, copies nothing and returns 0; otherwise 1.
int StoreWrite(OffscreenStore& store, std::span<const std::uint8_t> place, StoreHandle handle,
               std::int32_t offset, std::int32_t length);
int StoreRead(OffscreenStore& store, std::span<std::uint8_t> place, StoreHandle handle, std::int32_t offset,
              std::int32_t length);

// Expanded-memory side. PagesDetect answers 1 when memory is there.
int PagesDetect(OffscreenStore& store, Platform& platform);
// Returns a non-zero handle, or 0 when refused.
int PagesAllocate(OffscreenStore& store, Platform& platform, int pages);
void PagesFree(OffscreenStore& store, Platform& platform);
// Makes logical pages first..first+3 visible in the window.
void PagesMapWindow(OffscreenStore& store, int first);
// The 64 KB window as it is mapped now.
std::span<std::uint8_t, 65536> PageFrame(OffscreenStore& store);
// Direct views of pages 0..3 and 4..7 regardless of the mapping.
std::span<std::uint8_t, 65536> SceneBufferArea(OffscreenStore& store);
std::span<std::uint8_t, 65536> DepthBufferArea(OffscreenStore& store);

// Raw access to a block for tests, tools and state inspection.
std::span<std::uint8_t> BlockBytes(OffscreenStore& store, StoreHandle handle);

}  // namespace pointclick
