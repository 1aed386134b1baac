// The one way the engine reaches the machine. Engine code above support/
// never includes a windowing or media library; backends live under
// support/platform/<name>/, and what they all keep alike (display memory and
// palette, random numbers, idle polls, key names) under support/platform/shared/.
//
// The contract a backend is written from:
// - Any call may throw QuitRequested (core/errors.h) when the player quits
//   (a window closed, a signal, the end of an input script). The engine does
//   not catch it: it passes through every engine loop to the program, which
//   then runs the quit path once; during the quit path a backend does not
//   raise it again. Nothing else is thrown, except the headless input
//   script's own errors and RestoreState's refusal of a saved state.
// - The engine runs on one thread and calls the platform from its loops; a
//   backend that must return to its host between frames (the browser) does so
//   inside WaitRetrace and the idle polls, never by returning early.
// - A backend may assume the arguments below are in the ranges stated; it
//   masks or clamps anything outside them rather than fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/field_list.h"
#include "support/platform/shared/audio_cue.h"
#include "support/platform/shared/player_input.h"

namespace pointclick {

// Display memory: 64000 visible pixels (row-major, 320 per row), then the
// 768-byte landing place of a full-screen image's palette, padded to a
// 64 KB area so that 16-bit offsets always stay inside it.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64000
inline constexpr int kAreaBytes = 65536;
inline constexpr int kPaletteLandingOffset = kScreenBytes;  // 64000..64767

// The display refreshes at 70 Hz in the 320 x 200 mode; walking and
// scrolling speeds depend on it.
inline constexpr double kFrameSeconds = 1.0 / 70.0;
// The system clock ticks 1193182 / 65536 times a second (about 18.2 Hz).
inline constexpr double kClockTickSeconds = 65536.0 / 1193182.0;

struct PaletteEntry {
  std::uint8_t r = 0, g = 0, b = 0;  // 6-bit components 0..63
  bool operator==(const PaletteEntry&) const = default;
};

constexpr auto FieldList(std::type_identity<PaletteEntry>) {
  using R = PaletteEntry;
  return std::tuple{POINTCLICK_FIELD(R, r), POINTCLICK_FIELD(R, g), POINTCLICK_FIELD(R, b)};
}
static_assert(ListsEveryMember<PaletteEntry>());

// One key from the keyboard service. Printable keys come as their character,
// Esc as 27; a function key as code 0 with its scan code (F5: 0, 63).
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyPress&) const = default;
};

constexpr auto FieldList(std::type_identity<KeyPress>) {
  using R = KeyPress;
  return std::tuple{POINTCLICK_FIELD(R, code), POINTCLICK_FIELD(R, scan)};
}
static_assert(ListsEveryMember<KeyPress>());
inline constexpr std::uint8_t kKeyEsc = 27;
inline constexpr std::uint8_t kScanF5 = 63;

// The raw state of the mouse driver: x in driver units 0..638 (half pixels),
// y 0..199, button bits (1 left, 2 right).
struct MouseDriverState {
  int x = 0;
  int y = 0;
  int buttons = 0;
  bool operator==(const MouseDriverState&) const = default;
};

constexpr auto FieldList(std::type_identity<MouseDriverState>) {
  using R = MouseDriverState;
  return std::tuple{POINTCLICK_FIELD(R, x), POINTCLICK_FIELD(R, y), POINTCLICK_FIELD(R, buttons)};
}
static_assert(ListsEveryMember<MouseDriverState>());

// How a backend tells idle polling (support/platform/shared/idle_polls.h):
// polls since the last presented frame, and the last clock reading with how
// often it was answered in a row.
struct IdlePollState {
  int polls = 0;
  float lastClock = -1.0f;
  int sameClockReads = 0;
  bool operator==(const IdlePollState&) const = default;
};

constexpr auto FieldList(std::type_identity<IdlePollState>) {
  using R = IdlePollState;
  return std::tuple{POINTCLICK_FIELD(R, polls), POINTCLICK_FIELD(R, lastClock),
                    POINTCLICK_FIELD(R, sameClockReads)};
}
static_assert(ListsEveryMember<IdlePollState>());

// Everything of a backend that the engine can observe, for saved games: what
// SaveState gives and RestoreState takes back.
struct PlatformState {
  std::array<std::uint8_t, kAreaBytes> display{};  // display memory
  std::array<PaletteEntry, 256> palette{};         // as shown
  // The game clock in nanoseconds since midnight, before the rounding to
  // whole ticks that ClockSeconds applies.
  std::int64_t clockNs = 0;
  IdlePollState idle;
  std::string random;      // the random generator's state (RandomNumbers::State)
  MouseDriverState mouse;  // what the next reading gives, pressed-between-readings bits included
  int rangeMinX = 0, rangeMaxX = 638, rangeMinY = 0, rangeMaxY = 199;
  std::vector<KeyPress> keys;         // pending, in order
  std::uint64_t framesPresented = 0;  // WaitRetrace returns so far
};

constexpr auto FieldList(std::type_identity<PlatformState>) {
  using R = PlatformState;
  return std::tuple{
      POINTCLICK_FIELD(R, display),   POINTCLICK_FIELD(R, palette),   POINTCLICK_FIELD(R, clockNs),
      POINTCLICK_FIELD(R, idle),      POINTCLICK_FIELD(R, random),    POINTCLICK_FIELD(R, mouse),
      POINTCLICK_FIELD(R, rangeMinX), POINTCLICK_FIELD(R, rangeMaxX), POINTCLICK_FIELD(R, rangeMinY),
      POINTCLICK_FIELD(R, rangeMaxY), POINTCLICK_FIELD(R, keys),      POINTCLICK_FIELD(R, framesPresented)};
}
static_assert(ListsEveryMember<PlatformState>());

// The port's layer over the picture: 320 x 200 pixels of 0xAARRGGBB, laid
// over the picture after the palette (alpha 0 shows the picture, 255 hides it).
inline constexpr int kOverlayPixels = kScreenBytes;
using OverlayPixels = std::array<std::uint32_t, kOverlayPixels>;

// Input that only the port sees (its menu, its keys): the engine never gets it.
enum class PortKey : std::uint8_t {
  kNone,
  kMenu,       // Ctrl+F5
  kQuickSave,  // Ctrl+S
  kQuickLoad,  // Ctrl+L
  kEscape,
  kEnter,
  kBackspace,
  kDelete,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kTab,
  kHint,   // held while the hotspot hint shows (Space, when the hint is on)
  kClose,  // the window's close button, when the port asks before quitting
  kF1,     // F1..F4: the author's views over the picture
  kF2,
  kF3,
  kF4,
  kF7,    // the author's watch panel
  kMute,  // M: the music and sounds off or on again
};
struct PortEvent {
  enum class Kind : std::uint8_t { kKey, kText, kPointer, kButtonDown, kButtonUp };
  Kind kind = Kind::kKey;
  PortKey key = PortKey::kNone;  // kKey
  char text = 0;                 // kText: one printable character ' '..'~'
  int x = 0, y = 0;              // screen pixel (0..319, 0..199) of every kind
  int button = 0;                // kButtonDown, kButtonUp: 1 left, 2 right
};

// A save, a load or a console line that the input asks for (an input
// script's save, load and console commands), for the port to carry out
// between two main-loop passes.
struct PortCommand {
  enum class Kind : std::uint8_t { kSave, kLoad, kConsole };
  Kind kind = Kind::kSave;
  std::string target;  // a slot (1..10, auto) or a file; kConsole: the console's line
  std::string origin;  // where it was asked ("walk.txt:12")
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Display ---
  // Sets the 320 x 200, 256-colour mode: display memory holds 0 everywhere.
  virtual void SetDisplayMode() = 0;
  // Display memory, 65536 bytes; bytes 0..63999 are shown through the
  // palette, 64000..64767 are the palette landing place. What is in it is
  // what is shown (a backend shows changes no later than the next retrace).
  virtual std::span<std::uint8_t, kAreaBytes> DisplayMemory() = 0;
  // Writes one palette entry. The index is 0..255 (any other value is taken
  // modulo 256); only the low 6 bits of each component count. Takes effect on
  // the whole screen at once. All 256 entries are 0 after start.
  virtual void WritePaletteEntry(int index, int r, int g, int b) = 0;
  // Reads back the components last written for the entry (6 bits each; the
  // index as for WritePaletteEntry).
  virtual PaletteEntry ReadPaletteEntry(int index) = 0;
  // Returns when the vertical retrace is in progress: paces presentation to
  // 70 Hz of game time (70 returns a second, whatever the display's own
  // rate; after a stall the pacing starts afresh rather than returning at
  // once for every missed frame). Counts one presented frame.
  virtual void WaitRetrace() = 0;
  // Prints one line of text for the user (fatal start-up messages only).
  virtual void PrintLine(const std::string& text) = 0;

  // --- Keyboard ---
  // The next pending key, in the order pressed, or nothing; never waits for
  // a key (a backend may let a little time pass when it is polled in a loop,
  // see support/platform/shared/idle_polls.h). Only the verb keys' characters,
  // space, Esc and F5 need to reach the engine; keys the backend keeps for
  // itself (Alt combinations in the window) never come here.
  virtual std::optional<KeyPress> ReadKey() = 0;

  // --- Mouse driver ---
  // The pointer and buttons now. x lies in minX..max(minX, maxX) and y in
  // minY..max(minY, maxY) of the last range set (0..638 and 0..199 before
  // any), x in half pixels of the screen. A button pressed and released
  // between two readings shows as pressed in the next one, so that no click
  // is lost. Never waits beyond an idle poll.
  virtual MouseDriverState ReadMouse() = 0;
  // Range limits in driver units; the pointer is kept inside them from now
  // on (a pointer outside is moved to the nearest edge). A minimum above the
  // maximum leaves the pointer at the minimum.
  virtual void SetMouseRangeX(int min, int max) = 0;
  virtual void SetMouseRangeY(int min, int max) = 0;
  // Moves the pointer to (x, y) in driver units, clamped to the range; the
  // next readings answer that position until the player moves the pointer
  // again (a backend that can move the system pointer does so).
  virtual void SetMousePosition(int x, int y) = 0;

  // --- Clock and random numbers ---
  // Seconds since midnight at the start of the run plus the monotonic time
  // since then, in whole ticks of 65536 / 1193182 s, as a 32-bit float.
  // (Monotonic: a wait that spans midnight still ends.)
  // Never waits for the clock to change (a backend may let a little time
  // pass when it is polled in a loop).
  virtual float ClockSeconds() = 0;
  // Restarts the random numbers from the seed (the engine passes a clock
  // reading). The same seed gives the same sequence of Random() on every
  // backend and machine: support/random_numbers.h is that
  // sequence, and a backend uses it.
  virtual void SeedRandom(float seed) = 0;
  // A uniform number in [0, 1); before any seed, the sequence of seed 0.
  virtual double Random() = 0;

  // --- Memory services behind the off-screen store ---
  // A backend on a machine with plain memory grants everything; a test
  // double refuses to show the start-up failure paths.
  virtual bool ExtendedMemoryPresent() { return true; }
  virtual bool GrantExtendedBlock(int kilobytes) {
    (void)kilobytes;
    return true;
  }
  virtual void ReleaseExtendedBlock(int handle) { (void)handle; }
  virtual bool ExpandedMemoryPresent() { return true; }
  virtual bool GrantExpandedPages(int pages) {
    (void)pages;
    return true;
  }
  virtual void ReleaseExpandedPages() {}

  // --- Saved games ---
  // None of these is a poll: they never wait, never let time pass, never
  // run input (an input script's commands) and never raise QuitRequested.
  //
  // The backend's state as the engine sees it now (display memory, the
  // palette, the clock, idle polling, the random generator, the mouse driver
  // with its range, pending keys, presented frames).
  virtual PlatformState SaveState() = 0;
  // Puts a saved state back: from now on every call answers as it would have
  // in the run that saved, at the moment it saved. The clock continues from
  // the saved reading (a backend on real time keeps an offset from then on);
  // a backend that follows a real pointer and real buttons moves its pointer
  // there and keeps the buttons as the player holds them. The state comes
  // from SaveState of any backend; random is either empty (the generator of
  // seed 0) or what RandomNumbers::State gave. A state outside the ranges
  // every backend keeps to (CheckSavedState, support/platform/shared/
  // saved_state.h), from a save file anyone may have written, is refused
  // before anything changes: SnapshotError (core/snapshot.h) says why.
  virtual void RestoreState(const PlatformState& state) = 0;
  // The game clock now in nanoseconds since midnight (PlatformState::clockNs).
  virtual std::int64_t GameClockNs() = 0;
  // The program has written a file the player keeps (a save, the config
  // file): a backend whose files need carrying to lasting storage (the
  // page's, kept in the browser) does so now.
  virtual void FilesKept() {}
  // While paused the game clock stands still: ClockSeconds answers the
  // reading at the pause and no retrace or idle poll moves it on; resuming
  // continues from there. Pausing twice is pausing once.
  virtual void PauseGameClock(bool paused) = 0;

  // --- The port's layer and input ---
  // A backend without a screen of its own (headless) keeps the layer for
  // tests and never shows it; its screenshots show the display alone.
  //
  // Lays the layer over the picture until HideOverlay; shown no later than
  // the next retrace or PortFrame.
  virtual void ShowOverlay(const OverlayPixels& pixels) { (void)pixels; }
  virtual void HideOverlay() {}
  // The next port event, or nothing; never waits. Outside a capture only the
  // port's own keys (kMenu, kQuickSave, kQuickLoad, kF1..kF4, kF7) come here, and
  // they never reach ReadKey.
  virtual std::optional<PortEvent> ReadPortEvent() { return std::nullopt; }
  // While captured, every key, typed character and pointer event goes to
  // ReadPortEvent and none to the engine (ReadKey, ReadMouse's buttons).
  virtual void CapturePortInput(bool captured) { (void)captured; }
  // Shows the picture with the layer and waits about a frame of real time
  // (the port's own loop, the menu); no presented frame of the engine and no
  // game time. May raise QuitRequested (a window closed).
  virtual void PortFrame() {}
  // A frame while the port holds the game between two passes (the console's
  // pause), the game clock paused: as PortFrame, but a backend that plays an
  // input script gives the script's next command at once (no game time
  // passes while the game is held), and ends the run when it has none.
  virtual void HeldFrame() { PortFrame(); }
  // Whether a port key is held now (kHint); never waits.
  virtual bool PortKeyHeld(PortKey key) {
    (void)key;
    return false;
  }
  // With the line skip on: whether the player has asked to end the spoken
  // line (a left-button press or a '.' key) within the last presented frame
  // or two. The key is taken, and the press from then on until its release;
  // a press read already (the main loop reads the pointer before it looks)
  // the engine forgets itself.
  virtual bool TakeLineSkipInput() { return false; }
  // The save, load or console line the input asks for now, if any; no later
  // input comes before PortCommandDone. Never waits.
  virtual std::optional<PortCommand> PendingPortCommand() { return std::nullopt; }
  // The port has carried it out, or failed to (`error`): a failure is the
  // input's own error (it ends the run as that).
  virtual void PortCommandDone(const std::optional<std::string>& error) { (void)error; }
  // The player's rules on raw input that the backend keeps (the intro skip,
  // the line skip, the hint's key, fast-forward), for the port to set; none
  // for a backend without a player (a test double).
  virtual PlayerInput* PlayerInputRules() { return nullptr; }

  // --- The port's sound ---
  // Plays what the port's audio director cues, the file under the game's
  // Audio/ folder; never waits, and the game's timing never depends on it
  // (a backend mixes off the game thread). A backend without sound, or one
  // whose sound could not be opened, ignores it. A file it cannot decode is
  // one warning and silence.
  virtual void CueAudio(const AudioCue& cue) { (void)cue; }
};

}  // namespace pointclick
