// Which layer may include which: the engine nothing of the port, the
// programs, the tools or a backend; the port nothing of the programs or a
// backend; a backend nothing of the port, the programs or the tools. Read
// from every source file's #include lines, so that a wrong arrow fails here
// rather than in review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

enum class Layer { kEngine, kBackend, kPort, kProgram, kTools, kOther };

// The layer of a path below the source root ("port/saves/save_file.h").
Layer LayerOf(const std::string& path) {
  for (const char* folder : {"core/", "resources/", "walking/", "script/", "interface/"}) {
    if (path.starts_with(folder)) return Layer::kEngine;
  }
  if (path.starts_with("support/platform/headless/") || path.starts_with("support/platform/window/") ||
      path.starts_with("support/platform/web/")) {
    return Layer::kBackend;
  }
  // What every backend shares, the platform seam and the machine-free
  // helpers are the engine's support.
  if (path.starts_with("support/")) return Layer::kEngine;
  if (path.starts_with("port/")) return Layer::kPort;
  if (path.starts_with("app/")) return Layer::kProgram;
  if (path.starts_with("authoring/")) return Layer::kTools;
  return Layer::kOther;
}

bool Allowed(Layer from, Layer to) {
  switch (from) {
    case Layer::kEngine:
      return to == Layer::kEngine;
    case Layer::kBackend:
      return to == Layer::kEngine || to == Layer::kBackend;
    case Layer::kPort:
      return to == Layer::kEngine || to == Layer::kPort || to == Layer::kTools;
    case Layer::kTools:
      return to == Layer::kEngine || to == Layer::kTools;
    case Layer::kProgram:
    case Layer::kOther:
      return true;
  }
  return false;
}

TEST(LayersTest, EveryIncludeFollowsAnAllowedArrow) {
  const fs::path root = fs::weakly_canonical(testing::TestDataDir() / ".." / "..");
  std::vector<std::string> wrong;
  int files = 0;
  for (const char* top :
       {"core", "resources", "walking", "script", "interface", "support", "port", "app", "authoring"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      const std::string from = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.starts_with("#include \"")) continue;
        const std::string to = line.substr(10, line.find('"', 10) - 10);
        if (!Allowed(LayerOf(from), LayerOf(to)))
          wrong.push_back(from + ":" + std::to_string(number) + ": " + to);
      }
    }
  }
  EXPECT_GT(files, 100) << "the sources were found below " << root;
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
}  // namespace pointclick
