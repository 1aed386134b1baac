// Shared pieces of the check: a reader that reports instead of stopping, and
// what one file tells the checks of the others.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "authoring/shared/findings.h"
#include "authoring/shared/poly_geometry.h"
#include "core/errors.h"
#include "core/palette.h"
#include "resources/data_file_reader.h"
#include "resources/game_paths.h"
#include "resources/room.h"
#include "script/command_table.h"

namespace pointclick::authoring::check {

// A place in a data file.
struct Where {
  int line = 0;
  int col = 0;
};

// The DataFileReader as the engine uses it, with findings for what the
// engine would misread. Reading past the end throws GameDataError, as in
// the engine.
// A number read from a game file as the engine would read it, for messages:
// also an infinite or undefined one ("inf", "nan") can be shown.
std::string ShownNumber(double v);

// A number item as an int: truncated as a cast would, but held inside the
// int range (casting a value outside it is undefined) and 0 for NaN.
inline int AsInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

class CheckedReader {
 public:
  CheckedReader(const GameDirectory& dir, const std::vector<std::string>& path, Findings& findings);
  bool found() const { return found_; }
  const std::string& file() const { return file_; }
  DataFileReader& reader() { return reader_; }
  std::size_t size() const { return bytes_.size(); }
  // Whether the 1-based byte position begins a line of the file.
  bool StartsLine(int position) const {
    return position == 1 || (position >= 2 && static_cast<std::size_t>(position) <= bytes_.size() + 1 &&
                             bytes_[static_cast<std::size_t>(position) - 2] == '\n');
  }

  Where Here() const;  // the last item read
  void Error(const std::string& message) { Error(Here(), message); }
  void Warning(const std::string& message) { Warning(Here(), message); }
  void Error(Where w, const std::string& message) { findings_.Error(file_, w.line, w.col, message); }
  void Warning(Where w, const std::string& message) { findings_.Warning(file_, w.line, w.col, message); }

  // A number for a 32-bit float field.
  float Float(const char* what);
  // A number for a 16-bit field: in range once rounded half to even, as the
  // engine rounds it (a fraction is a warning).
  std::int16_t Int(const char* what);
  // A count the engine loops over from 1, just read: a fraction counts as
  // its whole part and a count below 1 as none, which harms no play; warns
  // when the count is either. Returns the count the engine reads.
  int Count(double count, const std::string& what);
  // A byte of image data: must be a whole number 0..255. Reports only the
  // first fault of a run of bytes (`quiet` counts the faults passed over).
  std::uint8_t Byte(bool& reported);
  std::string Text() { return reader_.ReadText(); }
  // A text an actor speaks: warns when a line of it is wider than the screen.
  std::string Spoken();
  void Label() { reader_.ReadLabel(); }
  // Warns when items follow the last one the engine reads.
  void ExpectEnd(const std::string& after);

 private:
  bool EmptyItem() const;
  std::string file_;
  std::vector<std::uint8_t> bytes_;
  // Places are asked for at many items: the line ends are found once.
  LineIndex lines_{{}};
  DataFileReader reader_;
  Findings& findings_;
  bool found_ = false;
};

// The warning for a spoken text with a line wider than the screen, or "".
std::string TooWideSpoken(const std::string& text);
// Where a text is drawn: spoken (the large font), on the sentence line
// (letters, digits and spaces only) or as a dialogue choice (the small font).
enum class TextPlace { kSpoken, kSentence, kChoice };
// The warning for the characters of `text` that the font of `place` cannot
// draw: they show nothing and take no room. "" when every character is
// drawn. `what` names the text.
std::string UndrawableCharacter(const std::string& text, TextPlace place, const std::string& what);
// The warning for a name that, after the longest verb, runs off the
// sentence line, or "".
std::string TooLongForSentence(const std::string& name, const std::string& what);

// Runs `body`; a GameDataError (the engine would stop there) becomes a finding.
template <typename F>
void Guarded(Findings& findings, F&& body);

struct ActorEntry {
  int id = 0;
  int kind = 0;
};

// What the check learned about a Level, for the checks of its other files.
struct LevelInfo {
  int number = 0;
  std::string name;
  bool levelRead = false;
  int width = 0;
  std::vector<RoomObject> objects;  // index 1..count at [index - 1]
  std::vector<ActorEntry> actors;   // actors 2..actorCount at [a - 2]
  int actorCount = 0;
  std::vector<Corners> polys;
  bool polysSound = true;  // every Poly convex with its corners clockwise
  // The room palette and where it starts.
  std::optional<PaletteArray> palette;
  Where paletteAt;
  // Costume index: frames[c - 1][s - 1] = frame count.
  bool costumesRead = false;
  std::vector<std::vector<int>> frames;
  // Script file.
  bool scriptsRead = false;
  int scriptCount = 0;
  // Dialogue file: number of dialogues, -1 when missing or unreadable.
  int dialogueCount = -1;
  bool dialogueFileExists = false;
  // Who starts which script: starters[k] = actors a script k is started for.
  std::map<int, std::set<int>> starters;
  // Dialogue numbers named by Talk to entries, with their place.
  std::vector<std::pair<int, Where>> dialoguesNamed;
  std::string verbFile;

  bool FrameExists(int c, int s, int f) const;
  bool HasActorId(int id) const;
  bool HasObjectNumber(int n) const;
};

struct GameInfo {
  GameDirectory dir;
  std::set<int> levels;
  int itemCount = 0;
  bool itemsRead = false;
  // The Font picture's pixels and palette, when it could be read whole.
  std::vector<std::uint8_t> fontPixels;
  std::optional<PaletteArray> fontPalette;
};

void CheckImages(GameInfo& game, Findings& findings);
// A room palette that changes the entries the interface draws with.
void CheckInterfaceColours(const GameInfo& game, const LevelInfo& level, Findings& findings);
void CheckInventory(GameInfo& game, Findings& findings);
void CheckLevelFile(const GameInfo& game, LevelInfo& level, Findings& findings);
void CheckCostumeFile(const GameInfo& game, LevelInfo& level, Findings& findings);

// Scripts: the header and every command read (phase 1); the actors, costumes
// and frames they use once all starters are known (phase 2).
struct ScriptCommand {
  Command command = Command::kEndScript;
  std::string keyword;
  std::vector<double> numbers;  // the number items in order
  Where where;
};
struct ScriptsOfLevel {
  std::vector<std::vector<ScriptCommand>> scripts;  // script k at [k - 1]
  std::string file;
};
void ReadScriptFile(const GameInfo& game, LevelInfo& level, ScriptsOfLevel& out, Findings& findings);
void CheckDialogueFile(const GameInfo& game, LevelInfo& level, Findings& findings);
void CheckVerbFile(const GameInfo& game, LevelInfo& level, Findings& findings);
void CheckIVerbFile(const GameInfo& game, LevelInfo& level, Findings& findings);
// Costumes each actor is given by the Level's scripts: costumes[actor] = {costume: where}.
using CostumeUse = std::map<int, std::map<int, std::pair<std::string, Where>>>;
void CheckScriptFrames(const LevelInfo& level, const ScriptsOfLevel& scripts, CostumeUse& uses,
                       Findings& findings);
// The Ego placed outside every Poly, and a script 1 that fades in before a
// frame shows every actor it placed.
void CheckPlacements(const LevelInfo& level, const ScriptsOfLevel& scripts, Findings& findings);
void CheckEngineFrames(const LevelInfo& level, const CostumeUse& uses, const CostumeUse& elsewhere,
                       Findings& findings);

template <typename F>
void Guarded(Findings& findings, F&& body) {
  try {
    body();
  } catch (const GameDataError& e) {
    findings.Error(e.file(), e.line(), e.col(), e.message());
  }
}

}  // namespace pointclick::authoring::check
