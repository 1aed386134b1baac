// Frame presentation: the cursor goes on top, the SceneBuffer reaches the
// display in the retrace, and the background of the next frame is rebuilt
// at once (room window, depth window, room objects, panel), so that a pass
// of the main loop only draws what moves.
#include "core/frame_presentation.h"

#include <cstdint>
#include <span>

#include "core/engine.h"
#include "core/numeric.h"
#include "script/interpreter.h"
#include "support/blitters.h"
#include "support/store.h"

namespace pointclick {

namespace {

// The cursor is hidden while the Ego animation lock is on, on the pause
// screen, and while a spoken line shows during a dialogue.
bool CursorShown(const EngineState& s) {
  if (s.egoAnimating != 0 || s.cursorHidden == kOn) return false;
  return (s.speechShowing == kOn && s.dialogueMode == 0) || (s.speechShowing == 0 && s.dialogueMode == kOn) ||
         (s.speechShowing == 0 && s.dialogueMode == 0);
}

}  // namespace

void PresentFrame(Engine& e) {
  EngineState& s = e.state;
  if (CursorShown(s)) {
    DrawSpriteClipped(SceneBuffer(e), 0, e.cursorImage, s.mouseX - 5, s.mouseY - 5, kTransparent);
  }
  e.platform.WaitRetrace();
  CopyScreen(Display(e), SceneBuffer(e));
  ++e.framesPresented;

  RebuildRoomWindows(e);
  DrawRoomObjects(e);
  const std::int32_t panel = s.dialogueMode != 0 ? kDialoguePanelOffset : kPanelImageOffset;
  StoreRead(e.store, SceneBuffer(e).subspan(static_cast<std::size_t>(kPanelOffset)), e.store.pictureBlock,
            panel, kPanelBytes);
}

void RebuildRoomWindows(Engine& e) {
  const std::int32_t x = toInt32(e.state.TopX);
  CopyRoomWindow(e.store, x, SceneBuffer(e), e.store.pictureBlock);
  // The DepthBuffer is only reachable through the window while pages 4..7
  // are mapped.
  PagesMapWindow(e.store, kDepthWindowPage);
  CopyRoomWindow(e.store, x, PageFrame(e.store), e.store.depthBlock);
  PagesMapWindow(e.store, kSceneWindowPage);
}

void DrawRoomObjects(Engine& e) {
  const std::span<std::uint8_t> staging(e.staging);
  for (int i = 1; i <= e.room.objectCount; ++i) {
    const RoomObject& obj = e.room.objects[static_cast<std::size_t>(i)];
    const float v = ReadBinVar(e, obj.stateBinVar);
    if (!(v > 0.0f)) continue;
    // The image size is 16-bit arithmetic; the Level loader keeps every
    // object image within the StagingBuffer.
    const std::int16_t size = wrap16(std::int32_t{obj.width} * obj.height + 5);
    const float offset = static_cast<float>(obj.imageOffset) + static_cast<float>(size) * (v - 1.0f);
    StoreRead(e.store, staging, e.store.objectBlock, toInt32(offset), size);
    DrawSpriteClipped(SceneBuffer(e), 0, staging, toInt32(static_cast<float>(obj.x) - e.state.TopX), obj.y,
                      kTransparent);
  }
}

void LoadCursorImage(Engine& e) {
  // The offset is 16-bit signed arithmetic, as the shape field is.
  const std::int16_t offset = wrap16(kCursorImageOffset + kCursorImageBytes * e.state.cursorShape);
  StoreRead(e.store, e.cursorImage, e.store.dataBlock, offset, kCursorImageBytes);
}

}  // namespace pointclick
