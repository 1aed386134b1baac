// Frame presentation: the cursor on top, the SceneBuffer to the display in
// the retrace, and the rebuild of the next frame's background.
#pragma once

namespace pointclick {

struct Engine;

void PresentFrame(Engine& e);
void DrawRoomObjects(Engine& e);
void LoadCursorImage(Engine& e);
// Rebuilds the room window and the depth window at TopX (steps of the
// background rebuild that start-up, "Load Level" and the pause screen use).
void RebuildRoomWindows(Engine& e);

}  // namespace pointclick
