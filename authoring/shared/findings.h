// Findings of the build and the check: one line each, placed in a file,
// "path:line:col: error|warning: message".
#pragma once

#include <string>
#include <vector>

namespace pointclick::authoring {

struct Finding {
  std::string file;  // relative to the source or game directory
  int line = 0;      // 0: the finding concerns the whole file
  int col = 0;
  bool error = true;
  std::string message;
};

// "path:line:col: error: message" (line and col left out when 0).
std::string FormatFinding(const Finding& f);

class Findings {
 public:
  void Error(std::string file, int line, int col, std::string message);
  void Warning(std::string file, int line, int col, std::string message);
  void Add(Finding f) { list_.push_back(std::move(f)); }
  const std::vector<Finding>& list() const { return list_; }
  int ErrorCount() const;
  int WarningCount() const;
  bool HasErrors() const { return ErrorCount() > 0; }
  // Orders the findings by file, line and column (their order otherwise
  // kept) and drops repeats of one finding.
  void Sort();

 private:
  std::vector<Finding> list_;
};

// "lo..hi", a range in messages.
inline std::string RangeText(long long lo, long long hi) {
  return std::to_string(lo) + ".." + std::to_string(hi);
}

// "check: 2 errors, 1 warning".
std::string SummaryLine(const std::string& tool, const Findings& f);

}  // namespace pointclick::authoring
