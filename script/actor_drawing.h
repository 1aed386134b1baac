// The drawing of actors (bodies, heads, the Ego's depth scaling), talking
// and blinking, and the facing rule.
#pragma once

namespace pointclick {

struct Engine;

void DrawActors(Engine& e);
void FaceActor(Engine& e, int who, int target, float slope);
void StopTalking(Engine& e);
void UpdateHeadFrame(Engine& e, int actor);
void ScaleEgoImage(Engine& e);
// Looks up (costume, set, frame) in the CostumeIndex and fetches the image
// into the fetch area of the StagingBuffer; returns false (fetch area and
// sizes unchanged) when there is no such frame.
bool FetchActorImage(Engine& e, int costume, int frameSet, int frame);

}  // namespace pointclick
