// The source map of a built game: which source line each part of a compiled
// file comes from. The build writes it into the game directory; the engine
// never reads it. The program's trace and error lines, and the check, use it
// to name source lines instead of compiled ones. A game without it shows the
// compiled places, as ever.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/shared/findings.h"

namespace pointclick::authoring {

inline constexpr std::string_view kSourceMapFile = "sources.map";

// Lines firstLine..lastLine of `file` (a compiled file, "Scripts/0.scr")
// come from line `sourceLine` of `source`. A script command also has its
// byte position (as the interpreter's slots hold it, 1-based) and the
// command as written; other parts have position 0 and no text.
struct SourceMapEntry {
  std::string file;
  int firstLine = 0;
  int lastLine = 0;
  int position = 0;
  std::string source;
  int sourceLine = 0;
  std::string written;
};

class SourceMap {
 public:
  explicit SourceMap(std::vector<SourceMapEntry> entries) : entries_(std::move(entries)) {}
  // The map of the game in `gameDir`; nothing when there is none or it
  // cannot be read (a damaged line makes the whole map unused).
  static std::optional<SourceMap> Load(const std::filesystem::path& gameDir);

  const SourceMapEntry* AtPosition(std::string_view file, int position) const;
  const SourceMapEntry* AtLine(std::string_view file, int line) const;
  const std::vector<SourceMapEntry>& entries() const { return entries_; }

  // "levels/0/scripts.txt:12: Place Actor %maris, 150, 110" (without the
  // command for other parts).
  static std::string Place(const SourceMapEntry& e);

 private:
  std::vector<SourceMapEntry> entries_;
};

// The map file's text: a heading line, then one entry a line.
std::string WriteSourceMap(const std::vector<SourceMapEntry>& entries);

// Findings placed in mapped compiled lines move to their source lines, with
// the compiled place kept in the message. `prefix` is the folder the
// findings' file names start with ("" or "out/").
void MapFindings(const SourceMap& map, Findings& findings, const std::string& prefix = "");

}  // namespace pointclick::authoring
