// Reading a Level file of a 960-pixel room (about 280,000 items) item by
// item with the DataFileReader, against a bare std::from_chars pass over the
// same bytes that only splits items and converts the numbers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "authoring/writers/game_writers.h"
#include "resources/data_file_reader.h"

namespace pointclick {
namespace {

std::vector<std::uint8_t> WideLevelBytes() {
  authoring::LevelFile level;
  level.roomWidth = 960;
  level.picture = authoring::Bitmap{960, 144, std::vector<std::uint8_t>(960 * 144)};
  level.depth = level.picture;
  for (std::size_t i = 0; i < level.picture.pixels.size(); ++i) {
    level.picture.pixels[i] = static_cast<std::uint8_t>(i * 7);
    level.depth.pixels[i] = static_cast<std::uint8_t>(i / 960);
  }
  Poly p;
  level.polys = {p, p};
  level.nextPoly = {{1, 2}, {1, 2}};
  level.polyGate = {{PolyCorner{1, 2}, PolyCorner{3, 4}}, {PolyCorner{5, 6}, PolyCorner{7, 8}}};
  const std::string text = authoring::WriteLevelFile(level);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The Level loader's order of items, without storing anything.
std::size_t ReadLevel(DataFileReader& r, std::vector<std::uint8_t>& pane, bool bulk) {
  std::size_t items = 0;
  auto label = [&] { r.ReadLabel(), ++items; };
  auto i16 = [&] {
    ++items;
    return r.ReadInt16();
  };
  label();
  i16();
  label();
  label();
  i16();
  const int width = i16();
  const int objects = i16();
  const int actors = i16();
  for (int a = 2; a <= actors; ++a) i16(), r.ReadText(), i16(), ++items;
  label();
  const int n = i16();
  for (int k = 0; k < n; ++k) {
    for (int c = 0; c < 8; ++c) i16();
    r.ReadFloat(), r.ReadFloat(), items += 2;
    i16();
  }
  label();
  for (int k = 0; k < n * n; ++k) r.ReadFloat(), ++items;
  label();
  for (int k = 0; k < 2 * n * n; ++k) i16();
  label();
  for (int k = 0; k < 768; ++k) i16();
  label();
  const int effects = static_cast<int>(r.ReadFloat());
  ++items;
  for (int k = 0; k < effects; ++k) {
    for (int c = 0; c < 7; ++c) i16();
    r.ReadFloat(), ++items;
  }
  label();
  label();
  i16();
  const int panes = 1 + (width > 320) + (width > 640);
  for (int k = 0; k < 2 * panes; ++k) {
    label();
    if (bulk) {
      r.ReadBytes(pane);
    } else {
      for (auto& b : pane) b = r.ReadByte();
    }
    items += pane.size();
  }
  benchmark::DoNotOptimize(objects);
  return items;
}

// state.range(0): 0 reads the pixels with one ReadByte an item, 1 with
// ReadBytes a pane, as the Level loader does.
void BM_DataFileReaderLevel960(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = WideLevelBytes();
  std::vector<std::uint8_t> pane(46080);
  std::size_t items = 0;
  for (auto _ : state) {
    DataFileReader r;
    r.OpenBytes("Levels/0.lvl", bytes);  // copies the buffer, as a file read would
    items = ReadLevel(r, pane, state.range(0) != 0);
    benchmark::DoNotOptimize(pane.data());
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["items/s"] = benchmark::Counter(
      static_cast<double>(items) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DataFileReaderLevel960)->ArgName("bulk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline: split on commas and line ends, convert every item that
// starts like a number with std::from_chars.
void BM_FromCharsLevel960(benchmark::State& state) {
  const std::vector<std::uint8_t> source = WideLevelBytes();
  std::size_t items = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = source;  // the same copy as above
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    long sum = 0;
    items = 0;
    while (p < end) {
      const char* q = p;
      while (q < end && *q != ',' && *q != '\r') ++q;
      if (p < q && (*p == '-' || (*p >= '0' && *p <= '9'))) {
        int v = 0;
        std::from_chars(p, q, v);
        sum += v;
      }
      ++items;
      p = q + 1;
      if (p < end && *p == '\n') ++p;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FromCharsLevel960)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pointclick
