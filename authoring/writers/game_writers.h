// Writers for every game file format, from in-memory records, producing
// exactly what the engine's loaders read: CR LF line ends, text items quoted
// where they contain a comma, a quote or leading/trailing spaces, the label
// items in place.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "authoring/shared/game_info.h"
#include "authoring/shared/game_names.h"
#include "core/palette.h"
#include "resources/room.h"
#include "support/png/png_file.h"
#include "walking/walk_areas.h"

namespace pointclick::authoring {

// A picture of palette indices, row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height
};

// The SpriteImage record of a bitmap: width x 8, height, pixels.
std::vector<std::uint8_t> EncodeSprite(const Bitmap& bitmap);

// One data-file item of a script body: a keyword or text, or a number.
struct Item {
  bool isText = false;
  std::string text;
  double number = 0;
  static Item Text(std::string t) { return Item{true, std::move(t), 0}; }
  static Item Number(double n) { return Item{false, {}, n}; }
};

// Formats one text item (quoted when it is empty, holds a comma or a line
// end, or has leading or trailing spaces) and one number item (shortest
// decimal text that reads back to the same value). A text holding a double
// quote, or a line feed without a carriage return before it, cannot be read
// back as written: std::invalid_argument.
std::string FormatText(const std::string& text);
std::string FormatNumber(double value);
// A number for a 32-bit float field: the shortest text that reads back to
// the same float.
std::string FormatFloat(float value);

// --- Level file ---
struct LevelActorEntry {
  std::int16_t id = 0;
  std::string name;
  std::int16_t kind = 0;
};
struct LevelPaletteEffect {
  std::int16_t colourIndex = 0;
  std::int16_t startR = 0, startG = 0, startB = 0;
  std::int16_t targetR = 0, targetG = 0, targetB = 0;
  float intervalTenths = 0;
};
struct LevelObject {
  RoomObject record;  // imageCount is taken from images.size() when writing
  std::string name;
  std::vector<Bitmap> images;  // each width x height of the record
};
struct LevelFile {
  std::int16_t levelNumber = 0;
  std::int16_t unused5 = 0;
  std::int16_t roomWidth = kMinRoomWidth;
  std::vector<LevelActorEntry> actors;  // actors 2..actorCount
  std::vector<Poly> polys;
  // nextPoly[to - 1][from - 1] and polyGate[to - 1][from - 1], N x N
  std::vector<std::vector<float>> nextPoly;
  std::vector<std::vector<PolyCorner>> polyGate;
  PaletteArray palette{};
  std::vector<LevelPaletteEffect> effects;
  std::int16_t unused24 = 0;
  Bitmap picture;  // roomWidth x 144
  Bitmap depth;    // roomWidth x 144, depth values as bytes
  std::vector<LevelObject> objects;
};
std::string WriteLevelFile(const LevelFile& level);

// --- Costume file ---
struct Costume {
  std::vector<std::vector<Bitmap>> sets;  // sets[s - 1][f - 1]
};
struct CostumeFile {
  std::vector<Costume> costumes;
};
std::string WriteCostumeFile(const CostumeFile& file);

// --- Script file ---
struct ScriptFile {
  std::vector<std::vector<Item>> scripts;  // script k = scripts[k - 1]
};
// The header holds scriptCount and the 1-based byte position of each
// script's first command; positions are computed until they are stable.
std::string WriteScriptFile(const ScriptFile& file);

// --- Dialogue file ---
struct DialogueResponse {
  std::string lineA;
  std::string lineB;
  float actorA = 1;
  float actorB = 2;
  float next = -1;
  float script = 0;
};
struct DialogueNode {
  float number = 1;
  std::vector<std::string> choices;
  std::vector<DialogueResponse> responses;  // one per choice
};
struct Dialogue {
  std::vector<DialogueNode> nodes;
};
struct DialogueFile {
  std::vector<Dialogue> dialogues;
};
std::string WriteDialogueFile(const DialogueFile& file);

// --- Verb and IVerb files ---
struct VerbEntry {
  float target = 0;
  float binVar = 0;
  float value = 0;
  std::string text;
  float script = 0;
  float dialogue = 0;  // Talk to section only
};
struct VerbSection {
  std::string label;
  std::vector<VerbEntry> entries;  // the last is the default (not in section 10)
};
struct VerbFile {
  // Sections for verbs 2..9 (index 0..7) and the Walk-to section 10 (index 8).
  std::array<VerbSection, 9> sections;
};
std::string WriteVerbFile(const VerbFile& file);

struct IVerbEntry {
  float first = 0;
  float second = 0;
  float binVar = 0;
  float value = 0;
  std::string text;
  float script = 0;
};
struct IVerbSection {
  std::string label;
  std::vector<IVerbEntry> entries;  // the last is the default
};
struct IVerbFile {
  std::array<IVerbSection, 9> sections;  // verbs 1..9
};
std::string WriteIVerbFile(const IVerbFile& file);

// --- \default.inv ---
struct InventoryItem {
  std::string name;
  Bitmap icon;  // 32 x 22 fills the 708-byte record exactly
};
std::string WriteInventoryFile(const std::vector<InventoryItem>& items);

// --- Full-screen images (.bs2) ---
struct FullScreenImage {
  Bitmap pixels;           // 320 x 200
  PaletteArray palette{};  // 6-bit components
};
std::vector<std::uint8_t> WriteBs2(const FullScreenImage& image);

// --- A whole game directory ---
struct LevelFiles {
  LevelFile level;
  CostumeFile costumes;
  ScriptFile scripts;
  VerbFile verbs;
  IVerbFile iverbs;
  DialogueFile dialogues;
};
struct GameFiles {
  std::map<std::string, FullScreenImage> images;  // "logo", "menu", "Pause", "Font"
  std::vector<InventoryItem> items;
  std::map<int, LevelFiles> levels;  // by Level number
  // The port's: the title, Level names and the rest (game.info, written when
  // there is anything in it), and the icon (icon.png).
  GameInfo info;
  std::optional<IndexedPicture> icon;
  // The program's: the names of the BinVars and items and the start presets
  // (names.info, written when there is anything in it).
  GameNames names;
};
// Writes every file below dir (creating the folders); throws
// std::runtime_error naming the path on failure.
void WriteGameDirectory(const std::filesystem::path& dir, const GameFiles& game);

}  // namespace pointclick::authoring
