/*
 * Turns in-memory game records into the bytes of the game's data files and writes them into a
 * folder. The text formats are built as comma-joined items through the Lines builder, with
 * pictures spelled out as one number per byte; full-screen images are raw bytes instead. Script
 * and dialogue bodies are built first and then put behind a header of byte positions. Item order
 * is the format itself, so each count has to come before the entries it counts. WriteGameDirectory
 * runs the writers for a whole game, and a record that breaks a rule throws before its file is
 * opened.
 */
#include "authoring/writers/game_writers.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/number_text.h"
#include "interface/verb_panel.h"
#include "resources/full_screen_image.h"
#include "resources/inventory_icons.h"
#include "support/platform.h"
#include "support/store_layout.h"

namespace pointclick::authoring {

namespace {

// Byte items per line: a pane row per line.
constexpr int kBytesPerLine = kPaneWidth;

// Builds a data file line by line: items on a line are joined by commas,
// every line ends with CR LF.
class Lines {
 public:
  Lines& Text(const std::string& t) { return Raw(FormatText(t)); }
  Lines& Number(double v) { return Raw(FormatNumber(v)); }
  Lines& Float(float v) { return Raw(FormatFloat(v)); }
  Lines& Int(int v) { return Raw(NumberText(v)); }
  // The comma goes in front of an item, and only when the line already holds one, so no line ends
  // in a comma. The item is added as it is, without quoting, so free text has to come through
  // Text.
  Lines& Raw(std::string_view item) {
    if (lineOpen_) out_ += ',';
    out_ += item;
    lineOpen_ = true;
    return *this;
  }
  // Ends the line even when it is empty, unlike Break, so call it only after at least one item.
  Lines& End() {
    out_ += "\r\n";
    lineOpen_ = false;
    return *this;
  }
  // Ends the current line if it holds items (an empty line would be an item).
  Lines& Break() { return lineOpen_ ? End() : *this; }
  // A label on a line of its own.
  Lines& Label(const std::string& t) {
    Break();
    return Text(t).End();
  }
  Lines& Item(const authoring::Item& item) { return item.isText ? Text(item.text) : Number(item.number); }
  // Byte items, `perLine` to a line.
  Lines& Bytes(const std::vector<std::uint8_t>& bytes, std::size_t perLine) {
    // A full line is closed inside the loop and a short last one by the final Break. Ten bytes at
    // four to a line give lines of 4, 4 and 2; eight bytes give two lines, and the final Break
    // then adds nothing.
    Break();
    std::size_t onLine = 0;
    for (std::uint8_t b : bytes) {
      Int(b);
      if (++onLine == perLine) {
        End();
        onLine = 0;
      }
    }
    Break();
    return *this;
  }
  // Moves the buffer out, so a builder is finished once this has been called.
  std::string Take() {
    Break();
    return std::move(out_);
  }

 private:
  std::string out_;
  bool lineOpen_ = false;
};

// The signs are tested before the product because a negative size cast to size_t would become a
// huge number. The later copies and index sums rely on the pixel count checked here.
void CheckBitmap(const Bitmap& b, const char* what) {
  if (b.width < 0 || b.height < 0 ||
      b.pixels.size() != static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height)) {
    throw std::invalid_argument(std::string(what) + ": pixel count does not match width x height");
  }
}

// Pane k of a room-wide picture (roomWidth x 144); an empty bitmap is all 0,
// columns past the room's width are 0.
std::vector<std::uint8_t> Pane(const Bitmap& picture, int roomWidth, int k, const char* what) {
  std::vector<std::uint8_t> pane(static_cast<std::size_t>(kPaneWidth * kSceneRows), 0);
  // This comes before the size checks, so a picture without pixels passes whatever its width and
  // height say.
  if (picture.pixels.empty()) return pane;
  CheckBitmap(picture, what);
  if (picture.width != roomWidth || picture.height != kSceneRows) {
    throw std::invalid_argument(std::string(what) + " must be room width x " + std::to_string(kSceneRows) +
                                " pixels");
  }
  for (int y = 0; y < kSceneRows; ++y) {
    for (int x = 0; x < kPaneWidth; ++x) {
      // Pane k starts at room column k x kPaneWidth. In a room one and a half panes wide, pane 1
      // gets its left half from the picture, and its right half keeps the zeros it was filled
      // with.
      const int rx = k * kPaneWidth + x;
      if (rx < roomWidth) {
        pane[static_cast<std::size_t>(y * kPaneWidth + x)] =
            picture.pixels[static_cast<std::size_t>(y * roomWidth + rx)];
      }
    }
  }
  return pane;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Binary mode keeps the CR LF pairs as built; text mode on Windows would write a second carriage
  // return before each line feed.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Writes a header of `count` followed by one position per entry, then the
// bodies; positions are 1-based byte positions of each body's first item.
// The header's length depends on the digits of the positions, so they are
// recomputed until they no longer change.
std::string WithPositionHeader(const std::vector<std::string>& bodies) {
  // Start of each body counted from the end of the header. These stay fixed while the header's
  // length is still being settled.
  std::vector<std::size_t> relative;
  std::size_t bodyBytes = 0;
  for (const auto& b : bodies) {
    relative.push_back(bodyBytes);
    bodyBytes += b.size();
  }
  std::vector<std::size_t> starts(bodies.size(), 1);
  std::string header;
  // Two bodies of 10 and 5 bytes: the first header, with both positions 1, is 9 bytes long and
  // gives 10 and 20. Those have two digits, so the next header is 11 bytes and gives 12 and 22,
  // and the third pass changes nothing. The loop ends because positions only grow from 1, and so
  // does the header. An empty body gets the same position as the one after it.
  for (;;) {
    Lines h;
    h.Int(static_cast<int>(bodies.size())).End();
    for (std::size_t s : starts) h.Raw(std::to_string(s)).End();
    header = h.Take();
    bool stable = true;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const std::size_t p = header.size() + relative[i] + 1;
      if (p != starts[i]) {
        starts[i] = p;
        stable = false;
      }
    }
    if (stable) break;
  }
  std::string out = header;
  out.reserve(header.size() + bodyBytes);
  for (const auto& b : bodies) out += b;
  return out;
}

}  // namespace

// Both sizes are stored as 16 bits, low byte first. A 32 x 22 bitmap gives 256 and 22, so the
// bytes 0, 1, 22, 0 and then 704 pixels, 708 bytes in all. The width must not exceed 8191, or
// width x 8 no longer fits.
std::vector<std::uint8_t> EncodeSprite(const Bitmap& bitmap) {
  CheckBitmap(bitmap, "sprite");
  std::vector<std::uint8_t> out;
  out.reserve(4 + bitmap.pixels.size());
  const auto w8 = static_cast<std::uint16_t>(bitmap.width * 8);
  const auto h = static_cast<std::uint16_t>(bitmap.height);
  out.push_back(static_cast<std::uint8_t>(w8 & 0xFF));
  out.push_back(static_cast<std::uint8_t>(w8 >> 8));
  out.push_back(static_cast<std::uint8_t>(h & 0xFF));
  out.push_back(static_cast<std::uint8_t>(h >> 8));
  out.insert(out.end(), bitmap.pixels.begin(), bitmap.pixels.end());
  return out;
}

std::string FormatText(const std::string& text) {
  if (text.find('"') != std::string::npos) {
    throw std::invalid_argument("a text item cannot hold a double quote: " + text);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The reader drops a line feed that does not follow a carriage return.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      throw std::invalid_argument("a text item cannot hold a line feed without a carriage return");
    }
  }
  // The empty test has to stay first, since front and back are undefined on an empty string. A
  // text such as Hello, Pip gets quotes because its comma would otherwise split it into two items;
  // key stays bare.
  const bool needsQuotes = text.empty() || text.front() == ' ' || text.back() == ' ' ||
                           text.find_first_of(",\r\n") != std::string::npos;
  return needsQuotes ? "\"" + text + "\"" : text;
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a number item must be finite");
  return NumberText(value);
}

// The value stays a float on its way to NumberText. Widened to a double, 0.1f would read
// 0.10000000149011612.
std::string FormatFloat(float value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a number item must be finite");
  return NumberText(value);
}

std::string WriteLevelFile(const LevelFile& level) {
  Lines f;
  const int width = level.roomWidth;
  const std::size_t n = level.polys.size();
  f.Label("Level").Int(level.levelNumber).End();
  f.Label("Room").Label("Unused, width, objects, actors");
  // The actor count is one more than the list, because the list starts at actor 2: two entries are
  // written as 3.
  f.Int(level.unused5)
      .Int(width)
      .Int(static_cast<int>(level.objects.size()))
      .Int(static_cast<int>(level.actors.size()) + 1)
      .End();
  for (const auto& a : level.actors) f.Int(a.id).Text(a.name).Int(a.kind).End();

  f.Label("Polys").Int(static_cast<int>(n)).End();
  for (const auto& p : level.polys) {
    for (const auto& c : p.corners) f.Int(c.x).Int(c.y);
    f.Float(p.bottomScale).Float(p.topScale).Int(p.zIndex).End();
  }
  // An empty table is allowed and written as zeros below. Otherwise it must be square in the
  // number of Polys, since the loops index it by [to][from] without further checks.
  auto checkTable = [n](std::size_t rows, const auto& table, const char* what) {
    if (rows == 0) return;
    bool ok = rows == n;
    for (const auto& row : table) ok = ok && row.size() == n;
    if (!ok) throw std::invalid_argument(std::string(what) + " must be Poly count x Poly count");
  };
  checkTable(level.nextPoly.size(), level.nextPoly, "nextPoly");
  checkTable(level.polyGate.size(), level.polyGate, "polyGate");
  f.Label("Next poly");
  // One line per destination, one item per origin. With three Polys, the second line holds the
  // values for reaching Poly 2 from Polys 1, 2 and 3.
  for (std::size_t to = 0; to < n; ++to) {
    for (std::size_t from = 0; from < n; ++from) {
      f.Float(level.nextPoly.empty() ? 0.0f : level.nextPoly[to][from]);
    }
    f.End();
  }
  f.Label("Poly gates");
  for (std::size_t to = 0; to < n; ++to) {
    for (std::size_t from = 0; from < n; ++from) {
      // Each cell takes two items, x and y, so a line holds twice as many items as there are
      // Polys.
      const PolyCorner g = level.polyGate.empty() ? PolyCorner{} : level.polyGate[to][from];
      f.Int(g.x).Int(g.y);
    }
    f.End();
  }
  f.Label("Palette");
  for (const auto& c : level.palette) f.Int(c.r).Int(c.g).Int(c.b).End();
  f.Label("Palette effects").Int(static_cast<int>(level.effects.size())).End();
  for (const auto& e : level.effects) {
    // Both statements fill the same line of eight items, as End comes only after the interval.
    f.Int(e.colourIndex).Int(e.startR).Int(e.startG).Int(e.startB);
    f.Int(e.targetR).Int(e.targetG).Int(e.targetB).Float(e.intervalTenths).End();
  }
  f.Label("Pictures").Label("Unused").Int(level.unused24).End();
  // The picture and depth panes alternate, pane by pane. Both are written even when their bitmap
  // is empty, as panes of zeros, so the number of items depends on the room width alone.
  const int panes = RoomPaneCount(width);
  for (int k = 0; k < panes; ++k) {
    f.Label("Picture pane " + std::to_string(k));
    f.Bytes(Pane(level.picture, width, k, "room picture"), kBytesPerLine);
    f.Label("Depth pane " + std::to_string(k));
    f.Bytes(Pane(level.depth, width, k, "depth mask"), kBytesPerLine);
  }
  for (std::size_t o = 0; o < level.objects.size(); ++o) {
    const LevelObject& obj = level.objects[o];
    const RoomObject& r = obj.record;
    f.Label("Object " + std::to_string(o + 1));
    f.Int(r.number)
        .Int(r.stateBinVar)
        .Int(r.spare)
        .Int(r.cursor)
        .Int(static_cast<int>(obj.images.size()))
        .Int(r.x)
        .Int(r.y)
        .Int(r.width)
        .Int(r.height)
        .Int(r.imageOffset)
        .End();
    f.Int(r.walkToX).Int(r.walkToY).End();
    f.Text(obj.name).End();
    for (std::size_t i = 0; i < obj.images.size(); ++i) {
      const Bitmap& img = obj.images[i];
      // The record's width and height are the only sizes the loader has to count an image's items
      // by, so an image of another size would shift everything after it. A 10 x 5 image comes to 4
      // + 50 + 2 = 56 items.
      if (img.width != r.width || img.height != r.height) {
        throw std::invalid_argument("object " + std::to_string(o + 1) +
                                    ": every image must be the object's width x height");
      }
      std::vector<std::uint8_t> bytes = EncodeSprite(img);
      bytes.push_back(0);  // two padding values: the loader reads width x height + 6 items
      bytes.push_back(0);
      f.Label("Image " + std::to_string(i + 1));
      f.Bytes(bytes, kBytesPerLine);
    }
  }
  return f.Take();
}

std::string WriteCostumeFile(const CostumeFile& file) {
  Lines f;
  f.Label("Costumes").Int(static_cast<int>(file.costumes.size())).End();
  std::vector<std::vector<std::uint8_t>> frames;
  // Running offset in encoded sprite bytes, not in characters of this file. The padding item after
  // each frame is not counted: two 2 x 3 frames of 10 bytes are listed as 0,10 and 10,10.
  std::size_t offset = 0;
  for (const auto& c : file.costumes) {
    f.Int(static_cast<int>(c.sets.size())).End();
    for (const auto& set : c.sets) {
      f.Int(static_cast<int>(set.size())).End();
      for (const auto& frame : set) {
        // Frames are kept aside while the index is written and follow it in the same order, as the
        // offsets assume.
        frames.push_back(EncodeSprite(frame));
        const std::size_t size = frames.back().size();
        f.Raw(std::to_string(offset)).Raw(std::to_string(size)).End();
        offset += size;
      }
    }
  }
  f.Label("Frames");
  for (auto& bytes : frames) {
    bytes.push_back(0);  // one padding item after each frame
    f.Bytes(bytes, kBytesPerLine);
  }
  return f.Take();
}

std::string WriteScriptFile(const ScriptFile& file) {
  std::vector<std::string> bodies;
  for (const auto& script : file.scripts) {
    Lines b;
    // A keyword (text item) starts a line; its numbers follow on that line.
    for (const auto& item : script) {
      // Every text item starts a line, including a text that serves as an argument: say, 1, hello,
      // 2 becomes the lines say,1 and hello,2. Break writes nothing before the first item, so a
      // body never opens with an empty line.
      if (item.isText) b.Break();
      b.Item(item);
    }
    bodies.push_back(b.Take());
  }
  return WithPositionHeader(bodies);
}

std::string WriteDialogueFile(const DialogueFile& file) {
  std::vector<std::string> bodies;
  for (const auto& d : file.dialogues) {
    Lines b;
    b.Int(static_cast<int>(d.nodes.size())).End();
    for (const auto& node : d.nodes) {
      // The node line carries a single count that covers both lists. A node with two choices
      // writes the count 2, two choice lines and then two response lines, so lists of unequal
      // length could not be told apart.
      if (node.responses.size() != node.choices.size()) {
        throw std::invalid_argument("a dialogue node needs one response per choice");
      }
      b.Float(node.number).Int(static_cast<int>(node.choices.size())).End();
      for (const auto& c : node.choices) b.Text(c).End();
      for (const auto& r : node.responses) {
        b.Text(r.lineA).Text(r.lineB).Float(r.actorA).Float(r.actorB).Float(r.next).Float(r.script).End();
      }
    }
    bodies.push_back(b.Take());
  }
  return WithPositionHeader(bodies);
}

// Sections are written in array order, each with a label, a count and its entries. An entry has
// five items, or six in the Talk to section, which adds the dialogue.
std::string WriteVerbFile(const VerbFile& file) {
  Lines f;
  for (std::size_t s = 0; s < file.sections.size(); ++s) {
    const VerbSection& sec = file.sections[s];
    const bool talkTo = s == 4;  // section 6
    // Sections 2..9 hold verbs 2..9, the last (section 10) Walk to.
    const std::string_view verb = kVerbWords[s + 2 < kVerbWords.size() ? s + 2 : 0];
    f.Label(sec.label.empty() ? std::string(verb) : sec.label)
        .Int(static_cast<int>(sec.entries.size()))
        .End();
    for (const auto& e : sec.entries) {
      f.Float(e.target).Float(e.binVar).Float(e.value).Text(e.text).Float(e.script);
      if (talkTo) f.Float(e.dialogue);
      f.End();
    }
  }
  return f.Take();
}

std::string WriteIVerbFile(const IVerbFile& file) {
  Lines f;
  for (std::size_t s = 0; s < file.sections.size(); ++s) {
    const IVerbSection& sec = file.sections[s];
    // The index reaches 9, so the table needs at least ten words; there is no fallback here as
    // there is in WriteVerbFile.
    const std::string_view verb = kVerbWords[s + 1];  // sections 1..9 hold verbs 1..9
    f.Label(sec.label.empty() ? std::string(verb) : sec.label)
        .Int(static_cast<int>(sec.entries.size()))
        .End();
    for (const auto& e : sec.entries) {
      f.Float(e.first).Float(e.second).Float(e.binVar).Float(e.value).Text(e.text).Float(e.script).End();
    }
  }
  return f.Take();
}

// All the names come first and then all the icons, so an icon belongs to its item purely by
// position.
std::string WriteInventoryFile(const std::vector<InventoryItem>& items) {
  Lines f;
  f.Int(static_cast<int>(items.size())).End();
  for (const auto& item : items) f.Text(item.name).End();
  for (const auto& item : items) {
    std::vector<std::uint8_t> bytes = EncodeSprite(item.icon);
    // This must come before the resize below, which would silently cut a larger icon short. A
    // smaller one is filled up with zeros: 16 x 16 takes 260 bytes and the rest of the record is
    // 0.
    if (bytes.size() > static_cast<std::size_t>(kIconBytes)) {
      throw std::invalid_argument("icon of " + item.name + " is larger than " + std::to_string(kIconBytes) +
                                  " bytes");
    }
    bytes.resize(static_cast<std::size_t>(kIconItems), 0);  // the record, then one padding item
    f.Bytes(bytes, kBytesPerLine);
  }
  return f.Take();
}

std::vector<std::uint8_t> WriteBs2(const FullScreenImage& image) {
  // The four bytes the engine does not read hold the display's address.
  const std::uint8_t header[kBs2HeaderBytes] = {kBs2Mark,
                                                0x00,
                                                0xA0,
                                                0x00,
                                                0x00,
                                                static_cast<std::uint8_t>(kBs2FullLength & 0xFF),
                                                static_cast<std::uint8_t>(kBs2FullLength >> 8)};
  std::vector<std::uint8_t> out;
  out.reserve(sizeof header + kBs2FullLength);
  out.insert(out.end(), std::begin(header), std::end(header));
  // An image without pixels becomes a screen of index 0, and its palette is still written.
  if (image.pixels.pixels.empty()) {
    out.resize(out.size() + static_cast<std::size_t>(kScreenBytes), 0);
  } else {
    CheckBitmap(image.pixels, "full-screen image");
    if (image.pixels.width != kScreenWidth || image.pixels.height != kScreenHeight) {
      throw std::invalid_argument("a full-screen image must be " + std::to_string(kScreenWidth) + " x " +
                                  std::to_string(kScreenHeight) + " pixels");
    }
    out.insert(out.end(), image.pixels.pixels.begin(), image.pixels.pixels.end());
  }
  for (const auto& c : image.palette) {
    out.push_back(static_cast<std::uint8_t>(c.r));
    out.push_back(static_cast<std::uint8_t>(c.g));
    out.push_back(static_cast<std::uint8_t>(c.b));
  }
  return out;
}

// Existing files of the same name are replaced and others are left alone. An exception stops the
// run, and the files written up to then stay.
void WriteGameDirectory(const std::filesystem::path& dir, const GameFiles& game) {
  std::error_code ec;
  for (const char* sub : {"Levels", "Costumes", "Scripts", "Verbs", "IVerbs", "Dialogue"}) {
    // Creates dir itself too when needed, and a folder that already exists is not an error.
    std::filesystem::create_directories(dir / sub, ec);
    if (ec) throw std::runtime_error("cannot create " + (dir / sub).string() + ": " + ec.message());
  }
  for (const auto& [name, image] : game.images) {
    const std::vector<std::uint8_t> bytes = WriteBs2(image);
    WriteFile(dir / (name + ".bs2"),
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  WriteFile(dir / "default.inv", WriteInventoryFile(game.items));
  for (const auto& [number, files] : game.levels) {
    // A Level's name is its number in decimal (the sign dropped).
    const std::string name = std::to_string(number < 0 ? -number : number);
    WriteFile(dir / "Levels" / (name + ".lvl"), WriteLevelFile(files.level));
    WriteFile(dir / "Costumes" / (name + ".cos"), WriteCostumeFile(files.costumes));
    WriteFile(dir / "Scripts" / (name + ".scr"), WriteScriptFile(files.scripts));
    WriteFile(dir / "Verbs" / (name + ".vrb"), WriteVerbFile(files.verbs));
    WriteFile(dir / "IVerbs" / (name + ".ivb"), WriteIVerbFile(files.iverbs));
    WriteFile(dir / "Dialogue" / (name + ".dia"), WriteDialogueFile(files.dialogues));
  }
  // Works on a copy because the icon flag is set from whether there is an icon, whatever the
  // caller stored. This happens before the Empty test, so the test and the file both see the final
  // value.
  GameInfo info = game.info;
  info.icon = game.icon.has_value();
  if (!info.Empty()) WriteFile(dir / kGameInfoFile, WriteGameInfo(info));
  if (!game.names.Empty()) WriteFile(dir / kGameNamesFile, WriteGameNames(game.names));
  if (game.icon) {
    std::string error;
    // WriteIndexedPng reports failure through its result and a message, which becomes the same
    // exception type that the other file errors use.
    if (!WriteIndexedPng(dir / kGameIconFile, *game.icon, error)) throw std::runtime_error(error);
  }
}

}  // namespace pointclick::authoring
