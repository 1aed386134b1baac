/*
 * Takes the engine from a loaded Level to its first picture, and only then starts script 1 with
 * runToEnd on.
 */
#include "core/level_entry.h"

#include "core/engine.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "interface/font_text.h"
#include "interface/verb_panel.h"
#include "resources/level_loader.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "support/mouse.h"

namespace pointclick {

void EnterLevel(Engine& e) {
  LoadLevel(e);
  ComposeSentence(e, "", kTextColour);
  MouseConfineScreen(e.platform);
  LoadCursorImage(e);
  // PresentFrame shows the SceneBuffer before rebuilding it, so the new room must already be drawn
  // there.
  RebuildRoomWindows(e);
  PresentFrame(e);
  StartScript(e, kEgo, 1);
  e.state.runToEnd = kOnF;
}

}  // namespace pointclick
