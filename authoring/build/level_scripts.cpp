// A Level of the game source: its dialogues, its scripts and the responses
// of its verb and IVerb files.
#include <array>
#include <cmath>

#include "authoring/build/level_reader.h"
#include "authoring/build/script_compiler.h"
#include "authoring/shared/near_names.h"
#include "core/numeric.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "script/dialogue.h"
#include "script/script_slots.h"

// GCC 12 warns falsely about std::optional<double> values read after a test
// of has_value() once they pass through reset() (GCC bug 80635).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace pointclick::authoring {

// Reads the dialogues from a file of their own. References to nodes are checked at the end of each
// dialogue, while references to scripts are saved for Scripts, which runs later.
void LevelReader::Dialogues(const toml::table& t) {
  if (!t.get("dialogues")) return;
  std::string shown;
  auto name = m_.String(t, "dialogues");
  if (!name) return;
  // Set before the file is opened and cleared once it has been parsed. While it stays set,
  // Responses does not judge dialogue numbers, so one unreadable file does not cause an error at
  // each use.
  dialoguesUnread_ = true;
  if (!m_.FileExists(t.get("dialogues"), m_.Resolve(*name))) return;
  Manifest d(m_.root(), m_.Resolve(*name), m_.findings());
  if (!d.ok()) return;
  dialoguesUnread_ = false;
  d.Keys(d.table(), {"dialogues"});
  for (const toml::table* dt : TablesOf(d, d.table(), "dialogues")) {
    d.Keys(*dt, {"nodes"});
    Dialogue dia;
    sources_.dialogueLines.emplace_back();
    std::set<int> numbers;
    // A choice may lead to a node further down, so the targets wait here until all numbers are
    // known. The node pointers stay valid because the manifest lives until the method ends.
    std::vector<std::pair<const toml::node*, int>> nexts;
    int index = 1;
    for (const toml::table* nt : TablesOf(d, *dt, "nodes")) {
      d.Keys(*nt, {"number", "choices"});
      DialogueNode node;
      // The line lists mirror the dialogues: one entry per dialogue, one per node inside it and
      // one per choice inside that.
      sources_.dialogueLines.back().push_back({LineOf(nt), {}});
      // The default is the node's place in the list, counted from 1, so a dialogue without any
      // numbers has its start node 1.
      auto number = d.Int(*nt, "number", kInt16Min, kInt16Max, index);
      if (number && !numbers.insert(static_cast<int>(*number)).second) {
        d.Error(nt, "node " + std::to_string(*number) + " is given twice in this dialogue");
      }
      node.number = static_cast<float>(number.value_or(0));
      auto choices = TablesOf(d, *nt, "choices");
      if (choices.size() > static_cast<std::size_t>(kMaxShownChoices)) {
        d.Error(nt->get("choices"), "a node offers at most " + std::to_string(kMaxShownChoices) + " choices");
      }
      for (const toml::table* ch : choices) {
        d.Keys(*ch, {"text", "line_a", "line_b", "actor_a", "actor_b", "next", "script"});
        auto text = d.String(*ch, "text");
        DialogueResponse r;
        r.lineA = d.String(*ch, "line_a", "").value_or("");
        r.lineB = d.String(*ch, "line_b", "").value_or("");
        auto actorA = d.Number(*ch, "actor_a", symbols_, SymbolUse::kDialogue, 1.0);
        auto actorB = d.Number(*ch, "actor_b", symbols_, SymbolUse::kDialogue, 2.0);
        for (auto [key, v] : {std::pair{"actor_a", actorA}, std::pair{"actor_b", actorB}}) {
          if (v && (*v < 0 || *v > kMaxActors))
            d.Error(ch->get(key), "an actor number is 0.." + std::to_string(kMaxActors));
        }
        auto next = d.Int(*ch, "next", kInt16Min, kInt16Max, -1);
        auto script = d.Int(*ch, "script", 0, kMaxScripts, 0);
        // -1 is the default and stands for no node, so it is not looked up.
        if (next && *next != -1) nexts.emplace_back(ch->get("next"), static_cast<int>(*next));
        // 0 means no script. Other numbers cannot be judged yet, and the source nodes are gone
        // when Scripts runs, so line and column are copied out as plain numbers.
        if (script && *script) {
          const toml::source_region& at = ch->get("script")->source();
          dialogueScripts_.push_back({static_cast<int>(at.begin.line), static_cast<int>(at.begin.column),
                                      static_cast<int>(*script)});
        }
        r.actorA = static_cast<float>(actorA.value_or(1));
        r.actorB = static_cast<float>(actorB.value_or(2));
        r.next = static_cast<float>(next.value_or(-1));
        r.script = static_cast<float>(script.value_or(0));
        node.choices.push_back(text.value_or(""));
        node.responses.push_back(r);
        sources_.dialogueLines.back().back().choices.push_back(LineOf(ch));
      }
      dia.nodes.push_back(std::move(node));
      ++index;
    }
    if (!numbers.contains(1)) d.Error(dt, "a dialogue starts at node 1, which this one lacks");
    for (auto [at, n] : nexts) {
      if (!numbers.contains(n)) d.Error(at, "the dialogue has no node " + std::to_string(n));
    }
    out_.dialogues.dialogues.push_back(std::move(dia));
  }
  // Kept so that Scripts can report a missing script at its place in the dialogue file.
  dialogueFile_ = d.file();
  sources_.dialogues = d.file();
}

// Compiles the script file against everything read so far, then checks the script numbers that the
// dialogues used. It must run before Responses, which compares its numbers with scriptCount_.
void LevelReader::Scripts(const toml::table& t) {
  std::string shown;
  auto text = m_.TextFile(t, "scripts", shown);
  if (!text) {
    scriptCount_ = kMaxScripts;  // unknown: the responses' script numbers are not judged
    return;
  }
  // The scope gathers what a script may refer to, from this Level and from the game, which is why
  // the object, Poly and costume steps have to come first.
  ScriptScope scope;
  scope.symbols = &symbols_;
  scope.objectNumbers = objectNumbers_;
  scope.polyCount = polyCount_;
  scope.itemCount = game_.itemCount;
  scope.levels = game_.levels;
  scope.levelsUnknown = game_.levelsUnknown;
  scope.frames = frameCounts_;
  sources_.scriptFile = shown;
  auto scripts = CompileScripts(shown, *text, scope, m_.findings(), &sources_.commands);
  if (!scripts) {
    scriptCount_ = kMaxScripts;  // unknown: the responses' script numbers are not judged
    return;
  }
  out_.scripts = std::move(*scripts);
  scriptCount_ = static_cast<int>(out_.scripts.scripts.size());
  // The file is written here only to measure it; the text is dropped after the size check.
  const std::string written = WriteScriptFile(out_.scripts);
  if (written.size() > static_cast<std::size_t>(kInt16Max)) {
    m_.findings().Error(shown, 0, 0,
                        "the script file would be " + std::to_string(written.size()) +
                            " bytes; script positions are 16-bit, so at most " + std::to_string(kInt16Max));
  }
  for (const NamedScript& named : dialogueScripts_) {
    // Scripts count from 1, so with 5 scripts the number 5 is accepted and 6 is refused.
    if (named.script > scriptCount_) {
      m_.findings().Error(dialogueFile_, named.line, named.col,
                          "there is no script " + std::to_string(named.script));
    }
  }
}

// Verb sections are matched by the same rule that turns a name into its default symbol, so a key
// has to be written in that form.
std::string LevelReader::VerbKey(std::string_view s) { return DefaultSymbol(s); }

// The range is tested before callers cast to int, so the cast is always defined. NaN fails the
// comparisons and is refused.
bool LevelReader::IsTargetNumber(double v) { return v >= kInt16Min && v <= kInt16Max && v == std::floor(v); }

// The verb file names a room object by its number, not by its place in the list. An object second
// in the list with number 40 is target 40 here but 2 in ItemTargetExists.
bool LevelReader::VerbTargetExists(double v) const {
  if (!IsTargetNumber(v)) return false;
  const int n = static_cast<int>(v);
  if (objectNumbers_.contains(n)) return true;
  return actorIds_.contains(n);
}

// IVerb entries use three ranges: items, room objects by their index from 1, and actor ids. With 3
// items the accepted item numbers are kFirstItemNumber + 1 to kFirstItemNumber + 3;
// kFirstItemNumber itself is refused.
bool LevelReader::ItemTargetExists(double v) const {
  if (!IsTargetNumber(v)) return false;
  const int n = static_cast<int>(v);
  if (n > kFirstItemNumber && n <= kFirstItemNumber + game_.itemCount) return true;
  if (n >= 1 && n <= objectCount_) return true;
  return actorIds_.contains(n);
}

// Reads the four fields that verb and IVerb entries share. All are read before any is judged, so
// several faults show at once. The outputs are written only on success; after false they keep the
// caller's values.
bool LevelReader::Common(Manifest& r, const toml::table& e, SymbolUse use, float& binVar, float& value,
                         std::string& text, float& script) {
  auto b = r.Number(e, "binvar", symbols_, use, 0.0);
  auto v = r.Number(e, "value", symbols_, use, 0.0);
  auto tx = r.String(e, "text", "");
  auto s = r.Int(e, "script", 0, kMaxScripts, 0);
  if (b && (*b < 0 || *b > kMaxBinVar || *b != std::floor(*b))) {
    r.Error(e.get("binvar"), "a BinVar number is a whole number in 0.." + std::to_string(kMaxBinVar));
    b.reset();
  }
  // When the scripts could not be compiled, scriptCount_ is kMaxScripts, which the range above
  // already enforces, so this test then finds nothing.
  if (s && *s > scriptCount_) {
    r.Error(e.get("script"), "there is no script " + std::to_string(*s));
    s.reset();
  }
  if (!(b && v && tx && s)) return false;
  binVar = static_cast<float>(b.value_or(0));
  value = static_cast<float>(v.value_or(0));
  text = tx.value_or("");
  script = static_cast<float>(s.value_or(0));
  return true;
}

// Builds both response files. Each section first gets its label and, except for walk to, an empty
// default, so the result is complete even without a "responses" file. Sections found in the source
// then replace those entries.
void LevelReader::Responses(const toml::table& t) {
  // Verb numbers index kVerbWords.
  for (std::size_t v = 2; v <= 9; ++v) out_.verbs.sections[v - 2].label = std::string(kVerbWords[v]);
  out_.verbs.sections[8].label = std::string(kVerbWords[0]);
  for (std::size_t v = 1; v <= 9; ++v) out_.iverbs.sections[v - 1].label = std::string(kVerbWords[v]);
  // Every reachable section needs its default entry; an empty one does nothing.
  for (std::size_t v = 0; v < 8; ++v) out_.verbs.sections[v].entries.push_back(VerbEntry{});
  for (auto& s : out_.iverbs.sections) s.entries.push_back(IVerbEntry{});
  if (!t.get("responses")) return;
  auto name = m_.String(t, "responses");
  if (!name) return;
  if (!m_.FileExists(t.get("responses"), m_.Resolve(*name))) return;
  Manifest r(m_.root(), m_.Resolve(*name), m_.findings());
  if (!r.ok()) return;
  sources_.responses = r.file();
  r.Keys(r.table(), {"verbs", "items"});
  // One past the last verb, so it cannot be mistaken for a real verb number.
  constexpr std::size_t kNoVerb = kVerbWords.size();
  // Verb 0 (walk to) has verb-file entries only, verb 1 (give) IVerb entries only.
  auto unknownVerb = [](std::string_view key, std::size_t without) {
    std::vector<std::string> names;
    std::string list;
    for (std::size_t v = 0; v < kVerbWords.size(); ++v) {
      if (v == without) continue;
      names.push_back(VerbKey(kVerbWords[v]));
      list += (list.empty() ? "" : ", ") + names.back();
    }
    const std::string near = DidYouMean(key, names);
    return "unknown verb \"" + std::string(key) + "\"" + (near.empty() ? " (" + list + ")" : near);
  };
  auto verbNumber = [&](std::string_view key) {
    for (std::size_t v = 0; v < kVerbWords.size(); ++v) {
      if (VerbKey(kVerbWords[v]) == key) return v;
    }
    return kNoVerb;
  };
  if (const toml::node* vn = r.table().get("verbs")) {
    const toml::table* vt = vn->as_table();
    if (!vt) {
      r.Error(vn, "\"verbs\" is a table of verb sections");
    } else {
      for (const auto& [key, node] : *vt) {
        const std::size_t v = verbNumber(key.str());
        if (v == kNoVerb || v == 1) {
          r.Error(key.source(), v == 1
                                    ? "Give has no verb-file section: it always needs an item ([items.give])"
                                    : unknownVerb(key.str(), 1));
          continue;
        }
        const toml::table* st = node.as_table();
        if (!st) {
          r.Error(&node, "a verb section is a table");
          continue;
        }
        VerbSection& section = out_.verbs.sections[v == 0 ? 8 : v - 2];
        // Only this verb's entries may carry a "dialogue" key.
        const bool talk = v == 6;
        if (v == 0) {
          r.Keys(*st, {"entries"});
          // Walk to has no default entry, so its section may end up empty.
          section.entries.clear();
        } else {
          r.Keys(*st, {"default", "entries"});
        }
        std::vector<VerbEntry> entries;
        std::vector<int> lines;
        for (const toml::table* et : TablesOf(r, *st, "entries")) {
          if (talk) {
            r.Keys(*et, {"target", "binvar", "value", "text", "script", "dialogue"});
          } else {
            r.Keys(*et, {"target", "binvar", "value", "text", "script"});
          }
          VerbEntry e;
          auto target = r.Number(*et, "target", symbols_, SymbolUse::kVerbFile, std::nullopt);
          if (target && !VerbTargetExists(*target)) {
            r.Error(et->get("target"),
                    "no room object number or actor id of the Level is " + FormatNumber(*target));
            target.reset();
          }
          const bool common = Common(r, *et, SymbolUse::kVerbFile, e.binVar, e.value, e.text, e.script);
          auto dialogue = r.Int(*et, "dialogue", 0, kInt16Max, 0);
          // Dialogues count from 1 and 0 means none. The count is compared only if the dialogue
          // file was read.
          if (dialogue && !dialoguesUnread_ &&
              *dialogue > static_cast<long long>(out_.dialogues.dialogues.size())) {
            r.Error(et->get("dialogue"), "the Level has no dialogue " + std::to_string(*dialogue));
            dialogue.reset();
          }
          if (target && common && dialogue) {
            e.target = static_cast<float>(target.value_or(0));
            e.dialogue = static_cast<float>(dialogue.value_or(0));
            entries.push_back(e);
            // Added together with the entry, so the lines match the stored entries one to one; the
            // default adds its own line below.
            lines.push_back(LineOf(et));
          }
        }
        if (v != 0) {
          VerbEntry def;
          if (const toml::node* dn = st->get("default")) {
            if (const toml::table* dt = dn->as_table()) {
              r.Keys(*dt, {"text", "script"});
              // The shared reader also delivers a BinVar and a value, which a default entry does
              // not have; both go into this variable and are ignored.
              float unused = 0;
              Common(r, *dt, SymbolUse::kVerbFile, unused, unused, def.text, def.script);
            } else {
              r.Error(dn, "\"default\" is a table with \"text\" and \"script\"");
            }
          }
          // The default goes after the entries from the source, and is added even if the source
          // gives none; it is then blank.
          entries.push_back(def);
          lines.push_back(LineOf(st->get("default")));
        }
        // Replaces the section as a whole, so the empty default placed at the start does not
        // remain beside the new one.
        section.entries = std::move(entries);
        sources_.verbLines[v == 0 ? 8 : v - 2] = std::move(lines);
      }
    }
  }
  if (const toml::node* in = r.table().get("items")) {
    const toml::table* it = in->as_table();
    if (!it) {
      r.Error(in, "\"items\" is a table of verb sections");
      return;
    }
    for (const auto& [key, node] : *it) {
      const std::size_t v = verbNumber(key.str());
      // Walk to has no section here, so its key is treated like an unknown verb.
      if (v == kNoVerb || v == 0) {
        r.Error(key.source(), unknownVerb(key.str(), 0));
        continue;
      }
      const toml::table* st = node.as_table();
      if (!st) {
        r.Error(&node, "a verb section is a table");
        continue;
      }
      r.Keys(*st, {"default", "entries"});
      std::vector<IVerbEntry> entries;
      std::vector<int> lines;
      for (const toml::table* et : TablesOf(r, *st, "entries")) {
        r.Keys(*et, {"first", "second", "binvar", "value", "text", "script"});
        IVerbEntry e;
        auto first = r.Number(*et, "first", symbols_, SymbolUse::kIVerbFile, std::nullopt);
        auto second = r.Number(*et, "second", symbols_, SymbolUse::kIVerbFile, std::nullopt);
        // The pairs hold pointers, so that the reset below clears the original value and the entry
        // is dropped.
        for (auto [k, val] : {std::pair{"first", &first}, std::pair{"second", &second}}) {
          if (*val && !ItemTargetExists(**val)) {
            r.Error(et->get(k),
                    "no item number, room object index or actor id of the Level is " + FormatNumber(**val));
            val->reset();
          }
        }
        // Called even when a target was refused, so that faults in the other fields of the entry
        // are reported in the same run.
        const bool common = Common(r, *et, SymbolUse::kIVerbFile, e.binVar, e.value, e.text, e.script);
        if (first && second && common) {
          e.first = static_cast<float>(first.value_or(0));
          e.second = static_cast<float>(second.value_or(0));
          entries.push_back(e);
          lines.push_back(LineOf(et));
        }
      }
      IVerbEntry def;
      if (const toml::node* dn = st->get("default")) {
        if (const toml::table* dt = dn->as_table()) {
          r.Keys(*dt, {"text", "script"});
          float unused = 0;
          Common(r, *dt, SymbolUse::kIVerbFile, unused, unused, def.text, def.script);
        } else {
          r.Error(dn, "\"default\" is a table with \"text\" and \"script\"");
        }
      }
      entries.push_back(def);
      lines.push_back(LineOf(st->get("default")));
      // Verb 1 goes to section 0 here, one place off the verb number, where the verb file is two
      // places off.
      out_.iverbs.sections[v - 1].entries = std::move(entries);
      sources_.iverbLines[v - 1] = std::move(lines);
    }
  }
}

}  // namespace pointclick::authoring
