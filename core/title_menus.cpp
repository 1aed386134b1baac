// The title sequence, the title menu, the pause screen and the one way the
// program ends normally.
#include "core/title_menus.h"

#include <cstdint>
#include <span>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "interface/verb_panel.h"
#include "resources/full_screen_image.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/mouse.h"
#include "support/store.h"
#include "support/store_layout.h"

namespace pointclick {

namespace {

constexpr float kLogoSeconds = 3.0f;
constexpr float kBlackSeconds = 2.0f;

bool PointerIn(const Engine& e, const ScreenRect& r) { return PointInRect(e, r); }

void ReadMouseIntoState(Engine& e) {
  const MouseReading m = MouseRead(e.platform);
  e.state.mouseX = m.x;
  e.state.mouseY = m.y;
  e.state.mouseButtons = m.buttons;
}

std::span<const std::uint8_t> Screen(std::span<std::uint8_t, kAreaBytes> area) {
  return std::span<const std::uint8_t>(area).first(kScreenBytes);
}

void DrawCursorAtPointer(Engine& e) {
  DrawSpriteClipped(SceneBuffer(e), 0, e.cursorImage, e.state.mouseX - 5, e.state.mouseY - 5, kTransparent);
}

bool IsF5(const KeyPress& k) { return k.code == 0 && k.scan == kScanF5; }

}  // namespace

void TitleSequence(Engine& e) {
  LoadFullScreenImage(e, "logo");
  FadeIn(e);
  UpdatePalette(e);

  // Esc cuts the logo short; every other key is read and dropped. The
  // platform clock is monotonic, so a wait across midnight still ends.
  const float logoStart = Clock(e);
  while (Clock(e) - logoStart < kLogoSeconds) {
    const auto key = e.platform.ReadKey();
    if (key && key->code == kKeyEsc) break;
  }

  FadeOut(e);
  const float blackStart = Clock(e);
  while (Clock(e) - blackStart < kBlackSeconds) {
  }

  TitleMenu(e);
  SetPaletteBlack(e);
  // The first pass of the main loop must not see the start click as a
  // fresh press; it reads the mouse again in its second pass.
  e.state.mouseButtons = 0;
}

void TitleMenu(Engine& e) {
  LoadFullScreenImage(e, "menu");
  FadeIn(e);
  UpdatePalette(e);

  OffscreenStore& store = e.store;
  StoreWrite(store, Screen(Display(e)), store.pictureBlock, kMenuPictureOffset, kScreenBytes);
  StoreRead(store, SceneBuffer(e), store.pictureBlock, kMenuPictureOffset, kScreenBytes);
  LoadCursorImage(e);

  for (;;) {
    ReadMouseIntoState(e);
    if (const auto& portFrame = e.port.titleMenuFrame) portFrame();
    // The raw button state counts here, not a click: a button held while
    // the pointer moves onto start starts the game.
    if (e.state.mouseButtons == 1) {
      if (PointerIn(e, kStartButton)) return;
      if (PointerIn(e, kQuitButton)) QuitProgram(e);
    }
    DrawCursorAtPointer(e);
    // Paced by the display refresh like every other loop, so the menu does
    // not spin the processor.
    e.platform.WaitRetrace();
    CopyScreen(Display(e), SceneBuffer(e));
    StoreRead(store, SceneBuffer(e), store.pictureBlock, kMenuPictureOffset, kScreenBytes);
  }
}

void PauseScreen(Engine& e) {
  OffscreenStore& store = e.store;
  if (const auto& shown = e.port.pauseScreenShown) shown();
  e.state.cursorHidden = kOn;
  DrawActors(e);
  RunScripts(e);
  PresentFrame(e);

  StoreRead(store, SceneBuffer(e), store.pictureBlock, kPausePictureOffset, kScreenBytes);
  OverlayScreen(SceneBuffer(e), Display(e));
  StoreWrite(store, Screen(Display(e)), store.pictureBlock, kPausedScreenOffset, kScreenBytes);

  // The player's confirm-quit: a declined question asks again only after
  // the button has been let go.
  bool declined = false;
  for (;;) {
    ReadMouseIntoState(e);
    if (const auto& portFrame = e.port.pauseScreenFrame) portFrame();
    StoreRead(store, SceneBuffer(e), store.pictureBlock, kPausedScreenOffset, kScreenBytes);
    DrawCursorAtPointer(e);
    if (e.state.mouseButtons != 1) declined = false;
    if (e.state.mouseButtons == 1 && PointerIn(e, kQuitButton) && !declined) {
      const auto& confirm = e.port.confirmQuit;
      if (!confirm || confirm()) QuitProgram(e);
      declined = true;
    }
    e.platform.WaitRetrace();
    CopyScreen(Display(e), SceneBuffer(e));
    const auto key = e.platform.ReadKey();
    if (key && IsF5(*key)) break;
  }

  e.state.cursorHidden = kOff;
  // Only the scene rows: the next presentation replaces the panel rows, and
  // the depth window still matches TopX.
  CopyRoomWindow(store, toInt32(e.state.TopX), SceneBuffer(e), store.pictureBlock);
  DrawRoomObjects(e);
}

void QuitProgram(Engine& e) {
  CloseAllDataFiles(e);
  OffscreenStore& store = e.store;
  PagesFree(store, e.platform);
  StoreFree(store, e.platform, store.dataBlock);
  StoreFree(store, e.platform, store.pictureBlock);
  StoreFree(store, e.platform, store.depthBlock);
  StoreFree(store, e.platform, store.objectBlock);
  throw ProgramEnd{0};
}

}  // namespace pointclick
