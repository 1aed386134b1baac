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

// The line at which body k of a positioned file (scripts, dialogues) begins:
// the header holds the count, then each body's byte position, a line each.
// 0 when the header has no such line.
int BodyLine(const std::string& text, const std::vector<std::size_t>& starts, std::size_t k) {
  if (k + 1 >= starts.size()) return 0;
  const std::size_t at = starts[k + 1];
  const int position = std::stoi(text.substr(at, text.find('\r', at) - at));
  return LineAt(starts, static_cast<std::size_t>(position - 1));
}

// Every script command: its keyword line and the lines of its texts (a
// keyword or text item starts a line, its numbers follow on it).
void ScriptEntries(const std::string& file, const ScriptFile& scripts, const LevelSources& sources,
                   std::vector<SourceMapEntry>& out) {
  const std::string text = WriteScriptFile(scripts);
  const auto starts = LineStarts(text);
  for (std::size_t k = 0; k < scripts.scripts.size() && k < sources.commands.size(); ++k) {
    int line = BodyLine(text, starts, k);
    if (line == 0) return;
    const auto& items = scripts.scripts[k];
    const auto& commands = sources.commands[k];
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].isText) continue;
      if (next < commands.size() && commands[next].keywordItem == i) {
        if (!out.empty() && out.back().file == file && out.back().lastLine == 0)
          out.back().lastLine = line - 1;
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
// the "Polys" label), the palette, and each room object (its label, its
// record, its walk-to point and its name).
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
      for (std::size_t p = 0; p < sources.polyLines.size(); ++p)
        add(k + 2 + p, k + 2 + p, sources.polyLines[p]);
    } else if (l == "Palette") {
      add(k + 1, k + kPaletteEntries, sources.pictureLine);
    } else if (l.starts_with("Object ") && object < sources.objectLines.size()) {
      add(k, k + 3, sources.objectLines[object++]);  // label, record, walk-to point, name
    }
  }
}

// The entries of the verb or IVerb file: each section is its label line, its
// count line and one line an entry (texts hold no line ends: the source's
// TOML texts are written on one line).
template <typename Sections>
void ResponseEntries(const std::string& file, const Sections& sections,
                     const std::array<std::vector<int>, 9>& lines, const std::string& source,
                     std::vector<SourceMapEntry>& out) {
  int line = 1;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    line += 2;
    for (std::size_t e = 0; e < sections[s].entries.size(); ++e, ++line) {
      if (e < lines[s].size() && lines[s][e] > 0)
        out.push_back(SourceMapEntry{file, line, line, 0, source, lines[s][e], ""});
    }
  }
}

// The dialogue file: after the header, each dialogue's node count line, then
// for each node its number and count line, a line for each choice's text and
// a line for each choice's response.
void DialogueEntries(const std::string& file, const DialogueFile& dialogues, const LevelSources& sources,
                     std::vector<SourceMapEntry>& out) {
  const std::string text = WriteDialogueFile(dialogues);
  const auto starts = LineStarts(text);
  for (std::size_t d = 0; d < dialogues.dialogues.size() && d < sources.dialogueLines.size(); ++d) {
    int line = BodyLine(text, starts, d);
    if (line == 0) return;
    ++line;  // past the node count
    const auto& nodes = dialogues.dialogues[d].nodes;
    for (std::size_t n = 0; n < nodes.size() && n < sources.dialogueLines[d].size(); ++n) {
      const auto& where = sources.dialogueLines[d][n];
      out.push_back(SourceMapEntry{file, line, line, 0, sources.dialogues, where.line, ""});
      const int count = static_cast<int>(nodes[n].choices.size());
      for (int k = 0; k < count && static_cast<std::size_t>(k) < where.choices.size(); ++k) {
        const int choice = where.choices[static_cast<std::size_t>(k)];
        out.push_back(SourceMapEntry{file, line + 1 + k, line + 1 + k, 0, sources.dialogues, choice, ""});
        out.push_back(SourceMapEntry{file, line + 1 + count + k, line + 1 + count + k, 0, sources.dialogues,
                                     choice, ""});
      }
      line += 1 + 2 * count;
    }
  }
}

}  // namespace

std::vector<SourceMapEntry> SourceMapEntries(const GameFiles& game, const GameSources& sources) {
  std::vector<SourceMapEntry> out;
  // The items file: the count, then each item's name on a line of its own.
  const std::string items = GameDirectory::DisplayName(InventoryFilePath());
  for (std::size_t k = 0; k < sources.itemLines.size() && k < game.items.size(); ++k) {
    const int line = static_cast<int>(k) + 2;
    out.push_back(SourceMapEntry{items, line, line, 0, "game.toml", sources.itemLines[k], ""});
  }
  for (const auto& [number, level] : game.levels) {
    auto it = sources.levels.find(number);
    if (it == sources.levels.end()) continue;
    const std::string name = std::to_string(number);
    LevelEntries(GameDirectory::DisplayName(LevelFilePath(name)), level.level, it->second, out);
    ScriptEntries(GameDirectory::DisplayName(ScriptFilePath(name)), level.scripts, it->second, out);
    const LevelSources& src = it->second;
    if (!src.responses.empty()) {
      ResponseEntries(GameDirectory::DisplayName(VerbFilePath(name)), level.verbs.sections, src.verbLines,
                      src.responses, out);
      ResponseEntries(GameDirectory::DisplayName(IVerbFilePath(name)), level.iverbs.sections, src.iverbLines,
                      src.responses, out);
    }
    if (!src.dialogues.empty()) {
      DialogueEntries(GameDirectory::DisplayName(DialogueFilePath(name)), level.dialogues, src, out);
    }
  }
  return out;
}

}  // namespace pointclick::authoring
