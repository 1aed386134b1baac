// Not built yet.
#include "script/actors.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void DrawActors(Engine&) {}
void FaceActor(Engine&, int, int, float) {}
void StopTalking(Engine&) {}
void UpdateHeadFrame(Engine&, int) {}
void ScaleEgoImage(Engine&) {}
bool FetchActorImage(Engine&, int, int, int) { return false; }

}  // namespace pointclick
