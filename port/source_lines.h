// Trace and data-error lines that name the game's source lines, when the
// game directory holds the source map the build writes (sources.map). The
// engine prints as ever; the program rewrites its lines on the way out.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "authoring/shared/source_map.h"
#include "core/errors.h"

namespace pointclick {

class SourceLines {
 public:
  explicit SourceLines(const std::filesystem::path& gameDir) : map_(authoring::SourceMap::Load(gameDir)) {}
  bool present() const { return map_.has_value(); }

  // "trace: Level 0 slot 1 @33: "Place Actor" 150, 110" becomes
  // "trace: Level 0 slot 1 levels/0/scripts.txt:12: Place Actor %maris, 150, 110 | "Place Actor" 150, 110";
  // other lines, and commands the map lacks, stay as they are.
  std::string Trace(const std::string& line) const;
  // The error's one line, at its source line when the map has it.
  std::string DataError(const GameDataError& e) const;
  // Where a script slot stands: "levels/0/scripts.txt:12" with the map,
  // else the byte position in the built script file ("Scripts/0.scr @33").
  std::string SlotPlace(const std::string& levelName, int position) const;
  // The map's entry of the command at `position` of the Level's script file.
  const authoring::SourceMapEntry* Command(const std::string& levelName, int position) const;
  // Reads the map again (after a rebuild).
  void Reload(const std::filesystem::path& gameDir) { map_ = authoring::SourceMap::Load(gameDir); }

 private:
  std::optional<authoring::SourceMap> map_;
};

// While it lives, whole lines written to `out` pass through SourceLines::Trace.
class TraceRewriter : public std::streambuf {
 public:
  TraceRewriter(std::ostream& out, const SourceLines& lines);
  ~TraceRewriter() override;
  TraceRewriter(const TraceRewriter&) = delete;
  TraceRewriter& operator=(const TraceRewriter&) = delete;

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::ostream& out_;
  std::streambuf* original_;
  const SourceLines& lines_;
  std::string line_;
};

}  // namespace pointclick
