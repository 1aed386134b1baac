#include "authoring/build/source_map_build.h"

#include <string>
#include <string_view>

#include "resources/game_paths.h"

namespace pointclick::authoring {

namespace {

// The start of every line of `text`: lineStarts[k] is where line k + 1 begins.
std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size()) starts.push_back(i + 1);
  }
  return starts;
}

// The line (1-based) that holds byte `offset`.
int LineAt(const std::vector<std::size_t>& starts, std::size_t offset) {
  std::size_t lo = 0;
  while (lo + 1 < starts.size() && starts[lo + 1] <= offset) ++lo;
  return static_cast<int>(lo) + 1;
}

// Every script command: its keyword line and the lines of its texts (a
// keyword or text item starts a line, its numbers follow on it).
void ScriptEntries(const std::string& file, const ScriptFile& scripts, const LevelSources& sources,
                   std::vector<SourceMapEntry>& out) {
  const std::string text = WriteScriptFile(scripts);
  const auto starts = LineStarts(text);
  // The header: the script count, then each script's position, a line each.
  for (std::size_t k = 0; k < scripts.scripts.size() && k < sources.commands.size(); ++k) {
    if (k + 1 >= starts.size()) return;
    const int position = std::stoi(text.substr(starts[k + 1], text.find('\r', starts[k + 1]) - starts[k + 1]));
    int line = LineAt(starts, static_cast<std::size_t>(position - 1));
    const auto& items = scripts.scripts[k];
    const auto& commands = sources.commands[k];
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].isText) continue;
      if (next < commands.size() && commands[next].keywordItem == i) {
        if (!out.empty() && out.back().file == file && out.back().lastLine == 0) out.back().lastLine = line - 1;
        const auto at = static_cast<std::size_t>(line - 1);
        out.push_back(SourceMapEntry{file, line, 0, static_cast<int>(starts[at]) + 1, sources.scriptFile,
                                     commands[next].line, commands[next].written});
        ++next;
      }
      ++line;
    }
    if (!out.empty() && out.back().lastLine == 0) out.back().lastLine = line - 1;
  }
}

// The parts of a Level file the check reports on: each Poly (its line after
// the "Polys" label), the palette, and each room object (its label and
// record).
void LevelEntries(const std::string& file, const LevelFile& level, const LevelSources& sources,
                  std::vector<SourceMapEntry>& out) {
  const std::string text = WriteLevelFile(level);
  const auto starts = LineStarts(text);
  auto lineText = [&](std::size_t k) {
    const std::size_t end = text.find('\r', starts[k]);
    return std::string_view(text).substr(starts[k], end - starts[k]);
  };
  auto add = [&](std::size_t first, std::size_t last, int sourceLine) {
    out.push_back(SourceMapEntry{file, static_cast<int>(first) + 1, static_cast<int>(last) + 1, 0,
                                 sources.manifest, sourceLine, ""});
  };
  std::size_t object = 0;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::string_view l = lineText(k);
    if (l == "Polys") {
      for (std::size_t p = 0; p < sources.polyLines.size(); ++p) add(k + 2 + p, k + 2 + p, sources.polyLines[p]);
    } else if (l == "Palette") {
      add(k + 1, k + kPaletteEntries, sources.pictureLine);
    } else if (l.starts_with("Object ") && object < sources.objectLines.size()) {
      add(k, k + 1, sources.objectLines[object++]);
    }
  }
}

}  // namespace

std::vector<SourceMapEntry> SourceMapEntries(const GameFiles& game, const GameSources& sources) {
  std::vector<SourceMapEntry> out;
  for (const auto& [number, level] : game.levels) {
    auto it = sources.find(number);
    if (it == sources.end()) continue;
    const std::string name = std::to_string(number);
    LevelEntries(GameDirectory::DisplayName(LevelFilePath(name)), level.level, it->second, out);
    ScriptEntries(GameDirectory::DisplayName(ScriptFilePath(name)), level.scripts, it->second, out);
  }
  return out;
}

}  // namespace pointclick::authoring
