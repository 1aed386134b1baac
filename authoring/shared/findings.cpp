/*
 * Collects errors and warnings in one list and turns them into text. Tools add findings in
 * whatever order they meet them, call Sort, then print each with FormatFinding and close with
 * SummaryLine. The counts are worked out from the list on each call, so no separate total has to
 * be kept in step.
 */
#include "authoring/shared/findings.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "core/errors.h"

namespace pointclick::authoring {

std::string FormatFinding(const Finding& f) {
  std::string s = f.file;
  if (f.line > 0) {
    s += ":" + std::to_string(f.line);
    // A column is shown only together with a line, since it means nothing alone.
    if (f.col > 0) s += ":" + std::to_string(f.col);
  }
  s += f.error ? ": error: " : ": warning: ";
  // One finding, one line: a message quoting items of a damaged file (an
  // unclosed quote runs on over many lines) shows their line ends escaped
  // and is cut short.
  constexpr std::size_t kMaxMessage = 300;
  // The cut is made before the escaping, so it counts raw characters and cannot split an escape.
  s += Printable(std::string_view(f.message).substr(0, kMaxMessage));
  if (f.message.size() > kMaxMessage) s += "...";
  return s;
}

void Findings::Error(std::string file, int line, int col, std::string message) {
  list_.push_back(Finding{std::move(file), line, col, true, std::move(message)});
}

void Findings::Warning(std::string file, int line, int col, std::string message) {
  list_.push_back(Finding{std::move(file), line, col, false, std::move(message)});
}

void Findings::Sort() {
  auto place = [](const Finding& f) { return std::tie(f.file, f.line, f.col); };
  std::stable_sort(list_.begin(), list_.end(),
                   [&](const Finding& a, const Finding& b) { return place(a) < place(b); });
  auto same = [&](const Finding& a, const Finding& b) {
    return place(a) == place(b) && a.error == b.error && a.message == b.message;
  };
  // std::unique compares neighbours only, so the sort has to come first.
  list_.erase(std::unique(list_.begin(), list_.end(), same), list_.end());
}

int Findings::ErrorCount() const {
  int n = 0;
  for (const auto& f : list_) n += f.error ? 1 : 0;
  return n;
}

int Findings::WarningCount() const { return static_cast<int>(list_.size()) - ErrorCount(); }

std::string SummaryLine(const std::string& tool, const Findings& f) {
  const int e = f.ErrorCount();
  const int w = f.WarningCount();
  return tool + ": " + std::to_string(e) + (e == 1 ? " error, " : " errors, ") + std::to_string(w) +
         (w == 1 ? " warning" : " warnings");
}

}  // namespace pointclick::authoring
