// The source map of a build: the compiled lines of each Level's script and
// Level files, and the source lines they come from.
#pragma once

#include <vector>

#include "authoring/build/game_source.h"
#include "authoring/shared/source_map.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

std::vector<SourceMapEntry> SourceMapEntries(const GameFiles& game, const GameSources& sources);

}  // namespace pointclick::authoring
