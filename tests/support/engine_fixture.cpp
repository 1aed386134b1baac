/*
 * Gives an engine its offscreen memory without running start-up.
 */
#include "tests/support/engine_fixture.h"

namespace pointclick::testing {

void AllocateStore(Engine& e) {
  // Keep this order: StoreTest expects handle 1 for the data block and 4 for objects.
  e.store.dataBlock = StoreAllocate(e.store, e.platform, kDataBlockKb);
  e.store.pictureBlock = StoreAllocate(e.store, e.platform, kPictureBlockKb);
  e.store.depthBlock = StoreAllocate(e.store, e.platform, kDepthBlockKb);
  e.store.objectBlock = StoreAllocate(e.store, e.platform, kObjectBlockKb);
  PagesAllocate(e.store, e.platform, kPageCount);
  PagesMapWindow(e.store, kSceneWindowPage);
}

}  // namespace pointclick::testing
