// A Level of the game source: its room (pictures, actors, room objects,
// Polys and routes, palette effects) and its costumes.
#include <cmath>
#include <cstdio>
#include <memory>

#include "authoring/build/level_reader.h"
#include "authoring/build/routes.h"
#include "authoring/build/script_compiler.h"
#include "authoring/shared/poly_geometry.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "script/actors.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/store_layout.h"

// GCC 12 warns falsely about std::optional<double> values read after a test
// of has_value() once they pass through reset() (GCC bug 80635).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace pointclick::authoring {

namespace {
// A room object of cursor kind k shows cursor image k + 1; image 0 is the
// pointer's own.
constexpr int kCursorKinds = kCursorCount - 1;
}  // namespace

// Runs the sections in an order they depend on, each adding to the shared output, symbols and
// source lines. It goes on after errors so that one build shows as many as it can, and decides at
// the end. The output is moved out on success, so a reader serves for one call.
std::optional<LevelFiles> LevelReader::Read(int number) {
  const toml::table& t = m_.table();
  m_.Keys(t, {"number", "name", "picture", "depth", "scripts", "responses", "dialogues", "actors", "objects",
              "polys", "routes", "palette_effects", "costumes"});
  out_.level.levelNumber = static_cast<std::int16_t>(number);
  sources_.manifest = m_.file();
  sources_.pictureLine = LineOf(t.get("picture"));
  // The starting count was taken when the reader was constructed, so an error in the keys above
  // marks both the object names ('@') and the actor names ('%') as possibly incomplete.
  if (m_.findings().ErrorCount() > errorsAtStart_) symbols_.incomplete.insert({'@', '%'});
  Effects(t);  // before the pictures: art takes no entry that an effect changes
  RoomPictures(t);
  int errors = m_.findings().ErrorCount();
  Actors(t);
  if (m_.findings().ErrorCount() > errors) symbols_.incomplete.insert('%');
  // Comes after the actors, whose number it needs, and before the objects and costumes, whose art
  // is mapped to the colours it may change. Mapped earlier, that art could point at entries that
  // have since moved.
  InterfaceEntries(t);
  errors = m_.findings().ErrorCount();
  Objects(t);
  if (m_.findings().ErrorCount() > errors) symbols_.incomplete.insert('@');
  Polys(t);
  Costumes(t);
  Dialogues(t);
  Scripts(t);
  Responses(t);
  // Copied after the last section, so that the source map gets the names of the whole Level.
  sources_.symbols = symbols_;
  // Compares with the count at construction, so errors of other Levels do not refuse this one.
  if (m_.findings().ErrorCount() > errorsAtStart_) return std::nullopt;
  return std::move(out_);
}

// Sets the room's size, palette and depth mask, and the colours that later art is mapped to. When
// the picture is missing or has a wrong size, the colours stay unset, which Art and
// InterfaceEntries test for.
void LevelReader::RoomPictures(const toml::table& t) {
  auto pic = m_.Png(t, "picture",
                    "the room picture gives the Level's palette: save it as an indexed PNG (the other "
                    "pictures of the Level may be of any kind)");
  if (pic) {
    if (pic->width % kPaneWidth != 0 || pic->width < kMinRoomWidth || pic->width > kMaxRoomWidth ||
        pic->height != kSceneRows) {
      m_.Error(t.get("picture"), "the room picture is " + std::to_string(pic->width) + " x " +
                                     std::to_string(pic->height) + "; rooms are " +
                                     std::to_string(kPaneWidth) + ", " + std::to_string(2 * kPaneWidth) +
                                     " or " + std::to_string(3 * kPaneWidth) + " pixels wide and " +
                                     std::to_string(kSceneRows) + " high");
    } else {
      out_.level.roomWidth = static_cast<std::int16_t>(pic->width);
      out_.level.picture = ToBitmap(*pic);
      out_.level.palette = ToPalette(*pic);
      std::vector<int> effects;
      // Effects has already filled this list. The entries it names change while the game runs, so
      // art mapped to them would change colour too.
      for (const LevelPaletteEffect& e : out_.level.effects) effects.push_back(e.colourIndex);
      colours_ = ColoursOf(out_.level.palette, static_cast<int>(pic->palette.size()), effects);
    }
  }
  auto depth = m_.Png(t, "depth",
                      "its indices are depth values, not colours: save it as an indexed PNG whose index is "
                      "the depth");
  // The mask is compared with the picture even when that picture's size was refused, so a mask
  // that matches it raises no second error. Without a picture there is nothing to compare and the
  // mask is left out.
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

void LevelReader::InterfaceEntries(const toml::table& t) {
  if (!colours_ || !game_.font) return;
  const int actorCount = static_cast<int>(out_.level.actors.size()) + 1;  // the Ego is not listed
  std::string report;
  const auto interface = InterfaceColours(game_.font->pixels.pixels, actorCount);
  // The report serves two ends: it is an error when the call fails, and a warning when the call
  // succeeds but has something to tell.
  if (!KeepInterfaceEntries(interface, game_.font->palette, *colours_, out_.level.picture.pixels,
                            game_.art.moveInterfaceColours, report)) {
    m_.Error(t.get("picture"), report);
    return;
  }
  if (!report.empty()) m_.Warning(t.get("picture"), report);
  // The palette written to the Level must be the one later art is mapped to, so it is copied back
  // from the colours after they may have changed.
  out_.level.palette = colours_->palette;
}

std::optional<IndexedPicture> LevelReader::Art(Manifest& m, const toml::node* at,
                                               const std::string& relative) {
  // Without colours an indexed picture keeps its own indices, which is enough to check its size. A
  // picture of another kind has no indices to keep and gives nothing.
  if (colours_) return m.ArtAt(at, relative, *colours_, game_.art.remap);
  auto pic = m.AnyPngAt(at, relative);
  if (!pic || !pic->indexed) return std::nullopt;
  return IndexedPicture{pic->width, pic->height, std::move(pic->pixels), {}};
}

void LevelReader::Actors(const toml::table& t) {
  auto actors = TablesOf(m_, t, "actors");
  if (static_cast<int>(actors.size()) > kMaxActors - 1) {
    m_.Error(t.get("actors"), "a Level has at most " + std::to_string(kMaxActors - 1) +
                                  " actors besides the Ego (actors 2.." + std::to_string(kMaxActors) + ")");
    return;
  }
  std::set<int>& ids = actorIds_;
  // Actor numbers start at 2, as the Ego has the first. The number advances for a refused actor
  // too, so that the symbols of the later ones keep the numbers their places give.
  int a = 2;
  for (const toml::table* at : actors) {
    m_.Keys(*at, {"name", "kind", "id", "symbol"});
    auto name = m_.String(*at, "name");
    auto kind = m_.Int(*at, "kind", kInt16Min, kInt16Max, 0);
    // The default follows the actor's place: the first listed actor gets the base plus 2, the next
    // the base plus 3. An id given by hand can therefore clash with a later default: base plus 3
    // on the first actor collides with a second actor that gives none.
    auto id = m_.Int(*at, "id", kFirstActorId, kFirstActorId + kMaxActors, kFirstActorId + a);
    auto symbol = m_.String(*at, "symbol", name ? DefaultSymbol(*name) : "");
    if (id && !ids.insert(static_cast<int>(*id)).second) {
      // A default id has no node of its own, so the error is then placed at the actor's table.
      m_.Error(at->get("id") ? at->get("id") : at, "actor id " + std::to_string(*id) + " is given twice");
    }
    if (name && kind && id && symbol) {
      out_.level.actors.push_back(
          LevelActorEntry{static_cast<std::int16_t>(*id), *name, static_cast<std::int16_t>(*kind)});
      actorKinds_.push_back(static_cast<int>(*kind));
    }
    // The symbol is known even for a refused actor, so that its uses raise no further errors.
    if (symbol && !symbol->empty()) {
      const bool given = at->get("symbol") != nullptr;
      AddSymbol(m_, at->get("symbol"), symbols_, symbols_.actorNumber, '%', *symbol, a, given,
                at->get("name"));
      // The first actor with a symbol keeps it. An id that could not be read is entered as 0, so
      // the symbol is still found.
      if (!symbols_.actorId.contains(*symbol)) symbols_.actorId[*symbol] = static_cast<int>(id.value_or(0));
    }
    ++a;
  }
}

void LevelReader::Objects(const toml::table& t) {
  auto objects = TablesOf(m_, t, "objects");
  if (static_cast<int>(objects.size()) > kMaxRoomObjects) {
    m_.Error(t.get("objects"), "a Level has at most " + std::to_string(kMaxRoomObjects) + " room objects");
    return;
  }
  objectCount_ = static_cast<int>(objects.size());
  // Where the next object's images start in the ObjectBlock. It is wider than the 16-bit field it
  // ends up in, so that the limits below are tested on the true sum.
  long long offset = 0;
  int index = 1;
  for (const toml::table* ot : objects) {
    m_.Keys(*ot, {"name", "symbol", "number", "binvar", "spare", "cursor", "x", "y", "width", "height",
                  "walk_to", "images"});
    LevelObject o;
    auto name = m_.String(*ot, "name");
    // An object without a number takes its place in the list, counted from 1.
    auto number = m_.Int(*ot, "number", kInt16Min, kInt16Max, index);
    auto binVar = m_.Number(*ot, "binvar", symbols_, SymbolUse::kScript, 0.0);
    auto spare = m_.Int(*ot, "spare", kInt16Min, kInt16Max, 0);
    auto cursor = m_.Int(*ot, "cursor", 0, kCursorKinds - 1, 0);
    auto x = m_.Int(*ot, "x", kInt16Min, kInt16Max);
    auto y = m_.Int(*ot, "y", kInt16Min, kInt16Max);
    // The value may come from a name or a number and is held as a double, so a fraction such as
    // 12.5 has to be refused here. Clearing it makes the object count as bad below.
    if (binVar && (*binVar < 0 || *binVar > kMaxBinVar || *binVar != std::floor(*binVar))) {
      m_.Error(ot->get("binvar"),
               "the state BinVar must be a whole number in 0.." + std::to_string(kMaxBinVar));
      binVar.reset();
    }
    int width = 0, height = 0;
    bool good = name && number && binVar && spare && cursor && x && y;
    bool imageRefused = false;  // its error stands alone: no "width" or "height" is asked for then
    if (const toml::array* images = ArrayOf(m_, *ot, "images")) {
      for (const auto& e : *images) {
        const auto* s = e.as_string();
        if (!s) {
          m_.Error(&e, "each image is the name of a PNG file");
          good = false;
          continue;
        }
        auto pic = Art(m_, &e, s->get());
        if (!pic) {
          good = false;
          imageRefused = true;
          continue;
        }
        // The first image that is read sets the size for the rest. One of another size is reported
        // but still added, so the list is not empty and the branch that asks for "width" and
        // "height" is not taken.
        if (o.images.empty()) {
          width = pic->width;
          height = pic->height;
        } else if (pic->width != width || pic->height != height) {
          m_.Error(&e, "the image is " + std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                           "; all images of an object have the size of its first (" + std::to_string(width) +
                           " x " + std::to_string(height) + ")");
          good = false;
        }
        o.images.push_back(ToBitmap(*pic));
      }
    }
    if (imageRefused) {
      good = false;
    } else if (o.images.empty()) {
      // An object without images has nothing to take its size from, so both values must be given;
      // 0 is allowed.
      auto w = m_.Int(*ot, "width", 0, kInt16Max);
      auto h = m_.Int(*ot, "height", 0, kInt16Max);
      good = good && w && h;
      width = static_cast<int>(w.value_or(0));
      height = static_cast<int>(h.value_or(0));
    } else {
      // With images the two keys may be left out, as the image size is their default. When given
      // they must agree with it; the first letter of the key picks which side is compared.
      for (const char* key : {"width", "height"}) {
        auto v = m_.Int(*ot, key, 0, kInt16Max, key[0] == 'w' ? width : height);
        if (v && *v != (key[0] == 'w' ? width : height)) {
          m_.Error(ot->get(key), std::string("\"") + key + "\" differs from the size of the object's images");
          good = false;
        }
      }
      if (width * height > kMaxObjectImagePixels) {
        m_.Error(ot->get("images"), "object images are at most " + std::to_string(kMaxObjectImagePixels) +
                                        " pixels (width x height + " +
                                        std::to_string(kObjectImageExtraItems) +
                                        " <= " + std::to_string(kStagingBufferBytes) + ")");
        good = false;
      }
    }
    // By default the walk-to point is the middle of the object's lower edge. An object at x 100, y
    // 80 of 31 x 40 pixels gives 115, 120, as half of 31 is rounded down. A "walk_to" replaces it.
    PolyCorner walkTo{static_cast<std::int16_t>(x.value_or(0) + width / 2),
                      static_cast<std::int16_t>(y.value_or(0) + height)};
    if (const toml::node* w = ot->get("walk_to")) {
      auto p = m_.Point(w);
      good = good && p;
      if (p) walkTo = *p;
    }
    // This limits where the images start, not where they end: images starting at or below the
    // limit may run past it, as long as the block test below holds. An object without images is
    // exempt, since its record stores offset 0.
    if (offset > kInt16Max && !o.images.empty()) {
      m_.Error(ot, "the object's images would start at ObjectBlock offset " + std::to_string(offset) +
                       "; an image offset is at most " + std::to_string(kInt16Max));
      good = false;
    }
    // Each image costs its pixels plus a fixed extra, so two images of 10 x 20 need twice the sum
    // of 200 and that extra. Without images the result is 0 and the offset stays put.
    const long long bytes =
        static_cast<long long>(o.images.size()) * (width * height + kObjectImageExtraBytes);
    if (offset + bytes > kObjectBlockBytes) {
      m_.Error(ot, "the room objects' images need more than the " + std::to_string(kObjectBlockBytes) +
                       " bytes of the ObjectBlock");
      good = false;
    }
    // The symbol is known even for a refused object, so that its uses raise no further errors.
    if (name) {
      const bool given = ot->get("symbol") != nullptr;
      if (auto symbol = m_.String(*ot, "symbol", DefaultSymbol(*name))) {
        AddSymbol(m_, ot->get("symbol"), symbols_, symbols_.objectIndex, '@', *symbol, index, given,
                  ot->get("name"));
        // Entered before the object is judged, so that a response naming a refused object still
        // finds its number. The first object to use a symbol keeps it.
        const int n = static_cast<int>(number.value_or(index));
        if (!symbols_.objectNumber.contains(*symbol)) symbols_.objectNumber[*symbol] = n;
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
      // Moves on only for an object that is kept, so the stored offsets follow one another without
      // a gap.
      offset += bytes;
      objectNumbers_.insert(r.number);
      out_.level.objects.push_back(std::move(o));
      // Added together with the object, so entry i of the lines belongs to object i of the output.
      sources_.objectLines.push_back(LineOf(ot));
    }
    // Counts refused objects too, so an object's symbol stands for its place in the source list.
    ++index;
  }
}

void LevelReader::Polys(const toml::table& t) {
  auto polys = TablesOf(m_, t, "polys");
  if (static_cast<int>(polys.size()) > kMaxPolys) {
    m_.Error(t.get("polys"), "a Level has at most " + std::to_string(kMaxPolys) + " Polys");
    return;
  }
  polyCount_ = static_cast<int>(polys.size());
  std::vector<Corners> corners;
  for (const toml::table* pt : polys) {
    m_.Keys(*pt, {"corners", "bottom_scale", "top_scale", "z"});
    const toml::node* cn = pt->get("corners");
    const toml::array* ca = cn ? cn->as_array() : nullptr;
    Poly p;
    bool good = true;
    // A missing list and a list of the wrong length share this error; the length is told only when
    // there is a list.
    if (!ca || ca->size() != 4) {
      m_.Error(cn ? cn : pt, std::string("a Poly has \"corners\", four points [x, y]") +
                                 (ca ? "; this one has " + std::to_string(ca->size()) : ""));
      good = false;
    } else {
      Corners given{};
      // The loop goes on after a bad point so that all four are looked at; one bad point is enough
      // to keep the corners from being put in order.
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
    auto z = m_.Int(*pt, "z", kInt16Min, kInt16Max, 0);
    if (!(bottom && top && z)) good = false;
    if (good) {
      p.bottomScale = static_cast<float>(*bottom);
      p.topScale = static_cast<float>(*top);
      p.zIndex = static_cast<std::int16_t>(*z);
      corners.push_back(p.corners);
      out_.level.polys.push_back(p);
      sources_.polyLines.push_back(LineOf(pt));
    }
  }
  // Poly numbers are places in this list. With one Poly refused, the later ones would move up and
  // the routes would join the wrong Polys, so no tables are made.
  if (corners.size() != polys.size()) return;
  const std::size_t n = corners.size();
  // Both tables are square, with the target Poly as the first index and the starting Poly as the
  // second, each counted from 0.
  out_.level.nextPoly.assign(n, std::vector<float>(n, 0));
  out_.level.polyGate.assign(n, std::vector<PolyCorner>(n));
  // Routes given in the manifest replace the computed ones altogether, so the test for unreachable
  // Polys below is not made for them.
  if (const toml::node* rn = t.get("routes")) {
    GivenRoutes(rn, n);
    return;
  }
  RouteTables r = ComputeRoutes(corners);
  for (auto [from, to] : r.unreachable) {
    // A pair such as 1 and 3 can come as 1 to 3 and as 3 to 1; only the first is reported.
    if (from > to) continue;  // sharing edges goes both ways: one finding a pair
    const double gap =
        PolyGap(corners[static_cast<std::size_t>(from - 1)], corners[static_cast<std::size_t>(to - 1)]);
    char gapText[32];
    std::snprintf(gapText, sizeof gapText, "%.1f", gap);
    m_.Error(polys[static_cast<std::size_t>(from - 1)],
             "no route from Poly " + std::to_string(from) + " to Poly " + std::to_string(to) +
                 ": no chain of Polys sharing edges joins them; Poly " + std::to_string(from) + " and Poly " +
                 std::to_string(to) +
                 (gap > 0 ? " are " + std::string(gapText) + " pixels apart"
                          : " touch but share no stretch of edge") +
                 " (Polys join where an edge of one lies along an edge of the other)");
  }
  for (std::size_t from = 1; from <= n; ++from) {
    for (std::size_t to = 1; to <= n; ++to) {
      // The computed tables count from 1 and put the start first; the Level's count from 0 and put
      // the target first. The step from Poly 1 towards Poly 3 is read at [1][3] and stored at
      // [2][0].
      out_.level.nextPoly[to - 1][from - 1] = static_cast<float>(r.next[from][to]);
      out_.level.polyGate[to - 1][from - 1] = r.gate[from][to];
    }
  }
}

// Fills the tables Polys has already sized to n by n, so n must be the number of Polys. A refused
// entry leaves the zero put there, and its error stops the build.
void LevelReader::GivenRoutes(const toml::node* rn, std::size_t n) {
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
  if (next->size() != n || gates->size() != n) {
    m_.Error(rn, "\"next\" and \"gates\" need " + std::to_string(n) + " rows, one per Poly");
    return;
  }
  for (std::size_t from = 1; from <= n; ++from) {
    const toml::array* nr = (*next)[from - 1].as_array();
    const toml::array* gr = (*gates)[from - 1].as_array();
    if (!nr || !gr || nr->size() != n || gr->size() != n) {
      m_.Error(&(*next)[from - 1],
               "row " + std::to_string(from) + " needs " + std::to_string(n) + " entries");
      // The other rows are still checked, so one build shows every row of a wrong length.
      continue;
    }
    for (std::size_t to = 1; to <= n; ++to) {
      const auto* v = (*nr)[to - 1].as_integer();
      // The test covers the diagonal as well: the entry from a Poly to itself also needs a number
      // from 1 to n. A float such as 2.0 is no integer node and is refused.
      if (!v || v->get() < 1 || v->get() > static_cast<std::int64_t>(n)) {
        m_.Error(&(*nr)[to - 1], "a next Poly is a Poly number 1.." + std::to_string(n));
        continue;
      }
      // The manifest's rows are starting Polys, but the Level's first index is the target. With
      // three Polys, the third entry of row 1 goes to [2][0].
      out_.level.nextPoly[to - 1][from - 1] = static_cast<float>(v->get());
      if (auto g = m_.Point(&(*gr)[to - 1])) out_.level.polyGate[to - 1][from - 1] = *g;
    }
  }
}

void LevelReader::Effects(const toml::table& t) {
  auto effects = TablesOf(m_, t, "palette_effects");
  if (static_cast<int>(effects.size()) > kMaxPaletteEffects) {
    m_.Error(t.get("palette_effects"),
             "a Level has at most " + std::to_string(kMaxPaletteEffects) + " palette effects");
    return;
  }
  for (const toml::table* et : effects) {
    m_.Keys(*et, {"colour", "start", "target", "interval"});
    auto colour = m_.Int(*et, "colour", 0, kPaletteEntries - 1);
    auto start = m_.Triple(*et, "start", 0, kMaxColourComponent);
    auto target = m_.Triple(*et, "target", 0, kMaxColourComponent);
    // Unlike a Poly's scales, the interval has no default to fall back on, so an effect must give
    // it.
    auto interval = m_.Float(*et, "interval", std::nullopt);
    // An effect is kept only when all four values were read. RoomPictures then takes the colour
    // indices from this list, so this must run first.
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

// Gives the frames in order, or nothing when any part of the set is refused. Nothing is not the
// same as an empty set: Costumes marks the set's frame count as unknown for it. The manifest is
// passed in because a costume may stand in a file of its own, where errors must then be placed.
std::optional<std::vector<Bitmap>> LevelReader::FrameSet(Manifest& m, const toml::table& st) {
  m.Keys(st, {"frames", "sheet", "frame_width", "frame_height", "count"});
  std::vector<Bitmap> frames;
  // Runs parallel to the frames, so that the size check at the end can place its error at the list
  // entry or the sheet a frame came from.
  std::vector<const toml::node*> where;
  if (st.get("frames") && st.get("sheet")) {
    m.Error(&st, "a frame set has either \"frames\" or a \"sheet\"");
    return std::nullopt;
  }
  if (const toml::array* fa = ArrayOf(m, st, "frames")) {
    for (const auto& e : *fa) {
      const auto* s = e.as_string();
      if (!s) {
        m.Error(&e, "each frame is the name of a PNG file");
        return std::nullopt;
      }
      auto pic = Art(m, &e, s->get());
      if (!pic) return std::nullopt;
      frames.push_back(ToBitmap(*pic));
      where.push_back(&e);
    }
  } else if (st.get("sheet")) {
    auto sheetName = m.String(st, "sheet");
    if (!sheetName) return std::nullopt;
    auto sheet = Art(m, st.get("sheet"), *sheetName);
    if (!sheet) return std::nullopt;
    auto fw = m.Int(st, "frame_width", 1, kInt16Max);
    // The height defaults to that of the sheet, so a single row of frames needs only
    // "frame_width".
    auto fh = m.Int(st, "frame_height", 1, kInt16Max, sheet->height);
    if (!fw || !fh) return std::nullopt;
    // Both sizes are at least 1 here, so the divisions are defined. A remainder would leave a cut
    // frame at the right or lower edge.
    if (sheet->width % *fw != 0 || sheet->height % *fh != 0) {
      m.Error(st.get("frame_width"), "the sheet (" + std::to_string(sheet->width) + " x " +
                                         std::to_string(sheet->height) + ") is not a whole number of " +
                                         std::to_string(*fw) + " x " + std::to_string(*fh) + " frames");
      return std::nullopt;
    }
    const long long across = sheet->width / *fw, down = sheet->height / *fh;
    // By default every cell of the sheet is a frame; a smaller count leaves out the cells at the
    // end.
    auto count = m.Int(st, "count", 1, across * down, across * down);
    if (!count) return std::nullopt;
    for (long long k = 0; k < *count; ++k) {
      // Cells run left to right, then down. A sheet of 120 x 80 with frames of 40 x 40 has 3
      // across and 2 down, so frame 4, counted from 0, starts at x 40, y 40.
      const int x0 = static_cast<int>((k % across) * *fw), y0 = static_cast<int>((k / across) * *fh);
      Bitmap b{static_cast<int>(*fw), static_cast<int>(*fh), {}};
      for (int y = 0; y < b.height; ++y) {
        // The sheet's pixels lie row after row, so each row of the frame is a separate stretch. In
        // the example above the first one starts at 40 * 120 + 40 = 4840.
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
    // The byte limit includes the sprite header, which is why the message takes the header off
    // again to give the limit in pixels.
    if (b.width > kMaxActorImageWidth || kSpriteHeaderBytes + b.width * b.height > kMaxCostumeFrameBytes) {
      m.Error(where[i], "frame " + std::to_string(i + 1) + " is " + std::to_string(b.width) + " x " +
                            std::to_string(b.height) + "; actor frames are at most " +
                            std::to_string(kMaxActorImageWidth) + " pixels wide and " +
                            std::to_string(kMaxCostumeFrameBytes - kSpriteHeaderBytes) + " pixels in all");
      return std::nullopt;
    }
  }
  return frames;
}

void LevelReader::Costumes(const toml::table& t) {
  auto costumes = TablesOf(m_, t, "costumes");
  if (static_cast<int>(costumes.size()) > kMaxCostumes) {
    m_.Error(t.get("costumes"), "a Level has at most " + std::to_string(kMaxCostumes) + " costumes");
    return;
  }
  long long bytes = 0;  // index entries (4 bytes each) and frames
  for (const toml::table* ct : costumes) {
    m_.Keys(*ct, {"source", "sets"});
    // These point either at the Level's manifest or at the costume's own file. That file must stay
    // alive until its sets are read, so its owner is declared outside the branch.
    Manifest* m = &m_;
    std::unique_ptr<Manifest> included;
    const toml::table* sets = ct;
    if (ct->get("source")) {
      auto name = m_.String(*ct, "source");
      const bool found = name && m_.FileExists(ct->get("source"), m_.Resolve(*name));
      if (found) included = std::make_unique<Manifest>(m_.root(), m_.Resolve(*name), m_.findings());
      if (!found || !included->ok()) {
        // An unread costume still takes its place among the counts, so the costumes after it keep
        // their numbers when they are looked up.
        frameCounts_.push_back({kUnknownCostume});
        continue;
      }
      m = included.get();
      sets = &included->table();
      m->Keys(*sets, {"sets"});
      if (ct->get("sets")) m_.Error(ct->get("sets"), "a costume has either a \"source\" or \"sets\"");
    }
    Costume c;
    std::vector<int> counts;
    for (const toml::table* st : TablesOf(*m, *sets, "sets")) {
      auto frames = FrameSet(*m, *st);
      // A refused set is entered with an unknown count and, below, as an empty set, so that the
      // sets after it keep their numbers.
      counts.push_back(frames ? static_cast<int>(frames->size()) : kUnknownFrames);
      bytes += 4;
      // Each frame adds 12 bytes to its pixels, each set 4 and each costume 4. A costume with one
      // set of two 10 x 20 frames takes 4 + 2 * 212 + 4 = 432 bytes.
      for (const auto& f : frames.value_or(std::vector<Bitmap>{})) bytes += 8 + 4 + f.width * f.height;
      c.sets.push_back(frames.value_or(std::vector<Bitmap>{}));
    }
    bytes += 4;
    out_.costumes.costumes.push_back(std::move(c));
    frameCounts_.push_back(std::move(counts));
  }
  // Tested once on the sum, because the costumes of a Level share one area and no single one need
  // be too large.
  if (kCostumeAreaOffset + bytes > kCostumeAreaEnd) {
    m_.Error(t.get("costumes"), "the costumes need " + std::to_string(bytes) + " bytes of the " +
                                    std::to_string(kCostumeAreaBytes) +
                                    " of the costume area (index and frames)");
  }
}

}  // namespace pointclick::authoring
