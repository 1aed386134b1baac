// Malformed game directories run through the real program, headless, and
// through `pointclick check`. Whatever the damage, the program must end by
// itself with status 0 (it played on, perhaps with warnings) or 1 (one line
// "error: FILE...: message" naming the file), never by a signal, a sanitizer
// report, an uncaught exception or a hang.
//
// Each case starts from the three-Level test game, changes it in memory or
// damages the written files, and plays the game's walkthrough through all
// three Levels. Where the play stops with a data error, the check must have
// reported an error in the same file, or in the file that names it, unless
// the fault is one only play can reveal (listed below with its reason).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using authoring::GameFiles;
using authoring::Item;
using testing::Cmd;

// A run still going after this long counts as hung. The sanitizer build
// runs the program many times slower (every standard-library index is
// checked as well), so it waits longer.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kWatchdog = std::chrono::seconds(60);
#else
constexpr auto kWatchdog = std::chrono::seconds(20);
#endif

// The walkthrough of the test game (about 8000 frames of the virtual clock,
// a fraction of a second): the title and the start button, a walk that
// scrolls, Pick up on the box, Talk to the guard and the first choice, the
// inventory puzzle (IVerbs), Push on the door into Level 1, Look at the lamp
// into Level 2, then the pause screen and its quit button.
constexpr const char* kPlayScript =
    "wait 1900\nclick 150 62\nwait 600\n"
    "click 300 120\nwait 400\n"
    "key p\nclick 70 100\nwait 300\n"
    "key t\nclick 170 115\nwait 300\nclick 40 151\nwait 400\n"
    "click 120 160\nwait 5\nclick 178 165\nwait 5\nclick 218 165\nwait 250\n"
    "click 268 125\nwait 300\n"
    "click 300 120\nwait 300\nkey s\nclick 280 70\nwait 1400\n"
    "key l\nclick 160 45\nwait 1600\n"
    "key f5\nwait 10\nclick 150 160\n";

// --- file damage helpers -------------------------------------------------

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Index of the first line equal to `label` (the writers put labels on lines
// of their own); the test fails if there is none.
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& label) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == label) return i;
  }
  ADD_FAILURE() << "no line " << label;
  return 0;
}

using LineEdit = std::function<void(std::vector<std::string>&)>;

// Edits one file of the game line by line.
std::function<void(const fs::path&)> EditLines(std::string file, LineEdit edit) {
  return [file = std::move(file), edit = std::move(edit)](const fs::path& dir) {
    std::vector<std::string> lines = SplitLines(ReadAll(dir / file));
    edit(lines);
    WriteAll(dir / file, JoinLines(lines));
  };
}

void SetItem(std::string& line, std::size_t index, const std::string& text) {
  std::vector<std::string> items;
  std::stringstream s(line);
  std::string item;
  while (std::getline(s, item, ',')) items.push_back(item);
  if (index >= items.size()) {
    ADD_FAILURE() << "line " << line << " has no item " << index;
    return;
  }
  items[index] = text;
  line.clear();
  for (std::size_t i = 0; i < items.size(); ++i) line += (i ? "," : "") + items[i];
}

// Replaces item `index` of the line `offset` lines after `label`.
std::function<void(const fs::path&)> SetItemAfter(std::string file, std::string label, std::size_t offset,
                                                  std::size_t index, std::string text) {
  return EditLines(std::move(file), [=](std::vector<std::string>& lines) {
    SetItem(lines[LineOf(lines, label) + offset], index, text);
  });
}

// Replaces item `index` of line `line` (from 0).
std::function<void(const fs::path&)> SetItemAt(std::string file, std::size_t line, std::size_t index,
                                               std::string text) {
  return EditLines(std::move(file),
                   [=](std::vector<std::string>& lines) { SetItem(lines.at(line), index, text); });
}

std::function<void(const fs::path&)> TruncateAt(std::string file, double fraction, int minusBytes = 0) {
  return [=](const fs::path& dir) {
    std::string bytes = ReadAll(dir / file);
    std::size_t keep = static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction);
    keep = keep > static_cast<std::size_t>(minusBytes) ? keep - static_cast<std::size_t>(minusBytes) : 0;
    bytes.resize(std::min(keep, bytes.size()));
    WriteAll(dir / file, bytes);
  };
}

std::function<void(const fs::path&)> SetByte(std::string file, std::size_t at, std::uint8_t value) {
  return [=](const fs::path& dir) {
    std::string bytes = ReadAll(dir / file);
    bytes.at(at) = static_cast<char>(value);
    WriteAll(dir / file, bytes);
  };
}

std::function<void(const fs::path&)> LfOnly(std::string file) {
  return [=](const fs::path& dir) {
    std::string bytes = ReadAll(dir / file), out;
    for (char c : bytes) {
      if (c != '\r') out += c;
    }
    WriteAll(dir / file, out);
  };
}

std::function<void(const fs::path&)> DirectoryInstead(std::string file) {
  return [=](const fs::path& dir) {
    fs::remove(dir / file);
    fs::create_directory(dir / file);
  };
}

std::function<void(const fs::path&)> Remove(std::string file) {
  return [=](const fs::path& dir) { fs::remove(dir / file); };
}

// --- in-memory game edits -------------------------------------------------

std::vector<Item>& Opening(GameFiles& g) { return g.levels.at(0).scripts.scripts.at(0); }

// Puts commands into Level 0's opening script just before its "End Script".
std::function<void(GameFiles&)> BeforeOpeningEnd(std::vector<std::vector<Item>> commands) {
  return [commands = std::move(commands)](GameFiles& g) {
    std::vector<Item>& s = Opening(g);
    s.pop_back();
    for (const auto& c : commands) s.insert(s.end(), c.begin(), c.end());
    s.push_back(Item::Text("End Script"));
  };
}

// Two Polys side by side on Level 0's floor with the given tables.
std::function<void(GameFiles&)> TwoPolys(std::vector<std::vector<float>> next) {
  return [next = std::move(next)](GameFiles& g) {
    authoring::LevelFile& l = g.levels.at(0).level;
    Poly left = l.polys.at(0), right = l.polys.at(0);
    left.corners = {PolyCorner{0, 100}, PolyCorner{320, 100}, PolyCorner{320, 143}, PolyCorner{0, 143}};
    right.corners = {PolyCorner{320, 100}, PolyCorner{639, 100}, PolyCorner{639, 143}, PolyCorner{320, 143}};
    l.polys = {left, right};
    l.nextPoly = next;
    l.polyGate = {{PolyCorner{320, 120}, PolyCorner{320, 120}}, {PolyCorner{320, 120}, PolyCorner{320, 120}}};
  };
}

struct Case {
  std::string name;
  std::function<void(GameFiles&)> edit;         // before writing, may be empty
  std::function<void(const fs::path&)> damage;  // after writing, may be empty
  // For faults the engine once mishandled: a text the play's stderr must
  // hold (the one error line's start, or a warning).
  std::string expect = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](std::string name, std::function<void(GameFiles&)> edit,
                 std::function<void(const fs::path&)> damage) {
    cases.push_back(Case{std::move(name), std::move(edit), std::move(damage)});
  };
  auto damage = [&](std::string name, std::function<void(const fs::path&)> d) {
    add(std::move(name), {}, std::move(d));
  };
  auto edit = [&](std::string name, std::function<void(GameFiles&)> e) {
    add(std::move(name), std::move(e), {});
  };

  damage("Intact", {});

  // Every file truncated: empty, inside its header, in the middle, one byte
  // and a few bytes before the end.
  const std::pair<const char*, const char*> files[] = {
      {"Level0", "Levels/0.lvl"},
      {"Level1", "Levels/1.lvl"},
      {"Costume0", "Costumes/0.cos"},
      {"Script0", "Scripts/0.scr"},
      {"Verb0", "Verbs/0.vrb"},
      {"IVerb0", "IVerbs/0.ivb"},
      {"Dialogue0", "Dialogue/0.dia"},
      {"Inventory", "default.inv"},
      {"Logo", "logo.bs2"},
      {"Menu", "menu.bs2"},
      {"Pause", "Pause.bs2"},
      {"Font", "Font.bs2"},
  };
  for (const auto& [name, file] : files) {
    damage(std::string(name) + "Empty", TruncateAt(file, 0));
    damage(std::string(name) + "CutInHeader", TruncateAt(file, 0.002));
    damage(std::string(name) + "CutHalf", TruncateAt(file, 0.5));
    damage(std::string(name) + "CutLastByte", TruncateAt(file, 1.0, 1));
    damage(std::string(name) + "CutNearEnd", TruncateAt(file, 1.0, 7));
    damage(std::string(name) + "IsDirectory", DirectoryInstead(file));
  }
  for (const char* file : {"Levels/0.lvl", "Costumes/0.cos", "Scripts/0.scr", "Verbs/0.vrb", "IVerbs/0.ivb",
                           "Dialogue/0.dia", "default.inv"}) {
    std::string name = std::string("LfOnly_") + fs::path(file).stem().string() +
                       fs::path(file).extension().string().substr(1);
    damage(name, LfOnly(file));
  }
  damage("MissingDialogue", Remove("Dialogue/0.dia"));
  damage("MissingVerbs", Remove("Verbs/0.vrb"));
  damage("MissingIVerbs", Remove("IVerbs/0.ivb"));
  damage("MissingLevel1", Remove("Levels/1.lvl"));
  damage("MissingScripts1", Remove("Scripts/1.scr"));

  // Level file: numbers as text, huge and negative counts (line 4 holds
  // unused, width, objects, actors).
  const std::pair<const char*, const char*> values[] = {{"Text", "lots"},      {"Huge", "30000"},
                                                        {"Negative", "-7"},    {"Fraction", "2.5"},
                                                        {"TooBig16", "99999"}, {"Exponent", "1e30"}};
  for (const auto& [vname, v] : values) {
    damage(std::string("LevelWidth") + vname, SetItemAt("Levels/0.lvl", 4, 1, v));
    damage(std::string("LevelObjects") + vname, SetItemAt("Levels/0.lvl", 4, 2, v));
    damage(std::string("LevelActors") + vname, SetItemAt("Levels/0.lvl", 4, 3, v));
    damage(std::string("PolyCount") + vname, SetItemAfter("Levels/0.lvl", "Polys", 1, 0, v));
    damage(std::string("EffectCount") + vname, SetItemAfter("Levels/0.lvl", "Palette effects", 1, 0, v));
    damage(std::string("EffectCountL1") + vname, SetItemAfter("Levels/1.lvl", "Palette effects", 1, 0, v));
    damage(std::string("ObjectImageCount") + vname, SetItemAfter("Levels/0.lvl", "Object 1", 1, 4, v));
    damage(std::string("ObjectWidth") + vname, SetItemAfter("Levels/0.lvl", "Object 1", 1, 7, v));
    damage(std::string("ObjectImageOffset") + vname, SetItemAfter("Levels/0.lvl", "Object 1", 1, 9, v));
    damage(std::string("ObjectBinVar") + vname, SetItemAfter("Levels/0.lvl", "Object 1", 1, 1, v));
    damage(std::string("ObjectCursor") + vname, SetItemAfter("Levels/0.lvl", "Object 1", 1, 3, v));
    damage(std::string("ObjectX") + vname, SetItemAfter("Levels/0.lvl", "Object 2", 1, 5, v));
    damage(std::string("ActorId") + vname, SetItemAt("Levels/0.lvl", 5, 0, v));
    damage(std::string("ActorKind") + vname, SetItemAt("Levels/0.lvl", 5, 2, v));
    damage(std::string("PaletteValue") + vname, SetItemAfter("Levels/0.lvl", "Palette", 16, 0, v));
    damage(std::string("EffectIndex") + vname, SetItemAfter("Levels/1.lvl", "Palette effects", 2, 0, v));
    damage(std::string("EffectInterval") + vname, SetItemAfter("Levels/1.lvl", "Palette effects", 2, 7, v));
    damage(std::string("NextPolyEntry") + vname, SetItemAfter("Levels/0.lvl", "Next poly", 1, 0, v));
    damage(std::string("PolyCorner") + vname, SetItemAfter("Levels/0.lvl", "Polys", 2, 0, v));
    damage(std::string("PolyScale") + vname, SetItemAfter("Levels/0.lvl", "Polys", 2, 8, v));
    damage(std::string("PanePixel") + vname, SetItemAfter("Levels/0.lvl", "Picture pane 0", 1, 0, v));

    damage(std::string("CostumeCount") + vname, SetItemAt("Costumes/0.cos", 1, 0, v));
    damage(std::string("SetCount") + vname, SetItemAt("Costumes/0.cos", 2, 0, v));
    damage(std::string("FrameCount") + vname, SetItemAt("Costumes/0.cos", 3, 0, v));
    damage(std::string("FrameOffset") + vname, SetItemAt("Costumes/0.cos", 4, 0, v));
    damage(std::string("FrameSize") + vname, SetItemAt("Costumes/0.cos", 4, 1, v));

    damage(std::string("ScriptCount") + vname, SetItemAt("Scripts/0.scr", 0, 0, v));
    damage(std::string("ScriptPosition1") + vname, SetItemAt("Scripts/0.scr", 1, 0, v));
    damage(std::string("ScriptPosition4") + vname, SetItemAt("Scripts/0.scr", 4, 0, v));

    damage(std::string("DialogueCount") + vname, SetItemAt("Dialogue/0.dia", 0, 0, v));
    damage(std::string("DialoguePosition") + vname, SetItemAt("Dialogue/0.dia", 1, 0, v));
    damage(std::string("DialogueNodeCount") + vname, SetItemAt("Dialogue/0.dia", 2, 0, v));
    damage(std::string("DialogueNodeNumber") + vname, SetItemAt("Dialogue/0.dia", 3, 0, v));
    damage(std::string("DialogueChoiceCount") + vname, SetItemAt("Dialogue/0.dia", 3, 1, v));
    damage(std::string("DialogueResponseActor") + vname, SetItemAt("Dialogue/0.dia", 6, 2, v));
    damage(std::string("DialogueResponseNext") + vname, SetItemAt("Dialogue/0.dia", 6, 4, v));
    damage(std::string("DialogueResponseScript") + vname, SetItemAt("Dialogue/0.dia", 6, 5, v));

    damage(std::string("VerbPickUpCount") + vname, SetItemAfter("Verbs/0.vrb", "Pick up", 1, 0, v));
    damage(std::string("VerbTalkToCount") + vname, SetItemAfter("Verbs/0.vrb", "Talk to", 1, 0, v));
    damage(std::string("VerbWalkToCount") + vname, SetItemAfter("Verbs/0.vrb", "Walk to", 1, 0, v));
    damage(std::string("VerbPickUpScript") + vname, SetItemAfter("Verbs/0.vrb", "Pick up", 2, 4, v));
    damage(std::string("VerbPickUpBinVar") + vname, SetItemAfter("Verbs/0.vrb", "Pick up", 2, 1, v));
    damage(std::string("VerbTalkToDialogue") + vname, SetItemAfter("Verbs/0.vrb", "Talk to", 2, 5, v));
    damage(std::string("VerbPushScript") + vname, SetItemAfter("Verbs/0.vrb", "Push", 2, 4, v));
    damage(std::string("IVerbUseCount") + vname, SetItemAfter("IVerbs/0.ivb", "Use", 1, 0, v));
    damage(std::string("IVerbUseScript") + vname, SetItemAfter("IVerbs/0.ivb", "Use", 2, 5, v));
    damage(std::string("IVerbUseBinVar") + vname, SetItemAfter("IVerbs/0.ivb", "Use", 2, 2, v));

    damage(std::string("InventoryCount") + vname, SetItemAt("default.inv", 0, 0, v));
  }
  // Every verb section empty (count 0) also drops the defaults.
  damage("VerbAllSectionsEmpty", EditLines("Verbs/0.vrb", [](std::vector<std::string>& lines) {
           std::vector<std::string> out;
           for (const char* label :
                {"Open", "Close", "Pick up", "Look at", "Talk to", "Use", "Push", "Pull", "Walk to"}) {
             out.push_back(label);
             out.push_back("0");
           }
           lines = out;
         }));

  // Image headers that claim huge pictures: the 16-bit width x 8 and height
  // at the start of an object image, a costume frame and an icon.
  for (const auto& [hname, w, h] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Wide", "255", "0"}, {"Tall", "0", "127"}, {"Negative", "255", "255"}}) {
    damage("ObjectImageHeader" + hname, EditLines("Levels/0.lvl", [w, h](std::vector<std::string>& l) {
             std::string& line = l[LineOf(l, "Image 1") + 1];
             SetItem(line, 1, w);
             SetItem(line, 3, h);
           }));
    damage("CostumeFrameHeader" + hname, EditLines("Costumes/0.cos", [w, h](std::vector<std::string>& l) {
             std::string& line = l[LineOf(l, "Frames") + 1];
             SetItem(line, 1, w);
             SetItem(line, 3, h);
           }));
    damage("IconHeader" + hname, EditLines("default.inv", [w, h](std::vector<std::string>& l) {
             SetItem(l.at(3), 1, w);
             SetItem(l.at(3), 3, h);
           }));
  }

  // Full-screen images: wrong mark, L = 0, L larger than the data.
  for (const char* image : {"logo.bs2", "Font.bs2", "Pause.bs2"}) {
    const std::string stem = fs::path(image).stem().string();
    damage(stem + "WrongMark", SetByte(image, 0, 0x00));
    damage(stem + "LengthZero", [image](const fs::path& dir) {
      SetByte(image, 5, 0)(dir);
      SetByte(image, 6, 0)(dir);
    });
    damage(stem + "LengthMax", [image](const fs::path& dir) {
      SetByte(image, 5, 0xFF)(dir);
      SetByte(image, 6, 0xFF)(dir);
    });
    damage(stem + "HeaderOnly",
           [image](const fs::path& dir) { WriteAll(dir / image, ReadAll(dir / image).substr(0, 7)); });
  }

  // Scripts with numbers out of range and broken structure.
  const std::pair<const char*, std::vector<std::vector<Item>>> scriptCases[] = {
      {"BinVarHuge", {Cmd("Change BinVar", {5000, 1})}},
      {"BinVarNegative", {Cmd("Change BinVar", {-3, 1})}},
      {"IncBinVarHuge", {Cmd("INC BV", {1e9})}},
      {"IfBinVarOut", {Cmd("IF BV Equals", {-9, 0}), Cmd("Fade In")}},
      {"BinVarStatusOut", {Cmd("BinVar Status", {2000})}},
      {"ChooseActorHuge", {Cmd("Choose Actor", {99}), Cmd("Place Actor", {10, 10})}},
      {"ChooseActorNegative", {Cmd("Choose Actor", {-1}), Cmd("Place Actor", {10, 10})}},
      {"ChooseActorZero", {Cmd("Choose Actor", {0}), Cmd("Place Actor", {10, 10}), Cmd("Do Animation", {1})}},
      {"FaceActorOut", {Cmd("Ego Face Actor", {40}), Cmd("Actor Face Actor", {1, -5})}},
      {"ZIndexActorOut", {Cmd("Set ZIndex", {26, 1}), Cmd("Set Direction", {-2, 1})}},
      {"LoadScriptHuge", {Cmd("Load Script", {1, 99})}},
      {"LoadScriptNegative", {Cmd("Load Script", {1, -4})}},
      {"LoadScriptZero", {Cmd("Load Script", {1, 0})}},
      {"LoadScriptActorOut", {Cmd("Load Script", {77, 2})}},
      {"LoadLevelMissing", {Cmd("Load Level", {99})}},
      {"LoadLevelNegative", {Cmd("Load Level", {-1})}},
      {"WalkToUnknownObject", {Cmd("Walk To Object", {1, 99})}},
      {"WalkToObjectNegative", {Cmd("Walk To Object", {1, -1})}},
      {"ActorWalkOffRoom", {Cmd("Actor Walk To", {1, 5000, -300})}},
      {"UnknownKeyword", {Cmd("Jump Around", {5, 6}), Cmd("Fade In")}},
      {"CostumeOutOfRange", {Cmd("Load Costume", {30, 99, 99})}},
      {"CostumeNegative", {Cmd("Load Costume", {-1, -1, -1})}},
      {"FramesOutOfRange", {Cmd("Set Frames", {1, 9, -5, 500}), Cmd("Do Animation", {1})}},
      {"FramesHugeEndless", {Cmd("Set Frames", {1, 1, 1, 32000}), Cmd("Do Animation", {0})}},
      {"AnimationModeOdd", {Cmd("Set Frames", {1, 1, 1, 4}), Cmd("Do Animation", {-9})}},
      {"CurrentPolyHuge", {Cmd("Set Current Poly", {1, 99})}},
      {"CurrentPolyZero", {Cmd("Set Current Poly", {1, 0})}},
      {"CurrentPolyNegative", {Cmd("Set Current Poly", {1, -3})}},
      {"TopXNegative", {Cmd("Set TopX", {-200})}},
      {"TopXHuge", {Cmd("Set TopX", {1e9})}},
      {"PlaceActorFarAway", {Cmd("Place Actor", {-30000, 30000})}},
      {"AddItemOutOfRange", {Cmd("Add To Inventory", {9999}), Cmd("Add To Inventory", {-1})}},
      {"AddItemBeyondAnInt", {Cmd("Add To Inventory", {-1e10}), Cmd("Add To Inventory", {1e10})}},
      {"AddItemMany",
       {Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}),
        Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}),
        Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}),
        Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}),
        Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}),
        Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}),
        Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}),
        Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}),
        Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}),
        Cmd("Add To Inventory", {4002}), Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002}),
        Cmd("Add To Inventory", {4001}), Cmd("Add To Inventory", {4002})}},
      {"SayActorOut", {Cmd("Say", {40}), {Item::Text("Hi.")}, {Item::Text("End Dialogue")}}},
      {"WaitHuge", {Cmd("Wait", {1e30})}},
      {"WaitNegative", {Cmd("Wait", {-5})}},
      {"CloseFilesThenSlot", {Cmd("Load Script", {1, 2}), Cmd("Close Files")}},
      {"CloseScriptThenSlot", {Cmd("Load Script", {2, 3}), Cmd("Close Script")}},
      {"UpdatePaletteNoEffects", {Cmd("Update Palette"), Cmd("Update Palette")}},
      {"ObjectStateHuge", {Cmd("Change BinVar", {20, 1e9}), Cmd("Change BinVar", {21, -1e9})}},
      {"ObjectStateFraction", {Cmd("Change BinVar", {20, 1.5}), Cmd("Change BinVar", {21, 40000})}},
      {"DirectionHuge", {Cmd("Set Direction", {1, 30000}), Cmd("Set Head Direction", {1, -30000})}},
      {"GuardFramesOdd",
       {Cmd("Choose Actor", {2}), Cmd("Set Frames", {2, 3, 9, -9}), Cmd("Do Animation", {2})}},
  };
  for (const auto& [name, commands] : scriptCases)
    edit(std::string("Script") + name, BeforeOpeningEnd(commands));
  edit("ScriptWithoutEnd", [](GameFiles& g) {
    auto& scripts = g.levels.at(0).scripts.scripts;
    scripts.resize(1);
    scripts[0].pop_back();
  });
  edit("ScriptSayAtEndOfFile", [](GameFiles& g) {
    auto& scripts = g.levels.at(0).scripts.scripts;
    scripts.resize(1);
    scripts[0].pop_back();
    scripts[0].push_back(Item::Text("Say"));
    scripts[0].push_back(Item::Number(1));
  });
  edit("ScriptSayBlockWithoutEnd", [](GameFiles& g) {
    auto& scripts = g.levels.at(0).scripts.scripts;
    scripts.resize(1);
    scripts[0].pop_back();
    for (const char* t : {"Say"}) scripts[0].push_back(Item::Text(t));
    scripts[0].push_back(Item::Number(1));
    scripts[0].push_back(Item::Text("First."));
    scripts[0].push_back(Item::Text("Next"));
  });
  edit("ScriptKeywordAsNumber",
       BeforeOpeningEnd({{Item::Text("Change BinVar"), Item::Text("twenty"), Item::Number(1)}}));
  edit("ScriptVerbStartsMissing", [](GameFiles& g) { g.levels.at(0).scripts.scripts.resize(3); });
  edit("ScriptDialogueScriptMissing", [](GameFiles& g) {
    g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).responses.at(0).script = 40;
  });

  // Route tables and Polys.
  edit("RouteNextPolyOutOfRange", TwoPolys({{1, 99}, {-4, 2}}));
  edit("RouteNextPolyZero", TwoPolys({{1, 0}, {0, 2}}));
  edit("RouteNextPolyLoop", TwoPolys({{1, 1}, {2, 2}}));
  edit("RouteNextPolyHuge", TwoPolys({{1, 1e9f}, {-1e9f, 2}}));
  edit("RouteThreePolyCycle", [](GameFiles& g) {
    authoring::LevelFile& l = g.levels.at(0).level;
    Poly p = l.polys.at(0);
    Poly a = p, b = p, c = p;
    a.corners = {PolyCorner{0, 100}, PolyCorner{200, 100}, PolyCorner{200, 143}, PolyCorner{0, 143}};
    b.corners = {PolyCorner{200, 100}, PolyCorner{400, 100}, PolyCorner{400, 143}, PolyCorner{200, 143}};
    c.corners = {PolyCorner{400, 100}, PolyCorner{639, 100}, PolyCorner{639, 143}, PolyCorner{400, 143}};
    l.polys = {a, b, c};
    // From 1 towards 3 go via 2; from 2 towards 3 go via 1: a cycle.
    l.nextPoly = {{1, 2, 3}, {2, 2, 3}, {2, 1, 3}};
    l.polyGate = std::vector<std::vector<PolyCorner>>(3, std::vector<PolyCorner>(3, PolyCorner{200, 120}));
  });
  edit("RouteGateOffBorder", [](GameFiles& g) {
    TwoPolys({{1, 2}, {1, 2}})(g);
    g.levels.at(0).level.polyGate = {{PolyCorner{-500, 9000}, PolyCorner{-500, 9000}},
                                     {PolyCorner{30000, -30000}, PolyCorner{30000, -30000}}};
  });
  edit("PolyAllCornersOnePoint", [](GameFiles& g) {
    g.levels.at(0).level.polys.at(0).corners = {PolyCorner{100, 120}, PolyCorner{100, 120},
                                                PolyCorner{100, 120}, PolyCorner{100, 120}};
  });
  edit("PolyBowTie", [](GameFiles& g) {
    g.levels.at(0).level.polys.at(0).corners = {PolyCorner{0, 100}, PolyCorner{639, 143},
                                                PolyCorner{639, 100}, PolyCorner{0, 143}};
  });
  edit("PolyOffRoom", [](GameFiles& g) {
    g.levels.at(0).level.polys.at(0).corners = {PolyCorner{-30000, -30000}, PolyCorner{30000, -30000},
                                                PolyCorner{30000, 30000}, PolyCorner{-30000, 30000}};
  });
  edit("PolyHugeScales", [](GameFiles& g) {
    g.levels.at(0).level.polys.at(0).bottomScale = 1e30f;
    g.levels.at(0).level.polys.at(0).topScale = -1e30f;
  });
  edit("NoPolys", [](GameFiles& g) {
    g.levels.at(0).level.polys.clear();
    g.levels.at(0).level.nextPoly.clear();
    g.levels.at(0).level.polyGate.clear();
  });

  // Dialogues.
  edit("DialogueNodeMissing",
       [](GameFiles& g) { g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).number = 5; });
  edit("DialogueNextNowhere",
       [](GameFiles& g) { g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).responses.at(0).next = 7; });
  edit("DialogueNextNegative",
       [](GameFiles& g) { g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).responses.at(0).next = -9; });
  edit("DialogueNoDialogues", [](GameFiles& g) { g.levels.at(0).dialogues.dialogues.clear(); });
  edit("DialogueNoChoices", [](GameFiles& g) {
    auto& node = g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0);
    node.choices.clear();
    node.responses.clear();
  });
  edit("DialogueManyChoices", [](GameFiles& g) {
    auto& node = g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0);
    for (int i = 0; i < 40; ++i) {
      node.choices.push_back("More " + std::to_string(i) + ".");
      node.responses.push_back(node.responses.front());
    }
  });
  edit("DialogueLongChoice", [](GameFiles& g) {
    g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).choices.at(0) = std::string(2000, 'W');
  });
  edit("DialogueActorsOut", [](GameFiles& g) {
    auto& r = g.levels.at(0).dialogues.dialogues.at(0).nodes.at(0).responses.at(0);
    r.actorA = 99;
    r.actorB = -5;
    r.lineA = "Me first.";
  });
  edit("VerbTalkToDialogueMissing",
       [](GameFiles& g) { g.levels.at(0).verbs.sections[4].entries.at(0).dialogue = 9; });
  edit("VerbResponseLongText",
       [](GameFiles& g) { g.levels.at(0).verbs.sections[2].entries.at(0).text = std::string(3000, 'M'); });
  edit("ObjectNameLong",
       [](GameFiles& g) { g.levels.at(0).level.objects.at(0).name = std::string(3000, 'x'); });
  edit("ObjectOffRoom", [](GameFiles& g) {
    auto& r = g.levels.at(0).level.objects.at(0).record;
    r.x = -30000;
    r.y = 30000;
    r.walkToX = 32000;
    r.walkToY = -32000;
  });
  edit("ItemNameLong", [](GameFiles& g) { g.items.at(0).name = std::string(3000, 'k'); });
  edit("NoItems", [](GameFiles& g) { g.items.clear(); });
  auto expect = [&](const std::string& name, const std::string& text) {
    for (Case& c : cases) {
      if (c.name == name) c.expect = text;
    }
  };
  // A wait the clock can never reach under the run to end used to hang.
  expect("ScriptWaitHuge",
         "warning: Level 0: the run to end stopped: script 1 in slot 1 (waits 1e+30 seconds");
  // A dialogue speaker out of range used to be blamed on the script file.
  for (const char* v : {"Huge", "Negative", "TooBig16", "Exponent"}) {
    expect(std::string("DialogueResponseActor") + v, "error: Dialogue/0.dia:7:20: a line is spoken by actor");
  }
  return cases;
}

// Faults that stop the play with a data error while the check, which reads
// the files without running them, can not know they are faults.
struct RunTimeOnly {
  const char* name;
  const char* reason;
};
constexpr RunTimeOnly kRunTimeOnly[] = {
    {"ScriptCloseScriptThenSlot",
     "whether another slot still reads the script file after \"Close Script\" closed it depends on the order "
     "in which the slots run"},
};

const RunTimeOnly* FindRunTimeOnly(const std::string& name) {
  for (const RunTimeOnly& r : kRunTimeOnly) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// "Folder/N.ext" split into the folder and N ("" for the shared files).
std::pair<std::string, std::string> FolderAndLevel(const std::string& file) {
  const std::size_t slash = file.find('/');
  if (slash == std::string::npos) return {"", ""};
  return {file.substr(0, slash), fs::path(file.substr(slash + 1)).stem().string()};
}

// Whether the items of `by` name the file `file`, so that the check reports
// a fault of the one in the other: "Load Level" in any Level's scripts names
// a Level file, and the Talk to entries of a Level's verb file name the
// dialogues of its dialogue file.
bool Names(const std::string& by, const std::string& file) {
  const auto [byFolder, byLevel] = FolderAndLevel(by);
  const auto [folder, level] = FolderAndLevel(file);
  if (folder == "Levels") return byFolder == "Scripts";
  if (folder == "Dialogue") return byFolder == "Verbs" && byLevel == level;
  return false;
}

// The file of a line "error: FILE[:LINE[:COL]]: message" (the engine's) or
// "FILE[:LINE[:COL]]: error: message" (the check's).
std::string FileOf(const std::string& line) {
  const std::string prefix = "error: ";
  const std::size_t start = line.rfind(prefix, 0) == 0 ? prefix.size() : 0;
  return line.substr(start, line.find(':', start) - start);
}

// --- running the program --------------------------------------------------

struct ChildRun {
  bool hung = false;
  bool signalled = false;
  int signal = 0;
  int status = -1;
  std::string out;
  std::string err;
};

// A child process started with stdout and stderr going to files.
struct Child {
  pid_t pid = -1;
  fs::path outFile;
  fs::path errFile;
};

Child StartChild(const std::vector<std::string>& args, const fs::path& outDir, const std::string& tag) {
  Child child;
  child.errFile = outDir / (tag + ".err");
  child.outFile = outDir / (tag + ".out");
  std::vector<std::string> owned = args;
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  child.pid = ::fork();
  if (child.pid == 0) {
    const int out = ::open(child.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(child.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Waits for the child until the deadline; a child still running then is
// killed and counts as hung.
ChildRun WaitChild(const Child& child, std::chrono::steady_clock::time_point deadline) {
  ChildRun r;
  int raw = 0;
  for (;;) {
    const pid_t done = ::waitpid(child.pid, &raw, WNOHANG);
    if (done == child.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, &raw, 0);
      r.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!r.hung) {
    if (WIFSIGNALED(raw)) {
      r.signalled = true;
      r.signal = WTERMSIG(raw);
    } else {
      r.status = WEXITSTATUS(raw);
    }
  }
  r.out = ReadAll(child.outFile);
  r.err = ReadAll(child.errFile);
  return r;
}

// "error: FILE[:LINE[:COL]]: message" with a file name that has an extension.
bool IsErrorLine(const std::string& line) {
  const std::string prefix = "error: ";
  if (line.rfind(prefix, 0) != 0) return false;
  const std::size_t fileEnd = line.find(':', prefix.size());
  if (fileEnd == std::string::npos) return false;
  const std::string file = line.substr(prefix.size(), fileEnd - prefix.size());
  if (file.find('.') == std::string::npos || file.find(' ') != std::string::npos) return false;
  std::size_t at = fileEnd;
  for (int number = 0;
       number < 2 && at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1]));
       ++number) {
    ++at;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
    if (at >= line.size() || line[at] != ':') return false;
  }
  return line.compare(at, 2, ": ") == 0 && line.size() > at + 2;
}

void ExpectNoCrash(const ChildRun& r, const std::string& what) {
  EXPECT_FALSE(r.hung) << what << ": hang (killed after " << kWatchdog.count() << " s)\n" << r.err;
  EXPECT_FALSE(r.signalled) << what << ": died by signal " << r.signal << "\n" << r.err;
  for (const char* bad :
       {"AddressSanitizer", "LeakSanitizer", "runtime error", "terminate called", "what():"}) {
    EXPECT_EQ(r.err.find(bad), std::string::npos) << what << ": stderr holds \"" << bad << "\"\n" << r.err;
  }
}

class MalformedGame : public ::testing::TestWithParam<Case> {};

TEST_P(MalformedGame, EndsCleanly) {
  const Case& c = GetParam();
  testing::TempDir tempDir;
  // POINTCLICK_ROBUSTNESS_OUT=DIR keeps the game and the run's output of a
  // case in DIR/<case> for debugging.
  fs::path base = tempDir.path();
  if (const char* out = std::getenv("POINTCLICK_ROBUSTNESS_OUT")) {
    base = fs::path(out) / c.name;
    fs::remove_all(base);
    fs::create_directories(base);
  }
  struct {
    const fs::path& path() const { return p; }
    fs::path p;
  } temp{base};
  const fs::path game = temp.path() / "game";
  GameFiles files = testing::E2eGame();
  if (c.edit) c.edit(files);
  testing::WriteTestGame(game, files);
  if (c.damage) c.damage(game);
  WriteAll(temp.path() / "play.txt", kPlayScript);

  // The play and the check run side by side.
  const Child playing = StartChild(
      {testing::ProgramPath(), game.string(), "--headless", "--input", (temp.path() / "play.txt").string()},
      temp.path(), "play");
  const Child checking = StartChild({testing::ProgramPath(), "check", game.string()}, temp.path(), "check");
  const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  const ChildRun play = WaitChild(playing, deadline);
  const ChildRun check = WaitChild(checking, deadline);
  ExpectNoCrash(play, c.name + " (play)");
  if (!c.expect.empty()) {
    EXPECT_NE(play.err.find(c.expect), std::string::npos) << c.name << ": " << play.err;
  }
  std::string playError;  // the line of a play stopped by a data error
  if (!play.hung && !play.signalled) {
    EXPECT_TRUE(play.status == 0 || play.status == 1) << c.name << ": exit status " << play.status << "\n"
                                                      << play.err;
    std::vector<std::string> errors;
    std::stringstream lines(play.err);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("error:", 0) == 0) errors.push_back(line);
    }
    if (play.status == 1) {
      ASSERT_EQ(errors.size(), 1u) << c.name << ": an error ends the run with exactly one error line\n"
                                   << play.err;
      // "error: FILE[:LINE[:COL]]: message", the file named with its extension.
      EXPECT_TRUE(IsErrorLine(errors[0])) << c.name << ": " << errors[0];
      playError = errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << c.name << ": status 0 with an error line\n" << play.err;
    }
  }

  ExpectNoCrash(check, c.name + " (check)");
  if (!check.hung && !check.signalled) {
    EXPECT_TRUE(check.status == 0 || check.status == 1)
        << c.name << ": check exit status " << check.status << "\n"
        << check.err;
  }

  // The check answers to the engine: the file the play stopped in (or the
  // one naming it) holds one of the check's errors.
  const RunTimeOnly* runTimeOnly = FindRunTimeOnly(c.name);
  if (runTimeOnly != nullptr) {
    EXPECT_NE(playError, "") << c.name << " is listed as a fault only play reveals, but the play ran on";
  }
  if (playError.empty() || check.hung || check.signalled) return;
  const std::string file = FileOf(playError);
  bool found = false;
  std::stringstream findings(check.out);
  for (std::string line; std::getline(findings, line);) {
    if (line.find(": error: ") == std::string::npos) continue;
    const std::string where = FileOf(line);
    found = found || where == file || Names(where, file);
  }
  if (runTimeOnly != nullptr) {
    EXPECT_FALSE(found) << c.name << ": the check now finds this fault; it is no longer run-time-only ("
                        << runTimeOnly->reason << ")";
  } else {
    EXPECT_TRUE(found) << c.name << ": the play stopped with\n  " << playError
                       << "\nbut the check reports no "
                       << "error in " << file << " or a file naming it:\n"
                       << check.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Corruptions, MalformedGame, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace pointclick
