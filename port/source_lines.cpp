/*
 * Puts source places into trace and error text by looking up a Level's script file and byte
 * position, or a file and line, in the source map. A stream buffer swapped into the output stream
 * gathers characters into lines, and each finished line goes through the trace rewrite to the
 * original buffer. Without a map or a matching entry, the text keeps its built-file form.
 */
#include "port/source_lines.h"

#include <charconv>

#include "resources/game_paths.h"

namespace pointclick {

std::string SourceLines::Trace(const std::string& line) const {
  constexpr std::string_view kLead = "trace: Level ";
  if (!map_ || !line.starts_with(kLead)) return line;
  const std::size_t slot = line.find(" slot ");
  // Each search starts at the previous match, so a " @" or ": " earlier in the line cannot be
  // taken. In "trace: Level 0 slot 1 @33: ..." the level is "0" and the position 33.
  const std::size_t at = line.find(" @", slot == std::string::npos ? 0 : slot);
  const std::size_t colon = line.find(": ", at == std::string::npos ? 0 : at);
  if (slot == std::string::npos || at == std::string::npos || colon == std::string::npos) return line;
  int position = 0;
  const char* first = line.data() + at + 2;
  if (std::from_chars(first, line.data() + colon, position).ptr != line.data() + colon) return line;
  const std::string level = line.substr(kLead.size(), slot - kLead.size());
  const auto* e = map_->AtPosition(GameDirectory::DisplayName(ScriptFilePath(level)), position);
  if (!e) return line;
  return line.substr(0, at) + " " + authoring::SourceMap::Place(*e) + " | " + line.substr(colon + 2);
}

std::string SourceLines::DataError(const GameDataError& e) const {
  // Errors without a positive line number skip the lookup.
  const auto* entry = map_ && e.line() > 0 ? map_->AtLine(e.file(), e.line()) : nullptr;
  if (!entry) return FormatDataError(e);
  return "error: " + entry->source + ":" + std::to_string(entry->sourceLine) + ": " + e.message() + " (" +
         e.file() + ":" + std::to_string(e.line()) + ":" + std::to_string(e.col()) +
         (entry->written.empty() ? "" : ", in `" + entry->written + "`") + ")";
}

const authoring::SourceMapEntry* SourceLines::Command(const std::string& levelName, int position) const {
  return map_ ? map_->AtPosition(GameDirectory::DisplayName(ScriptFilePath(levelName)), position) : nullptr;
}

std::string SourceLines::SlotPlace(const std::string& levelName, int position) const {
  if (const auto* e = Command(levelName, position)) return e->source + ":" + std::to_string(e->sourceLine);
  return GameDirectory::DisplayName(ScriptFilePath(levelName)) + " @" + std::to_string(position);
}

TraceRewriter::TraceRewriter(std::ostream& out, const SourceLines& lines)
    : out_(out), original_(out.rdbuf(this)), lines_(lines) {}

// An unfinished last line goes out as it stands, before the stream gets its own buffer back.
TraceRewriter::~TraceRewriter() {
  if (!line_.empty()) original_->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
  out_.rdbuf(original_);
}

int TraceRewriter::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  if (c != '\n') {
    line_ += static_cast<char>(c);
    return c;
  }
  const std::string out = lines_.Trace(line_) + '\n';
  line_.clear();
  original_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
  return c;
}

// The cast keeps byte 0xFF from becoming -1, which overflow would take for end of file and drop.
std::streamsize TraceRewriter::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(s[i]));
  return n;
}

// A flush leaves a partial line held in line_.
int TraceRewriter::sync() { return original_->pubsync(); }

}  // namespace pointclick
