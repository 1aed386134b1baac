// Reading a game source: game.toml (the full-screen images, the items, the
// BinVar names and the Level list) and every Level it lists.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "authoring/build/art_colours.h"
#include "authoring/build/script_compiler.h"
#include "authoring/build/symbols.h"
#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

// Where the parts of a Level's files come from, for the source map.
struct LevelSources {
  std::string manifest;    // levels/0/level.toml
  Symbols symbols;         // the Level's names, the game's with its own
  std::string scriptFile;  // levels/0/scripts.txt
  ScriptSources commands;
  int pictureLine = 0;           // the room picture, which gives the palette
  std::vector<int> polyLines;    // each Poly's [[polys]]
  std::vector<int> objectLines;  // each room object's [[objects]]
  // The responses: each written entry's source line (0: made by the build)
  // by verb section, as the verb and IVerb files hold them.
  std::string responses;
  std::array<std::vector<int>, 9> verbLines, iverbLines;
  // The dialogues: for each dialogue, each node's line and its choices' lines.
  struct NodeLines {
    int line = 0;
    std::vector<int> choices;
  };
  std::string dialogues;
  std::vector<std::vector<NodeLines>> dialogueLines;
};
struct GameSources {
  std::map<int, LevelSources> levels;  // by Level number
  std::vector<int> itemLines;          // each written item's [[items]] line in game.toml
};

// Reads the whole source below `sourceDir` (its game.toml and the Level
// manifests it lists). Returns nothing when there are errors. `sources`,
// when given, receives where the parts of each Level come from.
// Art is mapped by colour as `art` says (authoring/build/art_colours.h);
// item icons, shown over every room, by Level 0's palette.
std::optional<GameFiles> ReadGameSource(const std::filesystem::path& sourceDir, Findings& findings,
                                        GameSources* sources = nullptr, const ArtOptions& art = {});

}  // namespace pointclick::authoring
