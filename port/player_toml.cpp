/*
 * Gets a table out of TOML text that has syntax errors by blanking one faulty line per attempt and
 * parsing the rest again. The warnings are plain strings, and sorting them reads the line number
 * back out of the text, so TomlWarningAt and LineOf must change together.
 */
#include "port/player_toml.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace pointclick {

namespace fs = std::filesystem;

namespace {

// The line number a warning of TomlWarningAt names.
int LineOf(const std::string& warning, const fs::path& path) {
  // For "a.toml" the number starts at 9 + 6 + 1 = 16, just after the colon; atoi stops at the next
  // one.
  const std::size_t at = std::string("warning: ").size() + path.string().size() + 1;
  return at < warning.size() ? std::atoi(warning.c_str() + at) : 0;
}

}  // namespace

std::string TomlWarningAt(const fs::path& path, const toml::source_region& at) {
  return "warning: " + path.string() + ":" + std::to_string(at.begin.line) + ": ";
}

std::optional<toml::table> ParseTomlLeavingOutBrokenLines(const std::string& text, const fs::path& path,
                                                          std::vector<std::string>& faults) {
  std::vector<std::string> lines;
  {
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
  }
  // The first parse plus one for each line left out: at most 51 parses.
  for (int attempt = 0; attempt <= kMaxBrokenTomlLines; ++attempt) {
    std::string joined;
    for (const std::string& line : lines) joined += line + '\n';
    try {
      return toml::parse(joined, path.string());
    } catch (const toml::parse_error& err) {
      const auto line = static_cast<std::size_t>(err.source().begin.line);
      // The key of the broken line, when it has one, is named too.
      std::string key;
      if (line >= 1 && line <= lines.size()) {
        const std::string& broken = lines[line - 1];
        const std::size_t from = broken.find_first_not_of(" \t");
        const std::size_t eq = broken.find('=');
        // In "  speed = = 3" the key is "speed", without the blanks around it. A table header, or
        // a line that starts with '=', has none.
        if (from != std::string::npos && eq != std::string::npos && eq > from && broken[from] != '[') {
          key = broken.substr(from, broken.find_last_not_of(" \t", eq - 1) + 1 - from);
        }
      }
      faults.push_back(TomlWarningAt(path, err.source()) + (key.empty() ? "" : "key \"" + key + "\": ") +
                       std::string(err.description()));
      // Blanking an empty line would change nothing and bring the same error again.
      if (line < 1 || line > lines.size() || lines[line - 1].empty()) return std::nullopt;
      // Cleared rather than erased, so that the lines below keep their numbers for later warnings.
      lines[line - 1].clear();
    }
  }
  return std::nullopt;
}

void SortTomlWarnings(std::vector<std::string>& warnings, const fs::path& path) {
  std::stable_sort(warnings.begin(), warnings.end(), [&path](const std::string& a, const std::string& b) {
    return LineOf(a, path) < LineOf(b, path);
  });
}

}  // namespace pointclick
