// The Level loader: one front-to-back pass over \Levels\<name>.lvl that puts
// every part of the room where its user expects it, then the costumes, the
// head of the script file and the room objects.
//
// The tables and store areas a Level fills have fixed sizes, so every count,
// size and offset that decides where a later item is written is checked the
// moment it is read: a file that breaks a limit stops the program with a
// message at that item, before anything lands past a table or outside the
// store area it belongs to.
#include "resources/level_loader.h"

#include <cstdint>
#include <span>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "resources/costume_loader.h"
#include "resources/room.h"

namespace pointclick {

namespace {

void ReadPane(Engine& e, DataFileReader& in, StoreHandle block, int pane) {
  // The pane is staged in the SceneBuffer (its rows 0..143 are scratch space
  // while a Level loads) and moved to the store in one copy.
  auto scene = SceneBuffer(e);
  in.ReadBytes(scene.first(static_cast<std::size_t>(kPaneBytes)));
  StoreWrite(e.store, scene.first(static_cast<std::size_t>(kPaneBytes)), block, kPaneBytes * pane,
             kPaneBytes);
}

void ReadObject(Engine& e, DataFileReader& in, int o) {
  in.ReadLabel();
  RoomObject& obj = e.room.objects[static_cast<std::size_t>(o)];
  obj.number = in.ReadInt16();
  obj.stateBinVar = in.ReadInt16();
  obj.spare = in.ReadInt16();
  obj.cursor = in.ReadInt16();
  obj.imageCount = in.ReadInt16();
  obj.x = in.ReadInt16();
  obj.y = in.ReadInt16();
  obj.width = in.ReadInt16();
  obj.height = in.ReadInt16();
  // Each image passes through the StagingBuffer, here and whenever the
  // object is drawn; a larger one would run past its end. An object without
  // images (a bare hot rectangle) may be of any size.
  const std::int32_t pixels = std::int32_t{obj.width} * obj.height;
  if (obj.imageCount >= 1 && pixels + kObjectImageExtraItems > kStagingBufferBytes) {
    in.FailAtItem("object " + std::to_string(o) + " image of " + std::to_string(obj.width) + " x " +
                  std::to_string(obj.height) + " pixels needs " +
                  std::to_string(pixels + kObjectImageExtraItems) +
                  " bytes; an object image (width x height + 6) may take at most " +
                  std::to_string(kStagingBufferBytes));
  }
  obj.imageOffset = in.ReadInt16();
  if (obj.imageOffset < 0) {
    in.FailAtItem("object " + std::to_string(o) + " image offset " + std::to_string(obj.imageOffset) +
                  " is outside 0..32767");
  }
  // The images follow each other from imageOffset, one every
  // width x height + 5 bytes; the last must end inside the ObjectBlock.
  const std::int32_t size = pixels + kObjectImageExtraBytes;
  if (obj.imageCount >= 1 && size > 0) {
    const std::int64_t end =
        std::int64_t{obj.imageOffset} + std::int64_t{obj.imageCount - 1} * size + (size & ~1);
    if (end > kObjectBlockBytes) {
      in.FailAtItem("object " + std::to_string(o) + " images end at ObjectBlock offset " +
                    std::to_string(end) + ", past its " + std::to_string(kObjectBlockBytes) + " bytes");
    }
  }
  obj.walkToX = in.ReadInt16();
  obj.walkToY = in.ReadInt16();
  e.room.objectNames[static_cast<std::size_t>(o)] = in.ReadText();

  std::int32_t s = obj.imageOffset;
  const std::span<std::uint8_t> staging(e.staging);
  for (int i = 1; i <= obj.imageCount; ++i) {
    in.ReadLabel();
    // width x height + 6 items: the SpriteImage and two padding values. The
    // copy of width x height + 5 bytes moves an even length, so the record
    // lands complete and at most one padding byte is stored.
    if (pixels + kObjectImageExtraItems > 0) {
      in.ReadBytes(staging.first(static_cast<std::size_t>(pixels + kObjectImageExtraItems)));
    }
    StoreWrite(e.store, staging, e.store.objectBlock, s, size);
    s += size;
  }
}

}  // namespace

void LoadLevel(Engine& e) {
  DataFileReader& in = e.sharedChannel;
  in.Open(e.game, LevelFilePath(e.state.levelName));

  in.ReadLabel();                             // 1
  e.state.levelNumber = in.ReadInt16();       // 2
  in.ReadLabel();                             // 3
  in.ReadLabel();                             // 4
  (void)in.ReadInt16();                       // 5, not used
  const std::int16_t width = in.ReadInt16();  // 6
  // The picture is one to three panes; the window copy serves 320..960 columns.
  if (width < kMinRoomWidth || width > kMaxRoomWidth) {
    in.FailAtItem("room width " + std::to_string(width) + " is outside " + std::to_string(kMinRoomWidth) +
                  ".." + std::to_string(kMaxRoomWidth));
  }
  e.room.width = width;
  e.state.maxTopX = static_cast<std::int16_t>(width - 320);

  const std::int16_t objectCount = in.ReadInt16();  // 7
  if (objectCount > kMaxRoomObjects) {
    in.FailAtItem("object count " + std::to_string(objectCount) + " is above the " +
                  std::to_string(kMaxRoomObjects) + " room objects a Level may have");
  }
  e.room.objectCount = objectCount;

  const std::int16_t actorCount = in.ReadInt16();  // 8
  if (actorCount > kMaxActors) {
    in.FailAtItem("actor count " + std::to_string(actorCount) + " is above the highest actor number " +
                  std::to_string(kMaxActors));
  }
  e.actorTable.actorCount = actorCount;
  for (int a = 2; a <= actorCount; ++a) {  // 9
    const std::int16_t id = in.ReadInt16();
    if (id < kFirstActorId || id > kFirstActorId + kMaxActors) {
      in.FailAtItem("actor " + std::to_string(a) + " id " + std::to_string(id) + " is outside " +
                    std::to_string(kFirstActorId) + ".." + std::to_string(kFirstActorId + kMaxActors));
    }
    std::string name = in.ReadText();
    const std::int16_t kind = in.ReadInt16();
    e.actor(a).id = id;
    e.actor(a).kind = kind;
    e.room.actorNames[static_cast<std::size_t>(id - kFirstActorId)] = std::move(name);
  }

  in.ReadLabel();                                 // 10
  const std::int16_t polyCount = in.ReadInt16();  // 11
  if (polyCount > kMaxPolys) {
    in.FailAtItem("Poly count " + std::to_string(polyCount) + " is above the " + std::to_string(kMaxPolys) +
                  " walk areas a Level may have");
  }
  WalkAreas& walk = e.walkAreas;
  walk.polyCount = polyCount;
  for (int p = 1; p <= polyCount; ++p) {  // 12
    Poly& poly = walk.polys[static_cast<std::size_t>(p)];
    for (auto& corner : poly.corners) {
      corner.x = in.ReadInt16();
      corner.y = in.ReadInt16();
    }
    poly.bottomScale = in.ReadFloat();
    poly.topScale = in.ReadFloat();
    poly.zIndex = in.ReadInt16();
  }
  in.ReadLabel();                            // 13
  for (int to = 1; to <= polyCount; ++to) {  // 14
    for (int from = 1; from <= polyCount; ++from) {
      walk.nextPoly[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] = in.ReadFloat();
    }
  }
  in.ReadLabel();                            // 15
  for (int to = 1; to <= polyCount; ++to) {  // 16
    for (int from = 1; from <= polyCount; ++from) {
      PolyCorner& gate = walk.polyGate[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
      gate.x = in.ReadInt16();
      gate.y = in.ReadInt16();
    }
  }

  in.ReadLabel();                   // 17
  for (auto& colour : e.palette) {  // 18
    colour.r = in.ReadInt16();
    colour.g = in.ReadInt16();
    colour.b = in.ReadInt16();
  }
  in.ReadLabel();                            // 19
  const float effectCount = in.ReadFloat();  // 20
  // A count below 1 reads no effects; only a count past the table is refused.
  if (!(effectCount <= static_cast<float>(kMaxPaletteEffects))) {
    in.FailAtItem("palette-effect count " + NumberText(effectCount) + " is outside 0.." +
                  std::to_string(kMaxPaletteEffects));
  }
  e.state.paletteEffectCount = effectCount;
  // Every effect of the Level starts its timer at the same clock reading.
  const float now = Clock(e);
  for (int k = 0; k < CountedPasses(effectCount); ++k) {  // 21
    const std::int16_t index = in.ReadInt16();
    const std::int16_t sr = in.ReadInt16(), sg = in.ReadInt16(), sb = in.ReadInt16();
    const std::int16_t tr = in.ReadInt16(), tg = in.ReadInt16(), tb = in.ReadInt16();
    const float tenths = in.ReadFloat();
    e.paletteEffects[static_cast<std::size_t>(k)] =
        MakePaletteEffect(index, sr, sg, sb, tr, tg, tb, tenths, now);
  }
  in.ReadLabel();        // 22
  in.ReadLabel();        // 23
  (void)in.ReadInt16();  // 24, not used
  in.ReadLabel();        // 25

  // 26..29: picture pane 0 (its label is item 25), then each depth pane and
  // further pair behind its own label.
  const int panes = RoomPaneCount(width);
  for (int k = 0; k < panes; ++k) {
    if (k > 0) in.ReadLabel();
    ReadPane(e, in, e.store.pictureBlock, k);
    in.ReadLabel();
    ReadPane(e, in, e.store.depthBlock, k);
  }

  for (int o = 1; o <= objectCount; ++o) ReadObject(e, in, o);  // 30
  in.Close();

  LoadCostumes(e);

  // The script file stays open on its own channel while the Level runs.
  DataFileReader& scripts = e.scriptChannel;
  scripts.Open(e.game, ScriptFilePath(e.state.levelName));
  const float scriptCount = scripts.ReadFloat();
  if (!(scriptCount <= static_cast<float>(kMaxScripts))) {
    scripts.FailAtItem("script count " + NumberText(scriptCount) + " is outside 0.." +
                       std::to_string(kMaxScripts));
  }
  e.scripts.scriptCount = scriptCount;
  for (int k = 1; k <= CountedPasses(scriptCount); ++k) {
    e.scripts.scriptStart[static_cast<std::size_t>(k)] = scripts.ReadFloat();
  }

  DrawRoomObjects(e);
}

}  // namespace pointclick
