// `pointclick check` on the fuzz game with one fuzzed file. The first byte
// of an input picks the file (modulo the number of files, in the order
// below), the rest is its content. The check reads every file and never
// throws; each finding is one line.
#include <algorithm>
#include <string>
#include <vector>

#include "authoring/check/game_check.h"
#include "core/palette.h"
#include "interface/verb_panel.h"
#include "resources/full_screen_image.h"
#include "resources/room.h"
#include "tests/fuzz/fuzz_game.h"
#include "walking/walk_areas.h"

namespace pointclick::fuzz {

namespace {
const std::vector<std::string> kFiles = {"Levels/0.lvl", "Costumes/0.cos", "Scripts/0.scr", "Verbs/0.vrb",
                                         "IVerbs/0.ivb", "Dialogue/0.dia", "default.inv",   "logo.bs2",
                                         "menu.bs2",     "Pause.bs2",      "Font.bs2"};
}  // namespace

namespace {

Seed TextSeed(const std::string& name, std::size_t pick, const std::string& text) {
  return {name, WithPick(pick, Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))};
}

// The fuzz game's files, each with a fault of one kind that the check
// reports, so that fuzzing starts beside each finding: a check of the whole
// game runs a few dozen times a second, too few to come upon them by
// mutating a Level file of a hundred kilobytes.
std::vector<Seed> FaultSeeds() {
  using authoring::LevelFile;
  const authoring::GameFiles game = FuzzGame();
  std::vector<Seed> seeds;
  const auto level = [&](const std::string& name, const auto& fault) {
    LevelFile l = game.levels.at(0).level;
    fault(l);
    seeds.push_back(TextSeed("fault-level-" + name, 0, authoring::WriteLevelFile(l)));
  };
  level("object-binvar-and-cursor", [](LevelFile& l) {
    l.objects[0].record.stateBinVar = -1;
    l.objects[1].record.cursor = 99;
  });
  // Object 1's images without a BinVar, overlapping those of object 2.
  level("object-images-overlap", [](LevelFile& l) {
    l.objects[0].record.stateBinVar = 0;
    l.objects[1].record.imageOffset = 16;
  });
  level("object-image-offsets", [](LevelFile& l) {
    l.objects[0].record.imageOffset = -2;
    l.objects[1].record.imageOffset = 32000;
    l.objects[1].record.walkToY = 10;  // in no Poly
  });
  level("object-image-too-large", [](LevelFile& l) {
    authoring::LevelObject& o = l.objects[0];
    o.record.width = 160;
    o.record.height = 130;
    o.images = {authoring::Bitmap{160, 130, std::vector<std::uint8_t>(160 * 130, 7)}};
  });
  level("object-count", [](LevelFile& l) {
    authoring::LevelObject o = l.objects[0];
    o.images.clear();
    l.objects.assign(kMaxRoomObjects + 1, o);
  });
  level("actor-ids", [](LevelFile& l) {
    l.actors[0].id = kFirstActorId - 1;
    l.actors.push_back(l.actors[1]);
  });
  level("actor-count", [](LevelFile& l) { l.actors.assign(kMaxActors + 1, l.actors[1]); });
  level("palette", [](LevelFile& l) {
    l.palette[3].r = 70;
    l.effects[0].colourIndex = 300;
    l.effects[0].targetG = 80;
  });
  level("palette-effect-count", [](LevelFile& l) { l.effects.assign(kMaxPaletteEffects + 1, l.effects[0]); });
  level("poly-counter-clockwise",
        [](LevelFile& l) { std::reverse(l.polys[0].corners.begin(), l.polys[0].corners.end()); });
  // The tables are [to - 1][from - 1].
  level("poly-next-outside", [](LevelFile& l) { l.nextPoly[1][0] = 7; });
  level("poly-no-route", [](LevelFile& l) { l.nextPoly[1][0] = 1; });
  level("poly-gates", [](LevelFile& l) {
    l.polyGate[0][0] = PolyCorner{50, 120};  // inside Poly 1
    l.polyGate[1][0] = PolyCorner{10, 10};   // on no border
  });
  level("poly-count", [](LevelFile& l) {
    const std::size_t n = kMaxPolys + 1;
    l.polys.assign(n, l.polys[0]);
    l.nextPoly.assign(n, std::vector<float>(n, 1));
    l.polyGate.assign(n, std::vector<PolyCorner>(n));
  });

  std::vector<authoring::InventoryItem> items(kMaxInventory + 1, game.items.front());
  seeds.push_back(TextSeed("fault-default.inv-item-count", 6, authoring::WriteInventoryFile(items)));
  const std::vector<std::uint8_t> logo = authoring::WriteBs2(game.images.at("logo"));
  seeds.push_back({"fault-logo.bs2-cut", WithPick(7, Bytes(logo).first(logo.size() / 2))});
  // A length that covers the pixels only: the palette is not in the file.
  std::vector<std::uint8_t> pixelsOnly(logo.begin(),
                                       logo.end() - static_cast<std::ptrdiff_t>(kBs2PaletteBytes));
  const std::size_t length = pixelsOnly.size() - kBs2HeaderBytes;
  pixelsOnly[kBs2LengthOffset] = static_cast<std::uint8_t>(length & 0xFF);
  pixelsOnly[kBs2LengthOffset + 1] = static_cast<std::uint8_t>(length >> 8);
  seeds.push_back({"fault-logo.bs2-pixels-only", WithPick(7, pixelsOnly)});
  authoring::FullScreenImage bright = game.images.at("logo");
  bright.palette[5].g = 70;
  seeds.push_back({"fault-logo.bs2-palette", WithPick(7, authoring::WriteBs2(bright))});
  return seeds;
}

}  // namespace

std::vector<Seed> Seeds(const SeedSources& s) {
  std::vector<Seed> seeds = FaultSeeds();
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const std::string demoFile = kFiles[i] == "Dialogue/0.dia" ? "Dialogue/1.dia" : kFiles[i];
    for (auto [game, file] : {std::pair{SeedGame::kFuzz, kFiles[i]}, std::pair{SeedGame::kDemo, demoFile}}) {
      // The demo's Level file is large and its pictures are like the fuzz game's.
      if (game == SeedGame::kDemo && (i == 0 || i >= 7)) continue;
      Seed seed = GameFileSeed(s, game, file);
      seeds.push_back(Seed{seed.name, WithPick(i, seed.bytes)});
    }
  }
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick::fuzz;
  static FileSwapper game = [] {
    const auto dir = ScratchDirectory() / "check-game";
    pointclick::authoring::WriteGameDirectory(dir, FuzzGame());
    return FileSwapper(dir, kFiles);
  }();
  const PickedFile pick = PickFile(Bytes(data, size), game.size());
  if (size == 0) return 0;
  game.Replace(pick.index, pick.content);
  pointclick::authoring::Findings findings;
  pointclick::authoring::CheckGame(game.dir(), findings);
  for (const auto& f : findings.list())
    ExpectOneLine(pointclick::authoring::FormatFinding(f), "a check finding");
  return 0;
}
