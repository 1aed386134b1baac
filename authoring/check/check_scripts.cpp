// The check of script, dialogue, verb and IVerb files, and of the costume
// frames that scripts and the engine's own frame rules ask for.
#include <algorithm>
#include <cmath>

#include "authoring/check/check_internal.h"
#include "authoring/shared/script_keywords.h"
#include "authoring/writers/game_writers.h"
#include "core/engine_state.h"
#include "core/numeric.h"
#include "interface/verb_panel.h"
#include "script/actors.h"
#include "script/dialogue.h"
#include "script/script_slots.h"

namespace pointclick::authoring::check {

namespace {
constexpr int kMaxPositionedFile = kInt16Max;  // positions are 16-bit

// NaN gives false because it equals nothing. Infinity gives true, so this test alone does not
// bound a value.
bool Whole(double v) { return v == std::floor(v); }

// Builds only the end of a message; the caller puts the name of the value in front, as in "script
// 9 is outside 1..5".
std::string Range(double v, int lo, int hi) {
  return ShownNumber(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

// Verb and IVerb entries that name nothing of the Level: the engine compares
// and moves on to the next entry or the default.
constexpr const char* kNeverMatches = ": the entry can never match; the engine passes over it";

// A verb or IVerb section of count 0 (or below): the engine reads neither
// entries nor a default for it.
constexpr const char* kNoEntries =
    " has no entries, not even its default (the last): the command gives no reply and starts no script";

// Used where a finding about one file has to point to a place in another, as in CheckEngineFrames.
std::string WhereText(const std::string& file, Where w) {
  return file + ":" + std::to_string(w.line) + ":" + std::to_string(w.col);
}

// Reads the `count` start positions of a positioned file's header (scripts,
// dialogues). A position outside the file is reported and kept as 0.
std::vector<std::pair<int, Where>> ReadStartPositions(CheckedReader& r, int count, const std::string& what,
                                                      const char* item) {
  std::vector<std::pair<int, Where>> starts;
  for (int k = 1; k <= count; ++k) {
    const float p = r.Float(item);
    int start = AsInt(p);
    // Positions count from 1, so a file of 500 bytes allows 1..500. A fraction is refused rather
    // than rounded, since it could not name a byte.
    if (!Whole(p) || p < 1 || p > static_cast<float>(r.size())) {
      r.Error("the position of " + what + " " + std::to_string(k) + " " +
              Range(p, 1, static_cast<int>(r.size())));
      // 0 is free to mark an unusable position because real ones start at 1. The entry still goes
      // into the list, which keeps number k at index k - 1.
      start = 0;
    }
    starts.emplace_back(start, r.Here());
  }
  return starts;
}
}  // namespace

// Reads the header, then follows each script from its start position to an ending command, storing
// its commands in `out` and the actors it may start with in level.starters. It has to run before
// the dialogue, verb and IVerb checks, which compare script numbers with scriptCount only once
// scriptsRead is set. Tests against the room's objects and Polys need the Level file read first
// and are left out otherwise.
void ReadScriptFile(const GameInfo& game, LevelInfo& level, ScriptsOfLevel& out, Findings& findings) {
  CheckedReader r(game.dir, ScriptFilePath(level.name), findings);
  out.file = r.file();
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (every Level load opens it)");
    return;
  }
  // Reading goes on after this error, so that the scripts themselves are still checked.
  if (r.size() > kMaxPositionedFile) {
    findings.Error(r.file(), 0, 0,
                   "the file is " + std::to_string(r.size()) +
                       " bytes; script positions are 16-bit, so at most " +
                       std::to_string(kMaxPositionedFile));
  }
  // Declared outside the guarded block because the passes below need the positions after it ends.
  std::vector<std::pair<int, Where>> starts;
  Guarded(findings, [&] {
    const float count = r.Float("script count");
    // Without script 1 the Level's first script starts at the file's first
    // byte; a fraction counts as its whole part.
    if (!(count <= static_cast<float>(kMaxScripts)) || CountedPasses(count) < 1) {
      // The comparison above is negated so that a NaN count ends up here too.
      r.Error("the script count " + Range(count, 1, kMaxScripts));
      return;
    }
    const int scripts = r.Count(count, "script count");
    starts = ReadStartPositions(r, scripts, "script", "script position");
    level.scriptCount = scripts;
    // Set last, so that leaving the block early keeps it false and the function stops right after.
    level.scriptsRead = true;
  });
  if (!level.scriptsRead) return;
  // The keys are script numbers from 1, the values the actors a script may start out with.
  // CheckPlacements and CheckScriptFrames take this set as their first choice of actor.
  level.starters[1].insert(kEgo);  // start-up and "Load Level"
  if (level.number == 0) {
    if (level.scriptCount < 3) {
      findings.Warning(r.file(), 0, 0, "Level 0 has no script 3, which the Esc key starts");
    } else {
      // The Esc key's script starts with actor 0, as the scripts of verb entries do in
      // CheckVerbFile.
      level.starters[3].insert(0);
    }
  }
  // Scripts that are skipped below keep an empty list, so that index k remains script k + 1 for
  // the later checks.
  out.scripts.resize(starts.size());
  // One finding for a header whose positions no longer match: an edit by
  // hand moves every script after it.
  std::vector<std::size_t> astray;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    if (starts[k].first != 0 && !r.StartsLine(starts[k].first)) astray.push_back(k);
  }
  if (!astray.empty()) {
    const std::size_t k = astray.front();
    r.Warning(
        starts[k].second,
        "the position of script " + std::to_string(k + 1) + " (byte " + std::to_string(starts[k].first) +
            ") points into the middle of a line, not at a command" +
            (astray.size() > 1 ? ", and so do those of " + std::to_string(astray.size() - 1) + " more" : "") +
            ": the header does not match the scripts (was the file edited by hand? rebuild the game, or "
            "correct the positions)");
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // A script that starts in the middle of a line is not followed: its words would be read out of
    // step and bury the one header warning under false ones.
    if (starts[k].first == 0 || std::find(astray.begin(), astray.end(), k) != astray.end()) continue;
    // Each script is a call of its own, so a return below ends this script only and the next one
    // is still read.
    Guarded(findings, [&] {
      auto& commands = out.scripts[k];
      const std::string name = "script " + std::to_string(k + 1);
      r.reader().Seek(starts[k].first);
      // The command before this one (nullptr after an unknown word).
      const ScriptKeyword* previous = nullptr;
      // A bound on the commands of one script, so that the loop ends in every case. Normally the
      // end of the file or an ending command stops it first.
      for (int guard = 0; guard < 100000; ++guard) {
        if (r.reader().AtEnd()) {
          r.Error(starts[k].second,
                  name + " runs to the end of the file without " + QuotedKeyword(Command::kEndScript) + ", " +
                      QuotedKeyword(Command::kCloseScript) + " or " + QuotedKeyword(Command::kLoadLevel));
          return;
        }
        ScriptCommand c;
        c.keyword = r.Text();
        c.where = r.Here();
        const ScriptKeyword* kw = FindKeyword(c.keyword);
        // Both are updated before any `continue`, so an unknown word leaves `previous` null and
        // the tests on `before` do not reach across it.
        const ScriptKeyword* before = previous;
        previous = kw;
        // An unknown word has a null kw and so fails this test as well: after a spoken line it
        // gets this error and then the warning below.
        if (before && before->command == Command::kSay &&
            !(kw && (kw->command == Command::kSay || kw->command == Command::kEndDialogue ||
                     kw->command == Command::kEndScript))) {
          r.Error("\"" + c.keyword + "\" follows a " + QuotedKeyword(Command::kSay) +
                  " line: the engine reads it as another spoken line; end the block with " +
                  QuotedKeyword(Command::kEndDialogue) + " or " + QuotedKeyword(Command::kEndScript));
        }
        if (!kw) {
          r.Warning("unknown command \"" + c.keyword + "\" in " + name + " (the engine passes over it)");
          continue;
        }
        c.command = kw->command;
        // The same index is used for entry.items and kw->items, so the two tables must list a
        // command's items in the same order.
        const CommandEntry& entry = EntryOf(c.command);
        for (std::size_t index = 0; index < kw->items.size(); ++index) {
          const KeywordItem& item = kw->items[index];
          if (item.type == ItemType::kStr) {
            (void)(c.command == Command::kSay ? r.Spoken() : r.Text());
            // Texts are read to stay in step with the file but are not kept in c.numbers.
            continue;
          }
          const std::string what(item.name);
          const double v = item.type == ItemType::kInt ? r.Int(what.c_str()) : r.Float(what.c_str());
          // Holds the numeric items alone, so numbers[0] is the first number even when a text
          // stands before it. The value is added before its role is tested, so a bad item does not
          // shift the ones after it.
          c.numbers.push_back(v);
          // The tests use the rounded value while the messages show the written one. Halves go to
          // the even neighbour in the default rounding mode: 2.5 becomes 2.
          const double n = std::nearbyint(v);
          switch (item.role) {
            case ItemRole::kActor:
              if (n >= 0 && n <= kMaxActors) break;
              // An actor item that the engine neither checks nor uses (the
              // walk commands walk the Ego) can do no harm.
              if (entry.items[index].check == ItemCheck::kActor) {
                r.Error("actor " + Range(v, 0, kMaxActors));
              } else {
                r.Warning("actor " + Range(v, 0, kMaxActors) + "; " + QuotedKeyword(c.command) +
                          " reads this item but does not use it");
              }
              break;
            case ItemRole::kBinVar:
              if (n < 0 || n > kMaxBinVar) r.Error("BinVar " + Range(v, 0, kMaxBinVar));
              break;
            case ItemRole::kObject:
              // Without a readable Level file every object number would seem to be missing, so the
              // test is left out then.
              if (level.levelRead && !level.HasObjectNumber(AsInt(n))) {
                r.Error("no room object of the Level has the number " + ShownNumber(v));
              }
              break;
            case ItemRole::kItem:
              // Item numbers begin one above kFirstItemNumber: with 5 items the last valid one is
              // kFirstItemNumber + 5.
              if (game.itemsRead && (n <= kFirstItemNumber || n > kFirstItemNumber + game.itemCount)) {
                r.Error("item " + Range(v, kFirstItemNumber + 1, kFirstItemNumber + game.itemCount));
              }
              break;
            case ItemRole::kScript:
              if (n < 1 || n > level.scriptCount) {
                r.Error("script " + Range(v, 1, level.scriptCount));
              } else if (c.command == Command::kLoadScript) {
                // The command's first number is the actor that the loaded script starts with.
                // Scripts later in the file add to these sets too, so a set is complete only after
                // all the scripts are read.
                level.starters[AsInt(n)].insert(AsInt(std::nearbyint(c.numbers[0])));
              }
              break;
            case ItemRole::kLevel:
              if (!game.levels.contains(AsInt(n))) {
                r.Error("there is no Level " + ShownNumber(v) + " (Levels/" + ShownNumber(v) + ".lvl)");
              }
              break;
            case ItemRole::kPoly:
              // Poly numbers count from 1, while level.polys counts from 0.
              if (level.levelRead && (n < 1 || n > static_cast<double>(level.polys.size()))) {
                r.Error("Poly " + Range(v, 1, static_cast<int>(level.polys.size())));
              }
              break;
            case ItemRole::kDirection:
              if (n < 0 || n > 3) r.Error("direction " + Range(v, 0, 3));
              break;
            case ItemRole::kAnimMode:
              if (n < -2 || n > 3)
                r.Warning("animation mode " + Range(v, -2, 3) + ": the animation never ends");
              break;
            case ItemRole::kFlag:
              if (n != 0 && n != -1) r.Warning("the flag is -1 (on) or 0 (off), found " + ShownNumber(v));
              break;
            default:
              break;
          }
        }
        if (c.command == Command::kCloseFiles) {
          // Only "Load Level" opens the script file again, and the slot
          // reads its next command (even that one) from the closed file.
          r.Error(c.where, QuotedKeyword(Command::kCloseFiles) + " in " + name +
                               " closes the script file, from which the slot then reads its next command: "
                               "the engine stops there (\"File not open\")");
        }
        // A command gets here only after all its items were read, so later checks can index
        // c.numbers by position.
        commands.push_back(c);
        // An ending command right after a condition may be skipped when the game runs, so it does
        // not end the script here: after a condition and an end command, the commands that follow
        // still belong to the script.
        if (EndsScript(c.command) && !(before && IsCondition(before->command))) return;
      }
    });
  }
}

// Reads every dialogue as a graph of nodes joined by the "next node" of their choices, then tests
// the links. A missing file is no finding here; CheckVerbFile reports it if a verb entry names a
// dialogue. This check must therefore run before CheckVerbFile, which uses dialogueFileExists and
// dialogueCount.
void CheckDialogueFile(const GameInfo& game, LevelInfo& level, Findings& findings) {
  CheckedReader r(game.dir, DialogueFilePath(level.name), findings);
  if (!r.found()) return;
  level.dialogueFileExists = true;
  if (r.size() > kMaxPositionedFile) {
    findings.Error(r.file(), 0, 0,
                   "the file is " + std::to_string(r.size()) +
                       " bytes; dialogue positions are 16-bit, so at most " +
                       std::to_string(kMaxPositionedFile));
  }
  std::vector<std::pair<int, Where>> starts;
  Guarded(findings, [&] {
    const float n = r.Float("dialogue count");
    const int count = r.Count(n, "dialogue count");
    starts = ReadStartPositions(r, count, "dialogue", "dialogue position");
    // Stored only after the whole header is read, so that verb entries are never compared with a
    // count whose positions failed.
    level.dialogueCount = count;
  });
  for (std::size_t d = 0; d < starts.size(); ++d) {
    if (starts[d].first == 0) continue;
    Guarded(findings, [&] {
      const std::string name = "dialogue " + std::to_string(d + 1);
      r.reader().Seek(starts[d].first);
      const int nodeCount = r.Int("node count");
      // `nodes` keeps where each number was first given, `edges` the links used to find what node
      // 1 reaches, and `nexts` every link with its place. Links are tested only after all nodes
      // are read, because a choice may name a node further down.
      std::map<int, Where> nodes;
      std::map<int, std::vector<int>> edges;
      std::vector<std::pair<int, Where>> nexts;
      for (int i = 1; i <= nodeCount; ++i) {
        const float number = r.Float("node number");
        const Where nodeAt = r.Here();
        const float count = r.Float("choice count");
        if (!Whole(count) || count < 0 || count > kMaxShownChoices) {
          // A count above kMaxShownChoices but within kMaxChoiceTexts is reported and the node is
          // still read in full.
          r.Error("node " + ShownNumber(number) + " of " + name + " has " + ShownNumber(count) +
                  " choices; a node offers " + RangeText(0, kMaxShownChoices) +
                  " (rows below the screen otherwise)");
          // Past the choice texts the engine keeps, the rest of the node can not be read in step.
          if (!Whole(count) || count < 0 || count > kMaxChoiceTexts) return;
        }
        const int node = AsInt(std::nearbyint(number));
        // emplace leaves an existing node as it is and returns false. The choices of a repeated
        // node are still read and checked, but they add no edges, in keeping with the first one
        // being used.
        const bool first = nodes.emplace(node, nodeAt).second;
        if (!first)
          r.Warning(nodeAt,
                    "node " + std::to_string(node) + " of " + name + " is given twice; the first is used");
        // The file lists all choice texts of a node first and their details after them, hence two
        // loops. Each text keeps its place so that the second loop can point back to it.
        std::vector<std::pair<std::string, Where>> choices;
        for (int k = 0; k < AsInt(count); ++k) {
          std::string text = r.Text();
          choices.emplace_back(std::move(text), r.Here());
        }
        for (int k = 0; k < AsInt(count); ++k) {
          // A choice whose first line is empty is spoken as it is.
          const auto& [choice, choiceAt] = choices[static_cast<std::size_t>(k)];
          const std::string lineA = r.Text();
          const Where lineAAt = r.Here();
          // What is measured is the line that will be spoken, and the warning points to whichever
          // text that was.
          if (const std::string wide = TooWideSpoken(lineA.empty() ? choice : lineA); !wide.empty())
            r.Warning(lineA.empty() ? choiceAt : lineAAt, wide);
          // The choice text is tested as a row on the screen and, if its first line is empty,
          // again as speech, since the two places can differ in what they can draw.
          if (const std::string bad = UndrawableCharacter(choice, TextPlace::kChoice, "the choice");
              !bad.empty())
            r.Warning(choiceAt, bad);
          if (const std::string bad =
                  UndrawableCharacter(lineA.empty() ? choice : lineA, TextPlace::kSpoken, "the spoken text");
              !bad.empty())
            r.Warning(lineA.empty() ? choiceAt : lineAAt, bad);
          (void)r.Spoken();
          // A speaker beyond kMaxActors is an error, while one that is merely beyond the Level's
          // own actors gets a warning. 0 is accepted.
          for (const char* who : {"first speaker", "second speaker"}) {
            const float a = r.Float(who);
            if (!Whole(a) || a < 0 || a > kMaxActors) {
              r.Error(std::string("the ") + who + " " + Range(a, 0, kMaxActors));
            } else if (level.levelRead && a > static_cast<float>(level.actorCount)) {
              r.Warning(std::string("the ") + who + " is actor " + ShownNumber(a) +
                        " but the Level has actors 1.." + std::to_string(level.actorCount));
            }
          }
          const float next = r.Float("next node");
          // -1 names no next node, so it adds neither a link to test nor an edge.
          if (next != -1) {
            nexts.emplace_back(AsInt(std::nearbyint(next)), r.Here());
            // Only the first node of a number adds edges, or a repeated node could make others
            // seem reachable.
            if (first) edges[node].push_back(AsInt(std::nearbyint(next)));
          }
          const float script = r.Float("script");
          // 0 means that the choice starts no script. When the script file could not be read, only
          // fractions and negative numbers are refused.
          if (script != 0) {
            if (!Whole(script) || script < 0 ||
                (level.scriptsRead && script > static_cast<float>(level.scriptCount))) {
              r.Error("script " + Range(script, 0, level.scriptCount));
            } else {
              level.starters[AsInt(script)].insert(kEgo);
            }
          }
        }
      }
      if (!nodes.contains(1)) {
        r.Error(starts[d].second, name + " has no node 1, where every conversation starts");
        return;
      }
      for (auto [n, at] : nexts) {
        if (!nodes.contains(n))
          r.Error(at, name + " has no node " + std::to_string(n) + " (the next node here)");
      }
      // Follows the edges from node 1. insert reports whether a node is new, so each one is queued
      // once and circles end: with 1 to 2, 2 to 1 and a node 3 that nothing names, `seen` ends as
      // {1, 2} and node 3 gets the warning.
      std::set<int> seen{1};
      std::vector<int> todo{1};
      while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        for (int q : edges[p]) {
          if (nodes.contains(q) && seen.insert(q).second) todo.push_back(q);
        }
      }
      for (const auto& [n, at] : nodes) {
        if (!seen.contains(n))
          r.Warning(at, "node " + std::to_string(n) + " of " + name + " is reached from no choice");
      }
    });
  }
}

// Reads sections 2 to 10 in file order, each a label, a count and its entries, and adds the
// scripts they start to level.starters. The dialogue numbers found on the way are compared at the
// end with what CheckDialogueFile stored, so that check has to come first.
void CheckVerbFile(const GameInfo& game, LevelInfo& level, Findings& findings) {
  CheckedReader r(game.dir, VerbFilePath(level.name), findings);
  level.verbFile = r.file();
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (every command on a room object or actor reads it)");
    return;
  }
  std::size_t walkToObject = 0;  // the first room object Walk to reads section 10 for
  for (std::size_t o = 0; o < level.objects.size(); ++o) {
    // Stored as index + 1, so that 0 can mean that no object was found.
    if (level.objects[o].cursor != 0 && walkToObject == 0) walkToObject = o + 1;
  }
  Guarded(findings, [&] {
    for (std::size_t s = 2; s <= 10; ++s) {
      // Section 10 takes its word from index 0, while sections 2 to 9 use their own number as the
      // index.
      const std::string section = "the \"" + std::string(kVerbWords[s == 10 ? 0 : s]) + "\" section";
      if (s == 10 && r.reader().AtEnd()) {
        // The file may end before section 10 as long as no room object has a cursor kind other
        // than 0.
        if (walkToObject) {
          r.Error("the file ends before the Walk-to section 10, which Walk to on object " +
                  std::to_string(walkToObject) + " (cursor kind " +
                  std::to_string(level.objects[walkToObject - 1].cursor) + ") reads");
        }
        return;
      }
      r.Label();
      const int count = r.Count(r.Float("entry count"), "entry count");
      if (s <= 9 && count < 1) r.Warning(section + kNoEntries);
      for (int i = 1; i <= count; ++i) {
        // In sections 2 to 9 the last entry is the default, whose target and BinVar are not
        // compared; in section 10 every entry has a condition. With a count of 3, entries 1 and 2
        // are tested in section 4, but all three in section 10.
        const bool conditional = s == 10 || i < count;
        const float target = r.Float("target");
        const Where targetAt = r.Here();
        const float binVar = r.Float("BinVar number");
        const Where binVarAt = r.Here();
        (void)r.Float("value");
        (void)r.Spoken();
        const float script = r.Float("script");
        if (!Whole(script) || script < 0 ||
            (level.scriptsRead && script > static_cast<float>(level.scriptCount))) {
          r.Error("script " + Range(script, 0, level.scriptCount));
        } else if (script != 0) {
          // A verb entry's script starts with actor 0, not the Ego, which decides whose placements
          // and costumes its first commands count for.
          level.starters[AsInt(script)].insert(0);
        }
        float dialogue = 0;
        // Only the entries of section 6 have this field; reading it in another section would put
        // all later reads out of step.
        if (s == 6) dialogue = r.Float("dialogue");
        // This comes after every field was read, so that the next entry starts at the right place.
        if (!conditional) continue;
        if (level.levelRead &&
            !(Whole(target) && (level.HasObjectNumber(AsInt(target)) || level.HasActorId(AsInt(target))))) {
          // The reader has moved on by now, so the place saved with the target is used.
          r.Warning(targetAt,
                    "entry " + std::to_string(i) + " of " + section + " names target " + ShownNumber(target) +
                        ", which is no room object number or actor id of the Level" + kNeverMatches);
        }
        if (!Whole(binVar) || binVar < 0 || binVar > kMaxBinVar)
          r.Error(binVarAt, "BinVar " + Range(binVar, 0, kMaxBinVar));
        if (dialogue != 0) {
          if (!Whole(dialogue) || dialogue < 0) {
            r.Error("the dialogue number " + ShownNumber(dialogue) + " must be a whole number");
          } else {
            // Only collected here. The comparison stands after the guarded block, so names found
            // before a reading failure are still tested.
            level.dialoguesNamed.emplace_back(AsInt(dialogue), r.Here());
          }
        }
      }
    }
    r.ExpectEnd("the Walk-to section");
  });
  for (auto [d, at] : level.dialoguesNamed) {
    // The number is compared only when dialogueCount is 0 or more; a count below 0 gives no range
    // to test against.
    if (!level.dialogueFileExists) {
      findings.Error(
          level.verbFile, at.line, at.col,
          "names dialogue " + std::to_string(d) + " but Dialogue/" + level.name + ".dia is missing");
    } else if (level.dialogueCount >= 0 && d > level.dialogueCount) {
      findings.Error(level.verbFile, at.line, at.col,
                     "names dialogue " + std::to_string(d) + "; the dialogue file holds " +
                         std::to_string(level.dialogueCount));
    }
  }
}

// Works like CheckVerbFile, but over sections 1 to 9, with two names in each entry and the last
// entry of every section as the default. The scripts named here join level.starters, so it must
// run before CheckPlacements and CheckScriptFrames.
void CheckIVerbFile(const GameInfo& game, LevelInfo& level, Findings& findings) {
  CheckedReader r(game.dir, IVerbFilePath(level.name), findings);
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (every command with an item reads it)");
    return;
  }
  // A name may be an item number, a room object or an actor id. Room objects go by their index
  // 1..size here, whereas the verb file's targets go by object number.
  auto exists = [&](float v) {
    if (!Whole(v)) return false;
    const int n = AsInt(v);
    return (n > kFirstItemNumber && n <= kFirstItemNumber + game.itemCount) ||
           (n >= 1 && n <= static_cast<int>(level.objects.size())) || level.HasActorId(n);
  };
  Guarded(findings, [&] {
    for (std::size_t s = 1; s <= 9; ++s) {
      const std::string section = "the \"" + std::string(kVerbWords[s]) + "\" section";
      r.Label();
      const int count = r.Count(r.Float("entry count"), "entry count");
      // In a game without items no command can involve one, so empty sections are no cause for a
      // warning.
      if (count < 1 && game.itemCount > 0) r.Warning(section + kNoEntries);
      for (int i = 1; i <= count; ++i) {
        // With a count of 3, entries 1 and 2 are compared and entry 3 is the default.
        const bool conditional = i < count;
        std::array<std::pair<float, Where>, 2> names;
        // Both names are read with their places before either is judged, as the fields after them
        // must be read first.
        for (auto& n : names) {
          n.first = r.Float("item, object or actor");
          n.second = r.Here();
        }
        const float binVar = r.Float("BinVar number");
        const Where binVarAt = r.Here();
        (void)r.Float("value");
        (void)r.Spoken();
        const float script = r.Float("script");
        if (!Whole(script) || script < 0 ||
            (level.scriptsRead && script > static_cast<float>(level.scriptCount))) {
          r.Error("script " + Range(script, 0, level.scriptCount));
        } else if (script != 0) {
          // Unlike a verb entry's script, which starts with actor 0, this one starts with the Ego.
          level.starters[static_cast<int>(script)].insert(kEgo);
        }
        if (!conditional) continue;
        for (auto [v, at] : names) {
          // Both sources are needed: if either was not read, valid names would look unknown.
          if (level.levelRead && game.itemsRead && !exists(v)) {
            r.Warning(at, "entry " + std::to_string(i) + " of " + section + " names " + ShownNumber(v) +
                              ", which is no item number, room object index or actor id of the Level" +
                              kNeverMatches);
          }
        }
        if (!Whole(binVar) || binVar < 0 || binVar > kMaxBinVar)
          r.Error(binVarAt, "BinVar " + Range(binVar, 0, kMaxBinVar));
      }
    }
    r.ExpectEnd("the \"" + std::string(kVerbWords[kVerbCount - 1]) + "\" section");
  });
}

// Goes through the stored commands of each script, keeping track of the chosen actor and of where
// actors are put. It starts from level.starters, so every check that adds to those sets must have
// run before.
void CheckPlacements(const LevelInfo& level, const ScriptsOfLevel& scripts, Findings& findings) {
  using Point = std::pair<int, int>;
  bool egoPlaced = false;
  // An unsound Poly makes the inside test unreliable, so one such Poly turns off the tests that
  // depend on this value.
  const bool polysKnown = level.levelRead && level.polysSound && !level.polys.empty();
  for (std::size_t k = 0; k < scripts.scripts.size(); ++k) {
    std::optional<Point> ego;                         // where this script last placed the Ego
    std::vector<std::pair<int, Where>> currentPolys;  // its "Set Current Poly" for the Ego
    std::set<int> actors;
    // Script numbers count from 1. A script that nothing is known to start begins with no actor,
    // and its placements are not followed until it chooses one.
    if (auto it = level.starters.find(static_cast<int>(k) + 1); it != level.starters.end())
      actors = it->second;
    // Script 1 sets the Level up before its fade-in: where each actor stands,
    // and where it stood in the last frame a "Place Actor" presented.
    const bool entry = k == 0;
    std::map<int, Point> placed, shown;
    for (const ScriptCommand& c : scripts.scripts[k]) {
      // Rounds as ReadScriptFile does, so both judge the same whole number.
      auto n = [&](std::size_t i) { return static_cast<int>(std::nearbyint(c.numbers[i])); };
      if (c.command == Command::kChooseActor) {
        actors = {n(0)};
      } else if (c.command == Command::kPlaceActor && actors.size() == 1) {
        // A placement is followed only when exactly one actor can be meant; with several possible
        // starters it is unclear who moves.
        const int a = *actors.begin();
        // Coordinates are cut to 16 bits before the test: a written 40000 becomes -25536.
        const auto x = static_cast<std::int16_t>(n(0)), y = static_cast<std::int16_t>(n(1));
        if (a == kEgo && level.levelRead && level.polysSound && !level.polys.empty() &&
            std::none_of(level.polys.begin(), level.polys.end(),
                         [&](const Corners& p) { return !IsEmptyPoly(p) && PointInPoly(p, x, y); })) {
          findings.Warning(scripts.file, c.where.line, c.where.col,
                           "the Ego is placed at " + std::string("(") + std::to_string(x) + ", " +
                               std::to_string(y) + "), outside every Poly: it cannot walk from there");
        }
        // The copy must be taken before the new place is entered. If script 1 places actor 1, then
        // actor 2, and fades in, `shown` holds actor 1 alone and actor 2 is reported; placing
        // either one again puts both into `shown`.
        shown = placed;  // the frame drawn before this placement
        placed[a] = Point{x, y};
        if (a == kEgo) {
          egoPlaced = true;
          ego = Point{x, y};
        }
      } else if (c.command == Command::kSetCurrentPoly && n(0) == kEgo) {
        // Only noted here and judged after the loop, since the script may place the Ego after
        // naming the Poly.
        currentPolys.emplace_back(n(1), c.where);
      } else if (entry && c.command == Command::kFadeIn) {
        for (const auto& [a, at] : placed) {
          auto it = shown.find(a);
          // An actor passes only if the last presented frame already had it at its present place;
          // having been shown elsewhere is not enough.
          if (it != shown.end() && it->second == at) continue;
          findings.Warning(
              scripts.file, c.where.line, c.where.col,
              QuotedKeyword(Command::kFadeIn) + " shows a frame without actor " + std::to_string(a) +
                  " at (" + std::to_string(at.first) + ", " + std::to_string(at.second) +
                  "): " + QuotedKeyword(Command::kPlaceActor) +
                  " presents the frame drawn before it; place an actor once more before the fade");
          // One warning covers the fade; since the map is sorted, it names the lowest actor number
          // concerned.
          break;
        }
        break;
      }
    }
    // The Poly a walk starts from must hold the place the Ego was put at.
    for (const auto& [p, where] : currentPolys) {
      // Without a placement in this script the Ego's position is unknown, and a Poly number out of
      // range was already reported by ReadScriptFile.
      if (!ego || !polysKnown || p < 1 || p > static_cast<int>(level.polys.size())) continue;
      const auto x = static_cast<std::int16_t>(ego->first), y = static_cast<std::int16_t>(ego->second);
      if (PointInPoly(level.polys[static_cast<std::size_t>(p - 1)], x, y)) continue;
      std::string in;
      // Stops at the first Poly that holds the point, so where Polys share a border the lower
      // number is named.
      for (std::size_t q = 0; q < level.polys.size() && in.empty(); ++q) {
        if (!IsEmptyPoly(level.polys[q]) && PointInPoly(level.polys[q], x, y))
          in = " (it stands in Poly " + std::to_string(q + 1) + ")";
      }
      if (in.empty()) continue;  // outside every Poly: the placement's own warning says so
      findings.Warning(scripts.file, where.line, where.col,
                       QuotedKeyword(Command::kSetCurrentPoly) + " names Poly " + std::to_string(p) +
                           ", but the script places the Ego at (" + std::to_string(x) + ", " +
                           std::to_string(y) + "), outside it" + in +
                           ": its next walk is planned from the wrong Poly");
    }
  }
  // The warning needs a place to point to, so script 1 must have at least one command. A Level
  // without Polys gets no warning.
  if (!egoPlaced && polysKnown && !scripts.scripts.empty() && !scripts.scripts[0].empty()) {
    const Where at = scripts.scripts[0].front().where;
    findings.Warning(scripts.file, at.line, at.col,
                     "no script of the Level places the Ego (" + QuotedKeyword(Command::kChooseActor) +
                         " 1, then " + QuotedKeyword(Command::kPlaceActor) +
                         "): it stands wherever the Level before left it");
  }
}

// Checks each frame that a command asks for and records in `uses` which costumes each actor may
// wear. CheckEngineFrames works from that record, so this has to run first, and only once
// level.starters is complete.
void CheckScriptFrames(const LevelInfo& level, const ScriptsOfLevel& scripts, CostumeUse& uses,
                       Findings& findings) {
  for (std::size_t k = 0; k < scripts.scripts.size(); ++k) {
    std::set<int> actors;
    if (auto it = level.starters.find(static_cast<int>(k) + 1); it != level.starters.end())
      actors = it->second;
    // The frames this script last set, for a later animation command. A costume of 0 means that it
    // has set none yet.
    int lastCostume = 0, lastSet = 0, lastFirst = 0, lastLast = 0;
    for (const ScriptCommand& c : scripts.scripts[k]) {
      // Accepts the range in either direction: 5 to 3 tests frames 3, 4 and 5. It stops at the
      // first missing frame, so one command gives at most one error.
      auto need = [&](int costume, int set, int lo, int hi) {
        if (!level.costumesRead) return;
        for (int f = std::min(lo, hi); f <= std::max(lo, hi); ++f) {
          if (!level.FrameExists(costume, set, f)) {
            findings.Error(scripts.file, c.where.line, c.where.col,
                           "\"" + c.keyword + "\" asks for frame " + std::to_string(f) + " of set " +
                               std::to_string(set) + " of costume " + std::to_string(costume) +
                               ", which Costumes/" + level.name + ".cos lacks");
            return;
          }
        }
      };
      auto n = [&](std::size_t i) { return static_cast<int>(std::nearbyint(c.numbers[i])); };
      if (c.command == Command::kChooseActor) {
        actors = {n(0)};
      } else if (c.command == Command::kLoadCostume) {
        need(n(0), n(1), n(2), n(2));
        // Every actor that may be chosen here gets the costume. emplace keeps the first place a
        // costume was given, which is the one later messages show.
        for (int a : actors) uses[a].emplace(n(0), std::pair{scripts.file, c.where});
      } else if (c.command == Command::kSetFrames) {
        need(n(0), n(1), n(2), n(3));
        for (int a : actors) uses[a].emplace(n(0), std::pair{scripts.file, c.where});
        // Kept for animation mode 2: after frames 1..8 are set, that mode also needs frame 9 of
        // the same set.
        lastCostume = n(0), lastSet = n(1), lastFirst = n(2), lastLast = n(3);
      } else if (c.command == Command::kDoAnimation && n(0) == 2 && lastCostume && lastFirst <= lastLast) {
        need(lastCostume, lastSet, lastLast + 1, lastLast + 1);  // mode 2 holds the frame after the range
      }
    }
  }
}

// Tests the frames that the engine shows by its own rules, without a script naming them. `uses`
// comes from CheckScriptFrames; `elsewhere` serves only for an Ego that gets no costume in this
// Level's scripts.
void CheckEngineFrames(const LevelInfo& level, const CostumeUse& uses, const CostumeUse& elsewhere,
                       Findings& findings) {
  if (!level.costumesRead) return;
  // One rule asks for frames 1..frames of a set to exist in every costume it is applied to.
  struct Rule {
    int set, frames;
    const char* what;
  };
  static constexpr Rule kEgoRules[] = {
      {1, 16, "walking"}, {2, 4, "standing"}, {3, 16, "heads while talking"}, {4, 8, "heads"}};
  // Other actors are held to the head sets alone; the walking and standing sets are asked of the
  // Ego only.
  static constexpr Rule kHeadRules[] = {{3, 16, "heads while talking"}, {4, 8, "heads"}};
  const std::string file = "Costumes/" + level.name + ".cos";
  auto apply = [&](int actor, const std::map<int, std::pair<std::string, Where>>& costumes,
                   std::span<const Rule> rules) {
    for (const auto& [c, where] : costumes) {
      for (const Rule& rule : rules) {
        for (int f = 1; f <= rule.frames; ++f) {
          if (!level.FrameExists(c, rule.set, f)) {
            // A missing frame has no line in the costume file, so the error stands at 0, 0 and its
            // text names the command that gave the costume.
            findings.Error(file, 0, 0,
                           "costume " + std::to_string(c) + " of actor " + std::to_string(actor) +
                               " (given at " + WhereText(where.first, where.second) + ") lacks frame " +
                               std::to_string(f) + " of set " + std::to_string(rule.set) + " (" + rule.what +
                               ", frames 1.." + std::to_string(rule.frames) + ")");
            // Ends this rule at its first missing frame; the next rule is still tested.
            break;
          }
        }
      }
    }
  };
  auto ego = uses.find(kEgo);
  if (ego != uses.end() && !ego->second.empty()) {
    apply(kEgo, ego->second, kEgoRules);
  } else if (auto e = elsewhere.find(kEgo); e != elsewhere.end()) {
    // The Ego can arrive wearing a costume given in another Level, and its frames are then looked
    // up in this Level's costume file.
    apply(kEgo, e->second, kEgoRules);
  }
  // level.actors begins with actor 2, so actor 3 is at index 1. The second condition keeps the
  // index in range when actorCount is larger than the list.
  for (int a = 2; a <= level.actorCount && a - 2 < static_cast<int>(level.actors.size()); ++a) {
    if (level.actors[static_cast<std::size_t>(a - 2)].kind != 0) continue;
    // An actor that no script gives a costume has nothing to test.
    if (auto it = uses.find(a); it != uses.end()) apply(a, it->second, kHeadRules);
  }
}

}  // namespace pointclick::authoring::check
