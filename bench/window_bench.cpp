// The window backend: converting a frame through the palette, and the whole
// process's CPU use while the window idles on a still picture (needs a
// display, e.g. under Xvfb).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "support/platform/shared/frame_conversion.h"
#include "support/platform/window/window_platform.h"

namespace pointclick {
namespace {

// Keeps the calling thread on the core it runs on while alive: the frame and
// its output (320 KB) live in one core's cache, and a move to another core in
// the middle of a run would measure cache refills rather than the loop.
class PinnedToThisCore {
 public:
  PinnedToThisCore() {
    CPU_ZERO(&before_);
    pinned_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
    if (!pinned_) return;
    cpu_set_t here;
    CPU_ZERO(&here);
    CPU_SET(sched_getcpu(), &here);
    pinned_ = sched_setaffinity(0, sizeof here, &here) == 0;
  }
  ~PinnedToThisCore() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  PinnedToThisCore(const PinnedToThisCore&) = delete;
  PinnedToThisCore& operator=(const PinnedToThisCore&) = delete;

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

// A frame in which neighbouring pixels differ, and a palette using all 256
// entries.
struct ConversionInput {
  std::array<PaletteEntry, 256> palette{};
  std::vector<std::uint8_t> display = std::vector<std::uint8_t>(kAreaBytes);
  std::vector<std::uint32_t> out = std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenBytes));
  ConversionInput() {
    for (int i = 0; i < 256; ++i) {
      palette[static_cast<std::size_t>(i)] = {std::uint8_t(i & 63), std::uint8_t((i * 3) & 63),
                                              std::uint8_t((i * 7) & 63)};
    }
    for (std::size_t i = 0; i < display.size(); ++i) display[i] = static_cast<std::uint8_t>(i * 31 + i / 320);
  }
};

void CountPixels(benchmark::State& state) {
  state.counters["pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kScreenBytes,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What the window does for every picture: the palette's colour table, then
// the frame through it.
void BM_ConvertFrame(benchmark::State& state) {
  ConversionInput in;
  const PinnedToThisCore pin;
  for (auto _ : state) {
    ConvertFrame(in.display, MakeColourTable(in.palette), in.out.data(), kScreenWidth);
    benchmark::DoNotOptimize(in.out.data());
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}
BENCHMARK(BM_ConvertFrame);

// The reference, measured in the same run: the same table and a loop of one
// source load, one table load and one store a pixel.
void BM_ConvertFramePlainLoop(benchmark::State& state) {
  ConversionInput in;
  const PinnedToThisCore pin;
  for (auto _ : state) {
    const ColourTable colours = MakeColourTable(in.palette);
    const std::uint8_t* __restrict src = in.display.data();
    std::uint32_t* __restrict dst = in.out.data();
    for (int i = 0; i < kScreenBytes; ++i) dst[i] = colours[src[i]];
    benchmark::DoNotOptimize(in.out.data());
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}
BENCHMARK(BM_ConvertFramePlainLoop);

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A main loop on a still picture: a key poll, a mouse poll, a clock read and
// the retrace wait each frame, for state.range(0) frames (700 = 10 s).
void BM_WindowIdleStillPicture(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  WindowOptions options;
  options.scale = 3;
  WindowPlatform p(options);
  p.SetDisplayMode();
  for (int i = 0; i < 256; ++i) p.WritePaletteEntry(i, i & 63, (i >> 2) & 63, 63 - (i & 63));
  auto d = p.DisplayMemory();
  for (int i = 0; i < kScreenBytes; ++i) d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 251);
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (std::int64_t f = 0; f < state.range(0); ++f) {
      (void)p.ReadKey();
      (void)p.ReadMouse();
      (void)p.ClockSeconds();
      p.WaitRetrace();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  }
  state.counters["pictures"] = static_cast<double>(p.PicturesPresented());
}
BENCHMARK(BM_WindowIdleStillPicture)->Arg(700)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pointclick
