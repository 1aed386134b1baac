// The check of Level files, section by section in the order the Level
// loader reads them: the header and actors here, the Polys and routes, the
// palette and effects, the panes and the room objects in their own files.
#include "authoring/check/check_level.h"

#include <string>

namespace pointclick::authoring::check {

namespace {
// The header: Level number, room width, object and actor counts, actors.
bool CheckLevelHeader(CheckedReader& r, LevelInfo& level, int& objectCount) {
  r.Label();
  const int number = r.Int("Level number");
  if (number != level.number) {
    r.Warning("the file says Level " + std::to_string(number) + " but is named " + level.name +
              ".lvl; levelNumber becomes " + std::to_string(number));
  }
  r.Label();
  r.Label();
  (void)r.Int("unused number");
  level.width = r.Int("room width");
  if (level.width < kMinRoomWidth || level.width > kMaxRoomWidth) {
    r.Error("the room width " + std::to_string(level.width) + " is outside " +
            RangeText(kMinRoomWidth, kMaxRoomWidth));
    return false;
  }
  objectCount = r.Int("object count");
  if (objectCount > kMaxRoomObjects) {
    r.Error("the object count " + std::to_string(objectCount) + " is outside " +
            RangeText(0, kMaxRoomObjects) + " (the RoomObject table)");
    return false;
  }
  objectCount = r.Count(objectCount, "object count");
  level.actorCount = r.Int("actor count");
  if (level.actorCount > kMaxActors) {
    r.Error("the actor count " + std::to_string(level.actorCount) + " is outside " +
            RangeText(0, kMaxActors) + " (the Actor table)");
    return false;
  }
  if (level.actorCount < 1) r.Warning("the actor count is below 1: not even the Ego is drawn");
  for (int a = 2; a <= level.actorCount; ++a) {
    const int id = r.Int("actor id");
    if (id < kFirstActorId || id > kFirstActorId + kMaxActors) {
      r.Error("actor " + std::to_string(a) + " has id " + std::to_string(id) + "; actor ids are " +
              RangeText(kFirstActorId, kFirstActorId + kMaxActors));
    } else if (level.HasActorId(id)) {
      r.Warning("actor id " + std::to_string(id) + " is given twice; the later name replaces the earlier");
    }
    (void)r.Text();
    const int kind = r.Int("actor kind");
    level.actors.push_back(ActorEntry{id, kind});
  }
  return true;
}
}  // namespace

void CheckLevelFile(const GameInfo& game, LevelInfo& level, Findings& findings) {
  CheckedReader r(game.dir, LevelFilePath(level.name), findings);
  if (!r.found()) {
    // Listed as a Level, but the engine can not open it (a link out of the
    // game directory, a file it may not read).
    findings.Error(r.file(), 0, 0,
                   "File not found (the file can not be opened to load Level " + level.name + ")");
    return;
  }
  Guarded(findings, [&] {
    int objectCount = 0;
    if (!CheckLevelHeader(r, level, objectCount) || !CheckLevelPolys(r, level) ||
        !CheckLevelPalette(r, level))
      return;
    CheckLevelPanes(r, level);
    if (!CheckLevelObjects(r, level, objectCount)) return;
    level.levelRead = true;
    r.ExpectEnd("the last room object");
  });
}

}  // namespace pointclick::authoring::check
