/*
 * Writes a complete small game as source files: texts held here as templates, and pictures drawn
 * by StarterPictures. WriteStarterGame checks the target, has WriteAll fill a temporary folder
 * beside it, and moves the result into place only once everything has been written. WriteAll
 * builds one table of names and coordinates, which Fill puts into the templates, so that the texts
 * use the same StarterPlaces constants as the rest of the starter. The templates also refer to one
 * another by BinVar names and by script, dialogue, object and costume numbers, so a change in one
 * often needs a change in another.
 */
#include "authoring/starter/starter_game.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "authoring/shared/game_info.h"
#include "authoring/starter/starter_art.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {

using P = StarterPlaces;

// The sources, with {name} places filled from the table below.
constexpr std::string_view kGameToml =
    R"(# {title}: a starter game written by `pointclick new`. Build, check, play:
#   pointclick build {dir} {dir}-game
#   pointclick check {dir}-game
#   pointclick {dir}-game
# The authoring manual (docs/authoring/ in the pointclick sources) explains
# every file and key, and its tutorial turns this game into one of two rooms.
title = "{title_text}"   # the window's and the page's title; give your game its name
levels = ["levels/0/level.toml"]

# The four full-screen pictures, 320 x 200. The Font picture holds both
# fonts, the cursor images and the panel with its verb buttons; the menu and
# Pause pictures paint their buttons where the engine's hit areas are.
[images]
logo = "images/logo.png"
menu = "images/menu.png"
Pause = "images/pause.png"
Font = "images/font.png"

# Names for BinVars, the game's variables (0..1000, all 0 at the start, kept
# across Levels): scripts write &set_up, the TOML files "&set_up". BinVar 0
# stays 0: a response without a condition tests it.
[binvars]
set_up = 1      # 1 once Level 0 has set up its objects
greeted = 2     # 1 once Pip has said hello (or Esc skipped it)
chest = 3       # the chest: 1 shut (its first image), 2 open
key_taken = 4   # 1 once the key is out of the chest

# Item 1: $key, item number 4001.
[[items]]
name = "key"
icon = "items/key.png"   # 32 x 22
)";

// The order of the sections gives the objects and costumes their numbers, so a new one belongs at
// the end. The walk_to points have to lie on the floor: filled in, the Poly spans x 10..220 and y
// 104..143, the chest's point is 136, 110, the door's 45, 110 and the rug's 220, 124. The y values
// of these points are written out, so moving kFloorTop below 110 would leave two of them off the
// floor.
constexpr std::string_view kLevelToml = R"(# Level 0: the hall, 320 pixels wide.
number = 0
name = "The hall"        # shown in the saves' names and the saves menu
picture = "room.png"     # 320 x 144; its palette is the Level's palette
depth = "depth.png"      # depth values; 127 everywhere hides no actor
scripts = "scripts.txt"
responses = "responses.toml"
dialogues = "dialogues.toml"

# Actor 2, %pip (the Ego is actor 1 and never listed here).
[[actors]]
name = "Pip"
kind = 0                 # a character whose head is drawn on its body

# Room object 1, @chest. Its state BinVar picks the image (1 shut, 2 open);
# 0 would hide it and make it unclickable.
[[objects]]
name = "chest"
binvar = "&chest"
x = {chest_x}
y = {chest_y}
images = ["chest_shut.png", "chest_open.png"]
walk_to = [{chest_walk_x}, 110]

# Room object 2, @door: painted in the room picture, so it has a size and no
# images. Cursor kind 1 shows the exit cursor and lets "Walk to" answer.
[[objects]]
name = "door"
cursor = 1
x = {door_x}
y = {door_y}
width = {door_w}
height = {door_h}
walk_to = [{door_walk_x}, 110]

# Room object 3, @rug: the rug Pip stands on.
[[objects]]
name = "rug"
x = {rug_x}
y = {rug_y}
width = {rug_w}
height = {rug_h}
walk_to = [{floor_right}, 124]

# The floor the Ego walks on: one Poly of four corners. Pip's rug lies beyond
# its right edge, so a click on Pip ends at the edge, beside him.
[[polys]]
corners = [[{floor_left}, {floor_top}], [{floor_right}, {floor_top}], [{floor_right}, 143], [{floor_left}, 143]]

# Costume 1 is the Ego's, costume 2 Pip's.
[[costumes]]
source = "../../costumes/ego.toml"

[[costumes]]
source = "../../costumes/pip.toml"
)";

// Scripts 4, 5 and 6 are started by number from kResponses and script 2 from script 1, so
// renumbering has to be done in both texts. The frames in "Load Costume" follow the layout in
// kCostume: "2, 2, 2" is costume 2, the standing set, frame 2, which is direction 1 plus 1. Pip
// therefore faces left, towards the Ego at x 80, and "Set Direction, %pip, 1" agrees with it.
constexpr std::string_view kScripts =
    R"(# Level 0's scripts. Script 1 is the Level's entry script: it runs to its
# end before the player gets control. Esc starts script 3 (in Level 0 only).
script 1
  Set TopX, 0
  Set Current Poly, %ego, 1
  # Set up once: BinVars keep their values when the Level is loaded again.
  IF BV Equals, &set_up, 0
  Change BinVar, &chest, 1
  Change BinVar, &set_up, 1
  Choose Actor, 1
  Load Costume, 1, 2, 1
  Set Direction, %ego, 0
  Place Actor, 80, 128
  Choose Actor, 2
  Load Costume, 2, 2, 2
  Set Direction, %pip, 1
  Place Actor, {pip_x}, {pip_y}
  # "Place Actor" shows the frame drawn before it; placed once more, the
  # frame the fade shows has every actor in place.
  Place Actor, {pip_x}, {pip_y}
  Fade In
  Load Script, %ego, 2
  End Script

# Pip's greeting, once.
script 2
  IF BV Equals, &greeted, 0
  Say, %pip, "Hello there! Have a look~around the old hall."
  End Dialogue
  Change BinVar, &greeted, 1
  End Script

# Esc: no greeting.
script 3
  Change BinVar, &greeted, 1
  End Script

# Open the chest: the key is inside.
script 4
  Change BinVar, &chest, 2
  IF BV Equals, &key_taken, 0
  Say, %ego, "A key!"
  End Dialogue
  IF BV Equals, &key_taken, 0
  Add To Inventory, $key
  Change BinVar, &key_taken, 1
  End Script

# Close it.
script 5
  Change BinVar, &chest, 1
  End Script

# Give the key to Pip: he gives it back.
script 6
  Actor Face Ego, %pip
  Say, %pip, "Keep it. It opens~the garden door."
  End Script
)";

// The values of &chest tie three texts together: script 4 sets it to 2 and script 5 to 1, the
// object in kLevelToml shows its first or second image for them, and the entries here test them.
// Opening a shut chest (1) starts script 4, while opening it again (2) only gives a text. Giving
// the key to Pip starts script 6, which changes neither the inventory nor &key_taken, so the key
// stays with the Ego.
constexpr std::string_view kResponses =
    R"(# What the verbs do in the hall. A section lists entries (a target, a
# condition binvar = value, a text the Ego says, a script to start) and a
# default for everything else; the defaults fit people as well as things.
[verbs.open]
default = { text = "That won't open." }
[[verbs.open.entries]]
target = "@chest"
binvar = "&chest"
value = 1
script = 4
[[verbs.open.entries]]
target = "@chest"
binvar = "&chest"
value = 2
text = "It's open already."
[[verbs.open.entries]]
target = "@door"
text = "It's locked."

[verbs.close]
default = { text = "Nothing to close there." }
[[verbs.close.entries]]
target = "@chest"
binvar = "&chest"
value = 2
script = 5

[verbs.pick_up]
default = { text = "I'd rather not." }
[[verbs.pick_up.entries]]
target = "@chest"
text = "Far too heavy."
[[verbs.pick_up.entries]]
target = "@rug"
text = "Not while Pip stands on it."

[verbs.look_at]
default = { text = "Nothing special." }
[[verbs.look_at.entries]]
target = "@chest"
text = "An old sea chest."
[[verbs.look_at.entries]]
target = "@door"
text = "The door to the garden."
[[verbs.look_at.entries]]
target = "@rug"
text = "A worn red rug."
[[verbs.look_at.entries]]
target = "%pip"
text = "Pip looks after the house."

[verbs.talk_to]
default = { text = "No answer." }
[[verbs.talk_to.entries]]
target = "%pip"
dialogue = 1

[verbs.use]
default = { text = "I don't see how." }

[verbs.push]
default = { text = "Pushing won't help." }

[verbs.pull]
default = { text = "Pulling won't help." }

# Commands with an item: "first" and "second" are the item and the other
# thing, in either order; a script here is started for the Ego.
[items.give]
default = { text = "I'd rather keep that." }
[[items.give.entries]]
first = "$key"
second = "%pip"
script = 6

[items.use]
default = { text = "That won't work." }

[items.look_at]
default = { text = "Just what it looks like." }
[[items.look_at.entries]]
first = "$key"
second = "$key"
text = "A small iron key."

[items.open]
default = { text = "It doesn't open." }
[items.close]
default = { text = "It doesn't close." }
[items.pick_up]
default = { text = "I have it already." }
[items.talk_to]
default = { text = "It won't answer." }
[items.push]
default = { text = "Pushing won't help." }
[items.pull]
default = { text = "Pulling won't help." }
)";

// The first two choices lead back to node 1, so the talk goes on until the player picks the
// goodbye, which has no next and so ends it.
constexpr std::string_view kDialogues =
    R"(# Dialogue 1: talking to Pip. Node 1 opens every talk. A choice's line_a
# ("" by default: the choice's own text) is said by actor_a (default 1, the
# Ego), then line_b by actor_b; next -1 (the default) ends the talk.
[[dialogues]]

[[dialogues.nodes]]
number = 1

[[dialogues.nodes.choices]]
text = "Who are you?"
line_b = "I'm Pip. I look after~this old house."
actor_b = "%pip"
next = 1

[[dialogues.nodes.choices]]
text = "Is there a way out?"
line_b = "The garden door. The key~should be in the chest."
actor_b = "%pip"
next = 1

[[dialogues.nodes.choices]]
text = "Bye, Pip."
line_b = "Bye!"
actor_b = "%pip"
)";

// Used for both costumes, with {name} choosing the sheets: "ego" gives ego_walk.png. The order of
// the sets is their number, and the scripts rely on it. Standing away from the viewer (direction
// 3) is frame 4 of set 2; a blink towards the viewer (direction 2) is frame 2 x 2 + 1 + 1 = 6 of
// set 4.
constexpr std::string_view kCostume =
    R"(# {who}'s costume: walking (set 1, direction x 4 + phase), standing bodies
# (set 2, direction + 1), heads while talking (set 3, direction x 4 + mouth +
# 1) and heads (set 4, direction x 2 + 1, + 1 for a blink). Directions: 0
# right, 1 left, 2 towards the viewer, 3 away.
[[sets]]
sheet = "{name}_walk.png"
frame_width = 12

[[sets]]
sheet = "{name}_stand.png"
frame_width = 12

[[sets]]
sheet = "{name}_talk.png"
frame_width = 10

[[sets]]
sheet = "{name}_head.png"
frame_width = 10
)";

// The table of files describes what WriteAll writes and has to be kept in step with it. The
// pictures in levels/1/ come from StarterPictures alone; no text is written there.
constexpr std::string_view kReadme = R"(# {title}

A starter game written by `pointclick new`: one room (the hall) with a chest
to open, a door, a key to find and Pip, who greets you and talks.

    pointclick build {dir} {dir}-game    # the game directory
    pointclick check {dir}-game          # 0 errors, 0 warnings
    pointclick {dir}-game                # play it

| file | what |
|---|---|
| game.toml | the Levels, the four full-screen pictures, BinVar names, the items |
| images/ | logo, menu, Pause and Font pictures (320 x 200) |
| items/key.png | the key's icon (32 x 22) |
| costumes/ | the Ego's and Pip's costumes |
| levels/0/ | the hall: level.toml, its pictures, scripts, responses, dialogue |
| levels/1/ | only the pictures of a garden: the tutorial makes it a second room |

The authoring manual (docs/authoring/ in the pointclick sources) explains
every file and key; its tutorial starts from this game.
)";

// Replaces {key} by its value in a single pass. Inserted values are not scanned again, so a folder
// name that itself contains "{dir}" is kept as it is.
std::string Fill(std::string_view text, const std::map<std::string, std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      if (close != std::string_view::npos) {
        // With the table from WriteAll, "x = {chest_x}" becomes "x = 120".
        const auto it = values.find(std::string(text.substr(i + 1, close - i - 1)));
        if (it != values.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown name or a brace without a partner is ordinary text. Only the one character is
    // copied, so a known name further inside the braces is still found.
    out += text[i++];
  }
  return out;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  // The result is not looked at: if the folder is missing, opening the file fails and the test
  // below reports it.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing writes out what is still buffered, so the stream has to be closed before it is tested;
  // otherwise a full disk could go unnoticed.
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The folder's name as the game's title, written as a TOML text; a name the
// title cannot hold (too long, control characters, not UTF-8) gives a
// placeholder for the author to replace.
std::string TitleText(const std::string& name) {
  // A value returned by RefuseInfoText means that the name is refused.
  if (RefuseInfoText(name)) return "My game";
  std::string out;
  for (const char c : name) {
    // The template already has the surrounding quotes. A folder called my "big" game becomes my
    // \"big\" game. Going byte by byte is fine for UTF-8, where no byte of a longer character
    // equals a quote or a backslash.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// `dir` is the temporary folder to write into and `name` the final folder's name, passed
// separately so that the temporary name does not end up in the title, the README or the pictures.
bool WriteAll(const fs::path& dir, const std::string& name, std::string& error) {
  // Each {name} used in the templates filled from this table needs an entry, because Fill leaves
  // unknown ones standing without an error. The two walk points are derived: the chest's x is 120
  // + 16 = 136, and the door's is its middle, 28 + 35 / 2 = 45 in whole numbers.
  const std::map<std::string, std::string> v = {
      {"title", name},
      {"title_text", TitleText(name)},
      {"dir", name},
      {"chest_x", std::to_string(P::kChestX)},
      {"chest_y", std::to_string(P::kChestY)},
      {"chest_walk_x", std::to_string(P::kChestX + 16)},
      {"door_x", std::to_string(P::kDoorX)},
      {"door_y", std::to_string(P::kDoorY)},
      {"door_w", std::to_string(P::kDoorWidth)},
      {"door_h", std::to_string(P::kDoorHeight)},
      {"door_walk_x", std::to_string(P::kDoorX + P::kDoorWidth / 2)},
      {"floor_left", std::to_string(P::kFloorLeft)},
      {"floor_right", std::to_string(P::kFloorRight)},
      {"floor_top", std::to_string(P::kFloorTop)},
      {"pip_x", std::to_string(P::kPipX)},
      {"rug_x", std::to_string(P::kRugX)},
      {"rug_y", std::to_string(P::kRugY)},
      {"rug_w", std::to_string(P::kRugWidth)},
      {"rug_h", std::to_string(P::kRugHeight)},
      {"pip_y", std::to_string(P::kPipY)},
  };
  // The responses and dialogues have no places to fill and are copied as they stand. Each costume
  // gets a small table of its own, since {name} differs between them.
  const std::pair<const char*, std::string> texts[] = {
      {"game.toml", Fill(kGameToml, v)},
      {"README.md", Fill(kReadme, v)},
      {"levels/0/level.toml", Fill(kLevelToml, v)},
      {"levels/0/scripts.txt", Fill(kScripts, v)},
      {"levels/0/responses.toml", std::string(kResponses)},
      {"levels/0/dialogues.toml", std::string(kDialogues)},
      {"costumes/ego.toml", Fill(kCostume, {{"who", "The Ego"}, {"name", "ego"}})},
      {"costumes/pip.toml", Fill(kCostume, {{"who", "Pip"}, {"name", "pip"}})},
  };
  for (const auto& [file, text] : texts) {
    if (!WriteText(dir / file, text, error)) return false;
  }
  // The picture paths come from the map's keys, so they have to match the names written in the
  // templates.
  for (const auto& [file, canvas] : StarterPictures(name)) {
    if (!art::SavePng(canvas, dir / file, error)) return false;
  }
  return true;
}

}  // namespace

bool WriteStarterGame(const fs::path& dirIn, std::string& error) {
  std::error_code ec;
  // Made absolute and normalised so that the last part is a real folder name, which becomes the
  // game's name. "." turns into the current folder's path with a slash at the end, and the next
  // line removes that slash.
  fs::path dir = fs::absolute(dirIn, ec).lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // "mygame/" names mygame
  // Messages show the path as the caller gave it, not the absolute one.
  const std::string shown = dirIn.generic_string();
  // A missing folder and an empty one are both accepted; a file or a folder with anything in it is
  // refused before anything is written.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    error = shown + " exists and is not an empty folder; the starter game goes into a new one";
    return false;
  }
  // It lies next to the target, so a new game is put in place by a rename within the parent
  // folder. For "mygame" and process 4242 it is ".mygame.new-4242"; the process number keeps two
  // simultaneous runs apart.
  const fs::path temp =
      dir.parent_path() / ("." + dir.filename().string() + ".new-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process number may have left behind.
  fs::remove_all(temp, ec);
  const bool written = WriteAll(temp, dir.filename().string(), error);
  if (written) {
    // This call also resets ec, so what ec holds after this block comes from putting the game in
    // place.
    if (fs::exists(dir, ec)) {
      // An empty folder named on the command line (perhaps the current
      // one) stays; the files move into it.
      for (const auto& entry : fs::directory_iterator(temp, ec)) {
        fs::rename(entry.path(), dir / entry.path().filename(), ec);
        // Stops at the first failure, because a later rename that succeeds would clear ec and hide
        // it.
        if (ec) break;
      }
    } else {
      // One rename moves the whole folder, so a new game appears complete or not at all.
      fs::rename(temp, dir, ec);
    }
    if (ec) error = "cannot put the starter game in place: " + ec.message();
  }
  std::error_code ignored;
  // Removes a half-written folder after a failure and the emptied one after its entries were
  // moved; after a whole rename there is nothing left to remove. It has its own error code so that
  // ec still holds the outcome of the move for the return below.
  fs::remove_all(temp, ignored);
  return written && !ec;
}

}  // namespace pointclick::authoring
