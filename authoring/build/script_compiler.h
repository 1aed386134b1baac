// Compiles a Level's script source into the script file's bodies.
//
// The source holds the scripts under "script N" headings. Each command is
// its keyword followed by its items, separated by commas or line ends, in
// the engine's own command syntax; texts may be written between double
// quotes (they must be when they hold a comma). "#" at the start of an item
// begins a comment that runs to the end of the line. Number items may be
// symbols (see symbols.h).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/build/symbols.h"
#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

inline constexpr int kUnknownFrames = -1;
inline constexpr int kUnknownCostume = -2;

// What the scripts of a Level may name.
struct ScriptScope {
  const Symbols* symbols = nullptr;
  std::set<int> objectNumbers;
  int polyCount = 0;
  int itemCount = 0;
  std::set<int> levels;
  bool levelsUnknown = false;  // a Level of the game could not be read
  // Frame counts: frames[c - 1][s - 1] is the number of frames of set s of
  // costume c; kUnknownFrames for a set that could not be read, and
  // {kUnknownCostume} for a costume that could not be read (its errors are
  // reported where it is given, not again where it is used).
  std::vector<std::vector<int>> frames;
};

// A compiled command's place in the source: its line, the command as
// written (symbols kept), and the index of its keyword among the items of
// its compiled script.
struct SourceCommand {
  int line = 0;
  std::string written;
  std::size_t keywordItem = 0;
};
using ScriptSources = std::vector<std::vector<SourceCommand>>;  // script k at [k - 1]

// Compiles `text` (shown in messages as `file`); returns nothing when it has
// errors, which are added to `findings`. `sources`, when given, receives
// every command's place.
std::optional<ScriptFile> CompileScripts(const std::string& file, std::string_view text,
                                         const ScriptScope& scope, Findings& findings,
                                         ScriptSources* sources = nullptr);

}  // namespace pointclick::authoring
