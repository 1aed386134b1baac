// Commands carried out from the Level's verb file (room objects and actors)
// and IVerb file (commands with an inventory item). The files are read from
// the start for every command and sections are found only by counting items;
// nothing is cached between commands.
#include "interface/verb_responses.h"

#include <string>

#include "core/engine.h"
#include "core/numeric.h"
#include "interface/inventory.h"
#include "interface/speech.h"
#include "interface/verb_panel.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/script_slots.h"

namespace pointclick {

namespace {

constexpr int kTalkToSection = 6;
constexpr int kWalkToSection = 10;
constexpr int kVerbActor = 0;   // scripts of the verb file are bound to actor 0
constexpr int kIVerbActor = 1;  // scripts of the IVerb file to the Ego

// What one command has gathered while its file is read.
struct CommandResult {
  float script = 0;
  bool run = false;
  bool matched = false;
  bool answered = false;  // an entry (a match or the default) responded
};

struct Entry {
  float first = 0;   // target (verb file) or first number (IVerb file)
  float second = 0;  // IVerb file only
  float binVar = 0;
  float value = 0;
  std::string text;
  float script = 0;
  float dialogue = 0;  // Talk to section of the verb file only
};

Entry ReadVerbEntry(DataFileReader& f, bool talkTo) {
  Entry en;
  en.first = f.ReadFloat();
  en.binVar = f.ReadFloat();
  en.value = f.ReadFloat();
  en.text = f.ReadText();
  en.script = f.ReadFloat();
  if (talkTo) en.dialogue = f.ReadFloat();
  return en;
}

Entry ReadIVerbEntry(DataFileReader& f) {
  Entry en;
  en.first = f.ReadFloat();
  en.second = f.ReadFloat();
  en.binVar = f.ReadFloat();
  en.value = f.ReadFloat();
  en.text = f.ReadText();
  en.script = f.ReadFloat();
  return en;
}

bool ConditionHolds(Engine& e, const Entry& en) { return ReadBinVar(e, en.binVar) == en.value; }

// The line and the script of an entry. The line does not wait: the main loop
// keeps it on screen. A second line while one runs is shown for one frame.
void Respond(Engine& e, const Entry& en, CommandResult& r) {
  r.script = en.script;  // a later match replaces an earlier one
  r.answered = true;
  if (!en.text.empty()) {
    Actor& ego = e.actor(kEgo);
    ego.talking = kOn;
    ego.headTime = Clock(e);
    ShowSpeech(e, en.text, 0, 0, static_cast<float>(kEgo));
  }
  if (en.script != 0) r.run = true;
}

// The entries of the section of the current verb: conditional entries
// 1..n - 1, then the default entry n when none matched. A section whose
// count is 0 (or less) has neither: without this its "default" would be the
// items of the following section.
// A matching Talk to entry that names a dialogue marks it to be opened after
// the command's script has had its first pass; the default's dialogue item is
// ignored.
template <typename ReadEntry, typename Matches>
void RunSection(Engine& e, float count, bool talkTo, CommandResult& r, ReadEntry read, Matches matches) {
  for (float j = 1; j <= count - 1; ++j) {
    const Entry en = read();
    if (matches(en) && ConditionHolds(e, en)) {
      Respond(e, en, r);
      r.matched = true;
      if (talkTo && en.dialogue != 0) {
        e.state.dialogueNumber = toInt16(en.dialogue);
        e.state.dialogueMode = kOn;
      }
    }
  }
  if (count < 1) return;
  const Entry def = read();
  if (!r.matched) Respond(e, def, r);
}

}  // namespace

void RunVerbCommand(Engine& e) {
  EngineState& s = e.state;
  float target = 0;
  const RoomObject* object = nullptr;
  if (s.targetObject != 0) {
    const std::int32_t i = toInt32(s.targetObject);
    if (i >= 1 && i <= kMaxRoomObjects) {
      object = &e.room.objects[static_cast<std::size_t>(i)];
      target = object->number;
    }
  }
  if (s.targetActorId != 0) target = s.targetActorId;  // the actor wins

  DataFileReader& f = e.sharedChannel;
  f.Open(e.game, VerbFilePath(s.levelName));
  CommandResult r;
  for (int section = 2; section <= kWalkToSection; ++section) {
    const bool talkTo = section == kTalkToSection;
    if (section == kWalkToSection) {
      // Walk to reads section 10 only for an object with a cursor kind; all
      // its entries are conditional.
      if (s.currentVerb == 0 && s.targetObject != 0 && object != nullptr && object->cursor != 0) {
        f.ReadLabel();
        const float count = f.ReadFloat();
        for (float j = 1; j <= count; ++j) {
          const Entry en = ReadVerbEntry(f, false);
          if (en.first == target && ConditionHolds(e, en)) {
            Respond(e, en, r);
            r.matched = true;
          }
        }
      }
      break;
    }
    f.ReadLabel();
    const float count = f.ReadFloat();
    if (s.currentVerb == static_cast<float>(section)) {
      RunSection(
          e, count, talkTo, r, [&] { return ReadVerbEntry(f, talkTo); },
          [&](const Entry& en) { return en.first == target; });
    } else {
      for (float j = 1; j <= count; ++j) ReadVerbEntry(f, talkTo);
    }
  }
  f.Close();
  s.targetObject = 0;
  s.targetActorId = 0;
  if (r.answered && e.port.entryAnswered) {
    e.port.entryAnswered({.verb = s.currentVerb, .target = target, .item = 0, .byDefault = !r.matched});
  }

  if (r.run) {
    StartScript(e, static_cast<float>(kVerbActor), r.script);
    RunScripts(e);
  }
  if (s.dialogueMode == kOn && s.dialogueNumber != 0) {
    OpenDialogue(e);
    ListChoices(e);
  }
}

void RunItemCommand(Engine& e) {
  EngineState& s = e.state;
  float target = 0;
  if (s.targetObject != 0) target = s.targetObject;  // IVerb files name objects by index
  if (s.targetActorId != 0) target = s.targetActorId;
  if (s.targetEntry != 0) target = InventoryItemAt(e, toInt32(s.targetEntry));
  const float item = s.selectedItem;

  DataFileReader& f = e.sharedChannel;
  f.Open(e.game, IVerbFilePath(s.levelName));
  CommandResult r;
  for (int section = 1; section <= 9; ++section) {
    f.ReadLabel();
    const float count = f.ReadFloat();
    if (s.currentVerb == static_cast<float>(section)) {
      RunSection(
          e, count, false, r, [&] { return ReadIVerbEntry(f); },
          [&](const Entry& en) {
            return (en.first == item && en.second == target) || (en.second == item && en.first == target);
          });
    } else {
      for (float j = 1; j <= count; ++j) ReadIVerbEntry(f);
    }
  }
  f.Close();
  s.targetObject = 0;
  s.targetActorId = 0;
  s.targetEntry = 0;
  if (r.answered && e.port.entryAnswered) {
    e.port.entryAnswered({.verb = s.currentVerb, .target = target, .item = item, .byDefault = !r.matched});
  }

  if (r.run) {
    StartScript(e, static_cast<float>(kIVerbActor), r.script);
    RunScripts(e);
  }
  s.selectedItem = 0;
  s.firstObjectName = "";
}

}  // namespace pointclick
