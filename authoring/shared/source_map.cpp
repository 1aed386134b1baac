/*
 * Keeps a text table that leads from lines and positions in built files back to the sources they
 * came from. WriteSourceMap and ParseEntry share one layout of seven tab-separated fields and must
 * change together. Load accepts a map completely or not at all, and MapFindings uses AtLine to
 * move findings from the built files to the sources.
 */
#include "authoring/shared/source_map.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace pointclick::authoring {

namespace {
// Load compares this line exactly, so it also marks the format: after a change to it, maps written
// earlier no longer load.
constexpr std::string_view kHeading = "# pointclick source map: file, lines, position, source, line, command";

// Tabs and line ends never occur in the fields but the last, where they are escaped.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // Doubling the backslash keeps a backslash followed by t in the text apart from an escaped
      // tab.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    // An unknown escape yields the character itself, which is also how a doubled backslash becomes
    // one.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

bool ToInt(std::string_view s, int& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character that does not fit, so the end test is what refuses
  // "12x".
  return ec == std::errc() && end == s.data() + s.size();
}

std::optional<SourceMapEntry> ParseEntry(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // The last field is stored before the loop ends, so even an empty line yields one field and
    // then fails the count of seven.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  SourceMapEntry e;
  // The count is tested first because the other tests index the fields.
  if (fields.size() != 7 || !ToInt(fields[1], e.firstLine) || !ToInt(fields[2], e.lastLine) ||
      !ToInt(fields[3], e.position) || !ToInt(fields[5], e.sourceLine)) {
    return std::nullopt;
  }
  e.file = std::string(fields[0]);
  e.source = std::string(fields[4]);
  e.written = Unescaped(fields[6]);
  return e;
}
}  // namespace

std::optional<SourceMap> SourceMap::Load(const std::filesystem::path& gameDir) {
  std::ifstream in(gameDir / kSourceMapFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<SourceMapEntry> entries;
  std::string line;
  // The file is read in binary, so a carriage return before the line end would stay in the line
  // and the heading would not match.
  if (!std::getline(in, line) || line != kHeading) return std::nullopt;
  while (std::getline(in, line)) {
    auto e = ParseEntry(line);
    // One damaged line rejects the whole map; a heading with no lines after it gives an empty map.
    if (!e) return std::nullopt;
    entries.push_back(std::move(*e));
  }
  return SourceMap(std::move(entries));
}

const SourceMapEntry* SourceMap::AtPosition(std::string_view file, int position) const {
  for (const auto& e : entries_) {
    // Entries with a position of 0 or less cannot be found this way.
    if (e.position == position && e.position > 0 && e.file == file) return &e;
  }
  return nullptr;
}

const SourceMapEntry* SourceMap::AtLine(std::string_view file, int line) const {
  for (const auto& e : entries_) {
    // Both ends of the range belong to it, and the first matching entry wins where ranges overlap.
    if (e.file == file && e.firstLine <= line && line <= e.lastLine) return &e;
  }
  return nullptr;
}

std::string SourceMap::Place(const SourceMapEntry& e) {
  std::string s = e.source + ":" + std::to_string(e.sourceLine) + ":";
  if (!e.written.empty()) s += " " + e.written;
  return s;
}

std::string WriteSourceMap(const std::vector<SourceMapEntry>& entries) {
  std::string out = std::string(kHeading) + "\n";
  for (const auto& e : entries) {
    out += e.file + "\t" + std::to_string(e.firstLine) + "\t" + std::to_string(e.lastLine) + "\t" +
           std::to_string(e.position) + "\t" + e.source + "\t" + std::to_string(e.sourceLine) + "\t" +
           Escaped(e.written) + "\n";
  }
  return out;
}

void MapFindings(const SourceMap& map, Findings& findings, const std::string& prefix) {
  Findings mapped;
  for (Finding f : findings.list()) {
    // The prefix is removed for the lookup only; the message, and findings that stay unmapped,
    // keep the full name.
    const std::string file = f.file.starts_with(prefix) ? f.file.substr(prefix.size()) : f.file;
    if (const SourceMapEntry* e = f.line > 0 ? map.AtLine(file, f.line) : nullptr) {
      // The built file's place goes into the message before the file and line are overwritten
      // below.
      f.message += " (" + f.file + ":" + std::to_string(f.line) +
                   (e->written.empty() ? "" : ", in `" + e->written + "`") + ")";
      f.file = e->source;
      f.line = e->sourceLine;
      // The column counted characters in the built file's line and says nothing about the source
      // line.
      f.col = 0;
    }
    mapped.Add(std::move(f));
  }
  // Mapping changes the places, so an earlier order no longer holds.
  mapped.Sort();
  findings = std::move(mapped);
}

}  // namespace pointclick::authoring
