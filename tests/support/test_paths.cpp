/*
 * Names scratch directories by process id and a shared counter, which keeps parallel tests apart,
 * and resolves where the program and the test data are.
 */
#include "tests/support/test_paths.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <system_error>

namespace pointclick::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate =
        base / ("pointclick-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    std::error_code ec;
    // False for an existing name, so a leftover directory moves the loop on to the next number.
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ProgramPath() {
  // The environment variable wins over the compiled-in path.
  if (const char* p = std::getenv("POINTCLICK_BINARY")) return p;
  return POINTCLICK_BINARY;
}

std::filesystem::path TestDataDir() { return POINTCLICK_TEST_DATA_DIR; }

}  // namespace pointclick::testing
