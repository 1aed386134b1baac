// The player's options: what each one is, where it comes from (a flag, the
// game's section of the config file, the file's global part, in that order)
// and the config file, $XDG_CONFIG_HOME/pointclick/pointclick.toml:
//
//   text-speed = 1.5            # every option, by its flag's name
//   [game."demo-game"]          # a section per game, by the game's identity
//   skip-intro = true
//
// An unknown key or a bad value is one warning naming the file, line and key;
// the rest of the file still applies. The file is written atomically.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/atomic_file.h"

namespace pointclick {

struct PlayerOptions {
  bool skipLines = false;
  float textSpeed = 1.0f;  // a factor on every line's time, 0.5 .. 3
  bool skipIntro = false;
  bool hotspotHint = false;
  bool confirmQuit = true;
  int scale = 0;  // 0: the largest that fits
  bool fullscreen = false;
  bool aspect = false;
  std::string filter = "sharp";  // or "sharp-bilinear"
  int musicVolume = 100;         // 0..100
  int effectsVolume = 100;
  bool mute = false;
  bool audio = true;  // false: no sound at all (--no-audio)
  bool operator==(const PlayerOptions&) const = default;
};

inline constexpr float kMinTextSpeed = 0.5f;
inline constexpr float kMaxTextSpeed = 3.0f;
inline constexpr int kMaxScale = 32;
inline constexpr int kMaxVolume = 100;

// One option: everything the config file, the command line, the Options
// page and the manual's table say of it comes from its row.
enum class OptionKind : std::uint8_t {
  kSwitch,  // true or false; the flag --KEY turns it on
  kNumber,  // a number min..max (--KEY X)
  kWhole,   // a whole number min..max (--KEY N)
  kChoice,  // one of the choices (--KEY WORD)
};
using OptionMember = std::variant<bool PlayerOptions::*, float PlayerOptions::*, int PlayerOptions::*,
                                  std::string PlayerOptions::*>;
struct OptionRow {
  std::string_view key{};  // the config key; the flag is --KEY
  OptionKind kind = OptionKind::kSwitch;
  OptionMember member{};
  double min = 0, max = 0;                    // kNumber, kWhole
  double step = 0;                            // kNumber: a change on the Options page
  std::array<std::string_view, 2> choices{};  // kChoice
  std::string_view help{};                    // the flag's
  // A switch that is on in some runs has --no-KEY too, with this help.
  std::string_view offHelp{};
  // The row on the Options page; empty: not there (it needs a restart or
  // belongs to the command line).
  std::string_view label{};
};

// Every option, in the order the file, the flags and the Options page show
// them. The defaults are PlayerOptions' own.
std::span<const OptionRow> OptionRows();
const OptionRow* FindOption(std::string_view key);

// Options as one source gives them, by key ("text-speed"); a key not given
// is absent.
using OptionValue = std::variant<bool, double, std::string>;
using OptionLayer = std::map<std::string, OptionValue, std::less<>>;

// Why the value does not fit the key ("expects true or false"), or nothing.
std::optional<std::string> CheckOption(std::string_view key, const OptionValue& value);
// "KEY=VALUE" (a published page's defaults, the page's address): the value
// as the key takes it (a switch: true, false, on, off, 1 or 0) into the
// layer; else why not.
std::optional<std::string> ParseOptionAssignment(std::string_view text, OptionLayer& layer);
// The option's value in `o`, as the Options page shows it ("on", "1.25x").
std::string OptionValueText(const OptionRow& row, const PlayerOptions& o);
// The layers applied in turn over `o`, the last one winning.
PlayerOptions ResolveOptions(PlayerOptions o, std::initializer_list<const OptionLayer*> layers);
// The layer that gives every option as `o` has it.
OptionLayer LayerOf(const PlayerOptions& o);

struct OptionsFile {
  OptionLayer global;
  std::map<std::string, OptionLayer, std::less<>> games;  // by game identity
};

// The options a game runs with: the file's global part, then the game's
// section, then the flags, each over the one before.
// `base` holds the program's own defaults (the window skips the intro on a
// click).
PlayerOptions OptionsForGame(const OptionsFile& file, std::string_view gameId, const OptionLayer& flags,
                             const PlayerOptions& base = {});

// $XDG_CONFIG_HOME (an absolute path) or ~/.config, then pointclick/pointclick.toml;
// nothing when neither that nor $HOME is set.
std::optional<std::filesystem::path> OptionsFilePath();
// The player's pictures folder: $XDG_PICTURES_DIR (an absolute path), what
// xdg-user-dir says, else ~/Pictures; nothing without $HOME.
std::optional<std::filesystem::path> PicturesFolder();
// Reads the file (a missing one is empty); each problem is one line in
// `warnings` ("warning: FILE:LINE: ..."), and whatever else the file holds applies.
OptionsFile ReadOptionsFile(const std::filesystem::path& path, std::vector<std::string>& warnings);
// A change made on the Options page, from the options `before` to `after`:
// each option changed holds for every game (the file's global value), and
// this game's section no longer holds one that would hide it; the others stay
// as the file has them (so a flag given for this run is not written).
void RecordOptionsChange(OptionsFile& file, std::string_view gameId, const OptionLayer& before,
                         const OptionLayer& after);
// The file's text.
std::string FormatOptionsFile(const OptionsFile& file);
// Writes it atomically, creating its folder; false with `error` set when it
// cannot.
bool WriteOptionsFile(const std::filesystem::path& path, const OptionsFile& file, std::string& error,
                      const AtomicFileFaults& faults = {});

}  // namespace pointclick
