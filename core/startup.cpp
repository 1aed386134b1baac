// Start-up: the display mode, the off-screen store, the shared images of
// every room, the title sequence, Level 0 and its opening script.
#include "core/startup.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/level_entry.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "core/title_menus.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "resources/full_screen_image.h"
#include "resources/inventory_icons.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/store.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

constexpr std::uint8_t kPanelBorderColour = 1;

[[noreturn]] void FailStartUp(Engine& e, std::initializer_list<const char*> lines) {
  for (const char* line : lines) e.platform.PrintLine(line);
  throw ProgramEnd{1};
}

// The blocks go back in this order when the expanded memory fails; the
// quit path uses another order (see QuitProgram).
void ReleaseBlocksAfterPageFailure(Engine& e) {
  StoreFree(e.store, e.platform, e.store.pictureBlock);
  StoreFree(e.store, e.platform, e.store.dataBlock);
  StoreFree(e.store, e.platform, e.store.depthBlock);
  StoreFree(e.store, e.platform, e.store.objectBlock);
}

// The one-pixel frame around the panel rows, drawn straight into display
// memory (the rest of the screen is black after the mode set).
void DrawPanelOutline(std::span<std::uint8_t, kAreaBytes> display) {
  constexpr int kLeft = 0, kTop = kPanelTopRow, kRight = kScreenWidth - 1, kBottom = kScreenHeight - 1;
  for (int x = kLeft; x <= kRight; ++x) {
    display[static_cast<std::size_t>(kTop * kScreenWidth + x)] = kPanelBorderColour;
    display[static_cast<std::size_t>(kBottom * kScreenWidth + x)] = kPanelBorderColour;
  }
  for (int y = kTop; y <= kBottom; ++y) {
    display[static_cast<std::size_t>(y * kScreenWidth + kLeft)] = kPanelBorderColour;
    display[static_cast<std::size_t>(y * kScreenWidth + kRight)] = kPanelBorderColour;
  }
}

}  // namespace

void StartUp(Engine& e, const StartAt& start) {
  OffscreenStore& store = e.store;
  Platform& platform = e.platform;

  e.state.cameraFollow = kOnF;
  platform.SetDisplayMode();

  if (StoreDetect(store, platform) == 0) FailStartUp(e, {"Fatal Error:", "No XMS memory available"});
  // All four requests are made before any result is looked at; blocks that
  // were granted stay allocated on the failure path.
  store.dataBlock = StoreAllocate(store, platform, kDataBlockKb);
  store.pictureBlock = StoreAllocate(store, platform, kPictureBlockKb);
  store.depthBlock = StoreAllocate(store, platform, kDepthBlockKb);
  store.objectBlock = StoreAllocate(store, platform, kObjectBlockKb);
  for (StoreHandle h : {store.dataBlock, store.pictureBlock, store.depthBlock, store.objectBlock}) {
    if (h == kNoBlock) FailStartUp(e, {"Fatal Error:", "Could not allocate XMS handle"});
  }

  if (PagesDetect(store, platform) == 0) {
    platform.PrintLine("EMS NOT Installed");
    ReleaseBlocksAfterPageFailure(e);
    throw ProgramEnd{1};
  }
  if (PagesAllocate(store, platform, kPageCount) == 0) {
    // "Hanlde" is deliberate: the engine's messages are printed letter for
    // letter as they always were, misspellings included.
    platform.PrintLine("Could NOT Allocate EMS Hanlde");
    ReleaseBlocksAfterPageFailure(e);
    throw ProgramEnd{1};
  }
  // The page frame (the SceneBuffer) is reached through PageFrame().
  PagesMapWindow(store, kSceneWindowPage);

  auto display = Display(e);
  DrawPanelOutline(display);
  const auto panelRows = std::span<const std::uint8_t>(display).subspan(kPanelOffset, kPanelBytes);
  StoreWrite(store, panelRows, store.pictureBlock, kDialoguePanelOffset, kPanelBytes);
  StoreWrite(store, panelRows, store.pictureBlock, kBlankPanelOffset, kPanelBytes);

  LoadFullScreenImage(e, "Pause");
  StoreWrite(store, std::span<const std::uint8_t>(Display(e)).first(kScreenBytes), store.pictureBlock,
             kPausePictureOffset, kScreenBytes);

  LoadFont(e);
  LoadInventoryIcons(e);

  e.state.TopX = 0;
  const std::array<std::uint8_t, 4> zero{};  // a 32-bit float 0.0
  for (int n = 0; n <= kMaxBinVar; ++n) StoreWrite(store, zero, store.dataBlock, kBinVarOffset + 4 * n, 4);

  EngineState& s = e.state;
  s.hoveredObject = 0;
  s.previousVerb = 0;
  s.currentVerb = 0;
  s.inventoryCount = 0;
  s.firstVisibleEntry = 1;
  s.cursorShape = 0;
  s.dialogueState = 1;
  e.actor(kEgo).turnDirection = -1;

  if (start.skipTitle) {
    SetPaletteBlack(e);
  } else {
    TitleSequence(e);
  }

  for (const auto& [number, value] : start.binVars) {
    if (number >= 0 && number <= kMaxBinVar) WriteBinVar(e, static_cast<float>(number), value);
  }
  for (const float item : start.items) AddToInventory(e, item);

  s.levelNumber = start.level;
  s.levelName = LevelNameFor(s.levelNumber);
  EnterLevel(e);
  // The Level's opening commands all run before the player gets control.
  RunScripts(e);
  e.walk.walkPhase = 1;
}

}  // namespace pointclick
