// The fuzz target as a plain program (the GCC build): replays inputs, or
// writes the target's seed corpus.
//
//   fuzz_<target> FILE|DIR...                 every file given, and every file in the folders
//   fuzz_<target> --seeds OUT_DIR DEMO_GAME   the seed inputs, written to OUT_DIR
//
// A replayed input that finds a fault stops the program as it stops the
// fuzzer (an abort, a sanitizer report); every game run is played twice and
// must end the same way.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;
using namespace pointclick::fuzz;

namespace {

int WriteSeeds(const fs::path& out, const fs::path& demo) {
  std::error_code ec;
  fs::create_directories(out, ec);
  const fs::path scratch = ScratchDirectory() / "seeds";
  fs::create_directories(scratch, ec);
  const std::vector<Seed> seeds = Seeds(SeedSources{demo, scratch});
  for (const Seed& s : seeds) WriteBytes(out / s.name, s.bytes);
  std::printf("%zu seeds written to %s\n", seeds.size(), out.c_str());
  return 0;
}

void Collect(const fs::path& p, std::vector<fs::path>& files) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    std::vector<fs::path> inside;
    for (const auto& e : fs::directory_iterator(p, ec)) {
      if (e.is_regular_file(ec) && e.path().filename().string()[0] != '.') inside.push_back(e.path());
    }
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  } else if (fs::exists(p, ec)) {
    files.push_back(p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--seeds") == 0) return WriteSeeds(argv[2], argv[3]);
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s FILE|DIR...  or  %s --seeds OUT_DIR DEMO_GAME\n", argv[0], argv[0]);
    return 2;
  }
  SetReplaying(true);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) Collect(argv[i], files);
  if (files.empty()) {
    std::fprintf(stderr, "%s: no inputs to replay\n", argv[0]);
    return 2;
  }
  for (const fs::path& f : files) {
    const std::vector<std::uint8_t> bytes = ReadBytes(f);
    std::fprintf(stderr, "replaying %s\n", f.c_str());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return 0;
}
