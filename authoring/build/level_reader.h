// Reading one Level of a game source: its level.toml and the files it names,
// into the records of the Level's files. The room and costume sections are
// in level_room.cpp, the dialogues, scripts and responses in level_scripts.cpp.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/build/game_source.h"
#include "authoring/build/manifest.h"
#include "authoring/build/symbols.h"
#include "authoring/writers/game_writers.h"

namespace pointclick::authoring {

// What the game source tells every Level: the symbols of items and BinVars,
// the Level numbers and the item count.
struct GameScope {
  Symbols symbols;
  std::set<int> levels;
  bool levelsUnknown = false;  // a Level of the list could not be read
  int itemCount = 0;
  const FullScreenImage* font = nullptr;  // the Font picture, when it was read
  ArtOptions art;
};

class LevelReader {
 public:
  LevelReader(Manifest& m, const GameScope& game) : m_(m), game_(game), symbols_(game.symbols) {}

  std::optional<LevelFiles> Read(int number);
  LevelSources& sources() { return sources_; }
  // The Level's palette as art is mapped to it, once the room picture is read.
  const std::optional<LevelColours>& colours() const { return colours_; }

 private:
  // The Level and costume files.
  void RoomPictures(const toml::table& t);
  // The entries the interface keeps for itself, in the room palette.
  void InterfaceEntries(const toml::table& t);
  // Art mapped to the Level's colours (its indices as they are when the room
  // picture could not be read: the build stops then anyway).
  std::optional<IndexedPicture> Art(Manifest& m, const toml::node* at, const std::string& relative);
  void Actors(const toml::table& t);
  void Objects(const toml::table& t);
  void Polys(const toml::table& t);
  // Route tables written out in the manifest: next[from][to] and gates[from][to].
  void GivenRoutes(const toml::node* rn, std::size_t n);
  void Effects(const toml::table& t);
  // One frame set: a list of PNG frames, or a sheet cut into frames.
  std::optional<std::vector<Bitmap>> FrameSet(Manifest& m, const toml::table& st);
  void Costumes(const toml::table& t);

  // Dialogues, scripts and responses.
  void Dialogues(const toml::table& t);
  void Scripts(const toml::table& t);
  static std::string VerbKey(std::string_view s);
  // Targets are 16-bit numbers: object numbers, actor ids and item numbers.
  static bool IsTargetNumber(double v);
  bool VerbTargetExists(double v) const;
  bool ItemTargetExists(double v) const;
  // The response items shared by both files: condition, text and script.
  bool Common(Manifest& r, const toml::table& e, SymbolUse use, float& binVar, float& value,
              std::string& text, float& script);
  void Responses(const toml::table& t);

  Manifest& m_;
  const GameScope& game_;
  Symbols symbols_;
  LevelFiles out_;
  std::optional<LevelColours> colours_;
  LevelSources sources_;
  std::vector<int> actorKinds_;
  std::set<int> objectNumbers_;
  std::vector<std::vector<int>> frameCounts_;
  // The scripts the dialogues start, with their place: the dialogue file's
  // nodes are gone by the time the scripts are compiled.
  struct NamedScript {
    int line = 0, col = 0, script = 0;
  };
  std::vector<NamedScript> dialogueScripts_;
  std::string dialogueFile_;
  int scriptCount_ = 0;
  // The counts as the source gives them, refused entries included, so that
  // a refused Poly or object raises no further errors where it is named.
  int polyCount_ = 0;
  int objectCount_ = 0;
  std::set<int> actorIds_;
  bool dialoguesUnread_ = false;
  int errorsAtStart_ = m_.findings().ErrorCount();
};

}  // namespace pointclick::authoring
