// The check of Level files and costume files.
#include <algorithm>
#include <cmath>

#include "authoring/check/check_internal.h"
#include "authoring/writers/game_writers.h"
#include "core/numeric.h"
#include "script/script_slots.h"
#include "support/store_layout.h"

namespace pointclick::authoring::check {

namespace {
std::string Pair(int a, int b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }

// Whether following NextPoly from `from` reaches `to`; `path` shows the way.
bool Reaches(const std::vector<std::vector<int>>& next, int n, int from, int to, std::string& path) {
  int p = from;
  path = std::to_string(p);
  for (int step = 0; step < n; ++step) {
    p = next[static_cast<std::size_t>(p)][static_cast<std::size_t>(to)];
    path += " -> " + std::to_string(p);
    if (p == to) return true;
    if (p < 1 || p > n) return false;
  }
  return false;
}
}  // namespace

void CheckLevelFile(const GameInfo& game, LevelInfo& L, Findings& findings) {
  CheckedReader r(game.dir, LevelFilePath(L.name), findings);
  if (!r.found()) return;
  Guarded(findings, [&] {
    r.Label();
    const int number = r.Int("Level number");
    if (number != L.number) {
      r.Warning("the file says Level " + std::to_string(number) + " but is named " + L.name +
                ".lvl; levelNumber becomes " + std::to_string(number));
    }
    r.Label();
    r.Label();
    (void)r.Int("unused number");
    L.width = r.Int("room width");
    if (L.width < kMinRoomWidth || L.width > kMaxRoomWidth) {
      r.Error("the room width " + std::to_string(L.width) + " is outside 320..960");
      return;
    }
    const int objectCount = r.Int("object count");
    if (objectCount < 0 || objectCount > kMaxRoomObjects) {
      r.Error("the object count " + std::to_string(objectCount) + " is outside 0..25 (the RoomObject table)");
      return;
    }
    L.actorCount = r.Int("actor count");
    if (L.actorCount < 0 || L.actorCount > kMaxActors) {
      r.Error("the actor count " + std::to_string(L.actorCount) + " is outside 0..25 (the Actor table)");
      return;
    }
    if (L.actorCount < 1) r.Warning("the actor count is below 1: not even the Ego is drawn");
    for (int a = 2; a <= L.actorCount; ++a) {
      const int id = r.Int("actor id");
      if (id < kFirstActorId || id > kFirstActorId + kMaxActors) {
        r.Error("actor " + std::to_string(a) + " has id " + std::to_string(id) +
                "; actor ids are 3000..3025");
      } else if (L.HasActorId(id)) {
        r.Warning("actor id " + std::to_string(id) + " is given twice; the later name replaces the earlier");
      }
      (void)r.Text();
      const int kind = r.Int("actor kind");
      L.actors.push_back(ActorEntry{id, kind});
    }
    r.Label();
    const int n = r.Int("Poly count");
    if (n < 0 || n > kMaxPolys) {
      r.Error("the Poly count " + std::to_string(n) + " is outside 0..20");
      return;
    }
    for (int p = 1; p <= n; ++p) {
      Corners c{};
      Where at;
      for (int k = 0; k < 4; ++k) {
        c[static_cast<std::size_t>(k)].x = r.Int("corner x");
        if (k == 0) at = r.Here();
        c[static_cast<std::size_t>(k)].y = r.Int("corner y");
      }
      (void)r.Float("bottom scale");
      (void)r.Float("top scale");
      (void)r.Int("zIndex");
      if (!IsEmptyPoly(c) && !IsClockwiseConvex(c)) {
        r.Error(at, "Poly " + std::to_string(p) +
                        " is not convex with its corners clockwise on the screen; the inside test fails");
      }
      L.polys.push_back(c);
    }
    r.Label();
    std::vector<std::vector<int>> next(n + 1, std::vector<int>(n + 1, 0));
    std::vector<std::vector<Where>> nextAt(n + 1, std::vector<Where>(n + 1));
    for (int to = 1; to <= n; ++to) {
      for (int from = 1; from <= n; ++from) {
        const float v = r.Float("NextPoly entry");
        next[from][to] = AsInt(roundHalfEven(v));
        nextAt[from][to] = r.Here();
        if (from != to && (next[from][to] < 1 || next[from][to] > n)) {
          r.Error("NextPoly" + Pair(from, to) + " names Poly " + ShownNumber(v) +
                  "; the Level has Polys 1.." + std::to_string(n));
        }
      }
    }
    r.Label();
    std::vector<std::vector<PolyCorner>> gate(n + 1, std::vector<PolyCorner>(n + 1));
    std::vector<std::vector<Where>> gateAt(n + 1, std::vector<Where>(n + 1));
    for (int to = 1; to <= n; ++to) {
      for (int from = 1; from <= n; ++from) {
        gate[from][to].x = r.Int("gate x");
        gateAt[from][to] = r.Here();
        gate[from][to].y = r.Int("gate y");
      }
    }
    for (int p = 1; p <= n; ++p) {
      const PolyCorner g = gate[p][p];
      if (!IsEmptyPoly(L.polys[p - 1]) && PointInPoly(L.polys[p - 1], g.x, g.y)) {
        r.Warning(gateAt[p][p], "PolyGate" + Pair(p, p) + " " + Pair(g.x, g.y) + " lies in Poly " +
                                    std::to_string(p) +
                                    ": an Ego standing there makes the route planning loop");
      }
    }
    std::set<std::pair<int, int>> gatesUsed;
    for (int from = 1; from <= n; ++from) {
      for (int to = 1; to <= n; ++to) {
        if (from == to) continue;
        const int step = next[from][to];
        if (step >= 1 && step <= n && step != from) gatesUsed.insert({from, step});
        std::string path;
        if (step >= 1 && step <= n && !Reaches(next, n, from, to, path)) {
          r.Error(nextAt[from][to], "no route from Poly " + std::to_string(from) + " to Poly " +
                                        std::to_string(to) + ": NextPoly leads " + path);
        }
      }
    }
    for (auto [from, step] : gatesUsed) {
      const PolyCorner g = gate[from][step];
      if (!PointInPoly(L.polys[from - 1], g.x, g.y) || !PointInPoly(L.polys[step - 1], g.x, g.y)) {
        r.Error(gateAt[from][step], "PolyGate" + Pair(from, step) + " " + Pair(g.x, g.y) +
                                        " is not on the border of Polys " + std::to_string(from) + " and " +
                                        std::to_string(step));
      }
    }
    r.Label();
    bool paletteWarned = false;
    for (int c = 0; c < 256; ++c) {
      for (const char* what : {"red", "green", "blue"}) {
        const int v = r.Int(what);
        if (!paletteWarned && (v < 0 || v > 63)) {
          r.Warning("palette entry " + std::to_string(c) + " has " + what + " " + std::to_string(v) +
                    "; components are 0..63 (only the low 6 bits reach the display)");
          paletteWarned = true;
        }
      }
    }
    r.Label();
    const float effects = r.Float("palette-effect count");
    if (effects != std::floor(effects) || effects < 0 || effects > kMaxPaletteEffects) {
      r.Error("the palette-effect count " + ShownNumber(effects) + " must be a whole number 0..5");
      return;
    }
    for (int e = 1; e <= AsInt(effects); ++e) {
      const int entry = r.Int("palette entry");
      if (entry < 0 || entry > 255)
        r.Error("palette effect " + std::to_string(e) + " names palette entry " + std::to_string(entry) +
                "; entries are 0..255");
      for (int k = 0; k < 6; ++k) {
        const int v = r.Int("effect colour");
        if (v < 0 || v > 63) r.Warning("palette effect colours are 0..63, found " + std::to_string(v));
      }
      (void)r.Float("effect interval");
    }
    r.Label();
    r.Label();
    (void)r.Int("unused number");
    r.Label();
    const int panes = 1 + (L.width > 320 ? 1 : 0) + (L.width > 640 ? 1 : 0);
    for (int k = 0; k < panes; ++k) {
      for (int layer = 0; layer < 2; ++layer) {
        if (k > 0 || layer > 0) r.Label();
        bool reported = false;
        for (int i = 0; i < kPaneBytes; ++i) (void)r.Byte(reported);
      }
    }
    struct Span {
      long long start, end;
      int object;
    };
    std::vector<Span> spans;
    for (int o = 1; o <= objectCount; ++o) {
      r.Label();
      RoomObject ob;
      ob.number = r.Int("object number");
      const Where at = r.Here();
      ob.stateBinVar = r.Int("state BinVar");
      if (ob.stateBinVar < 0 || ob.stateBinVar > kMaxBinVar) {
        r.Error("object " + std::to_string(o) + " has state BinVar " + std::to_string(ob.stateBinVar) +
                "; BinVars are 0..1000");
      }
      ob.spare = r.Int("spare");
      ob.cursor = r.Int("cursor kind");
      if (ob.cursor < 0 || ob.cursor > 8) {
        r.Error("object " + std::to_string(o) + " has cursor kind " + std::to_string(ob.cursor) +
                "; cursor kinds are 0..8 (cursor images 1..9)");
      }
      ob.imageCount = r.Int("image count");
      ob.x = r.Int("x");
      ob.y = r.Int("y");
      ob.width = r.Int("width");
      ob.height = r.Int("height");
      ob.imageOffset = r.Int("image offset");
      ob.walkToX = r.Int("walk-to x");
      ob.walkToY = r.Int("walk-to y");
      (void)r.Text();
      const long long bytes = static_cast<long long>(ob.width) * ob.height;
      if (ob.imageCount < 0 || ob.width < 0 || ob.height < 0) {
        r.Error(at, "object " + std::to_string(o) + " has a negative image count or size");
        return;
      }
      if (ob.imageCount > 0) {
        if (bytes + 6 > kStagingBufferBytes) {
          r.Error(at, "the images of object " + std::to_string(o) + " are " + std::to_string(bytes + 6) +
                          " bytes; images pass through the 20364-byte StagingBuffer");
        }
        if (ob.imageOffset < 0) {
          r.Error(at, "object " + std::to_string(o) + " has image offset " + std::to_string(ob.imageOffset) +
                          "; offsets are 0..32767");
        }
        const long long end = ob.imageOffset + ob.imageCount * (bytes + 5);
        if (end > kObjectBlockBytes) {
          r.Error(at, "the images of object " + std::to_string(o) + " end at ObjectBlock offset " +
                          std::to_string(end) + ", beyond its 204800 bytes");
        }
        for (const Span& s : spans) {
          if (ob.imageOffset < s.end && s.start < end) {
            r.Error(at, "the images of objects " + std::to_string(s.object) + " and " + std::to_string(o) +
                            " overlap in the ObjectBlock");
          }
        }
        spans.push_back(Span{ob.imageOffset, end, o});
      }
      if (!L.polys.empty()) {
        bool inside = false;
        for (const auto& p : L.polys)
          inside = inside || (!IsEmptyPoly(p) && PointInPoly(p, ob.walkToX, ob.walkToY));
        if (!inside) {
          r.Warning(at, "the walk-to point " + Pair(ob.walkToX, ob.walkToY) + " of object " +
                            std::to_string(o) +
                            " lies in no Poly; the Ego walks to the nearest edge instead");
        }
      }
      for (int i = 1; i <= ob.imageCount; ++i) {
        r.Label();
        bool reported = false;
        std::array<std::uint8_t, 4> h{};
        for (int k = 0; k < 4; ++k) h[static_cast<std::size_t>(k)] = r.Byte(reported);
        const Where imageAt = r.Here();
        for (long long k = 4; k < bytes + 6; ++k) (void)r.Byte(reported);
        if ((h[0] | (h[1] << 8)) != static_cast<int>((ob.width * 8) & 0xFFFF) ||
            (h[2] | (h[3] << 8)) != ob.height) {
          r.Error(imageAt, "image " + std::to_string(i) + " of object " + std::to_string(o) + " says " +
                               std::to_string((h[0] | (h[1] << 8)) / 8) + " x " +
                               std::to_string(h[2] | (h[3] << 8)) + " but the object is " +
                               std::to_string(ob.width) + " x " + std::to_string(ob.height));
        }
      }
      L.objects.push_back(ob);
    }
    L.levelRead = true;
    r.ExpectEnd("the last room object");
  });
}

void CheckCostumeFile(const GameInfo& game, LevelInfo& L, Findings& findings) {
  CheckedReader r(game.dir, CostumeFilePath(L.name), findings);
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (every Level load reads it)");
    return;
  }
  Guarded(findings, [&] {
    r.Label();
    const int count = r.Int("costume count");
    if (count < 0 || count > kMaxCostumes) {
      r.Error("the costume count " + std::to_string(count) + " is outside 0..25");
      return;
    }
    struct Frame {
      long long offset, size;
      Where where;
      int c, s, f;
    };
    std::vector<Frame> frames;
    long long entries = 0, sum = 0;
    auto whole = [&](float v, const char* what) {
      if (v != std::floor(v) || v < 0) {
        r.Error(std::string("the ") + what + " " + ShownNumber(v) + " must be a whole number, 0 or more");
        return false;
      }
      return true;
    };
    for (int c = 1; c <= count; ++c) {
      const float sets = r.Float("frame-set count");
      ++entries;
      if (!whole(sets, "frame-set count")) return;
      std::vector<int> counts;
      for (int s = 1; s <= AsInt(sets); ++s) {
        const float n = r.Float("frame count");
        ++entries;
        if (!whole(n, "frame count")) return;
        counts.push_back(AsInt(n));
        for (int f = 1; f <= AsInt(n); ++f) {
          const float offset = r.Float("frame offset");
          const Where at = r.Here();
          const float size = r.Float("frame size");
          entries += 2;
          if (!whole(size, "frame size")) return;
          if (offset != sum) {
            r.Error(at, "frame " + std::to_string(f) + " of set " + std::to_string(s) + " of costume " +
                            std::to_string(c) + " has offset " + ShownNumber(offset) +
                            "; the frames before it add up to " + std::to_string(sum));
          }
          if (size > kStagingAreaBytes) {
            r.Error(at, "frame " + std::to_string(f) + " of set " + std::to_string(s) + " of costume " +
                            std::to_string(c) + " is " + ShownNumber(size) +
                            " bytes; frames are at most 6788");
          }
          frames.push_back(Frame{static_cast<long long>(offset), static_cast<long long>(size), at, c, s, f});
          sum += static_cast<long long>(size);
        }
      }
      L.frames.push_back(std::move(counts));
    }
    const long long end = kCostumeAreaOffset + 4 * entries + sum;
    if (end > kCostumeAreaEnd) {
      r.Error("the costume index and frames need " + std::to_string(end - kCostumeAreaOffset) +
              " bytes; the costume area holds 51200");
    }
    r.Label();
    for (const Frame& fr : frames) {
      bool reported = false;
      std::array<std::uint8_t, 4> h{};
      for (long long k = 0; k < fr.size + 1; ++k) {
        const std::uint8_t b = r.Byte(reported);
        if (k < 4) h[static_cast<std::size_t>(k)] = b;
      }
      const int word0 = h[0] | (h[1] << 8);
      const int w = word0 / 8, ht = h[2] | (h[3] << 8);
      const std::string name = "frame " + std::to_string(fr.f) + " of set " + std::to_string(fr.s) +
                               " of costume " + std::to_string(fr.c);
      if (fr.size < 4) {
        r.Error(fr.where, name + " is smaller than its 4-byte header");
      } else if (word0 > 255) {
        r.Error(fr.where, name + " is " + std::to_string(w) + " pixels wide; actor frames are at most 31");
      } else if (4 + static_cast<long long>(w) * ht > fr.size) {
        r.Error(fr.where, name + " is " + std::to_string(w) + " x " + std::to_string(ht) + " but its size " +
                              std::to_string(fr.size) + " does not hold the pixels");
      }
    }
    L.costumesRead = true;
    r.ExpectEnd("the last frame");
  });
}

}  // namespace pointclick::authoring::check
