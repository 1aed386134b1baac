#include "authoring/build/game_build.h"

#include <unistd.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "authoring/build/manifest.h"
#include "authoring/build/routes.h"
#include "authoring/build/script_compiler.h"
#include "authoring/build/symbols.h"
#include "authoring/check/game_check.h"
#include "authoring/shared/poly_geometry.h"
#include "script/script_slots.h"
#include "support/store_layout.h"

// GCC 12 warns falsely about std::optional<double> values read after a test
// of has_value() once they pass through reset() (GCC bug 80635).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {

constexpr int kIconWidth = 32;
constexpr int kIconHeight = 22;
constexpr int kMaxItems = 30;
constexpr int kMaxActorImageWidth = 31;
constexpr int kMaxObjectImageBytes = 20364;  // image + 6 passes through the StagingBuffer
constexpr int kMaxImageOffset = 32767;
constexpr int kCursorKinds = 9;  // cursor images 1..9 follow the kind 0..8

Bitmap ToBitmap(const IndexedPicture& p) { return Bitmap{p.width, p.height, p.pixels}; }

// 8-bit palette components to the 6-bit ones of the display: round(v * 63 / 255).
PaletteArray ToPalette(const IndexedPicture& p) {
  PaletteArray out{};
  for (std::size_t i = 0; i < p.palette.size() && i < out.size(); ++i) {
    auto six = [](int v) { return static_cast<std::int16_t>((v * 63 * 2 + 255) / 510); };
    out[i] = PaletteColour{six(p.palette[i].r), six(p.palette[i].g), six(p.palette[i].b)};
  }
  return out;
}

const toml::array* ArrayOf(Manifest& m, const toml::table& t, std::string_view key) {
  const toml::node* n = t.get(key);
  if (!n) return nullptr;
  if (!n->is_array()) {
    m.Error(n, "\"" + std::string(key) + "\" must be a list");
    return nullptr;
  }
  return n->as_array();
}

// The tables of an array of tables, refusing other elements.
std::vector<const toml::table*> TablesOf(Manifest& m, const toml::table& t, std::string_view key) {
  std::vector<const toml::table*> out;
  if (const toml::array* a = ArrayOf(m, t, key)) {
    for (const auto& e : *a) {
      if (auto tt = e.as_table()) {
        out.push_back(tt);
      } else {
        m.Error(&e, "each entry of \"" + std::string(key) + "\" must be a table");
      }
    }
  }
  return out;
}

void AddSymbol(Manifest& m, const toml::node* at, Symbols& s, std::map<std::string, int, std::less<>>& table,
               char prefix, const std::string& name, int value, bool explicitName) {
  const std::string full = std::string(1, prefix) + name;
  if (table.count(name)) {
    if (explicitName) m.Error(at, "the symbol \"" + full + "\" is already taken");
    s.ambiguous.insert(full);
    return;
  }
  table[name] = value;
}

struct GameScope {
  Symbols symbols;
  std::set<int> levels;
  int itemCount = 0;
};

class LevelReader {
 public:
  LevelReader(Manifest& m, const GameScope& game) : m_(m), game_(game), symbols_(game.symbols) {}

  std::optional<LevelFiles> Read(int number) {
    const toml::table& t = m_.table();
    m_.Keys(t, {"number", "picture", "depth", "scripts", "responses", "dialogues", "actors", "objects",
                "polys", "routes", "palette_effects", "costumes"});
    out_.level.levelNumber = static_cast<std::int16_t>(number);
    RoomPictures(t);
    Actors(t);
    Objects(t);
    Polys(t);
    Effects(t);
    Costumes(t);
    Dialogues(t);
    Scripts(t);
    Responses(t);
    if (m_.findings().ErrorCount() > errorsAtStart_) return std::nullopt;
    return std::move(out_);
  }

 private:
  void RoomPictures(const toml::table& t) {
    auto pic = m_.Png(t, "picture");
    if (pic) {
      if ((pic->width != 320 && pic->width != 640 && pic->width != 960) || pic->height != kSceneRows) {
        m_.Error(t.get("picture"), "the room picture is " + std::to_string(pic->width) + " x " +
                                       std::to_string(pic->height) +
                                       "; rooms are 320, 640 or 960 pixels wide and 144 high");
      } else {
        out_.level.roomWidth = static_cast<std::int16_t>(pic->width);
        out_.level.picture = ToBitmap(*pic);
        out_.level.palette = ToPalette(*pic);
      }
    }
    auto depth = m_.Png(t, "depth");
    if (depth && pic) {
      if (depth->width != pic->width || depth->height != pic->height) {
        m_.Error(t.get("depth"), "the depth mask is " + std::to_string(depth->width) + " x " +
                                     std::to_string(depth->height) + "; it must match the room picture (" +
                                     std::to_string(pic->width) + " x " + std::to_string(pic->height) + ")");
      } else {
        out_.level.depth = ToBitmap(*depth);
      }
    }
  }

  void Actors(const toml::table& t) {
    auto actors = TablesOf(m_, t, "actors");
    if (static_cast<int>(actors.size()) > kMaxActors - 1) {
      m_.Error(t.get("actors"), "a Level has at most 24 actors besides the Ego (actors 2..25)");
      return;
    }
    std::set<int> ids;
    int a = 2;
    for (const toml::table* at : actors) {
      m_.Keys(*at, {"name", "kind", "id", "symbol"});
      auto name = m_.String(*at, "name");
      auto kind = m_.Int(*at, "kind", -32768, 32767, 0);
      auto id = m_.Int(*at, "id", kFirstActorId, kFirstActorId + kMaxActors, kFirstActorId + a);
      auto symbol = m_.String(*at, "symbol", name ? DefaultSymbol(*name) : "");
      if (id && !ids.insert(static_cast<int>(*id)).second) {
        m_.Error(at->get("id") ? at->get("id") : at, "actor id " + std::to_string(*id) + " is given twice");
      }
      if (name && kind && id && symbol) {
        out_.level.actors.push_back(
            LevelActorEntry{static_cast<std::int16_t>(*id), *name, static_cast<std::int16_t>(*kind)});
        const bool given = at->get("symbol") != nullptr;
        AddSymbol(m_, at->get("symbol"), symbols_, symbols_.actorNumber, '%', *symbol, a, given);
        if (symbols_.actorId.count(*symbol) == 0) symbols_.actorId[*symbol] = static_cast<int>(*id);
        actorKinds_.push_back(static_cast<int>(*kind));
      }
      ++a;
    }
  }

  void Objects(const toml::table& t) {
    auto objects = TablesOf(m_, t, "objects");
    if (static_cast<int>(objects.size()) > kMaxRoomObjects) {
      m_.Error(t.get("objects"), "a Level has at most 25 room objects");
      return;
    }
    long long offset = 0;
    int index = 1;
    for (const toml::table* ot : objects) {
      m_.Keys(*ot, {"name", "symbol", "number", "binvar", "spare", "cursor", "x", "y", "width", "height",
                    "walk_to", "images"});
      LevelObject o;
      auto name = m_.String(*ot, "name");
      auto number = m_.Int(*ot, "number", -32768, 32767, index);
      auto binVar = m_.Number(*ot, "binvar", symbols_, SymbolUse::kScript, 0.0);
      auto spare = m_.Int(*ot, "spare", -32768, 32767, 0);
      auto cursor = m_.Int(*ot, "cursor", 0, kCursorKinds - 1, 0);
      auto x = m_.Int(*ot, "x", -32768, 32767);
      auto y = m_.Int(*ot, "y", -32768, 32767);
      if (binVar && (*binVar < 0 || *binVar > 1000 || *binVar != std::floor(*binVar))) {
        m_.Error(ot->get("binvar"), "the state BinVar must be a whole number in 0..1000");
        binVar.reset();
      }
      int width = 0, height = 0;
      bool good = name && number && binVar && spare && cursor && x && y;
      if (const toml::array* images = ArrayOf(m_, *ot, "images")) {
        for (const auto& e : *images) {
          auto s = e.as_string();
          if (!s) {
            m_.Error(&e, "each image is the name of a PNG file");
            good = false;
            continue;
          }
          auto pic = m_.PngAt(&e, s->get());
          if (!pic) {
            good = false;
            continue;
          }
          if (o.images.empty()) {
            width = pic->width;
            height = pic->height;
          } else if (pic->width != width || pic->height != height) {
            m_.Error(&e, "the image is " + std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                             "; all images of an object have the size of its first (" +
                             std::to_string(width) + " x " + std::to_string(height) + ")");
            good = false;
          }
          o.images.push_back(ToBitmap(*pic));
        }
      }
      if (o.images.empty()) {
        auto w = m_.Int(*ot, "width", 0, 32767);
        auto h = m_.Int(*ot, "height", 0, 32767);
        good = good && w && h;
        width = static_cast<int>(w.value_or(0));
        height = static_cast<int>(h.value_or(0));
      } else {
        for (const char* key : {"width", "height"}) {
          auto v = m_.Int(*ot, key, 0, 32767, key[0] == 'w' ? width : height);
          if (v && *v != (key[0] == 'w' ? width : height)) {
            m_.Error(ot->get(key),
                     std::string("\"") + key + "\" differs from the size of the object's images");
            good = false;
          }
        }
        if (width * height + 6 > kMaxObjectImageBytes) {
          m_.Error(ot->get("images"), "object images are at most 20358 pixels (width x height + 6 <= 20364)");
          good = false;
        }
      }
      PolyCorner walkTo{static_cast<std::int16_t>(x.value_or(0) + width / 2),
                        static_cast<std::int16_t>(y.value_or(0) + height)};
      if (const toml::node* w = ot->get("walk_to")) {
        auto p = m_.Point(w);
        good = good && p;
        if (p) walkTo = *p;
      }
      if (offset > kMaxImageOffset && !o.images.empty()) {
        m_.Error(ot, "the object's images would start at ObjectBlock offset " + std::to_string(offset) +
                         "; an image offset is at most 32767");
        good = false;
      }
      const long long bytes = static_cast<long long>(o.images.size()) * (width * height + 5);
      if (offset + bytes > kObjectBlockBytes) {
        m_.Error(ot, "the room objects' images need more than the 204800 bytes of the ObjectBlock");
        good = false;
      }
      // The symbol is known even for a refused object, so that its uses raise no further errors.
      if (name) {
        const bool given = ot->get("symbol") != nullptr;
        if (auto symbol = m_.String(*ot, "symbol", DefaultSymbol(*name))) {
          AddSymbol(m_, ot->get("symbol"), symbols_, symbols_.objectIndex, '@', *symbol, index, given);
          const int n = static_cast<int>(number.value_or(index));
          if (!symbols_.objectNumber.count(*symbol)) symbols_.objectNumber[*symbol] = n;
          objectNumbers_.insert(n);
        }
      }
      if (good) {
        RoomObject& r = o.record;
        r.number = static_cast<std::int16_t>(number.value_or(0));
        r.stateBinVar = static_cast<std::int16_t>(binVar.value_or(0));
        r.spare = static_cast<std::int16_t>(spare.value_or(0));
        r.cursor = static_cast<std::int16_t>(cursor.value_or(0));
        r.imageCount = static_cast<std::int16_t>(o.images.size());
        r.x = static_cast<std::int16_t>(*x);
        r.y = static_cast<std::int16_t>(*y);
        r.width = static_cast<std::int16_t>(width);
        r.height = static_cast<std::int16_t>(height);
        r.imageOffset = static_cast<std::int16_t>(o.images.empty() ? 0 : offset);
        r.walkToX = walkTo.x;
        r.walkToY = walkTo.y;
        o.name = *name;
        offset += bytes;
        objectNumbers_.insert(r.number);
        out_.level.objects.push_back(std::move(o));
      }
      ++index;
    }
  }

  void Polys(const toml::table& t) {
    auto polys = TablesOf(m_, t, "polys");
    if (static_cast<int>(polys.size()) > kMaxPolys) {
      m_.Error(t.get("polys"), "a Level has at most 20 Polys");
      return;
    }
    std::vector<Corners> corners;
    for (const toml::table* pt : polys) {
      m_.Keys(*pt, {"corners", "bottom_scale", "top_scale", "z"});
      const toml::node* cn = pt->get("corners");
      const toml::array* ca = cn ? cn->as_array() : nullptr;
      Poly p;
      bool good = true;
      if (!ca || ca->size() != 4) {
        m_.Error(cn ? cn : pt, "a Poly has \"corners\", four points [x, y]");
        good = false;
      } else {
        Corners given{};
        for (std::size_t i = 0; i < 4; ++i) {
          auto pt2 = m_.Point(&(*ca)[i]);
          good = good && pt2;
          if (pt2) given[i] = *pt2;
        }
        if (good) {
          std::string why;
          auto ordered = NormaliseCorners(given, why);
          if (!ordered) {
            m_.Error(cn, "the Poly is refused: " + why);
            good = false;
          } else {
            p.corners = *ordered;
          }
        }
      }
      auto bottom = m_.Float(*pt, "bottom_scale", 0.0);
      auto top = m_.Float(*pt, "top_scale", 0.0);
      auto z = m_.Int(*pt, "z", -32768, 32767, 0);
      if (!(bottom && top && z)) good = false;
      if (good) {
        p.bottomScale = static_cast<float>(*bottom);
        p.topScale = static_cast<float>(*top);
        p.zIndex = static_cast<std::int16_t>(*z);
        corners.push_back(p.corners);
        out_.level.polys.push_back(p);
      }
    }
    if (corners.size() != polys.size()) return;
    const int n = static_cast<int>(corners.size());
    out_.level.nextPoly.assign(n, std::vector<float>(n, 0));
    out_.level.polyGate.assign(n, std::vector<PolyCorner>(n));
    if (const toml::node* rn = t.get("routes")) {
      GivenRoutes(rn, n);
      return;
    }
    RouteTables r = ComputeRoutes(corners);
    for (auto [from, to] : r.unreachable) {
      m_.Error(polys[from - 1], "no route from Poly " + std::to_string(from) + " to Poly " +
                                    std::to_string(to) + ": no chain of Polys sharing edges joins them");
    }
    for (int from = 1; from <= n; ++from) {
      for (int to = 1; to <= n; ++to) {
        out_.level.nextPoly[to - 1][from - 1] = static_cast<float>(r.next[from][to]);
        out_.level.polyGate[to - 1][from - 1] = r.gate[from][to];
      }
    }
  }

  // Route tables written out in the manifest: next[from][to] and gates[from][to].
  void GivenRoutes(const toml::node* rn, int n) {
    const toml::table* rt = rn->as_table();
    if (!rt) {
      m_.Error(rn, "\"routes\" is a table with \"next\" and \"gates\"");
      return;
    }
    m_.Keys(*rt, {"next", "gates"});
    const toml::array* next = ArrayOf(m_, *rt, "next");
    const toml::array* gates = ArrayOf(m_, *rt, "gates");
    if (!next || !gates) {
      m_.Error(rn, "\"routes\" needs both \"next\" and \"gates\", " + std::to_string(n) + " rows of " +
                       std::to_string(n) + " each");
      return;
    }
    if (static_cast<int>(next->size()) != n || static_cast<int>(gates->size()) != n) {
      m_.Error(rn, "\"next\" and \"gates\" need " + std::to_string(n) + " rows, one per Poly");
      return;
    }
    for (int from = 1; from <= n; ++from) {
      const toml::array* nr = (*next)[from - 1].as_array();
      const toml::array* gr = (*gates)[from - 1].as_array();
      if (!nr || !gr || static_cast<int>(nr->size()) != n || static_cast<int>(gr->size()) != n) {
        m_.Error(&(*next)[from - 1],
                 "row " + std::to_string(from) + " needs " + std::to_string(n) + " entries");
        continue;
      }
      for (int to = 1; to <= n; ++to) {
        auto v = (*nr)[to - 1].as_integer();
        if (!v || v->get() < 1 || v->get() > n) {
          m_.Error(&(*nr)[to - 1], "a next Poly is a Poly number 1.." + std::to_string(n));
          continue;
        }
        out_.level.nextPoly[to - 1][from - 1] = static_cast<float>(v->get());
        if (auto g = m_.Point(&(*gr)[to - 1])) out_.level.polyGate[to - 1][from - 1] = *g;
      }
    }
  }

  void Effects(const toml::table& t) {
    auto effects = TablesOf(m_, t, "palette_effects");
    if (static_cast<int>(effects.size()) > kMaxPaletteEffects) {
      m_.Error(t.get("palette_effects"), "a Level has at most 5 palette effects");
      return;
    }
    for (const toml::table* et : effects) {
      m_.Keys(*et, {"colour", "start", "target", "interval"});
      auto colour = m_.Int(*et, "colour", 0, 255);
      auto start = m_.Triple(*et, "start", 0, 63);
      auto target = m_.Triple(*et, "target", 0, 63);
      auto interval = m_.Float(*et, "interval", std::nullopt);
      if (colour && start && target && interval) {
        LevelPaletteEffect e;
        e.colourIndex = static_cast<std::int16_t>(*colour);
        e.startR = static_cast<std::int16_t>((*start)[0]);
        e.startG = static_cast<std::int16_t>((*start)[1]);
        e.startB = static_cast<std::int16_t>((*start)[2]);
        e.targetR = static_cast<std::int16_t>((*target)[0]);
        e.targetG = static_cast<std::int16_t>((*target)[1]);
        e.targetB = static_cast<std::int16_t>((*target)[2]);
        e.intervalTenths = static_cast<float>(*interval);
        out_.level.effects.push_back(e);
      }
    }
  }

  // One frame set: a list of PNG frames, or a sheet cut into frames.
  std::optional<std::vector<Bitmap>> FrameSet(Manifest& m, const toml::table& st) {
    m.Keys(st, {"frames", "sheet", "frame_width", "frame_height", "count"});
    std::vector<Bitmap> frames;
    std::vector<const toml::node*> where;
    if (st.get("frames") && st.get("sheet")) {
      m.Error(&st, "a frame set has either \"frames\" or a \"sheet\"");
      return std::nullopt;
    }
    if (const toml::array* fa = ArrayOf(m, st, "frames")) {
      for (const auto& e : *fa) {
        auto s = e.as_string();
        if (!s) {
          m.Error(&e, "each frame is the name of a PNG file");
          return std::nullopt;
        }
        auto pic = m.PngAt(&e, s->get());
        if (!pic) return std::nullopt;
        frames.push_back(ToBitmap(*pic));
        where.push_back(&e);
      }
    } else if (st.get("sheet")) {
      auto sheet = m.Png(st, "sheet");
      if (!sheet) return std::nullopt;
      auto fw = m.Int(st, "frame_width", 1, 32767);
      auto fh = m.Int(st, "frame_height", 1, 32767, sheet->height);
      if (!fw || !fh) return std::nullopt;
      if (sheet->width % *fw != 0 || sheet->height % *fh != 0) {
        m.Error(st.get("frame_width"), "the sheet (" + std::to_string(sheet->width) + " x " +
                                           std::to_string(sheet->height) + ") is not a whole number of " +
                                           std::to_string(*fw) + " x " + std::to_string(*fh) + " frames");
        return std::nullopt;
      }
      const long long across = sheet->width / *fw, down = sheet->height / *fh;
      auto count = m.Int(st, "count", 1, across * down, across * down);
      if (!count) return std::nullopt;
      for (long long k = 0; k < *count; ++k) {
        const int x0 = static_cast<int>((k % across) * *fw), y0 = static_cast<int>((k / across) * *fh);
        Bitmap b{static_cast<int>(*fw), static_cast<int>(*fh), {}};
        for (int y = 0; y < b.height; ++y) {
          const auto row = sheet->pixels.begin() + (y0 + y) * sheet->width + x0;
          b.pixels.insert(b.pixels.end(), row, row + b.width);
        }
        frames.push_back(std::move(b));
        where.push_back(st.get("sheet"));
      }
    } else {
      m.Error(&st, "a frame set needs \"frames\" (a list of PNG files) or a \"sheet\"");
      return std::nullopt;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Bitmap& b = frames[i];
      if (b.width > kMaxActorImageWidth || 4 + b.width * b.height > kMaxCostumeFrameBytes) {
        m.Error(where[i], "frame " + std::to_string(i + 1) + " is " + std::to_string(b.width) + " x " +
                              std::to_string(b.height) +
                              "; actor frames are at most 31 pixels wide and 6784 pixels in all");
        return std::nullopt;
      }
    }
    return frames;
  }

  void Costumes(const toml::table& t) {
    auto costumes = TablesOf(m_, t, "costumes");
    if (static_cast<int>(costumes.size()) > kMaxCostumes) {
      m_.Error(t.get("costumes"), "a Level has at most 25 costumes");
      return;
    }
    long long bytes = 0;  // index entries (4 bytes each) and frames
    for (const toml::table* ct : costumes) {
      m_.Keys(*ct, {"source", "sets"});
      Manifest* m = &m_;
      std::unique_ptr<Manifest> included;
      const toml::table* sets = ct;
      if (ct->get("source")) {
        auto name = m_.String(*ct, "source");
        if (!name) continue;
        included = std::make_unique<Manifest>(m_.root(), m_.Resolve(*name), m_.findings());
        if (!included->ok()) continue;
        m = included.get();
        sets = &included->table();
        m->Keys(*sets, {"sets"});
        if (ct->get("sets")) m_.Error(ct->get("sets"), "a costume has either a \"source\" or \"sets\"");
      }
      Costume c;
      std::vector<int> counts;
      for (const toml::table* st : TablesOf(*m, *sets, "sets")) {
        auto frames = FrameSet(*m, *st);
        counts.push_back(frames ? static_cast<int>(frames->size()) : 0);
        bytes += 4;
        for (const auto& f : frames.value_or(std::vector<Bitmap>{})) bytes += 8 + 4 + f.width * f.height;
        c.sets.push_back(frames.value_or(std::vector<Bitmap>{}));
      }
      bytes += 4;
      out_.costumes.costumes.push_back(std::move(c));
      frameCounts_.push_back(std::move(counts));
    }
    if (kCostumeAreaOffset + bytes > kCostumeAreaEnd) {
      m_.Error(t.get("costumes"), "the costumes need " + std::to_string(bytes) +
                                      " bytes of the 51200 of the costume area (index and frames)");
    }
  }

  void Dialogues(const toml::table& t) {
    if (!t.get("dialogues")) return;
    std::string shown;
    auto name = m_.String(t, "dialogues");
    if (!name) return;
    Manifest d(m_.root(), m_.Resolve(*name), m_.findings());
    if (!d.ok()) return;
    d.Keys(d.table(), {"dialogues"});
    for (const toml::table* dt : TablesOf(d, d.table(), "dialogues")) {
      d.Keys(*dt, {"nodes"});
      Dialogue dia;
      std::set<int> numbers;
      std::vector<std::pair<const toml::node*, int>> nexts;
      int index = 1;
      for (const toml::table* nt : TablesOf(d, *dt, "nodes")) {
        d.Keys(*nt, {"number", "choices"});
        DialogueNode node;
        auto number = d.Int(*nt, "number", -32768, 32767, index);
        if (number && !numbers.insert(static_cast<int>(*number)).second) {
          d.Error(nt, "node " + std::to_string(*number) + " is given twice in this dialogue");
        }
        node.number = static_cast<float>(number.value_or(0));
        auto choices = TablesOf(d, *nt, "choices");
        if (choices.size() > 7) d.Error(nt->get("choices"), "a node offers at most 7 choices");
        for (const toml::table* ch : choices) {
          d.Keys(*ch, {"text", "line_a", "line_b", "actor_a", "actor_b", "next", "script"});
          auto text = d.String(*ch, "text");
          DialogueResponse r;
          r.lineA = d.String(*ch, "line_a", "").value_or("");
          r.lineB = d.String(*ch, "line_b", "").value_or("");
          auto actorA = d.Number(*ch, "actor_a", symbols_, SymbolUse::kDialogue, 1.0);
          auto actorB = d.Number(*ch, "actor_b", symbols_, SymbolUse::kDialogue, 2.0);
          for (auto [key, v] : {std::pair{"actor_a", actorA}, std::pair{"actor_b", actorB}}) {
            if (v && (*v < 0 || *v > kMaxActors)) d.Error(ch->get(key), "an actor number is 0..25");
          }
          auto next = d.Int(*ch, "next", -32768, 32767, -1);
          auto script = d.Int(*ch, "script", 0, 25, 0);
          if (next && *next != -1) nexts.emplace_back(ch->get("next"), static_cast<int>(*next));
          if (script && *script) dialogueScripts_.emplace_back(ch->get("script"), static_cast<int>(*script));
          r.actorA = static_cast<float>(actorA.value_or(1));
          r.actorB = static_cast<float>(actorB.value_or(2));
          r.next = static_cast<float>(next.value_or(-1));
          r.script = static_cast<float>(script.value_or(0));
          node.choices.push_back(text.value_or(""));
          node.responses.push_back(r);
        }
        dia.nodes.push_back(std::move(node));
        ++index;
      }
      if (!numbers.count(1)) d.Error(dt, "a dialogue starts at node 1, which this one lacks");
      for (auto [at, n] : nexts) {
        if (!numbers.count(n)) d.Error(at, "the dialogue has no node " + std::to_string(n));
      }
      out_.dialogues.dialogues.push_back(std::move(dia));
    }
    dialogueFile_ = d.file();
  }

  void Scripts(const toml::table& t) {
    std::string shown;
    auto text = m_.TextFile(t, "scripts", shown);
    if (!text) return;
    ScriptScope scope;
    scope.symbols = &symbols_;
    scope.objectNumbers = objectNumbers_;
    scope.polyCount = static_cast<int>(out_.level.polys.size());
    scope.itemCount = game_.itemCount;
    scope.levels = game_.levels;
    scope.frames = frameCounts_;
    auto scripts = CompileScripts(shown, *text, scope, m_.findings());
    if (!scripts) {
      scriptCount_ = kMaxScripts;  // unknown: the responses' script numbers are not judged
      return;
    }
    out_.scripts = std::move(*scripts);
    scriptCount_ = static_cast<int>(out_.scripts.scripts.size());
    const std::string written = WriteScriptFile(out_.scripts);
    if (written.size() > 32767) {
      m_.findings().Error(shown, 0, 0,
                          "the script file would be " + std::to_string(written.size()) +
                              " bytes; script positions are 16-bit, so at most 32767");
    }
    for (auto [at, n] : dialogueScripts_) {
      if (n > scriptCount_) {
        m_.findings().Error(dialogueFile_, LineOf(at), at ? static_cast<int>(at->source().begin.column) : 0,
                            "there is no script " + std::to_string(n));
      }
    }
  }

  static std::string VerbKey(std::string_view s) { return DefaultSymbol(s); }

  bool VerbTargetExists(double v) const {
    const int n = static_cast<int>(v);
    if (v != n) return false;
    if (objectNumbers_.count(n)) return true;
    for (const auto& a : out_.level.actors) {
      if (a.id == n) return true;
    }
    return false;
  }

  bool ItemTargetExists(double v) const {
    const int n = static_cast<int>(v);
    if (v != n) return false;
    if (n >= 4001 && n <= 4000 + game_.itemCount) return true;
    if (n >= 1 && n <= static_cast<int>(out_.level.objects.size())) return true;
    for (const auto& a : out_.level.actors) {
      if (a.id == n) return true;
    }
    return false;
  }

  // The response items shared by both files: condition, text and script.
  bool Common(Manifest& r, const toml::table& e, SymbolUse use, float& binVar, float& value,
              std::string& text, float& script) {
    auto b = r.Number(e, "binvar", symbols_, use, 0.0);
    auto v = r.Number(e, "value", symbols_, use, 0.0);
    auto tx = r.String(e, "text", "");
    auto s = r.Int(e, "script", 0, 25, 0);
    if (b && (*b < 0 || *b > 1000 || *b != std::floor(*b))) {
      r.Error(e.get("binvar"), "a BinVar number is a whole number in 0..1000");
      b.reset();
    }
    if (s && *s > scriptCount_) {
      r.Error(e.get("script"), "there is no script " + std::to_string(*s));
      s.reset();
    }
    if (!(b && v && tx && s)) return false;
    binVar = static_cast<float>(b.value_or(0));
    value = static_cast<float>(v.value_or(0));
    text = tx.value_or("");
    script = static_cast<float>(s.value_or(0));
    return true;
  }

  void Responses(const toml::table& t) {
    static constexpr std::array<std::string_view, 10> kVerbWords = {
        "Walk to", "Give", "Open", "Close", "Pick up", "Look at", "Talk to", "Use", "Push", "Pull"};
    for (int v = 2; v <= 9; ++v) out_.verbs.sections[v - 2].label = std::string(kVerbWords[v]);
    out_.verbs.sections[8].label = "Walk to";
    for (int v = 1; v <= 9; ++v) out_.iverbs.sections[v - 1].label = std::string(kVerbWords[v]);
    // Every reachable section needs its default entry; an empty one does nothing.
    for (int v = 0; v < 8; ++v) out_.verbs.sections[v].entries.push_back(VerbEntry{});
    for (auto& s : out_.iverbs.sections) s.entries.push_back(IVerbEntry{});
    if (!t.get("responses")) return;
    auto name = m_.String(t, "responses");
    if (!name) return;
    Manifest r(m_.root(), m_.Resolve(*name), m_.findings());
    if (!r.ok()) return;
    r.Keys(r.table(), {"verbs", "items"});
    auto verbNumber = [&](std::string_view key) {
      for (int v = 0; v < 10; ++v) {
        if (VerbKey(kVerbWords[v]) == key) return v;
      }
      return -1;
    };
    if (const toml::node* vn = r.table().get("verbs")) {
      const toml::table* vt = vn->as_table();
      if (!vt) {
        r.Error(vn, "\"verbs\" is a table of verb sections");
      } else {
        for (const auto& [key, node] : *vt) {
          const int v = verbNumber(key.str());
          if (v < 0 || v == 1) {
            r.Error(key.source(),
                    v == 1 ? "Give has no verb-file section: it always needs an item ([items.give])"
                           : "unknown verb \"" + std::string(key.str()) +
                                 "\" (open, close, pick_up, look_at, talk_to, use, push, pull, "
                                 "walk_to)");
            continue;
          }
          const toml::table* st = node.as_table();
          if (!st) {
            r.Error(&node, "a verb section is a table");
            continue;
          }
          VerbSection& section = out_.verbs.sections[v == 0 ? 8 : v - 2];
          const bool talk = v == 6;
          if (v == 0) {
            r.Keys(*st, {"entries"});
            section.entries.clear();
          } else {
            r.Keys(*st, {"default", "entries"});
          }
          std::vector<VerbEntry> entries;
          for (const toml::table* et : TablesOf(r, *st, "entries")) {
            if (talk) {
              r.Keys(*et, {"target", "binvar", "value", "text", "script", "dialogue"});
            } else {
              r.Keys(*et, {"target", "binvar", "value", "text", "script"});
            }
            VerbEntry e;
            auto target = r.Number(*et, "target", symbols_, SymbolUse::kVerbFile, std::nullopt);
            if (target && !VerbTargetExists(*target)) {
              r.Error(et->get("target"),
                      "no room object number or actor id of the Level is " + FormatNumber(*target));
              target.reset();
            }
            const bool common = Common(r, *et, SymbolUse::kVerbFile, e.binVar, e.value, e.text, e.script);
            auto dialogue = r.Int(*et, "dialogue", 0, 32767, 0);
            if (dialogue && *dialogue > static_cast<long long>(out_.dialogues.dialogues.size())) {
              r.Error(et->get("dialogue"), "the Level has no dialogue " + std::to_string(*dialogue));
              dialogue.reset();
            }
            if (target && common && dialogue) {
              e.target = static_cast<float>(target.value_or(0));
              e.dialogue = static_cast<float>(dialogue.value_or(0));
              entries.push_back(e);
            }
          }
          if (v != 0) {
            VerbEntry def;
            if (const toml::node* dn = st->get("default")) {
              if (const toml::table* dt = dn->as_table()) {
                r.Keys(*dt, {"text", "script"});
                float unused = 0;
                Common(r, *dt, SymbolUse::kVerbFile, unused, unused, def.text, def.script);
              } else {
                r.Error(dn, "\"default\" is a table with \"text\" and \"script\"");
              }
            }
            entries.push_back(def);
          }
          section.entries = std::move(entries);
        }
      }
    }
    if (const toml::node* in = r.table().get("items")) {
      const toml::table* it = in->as_table();
      if (!it) {
        r.Error(in, "\"items\" is a table of verb sections");
        return;
      }
      for (const auto& [key, node] : *it) {
        const int v = verbNumber(key.str());
        if (v < 1) {
          r.Error(key.source(), "unknown verb \"" + std::string(key.str()) +
                                    "\" (give, open, close, pick_up, look_at, talk_to, use, push, pull)");
          continue;
        }
        const toml::table* st = node.as_table();
        if (!st) {
          r.Error(&node, "a verb section is a table");
          continue;
        }
        r.Keys(*st, {"default", "entries"});
        std::vector<IVerbEntry> entries;
        for (const toml::table* et : TablesOf(r, *st, "entries")) {
          r.Keys(*et, {"first", "second", "binvar", "value", "text", "script"});
          IVerbEntry e;
          auto first = r.Number(*et, "first", symbols_, SymbolUse::kIVerbFile, std::nullopt);
          auto second = r.Number(*et, "second", symbols_, SymbolUse::kIVerbFile, std::nullopt);
          for (auto [k, val] : {std::pair{"first", &first}, std::pair{"second", &second}}) {
            if (*val && !ItemTargetExists(**val)) {
              r.Error(et->get(k),
                      "no item number, room object index or actor id of the Level is " + FormatNumber(**val));
              val->reset();
            }
          }
          const bool common = Common(r, *et, SymbolUse::kIVerbFile, e.binVar, e.value, e.text, e.script);
          if (first && second && common) {
            e.first = static_cast<float>(first.value_or(0));
            e.second = static_cast<float>(second.value_or(0));
            entries.push_back(e);
          }
        }
        IVerbEntry def;
        if (const toml::node* dn = st->get("default")) {
          if (const toml::table* dt = dn->as_table()) {
            r.Keys(*dt, {"text", "script"});
            float unused = 0;
            Common(r, *dt, SymbolUse::kIVerbFile, unused, unused, def.text, def.script);
          } else {
            r.Error(dn, "\"default\" is a table with \"text\" and \"script\"");
          }
        }
        entries.push_back(def);
        out_.iverbs.sections[v - 1].entries = std::move(entries);
      }
    }
  }

  Manifest& m_;
  const GameScope& game_;
  Symbols symbols_;
  LevelFiles out_;
  std::vector<int> actorKinds_;
  std::set<int> objectNumbers_;
  std::vector<std::vector<int>> frameCounts_;
  std::vector<std::pair<const toml::node*, int>> dialogueScripts_;
  std::string dialogueFile_;
  int scriptCount_ = 0;
  int errorsAtStart_ = m_.findings().ErrorCount();
};

}  // namespace

std::optional<GameFiles> ReadGameSource(const fs::path& sourceDir, Findings& findings) {
  const int errorsBefore = findings.ErrorCount();
  Manifest game(sourceDir, sourceDir / "game.toml", findings);
  if (!game.ok()) return std::nullopt;
  const toml::table& t = game.table();
  game.Keys(t, {"images", "items", "binvars", "levels"});
  GameFiles out;
  GameScope scope;

  if (const toml::node* in = t.get("images"); in && in->as_table()) {
    const toml::table& it = *in->as_table();
    game.Keys(it, {"logo", "menu", "Pause", "Font"});
    for (const char* name : {"logo", "menu", "Pause", "Font"}) {
      auto pic = game.Png(it, name);
      if (!pic) continue;
      if (pic->width != 320 || pic->height != 200) {
        game.Error(it.get(name), std::string("the \"") + name + "\" picture is " +
                                     std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                                     "; full-screen pictures are 320 x 200");
        continue;
      }
      out.images[name] = FullScreenImage{ToBitmap(*pic), ToPalette(*pic)};
    }
  } else {
    game.Error(in ? in : &t,
               "the game needs an [images] table with \"logo\", \"menu\", \"Pause\" and \"Font\"");
  }

  if (const toml::node* bn = t.get("binvars")) {
    if (const toml::table* bt = bn->as_table()) {
      for (const auto& [key, node] : *bt) {
        auto v = game.Int(*bt, key.str(), 0, 1000);
        if (v) scope.symbols.binVar[std::string(key.str())] = static_cast<int>(*v);
      }
    } else {
      game.Error(bn, "\"binvars\" is a table of names and BinVar numbers");
    }
  }

  auto items = TablesOf(game, t, "items");
  if (static_cast<int>(items.size()) > kMaxItems) game.Error(t.get("items"), "a game has at most 30 items");
  int k = 1;
  for (const toml::table* it : items) {
    game.Keys(*it, {"name", "icon", "symbol"});
    auto name = game.String(*it, "name");
    auto icon = game.Png(*it, "icon");
    if (icon && (icon->width != kIconWidth || icon->height != kIconHeight)) {
      game.Error(it->get("icon"), "the icon is " + std::to_string(icon->width) + " x " +
                                      std::to_string(icon->height) + "; item icons are 32 x 22");
      icon.reset();
    }
    if (name && icon) {
      out.items.push_back(InventoryItem{*name, ToBitmap(*icon)});
      auto symbol = game.String(*it, "symbol", DefaultSymbol(*name));
      if (symbol) {
        AddSymbol(game, it->get("symbol"), scope.symbols, scope.symbols.item, '$', *symbol, 4000 + k,
                  it->get("symbol") != nullptr);
      }
    }
    ++k;
  }
  scope.itemCount = static_cast<int>(items.size());

  // First the Level numbers (scripts may load any Level), then the Levels.
  std::vector<std::unique_ptr<Manifest>> levels;
  std::vector<int> numbers;
  if (const toml::array* la = ArrayOf(game, t, "levels")) {
    for (const auto& e : *la) {
      auto s = e.as_string();
      if (!s) {
        game.Error(&e, "each Level is the name of its level.toml");
        continue;
      }
      auto m = std::make_unique<Manifest>(sourceDir, game.Resolve(s->get()), findings);
      if (!m->ok()) continue;
      auto number = m->Int(m->table(), "number", 0, 32767);
      if (!number) continue;
      if (!scope.levels.insert(static_cast<int>(*number)).second) {
        m->Error(m->table().get("number"), "Level " + std::to_string(*number) + " is given twice");
        continue;
      }
      numbers.push_back(static_cast<int>(*number));
      levels.push_back(std::move(m));
    }
  }
  if (!t.get("levels")) game.Error(&t, "\"levels\" lists the game's level.toml files");
  if (!scope.levels.count(0) && t.get("levels")) {
    game.Error(t.get("levels"), "the game needs a Level 0: start-up loads it");
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    LevelReader reader(*levels[i], scope);
    if (auto level = reader.Read(numbers[i])) out.levels[numbers[i]] = std::move(*level);
  }
  if (findings.ErrorCount() > errorsBefore) return std::nullopt;
  return out;
}

namespace {
bool LooksLikeGame(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_empty(dir, ec)) return true;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "default.inv" || n == "levels") return true;
  }
  return false;
}

bool Inside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}
}  // namespace

bool BuildGame(const fs::path& sourceDir, const fs::path& outDir, Findings& findings) {
  const std::string outShown = outDir.generic_string();
  std::error_code ec;
  const fs::path out = fs::absolute(outDir, ec).lexically_normal();
  fs::path parent = out.parent_path();
  std::string name = out.filename().string();
  if (name.empty()) {  // "out/" names the folder out
    parent = out.parent_path().parent_path();
    name = out.parent_path().filename().string();
  }
  if (Inside(sourceDir, out)) {
    findings.Error(outShown, 0, 0, "the output folder holds the source; refusing to replace it");
    return false;
  }
  if (fs::exists(out, ec) && (!fs::is_directory(out, ec) || !LooksLikeGame(out))) {
    findings.Error(outShown, 0, 0,
                   "exists and is not a game folder (no default.inv, no Levels); refusing to replace it");
    return false;
  }
  auto game = ReadGameSource(sourceDir, findings);
  if (!game) return false;

  const std::string tag = std::to_string(::getpid());
  const fs::path temp = parent / ("." + name + ".build-" + tag);
  const fs::path old = parent / ("." + name + ".old-" + tag);
  fs::remove_all(temp, ec);
  try {
    fs::create_directories(parent);
    WriteGameDirectory(temp, *game);
  } catch (const std::exception& e) {
    findings.Error(outShown, 0, 0, std::string("cannot write the game: ") + e.what());
    fs::remove_all(temp, ec);
    return false;
  }
  // The written game must pass the check the engine's own way.
  Findings checked;
  CheckGame(temp, checked);
  for (Finding f : checked.list()) {
    f.file = (fs::path(outShown) / f.file).generic_string();
    findings.Add(f);
  }
  if (checked.HasErrors()) {
    fs::remove_all(temp, ec);
    return false;
  }
  const bool hadOld = fs::exists(out, ec);
  if (hadOld) {
    fs::remove_all(old, ec);
    fs::rename(out, old, ec);
    if (ec) {
      findings.Error(outShown, 0, 0, "cannot move the old game aside: " + ec.message());
      fs::remove_all(temp, ec);
      return false;
    }
  }
  fs::rename(temp, out, ec);
  if (ec) {
    findings.Error(outShown, 0, 0, "cannot put the new game in place: " + ec.message());
    std::error_code ignored;
    if (hadOld) fs::rename(old, out, ignored);
    fs::remove_all(temp, ignored);
    return false;
  }
  if (hadOld) fs::remove_all(old, ec);
  return true;
}

}  // namespace pointclick::authoring
