// The per-frame copies against plain memcpy of the same bytes: the room
// window out of the store into the SceneBuffer (144 rows, two copies a row)
// and the SceneBuffer to the display.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/engine.h"
#include "support/blitters.h"
#include "support/platform/headless/headless_platform.h"
#include "tests/fixtures/engine_fixture.h"

namespace pointclick {
namespace {

constexpr std::int64_t kFrameBytes = kPaneBytes + kScreenBytes;  // 46080 + 64000

void BM_RoomWindowAndScreenCopy(benchmark::State& state) {
  HeadlessPlatform p;
  Engine e(p);
  testing::AllocateStore(e);
  const auto x = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    CopyRoomWindow(e.store, x, SceneBuffer(e), e.store.pictureBlock);
    CopyScreen(Display(e), SceneBuffer(e));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_RoomWindowAndScreenCopy)->Arg(0)->Arg(100)->Arg(400);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<std::uint8_t> picture(kPictureBlockBytes), scene(65536), display(65536);
  for (auto _ : state) {
    std::memcpy(scene.data(), picture.data() + 100, kPaneBytes);
    std::memcpy(display.data(), scene.data(), kScreenBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
}  // namespace pointclick
