// The window backend: converting a frame through the palette, and the whole
// process's CPU use while the window idles on a still picture (needs a
// display, e.g. under Xvfb).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "support/platform/window/frame_conversion.h"
#include "support/platform/window/window_platform.h"

namespace pointclick {
namespace {

void BM_ConvertFrame(benchmark::State& state) {
  std::array<PaletteEntry, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(i)] = {std::uint8_t(i & 63), std::uint8_t((i * 3) & 63),
                                            std::uint8_t((i * 7) & 63)};
  }
  std::vector<std::uint8_t> display(kAreaBytes);
  for (std::size_t i = 0; i < display.size(); ++i) display[i] = static_cast<std::uint8_t>(i * 31 + i / 320);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenBytes));
  for (auto _ : state) {
    ConvertFrame(display, MakeColourTable(palette), out.data(), kScreenWidth);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Reported as time per pixel.
  state.counters["pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kScreenBytes,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertFrame);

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
