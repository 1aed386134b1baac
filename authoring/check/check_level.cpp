// The check of Level files, section by section in the order the Level
// loader reads them: the header and actors here, the Polys and routes, the
// palette and effects, the panes and the room objects in their own files.
#include "authoring/check/check_level.h"

#include <string>

namespace pointclick::authoring::check {

namespace {
// The header: Level number, room width, object and actor counts, actors.
bool CheckLevelHeader(CheckedReader& r, LevelInfo& L, int& objectCount) {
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
    r.Error("the room width " + std::to_string(L.width) + " is outside " +
            RangeText(kMinRoomWidth, kMaxRoomWidth));
    return false;
  }
  objectCount = r.Int("object count");
  if (objectCount < 0 || objectCount > kMaxRoomObjects) {
    r.Error("the object count " + std::to_string(objectCount) + " is outside " +
            RangeText(0, kMaxRoomObjects) + " (the RoomObject table)");
    return false;
  }
  L.actorCount = r.Int("actor count");
  if (L.actorCount < 0 || L.actorCount > kMaxActors) {
    r.Error("the actor count " + std::to_string(L.actorCount) + " is outside " + RangeText(0, kMaxActors) +
            " (the Actor table)");
    return false;
  }
  if (L.actorCount < 1) r.Warning("the actor count is below 1: not even the Ego is drawn");
  for (int a = 2; a <= L.actorCount; ++a) {
    const int id = r.Int("actor id");
    if (id < kFirstActorId || id > kFirstActorId + kMaxActors) {
      r.Error("actor " + std::to_string(a) + " has id " + std::to_string(id) + "; actor ids are " +
              RangeText(kFirstActorId, kFirstActorId + kMaxActors));
    } else if (L.HasActorId(id)) {
      r.Warning("actor id " + std::to_string(id) + " is given twice; the later name replaces the earlier");
    }
    (void)r.Text();
    const int kind = r.Int("actor kind");
    L.actors.push_back(ActorEntry{id, kind});
  }
  return true;
}
}  // namespace

void CheckLevelFile(const GameInfo& game, LevelInfo& L, Findings& findings) {
  CheckedReader r(game.dir, LevelFilePath(L.name), findings);
  if (!r.found()) {
    // Listed as a Level, but the engine can not open it (a link out of the
    // game directory, a file it may not read).
    findings.Error(r.file(), 0, 0,
                   "File not found (the file can not be opened to load Level " + L.name + ")");
    return;
  }
  Guarded(findings, [&] {
    int objectCount = 0;
    if (!CheckLevelHeader(r, L, objectCount) || !CheckLevelPolys(r, L) || !CheckLevelPalette(r)) return;
    CheckLevelPanes(r, L);
    if (!CheckLevelObjects(r, L, objectCount)) return;
    L.levelRead = true;
    r.ExpectEnd("the last room object");
  });
}

}  // namespace pointclick::authoring::check
