/*
 * Imitates extended and expanded memory with plain vectors, after asking the Platform whether the
 * memory may be had. A block's handle is its index plus one, and an empty vector marks a free
 * slot, so allocation, freeing and lookup all go by emptiness. Copies pass through one lookup and
 * one range check before any byte moves. The page functions share a single vector: mapping just
 * records a page number, and PageFrame turns it into a view when asked.
 */
#include "support/store.h"

#include <algorithm>
#include <cstring>

#include "support/platform.h"

namespace pointclick {

namespace {
// Gives null both for a handle outside 1..4 and for a slot that is not allocated, so callers need
// one test for either.
std::vector<std::uint8_t>* Block(OffscreenStore& store, StoreHandle handle) {
  if (handle < 1 || handle > 4) return nullptr;
  auto& b = store.blocks[static_cast<std::size_t>(handle - 1)];
  if (b.empty()) return nullptr;
  return &b;
}

// The range check that the memory driver makes: the whole range must lie in
// the block, else nothing is moved.
bool RangeInside(std::int64_t offset, std::int64_t length, std::int64_t size) {
  // The sum is taken in 64 bits: two large 32-bit values would overflow before the comparison
  // could refuse them.
  return offset >= 0 && length >= 0 && offset + length <= size;
}
}  // namespace

int StoreDetect(OffscreenStore&, Platform& platform) { return platform.ExtendedMemoryPresent() ? -1 : 0; }

StoreHandle StoreAllocate(OffscreenStore& store, Platform& platform, int kilobytes) {
  // The platform decides first; a refusal leaves the store untouched. After that the lowest free
  // slot is taken, so a freed handle is given out again.
  if (!platform.GrantExtendedBlock(kilobytes)) return kNoBlock;
  for (std::size_t i = 0; i < store.blocks.size(); ++i) {
    if (store.blocks[i].empty()) {
      store.blocks[i].assign(static_cast<std::size_t>(kilobytes) * 1024, 0);
      return static_cast<StoreHandle>(i + 1);
    }
  }
  return kNoBlock;
}

void StoreFree(OffscreenStore& store, Platform& platform, StoreHandle handle) {
  platform.ReleaseExtendedBlock(handle);
  if (handle >= 1 && handle <= 4) {
    // Empty is freed; the vector keeps its memory for a later allocation
    // (or a restored state) to fill without allocating again.
    store.blocks[static_cast<std::size_t>(handle - 1)].clear();
  }
}

int StoreWrite(OffscreenStore& store, std::span<const std::uint8_t> place, StoreHandle handle,
               std::int32_t offset, std::int32_t length) {
  // Counted before the checks, so a refused copy counts too.
  ++store.copies;
  // Length 709 becomes 708, and 1 becomes 0, which moves nothing yet returns 1 if the offset is in
  // range. A negative length stays negative and is refused.
  std::int64_t len = static_cast<std::int64_t>(length) & ~std::int64_t{1};
  auto* b = Block(store, handle);
  if (b == nullptr || !RangeInside(offset, len, static_cast<std::int64_t>(b->size()))) return 0;
  if (len > static_cast<std::int64_t>(place.size())) return 0;
  if (len > 0) std::memcpy(b->data() + offset, place.data(), static_cast<std::size_t>(len));
  return 1;
}

int StoreRead(OffscreenStore& store, std::span<std::uint8_t> place, StoreHandle handle, std::int32_t offset,
              std::int32_t length) {
  ++store.copies;
  std::int64_t len = static_cast<std::int64_t>(length) & ~std::int64_t{1};
  auto* b = Block(store, handle);
  if (b == nullptr || !RangeInside(offset, len, static_cast<std::int64_t>(b->size()))) return 0;
  if (len > static_cast<std::int64_t>(place.size())) return 0;
  if (len > 0) std::memcpy(place.data(), b->data() + offset, static_cast<std::size_t>(len));
  return 1;
}

int PagesDetect(OffscreenStore&, Platform& platform) { return platform.ExpandedMemoryPresent() ? 1 : 0; }

int PagesAllocate(OffscreenStore& store, Platform& platform, int pages) {
  if (!platform.GrantExpandedPages(pages)) return 0;
  // Fewer pages than kPageCount still get the full twelve, 196608 bytes, because the fixed views
  // reach past a smaller request.
  store.pages.assign(static_cast<std::size_t>(std::max(pages, kPageCount)) * kPageBytes, 0);
  store.pagesAllocated = true;
  store.windowFirstPage = 0;
  return 1;
}

void PagesFree(OffscreenStore& store, Platform& platform) {
  platform.ReleaseExpandedPages();
  store.pagesAllocated = false;
  store.pages.clear();  // keeping its memory, as a freed block does
}

void PagesMapWindow(OffscreenStore& store, int first) { store.windowFirstPage = first; }

namespace {
// Pages that are missing or freed are made here, zeroed, without setting pagesAllocated. Making
// them may move the vector's memory, so a view should be fetched afresh after PagesFree or
// PagesAllocate.
std::span<std::uint8_t, 65536> PagesAt(OffscreenStore& store, int first) {
  if (store.pages.size() < static_cast<std::size_t>(kPageCount) * kPageBytes) {
    store.pages.assign(static_cast<std::size_t>(kPageCount) * kPageBytes, 0);
  }
  return std::span<std::uint8_t, 65536>(store.pages.data() + static_cast<std::size_t>(first) * kPageBytes,
                                        65536);
}
}  // namespace

std::span<std::uint8_t, 65536> PageFrame(OffscreenStore& store) {
  // The mapped page is stored unchecked, so it is limited here to 0..8; from page 8 the 65536
  // bytes end exactly at the last of the twelve pages.
  int first = std::clamp(store.windowFirstPage, 0, kPageCount - 4);
  return PagesAt(store, first);
}

std::span<std::uint8_t, 65536> SceneBufferArea(OffscreenStore& store) {
  return PagesAt(store, kSceneWindowPage);
}

std::span<std::uint8_t, 65536> DepthBufferArea(OffscreenStore& store) {
  return PagesAt(store, kDepthWindowPage);
}

std::span<std::uint8_t> BlockBytes(OffscreenStore& store, StoreHandle handle) {
  auto* b = Block(store, handle);
  if (b == nullptr) return {};
  return {b->data(), b->size()};
}

}  // namespace pointclick
