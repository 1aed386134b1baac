// The engine state as JSON, for input scripts ("state FILE") and tests:
// every field of every record the engine owns, walked through the records'
// field lists (support/field_list.h) under the fields' own names.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace pointclick {

struct Engine;

// `frame` is the number of frames shown so far and `clock` the clock reading
// now; the caller passes them so that taking a dump never counts as a poll.
//
// The keys of the first dumps, kept with their shape for the tools that read
// them: frame, clock, engine (EngineState), walk (WalkState), actors (0..25),
// slots (0..25), binVars (0..1000, 0 while the store is not allocated),
// inventory (item numbers of positions 1..inventoryCount), roomObjects
// (records 1..objectCount with their names) and palette (the 256 entries
// read back from the display, 6-bit [r, g, b]).
//
// Every other member of Engine under its own name (options, store, staging,
// cursorImage, paletteEffects, room, costumes, walkAreas, sharedChannel,
// scriptChannel, dialogueChannel, runningSlot, framesPresented), except:
//  - the fields of actorTable and scripts stand at the top (actorCount,
//    walkPace, scaleSlope, scriptCount, scriptStart) beside actors and slots;
//  - palette (the PaletteArray) is "paletteArray" and inventory (the
//    Inventory record) "inventoryTable", their plain names being taken;
//  - game, the game directory, is left out: its path depends on the machine,
//    and dumps are compared across machines.
// Byte areas (the store's blocks and pages, the staging buffer, the cursor
// image, the bytes of a data file) and display memory ("display") are given
// as {"bytes": length, "xxh64": hash} rather than byte by byte: the pictures
// in them are compared by screenshots (support/xxh64.h: any xxh64 tool gives
// the same value for the bytes written to a file).
nlohmann::json DumpStateJson(Engine& e, std::uint64_t frame, float clock);

// The dump as the input script's "state" command writes it: JSON text,
// indented. A text of a game file that is no UTF-8 (a name in an 8-bit code
// page) shows U+FFFD for each byte that does not fit: JSON text is UTF-8,
// and the dump would otherwise stop at it.
std::string DumpStateText(Engine& e, std::uint64_t frame, float clock);

}  // namespace pointclick
