// The one engine instance: every table of the engine and the platform it
// runs on. Subsystems are free functions operating on it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/palette.h"
#include "interface/verb_panel.h"
#include "resources/data_file_reader.h"
#include "resources/game_paths.h"
#include "resources/room.h"
#include "script/actors.h"
#include "script/script_slots.h"
#include "support/field_list.h"
#include "support/platform.h"
#include "support/store.h"
#include "walking/walk_areas.h"

namespace pointclick {

// Options for game authors and tests that do not change behaviour.
struct EngineOptions {
  bool trace = false;  // print every script command on stderr
};

constexpr auto FieldList(std::type_identity<EngineOptions>) {
  using R = EngineOptions;
  return std::tuple{POINTCLICK_FIELD(R, trace)};
}
static_assert(ListsEveryMember<EngineOptions>());

// The verb-response entry that answered a command: the verb, and the target
// and item as the response's file names them (item 0 in the verb file).
struct AnsweredEntry {
  float verb = 0;
  float target = 0;
  float item = 0;
  bool byDefault = false;  // the section's default entry
};

// What the port sets in the engine, read at the few places that name them.
// Each is inert as the engine starts (a factor of 1, off, empty), so that a
// run without the player's options plays exactly as the game is timed.
struct PortHooks {
  // A factor on the time every spoken line and dialogue line shows.
  float textSpeed = 1.0f;
  // Whether the engine looks for the player's line skip
  // (Platform::TakeLineSkipInput) while a line shows.
  bool skipLines = false;
  // Asked when the pause screen's Quit is pressed: true quits. Empty: quit.
  std::function<bool()> confirmQuit;
  // Called as the pause screen comes up, before its first frame: what the
  // port shows for a moment over the picture (a "Saved") would lie over the
  // pause screen's words until it ends. Empty: nothing.
  std::function<void()> pauseScreenShown;
  // Called once a frame while the title menu waits, after it has read the
  // pointer: the port's keys and its own card over the menu's picture. It
  // may restore a save and throw to leave start-up. Empty: nothing.
  std::function<void()> titleMenuFrame;
  // Called once a frame while the pause screen shows (the port's music).
  // Empty: nothing.
  std::function<void()> pauseScreenFrame;
  // Told the entry that answered a verb or item command, before its script
  // runs (the port's sounds). Empty: nothing.
  std::function<void(const AnsweredEntry&)> entryAnswered;
  // Told the text of each spoken line as it starts, a dialogue's too (the
  // port's voices). Empty: nothing.
  std::function<void(const std::string&)> lineStarted;
};

struct Engine {
  explicit Engine(Platform& backend, GameDirectory gameDirectory = GameDirectory{})
      : platform(backend), game(std::move(gameDirectory)) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform& platform;
  GameDirectory game;
  EngineOptions options;
  PortHooks port;

  EngineState state;
  OffscreenStore store;

  // Ordinary-memory buffers.
  std::array<std::uint8_t, kStagingBufferBytes> staging{};
  std::array<std::uint8_t, kCursorImageBytes> cursorImage{};

  // The palette and the palette effects of the Level.
  PaletteArray palette{};
  std::array<PaletteEffect, kMaxPaletteEffects> paletteEffects{};

  Room room;
  CostumeTables costumes;
  WalkAreas walkAreas;
  WalkState walk;
  ActorTable actorTable;
  ScriptTables scripts;
  Inventory inventory;

  // Text data files: the shared channel, the script file of the Level and
  // the dialogue file while a dialogue runs.
  DataFileReader sharedChannel;
  DataFileReader scriptChannel;
  DataFileReader dialogueChannel;

  // The slot whose command is running, for messages (0 outside commands).
  int runningSlot = 0;
  // Frames presented so far.
  std::uint64_t framesPresented = 0;

  Actor& actor(int n) { return actorTable.actors[static_cast<std::size_t>(n)]; }
  const Actor& actor(int n) const { return actorTable.actors[static_cast<std::size_t>(n)]; }
  ScriptSlot& slot(int n) { return scripts.slots[static_cast<std::size_t>(n)]; }
};

// Every member but the platform, which is the seam to the machine and holds
// no engine state (its display and palette are dumped through it), and the
// port's hooks, which are the port's settings and no part of a game's state.
constexpr auto FieldList(std::type_identity<Engine>) {
  using R = Engine;
  return std::tuple{POINTCLICK_FIELD(R, game),          POINTCLICK_FIELD(R, options),
                    POINTCLICK_FIELD(R, state),         POINTCLICK_FIELD(R, store),
                    POINTCLICK_FIELD(R, staging),       POINTCLICK_FIELD(R, cursorImage),
                    POINTCLICK_FIELD(R, palette),       POINTCLICK_FIELD(R, paletteEffects),
                    POINTCLICK_FIELD(R, room),          POINTCLICK_FIELD(R, costumes),
                    POINTCLICK_FIELD(R, walkAreas),     POINTCLICK_FIELD(R, walk),
                    POINTCLICK_FIELD(R, actorTable),    POINTCLICK_FIELD(R, scripts),
                    POINTCLICK_FIELD(R, inventory),     POINTCLICK_FIELD(R, sharedChannel),
                    POINTCLICK_FIELD(R, scriptChannel), POINTCLICK_FIELD(R, dialogueChannel),
                    POINTCLICK_FIELD(R, runningSlot),   POINTCLICK_FIELD(R, framesPresented)};
}
// Engine holds the platform by reference and so is no aggregate: its members
// are counted by binding them all, which stops compiling when a member is
// added or removed and this binding and the list above are not changed too.
inline void EngineMembersAreListed(Engine& e) {
  [[maybe_unused]] auto& [platform, game, options, port, state, store, staging, cursorImage, palette,
                          paletteEffects, room, costumes, walkAreas, walk, actorTable, scripts, inventory,
                          sharedChannel, scriptChannel, dialogueChannel, runningSlot, framesPresented] = e;
  static_assert(kListedFieldCount<Engine> == 20, "the list names every member but the platform and the port");
  static_assert(ListsEachMemberOnce<Engine>());
}

// The SceneBuffer and DepthBuffer areas, and display memory, as blit targets.
std::span<std::uint8_t, 65536> SceneBuffer(Engine& e);
std::span<std::uint8_t, 65536> DepthBuffer(Engine& e);
std::span<std::uint8_t, 65536> Display(Engine& e);
// The clock as the engine reads it (seconds since midnight, 32-bit float).
float Clock(Engine& e);

// A warning for game authors on stderr: "warning: <text>".
void Warn(Engine& e, const std::string& text);
// Closes every open data file.
void CloseAllDataFiles(Engine& e);

// The name of a Level: the decimal form of the number without the blank
// that stands before a non-negative number, or without the minus sign.
std::string LevelNameFor(std::int16_t levelNumber);

}  // namespace pointclick
