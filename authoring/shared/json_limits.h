// The small JSON files the build writes beside a game (game.info,
// names.info, Audio/audio.json) are read by the port from a folder anyone
// may have changed. The parser's own depth limit would let a file of
// brackets cost a deep tree: a file is refused before the parser when it
// nests deeper than its own shape ever does.
#pragma once

#include <cstddef>
#include <string_view>

namespace pointclick::authoring {

// Whether the text's objects and lists nest deeper than `maxDepth` (strings,
// with their escapes, are minded).
inline bool JsonNestedDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace pointclick::authoring
