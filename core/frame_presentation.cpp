// Not built yet.
#include "core/frame.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void PresentFrame(Engine&) {}
void DrawRoomObjects(Engine&) {}
void LoadCursorImage(Engine&) {}
void RebuildRoomWindows(Engine&) {}

}  // namespace pointclick
