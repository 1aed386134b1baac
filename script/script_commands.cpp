// The 40 script commands. Each reads exactly the items of its entry in the
// command table, with their types, before it acts; a command skipped after a
// failed "IF BV" reads the same items and does nothing else.
#include "script/script_commands.h"

#include <array>
#include <cassert>
#include <iostream>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/level_entry.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "interface/inventory.h"
#include "interface/speech.h"
#include "resources/game_paths.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/command_table.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "walking/route_finding.h"
#include "walking/walk_areas.h"

namespace pointclick {

namespace {

// One command: its slot, its item reading and its trace line.
class CommandRun {
 public:
  CommandRun(Engine& engine, int slot, const std::string& keyword, bool skipped)
      : e(engine),
        slotNo(slot),
        s(engine.slot(slot)),
        skip(skipped),
        keyword_(keyword),
        position_(s.filePos) {
    // "Load Level" changes the Level name before the line is printed.
    if (e.options.trace) level_ = e.state.levelName;
  }
  ~CommandRun() {
    // Printed when the command is over, or failed: the items are all known.
    if (!e.options.trace) return;
    std::cerr << "trace: Level " << level_ << " slot " << slotNo << " @" << position_ << ": "
              << (skip ? "skipped " : "") << '"' << keyword_ << '"' << items_
              << (known_ ? "" : " (not a command: ignored)") << '\n';
  }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // Reads the command's items as the table gives them; numbers that index a
  // table are checked as they are read, unless the command is skipped.
  void ReadItems(std::span<const CommandItem> items) {
    itemTypes_ = items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      switch (items[i].type) {
        case ItemType::kNum:
          numbers_[i] = ReadNum();
          break;
        case ItemType::kInt:
          numbers_[i] = ReadInt();
          break;
        case ItemType::kDbl:
          numbers_[i] = ReadDbl();
          break;
        case ItemType::kStr:
          texts_[i] = ReadStr();
          break;
      }
      if (skip) continue;
      if (items[i].check == ItemCheck::kActor) (void)ActorNumber(Num(i));
      if (items[i].check == ItemCheck::kBinVar) (void)BinVarNumber(Num(i));
    }
  }
  // Item i of the command as it was read.
  float Num(std::size_t i) const { return static_cast<float>(Item(i, ItemType::kNum)); }
  std::int16_t Int(std::size_t i) const { return static_cast<std::int16_t>(Item(i, ItemType::kInt)); }
  double Dbl(std::size_t i) const { return Item(i, ItemType::kDbl); }
  const std::string& Str(std::size_t i) const {
    assert(i < itemTypes_.size() && itemTypes_[i].type == ItemType::kStr);
    return texts_[i];
  }

  // Items past the command's own, which a "Say" block reads while it runs.
  float ReadNum() {
    const float v = e.scriptChannel.ReadFloat();
    Note(NumberText(v));
    return v;
  }
  std::string ReadStr() {
    std::string v = e.scriptChannel.ReadText();
    Note('"' + v + '"');
    return v;
  }
  void MarkUnknown() { known_ = false; }

  // Numbers that index tables: checked as their item is read, so that the
  // message points at it; a checked item passes again when it is used.
  int ActorNumber(float v) { return Checked(v, 0, kMaxActors, "actor number"); }
  float BinVarNumber(float v) {
    (void)Checked(v, 0, kMaxBinVar, "BinVar number");
    return v;
  }

  Actor& SlotActor() { return e.actor(s.actor); }

  Engine& e;
  const int slotNo;
  ScriptSlot& s;
  const bool skip;

 private:
  std::int16_t ReadInt() {
    const std::int16_t v = e.scriptChannel.ReadInt16();
    Note(std::to_string(v));
    return v;
  }
  double ReadDbl() {
    const double v = e.scriptChannel.ReadDouble();
    Note(NumberText(v));
    return v;
  }
  double Item(std::size_t i, ItemType type) const {
    // A command reads its items by the types of its table entry (a kInt
    // item may also be read as a number).
    assert(i < itemTypes_.size() &&
           (itemTypes_[i].type == type || (type == ItemType::kNum && itemTypes_[i].type == ItemType::kInt)));
    (void)type;
    return numbers_[i];
  }
  void Note(const std::string& item) {
    if (!e.options.trace) return;
    items_ += items_.empty() ? " " : ", ";
    items_ += item;
  }
  int Checked(float v, int low, int high, const char* what) const {
    const double r = roundHalfEven(v);
    if (r >= low && r <= high) return static_cast<int>(r);
    const std::size_t at = e.scriptChannel.LastItemOffset();
    int line = 0, col = 0;
    e.scriptChannel.LineAndColumn(at, line, col);
    throw GameDataError(e.scriptChannel.Name(), line, col,
                        std::string(what) + " " + NumberText(v) + " at byte " + std::to_string(at + 1) +
                            " is outside " + std::to_string(low) + ".." + std::to_string(high));
  }

  const std::string& keyword_;
  std::int16_t position_;
  std::string level_;
  std::string items_;
  bool known_ = true;
  std::span<const CommandItem> itemTypes_;
  std::array<double, kMaxCommandItems> numbers_{};
  std::array<std::string, kMaxCommandItems> texts_;
};

// The facing slope from actor a towards actor b: 16-bit differences, a
// float quotient, 9000 for a vertical line.
float FacingSlope(const Actor& a, const Actor& b) {
  const std::int16_t dy = wrap16(a.y - b.y);
  const std::int16_t dx = wrap16(a.x - b.x);
  if (dx == 0) return kVerticalSlope;
  return static_cast<float>(dy) / static_cast<float>(dx);
}

// The slope is taken from `from` towards `to`: the turning actor towards its
// target, except for "Actor Face Ego", which like "Ego Face Actor" takes the
// Ego minus the actor (the same quotient, also where a 16-bit difference wraps).
void Face(CommandRun& c, int who, int target, int from, int to) {
  const float slope = FacingSlope(c.e.actor(from), c.e.actor(to));
  c.e.walk.walkSlope = slope;
  FaceActor(c.e, who, target, slope);
}

void EndScript(CommandRun& c) {
  c.s.active = 0;
  c.s.script = 0;
  c.SlotActor().scriptSlot = 0;
  if (c.e.state.runToEnd == kOnF) c.e.state.runToEnd = kOffF;
}

void StartSpeaking(Engine& e, int actor, const std::string& text) {
  e.state.speechText = text;
  Actor& a = e.actor(actor);
  a.talking = kOn;
  a.headTime = Clock(e);
  ShowSpeech(e, e.state.speechText, 0, 0, static_cast<float>(actor));
}

// A block of spoken lines, held inside the interpreter until it ends.
// A block of spoken lines, held inside the interpreter until it ends. The
// command's items are the first line; the block's further lines follow it.
void Say(CommandRun& c) {
  Engine& e = c.e;
  StartSpeaking(e, c.ActorNumber(c.Num(0)), c.Str(1));
  for (;;) {
    while (!SpokenLineOver(e)) {
      ShowSpeech(e, e.state.speechText, e.state.speechX, e.state.speechY, e.state.speechActor);
    }
    StopTalking(e);
    const std::string w = c.ReadStr();
    if (w == KeywordOf(Command::kEndScript)) {
      e.state.speechShowing = 0;
      EndScript(c);
      DrawActors(e);
      return;
    }
    if (w == KeywordOf(Command::kEndDialogue)) {
      e.state.speechShowing = 0;
      DrawActors(e);
      return;
    }
    // Any other word opens the next line of the block.
    const int next = c.ActorNumber(c.ReadNum());
    const std::string line = c.ReadStr();
    e.state.speechShowing = 0;
    StartSpeaking(e, next, line);
  }
}

}  // namespace

void ChangeLevel(Engine& e, std::int16_t level) {
  EngineState& st = e.state;
  st.levelNumber = level;
  st.levelName = LevelNameFor(level);
  // A dialogue open at this moment ends with its file.
  EndDialogueForLevelChange(e);
  CloseAllDataFiles(e);
  st.hoveredObject = 0;
  st.previousVerb = 0;
  st.currentVerb = 0;
  st.cursorShape = 0;
  st.dialogueState = 1;
  e.actor(kEgo).turnDirection = -1;
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    ScriptSlot& s = e.slot(i);
    s.actor = 0;
    s.script = 0;
    s.filePos = 0;
    s.active = 0;
    s.waiting = 0;
    // Without these a slot freed during an endless animation, a pending
    // skip or a walk wait would hold back the next script started in it;
    // the new Level's script 1 under the run to end would never finish.
    s.animating = 0;
    s.skipNext = 0;
    s.walkWait = 0;
  }
  for (int a = 1; a <= kMaxActors; ++a) e.actor(a).scriptSlot = 0;
  EnterLevel(e);
}

namespace {

bool Passes(Command command, float binVar, float value) {
  switch (command) {
    case Command::kIfEquals:
      return binVar == value;
    case Command::kIfLess:
      return binVar < value;
    case Command::kIfGreater:
      return binVar > value;
    case Command::kIfLe:
      return binVar <= value;
    default:
      return binVar >= value;
  }
}

}  // namespace

bool ExecuteCommand(Engine& e, int slot, const std::string& keyword, bool skip) {
  CommandRun c(e, slot, keyword, skip);
  const CommandEntry* entry = FindCommand(keyword);
  if (entry == nullptr) {
    // An unknown word is one item passed over; the next item is read as a
    // keyword at the slot's next turn.
    c.MarkUnknown();
    return true;
  }
  c.ReadItems(entry->items);
  if (skip) return true;
  ScriptSlot& s = c.s;
  EngineState& st = e.state;
  switch (entry->command) {
    case Command::kUpdatePalette:
      UpdatePalette(e);
      return true;
    case Command::kEndDialogue:
      return true;
    case Command::kWait:
      s.delay = c.Dbl(0);
      s.startTime = Clock(e);
      s.waiting = kOn;
      return true;
    case Command::kEgoAnimating:
      st.egoAnimating = c.Int(0);
      return true;
    case Command::kFadeIn:
      FadeIn(e);
      return true;
    case Command::kFadeOut:
      FadeOut(e);
      return true;
    case Command::kActorWalkTo:
      // The walk is always the Ego's: the actor item is not used.
      s.walkWait = kOn;
      WalkEgoTo(e, c.Num(1), c.Num(2));
      return true;
    case Command::kWalkToObject:
      s.walkWait = kOn;
      // Objects are named by their number from the Level file; an unknown
      // number starts no walk and releases the slot.
      WalkToObject(e, toInt32(c.Num(1)));
      return true;
    case Command::kSetZIndex:
      e.actor(c.ActorNumber(c.Num(0))).zIndex = toInt16(c.Num(1));
      return true;
    case Command::kSetDirection: {
      const float d = c.Num(1);
      Actor& actor = e.actor(c.ActorNumber(c.Num(0)));
      actor.direction = toInt16(d);
      actor.headDirection = toInt16(d);
      actor.frameSet = kStandingFrameSet;
      actor.frame = toInt16(d + 1.0f);
      return true;
    }
    case Command::kSetHeadDirection:
      e.actor(c.ActorNumber(c.Num(0))).headDirection = toInt16(c.Num(1));
      return true;
    case Command::kIncBv:
    case Command::kDecBv: {
      const float n = c.Num(0);
      const float delta = entry->command == Command::kIncBv ? 1.0f : -1.0f;
      WriteBinVar(e, n, ReadBinVar(e, n) + delta);
      return true;
    }
    case Command::kIfEquals:
    case Command::kIfLess:
    case Command::kIfGreater:
    case Command::kIfLe:
    case Command::kIfGe:
      s.skipNext = Passes(entry->command, ReadBinVar(e, c.Num(0)), c.Num(1)) ? 0 : kOn;
      return true;
    case Command::kCloseFiles:
      CloseAllDataFiles(e);
      return false;
    case Command::kSetCurrentPoly:
      e.walk.currentPoly = c.Int(1);
      return true;
    case Command::kAddToInventory:
      AddToInventory(e, c.Num(0));
      return true;
    case Command::kChangeBinVar:
      WriteBinVar(e, c.Num(0), c.Num(1));
      return true;
    case Command::kChooseActor:
      s.actor = static_cast<std::int16_t>(c.ActorNumber(c.Int(0)));
      return true;
    case Command::kPlaceActor: {
      const std::int16_t x = c.Int(0);
      const std::int16_t y = c.Int(1);
      Actor& actor = c.SlotActor();
      actor.x = x;
      actor.y = y;
      if (s.actor == kEgo) {
        e.walk.egoX = x;
        e.walk.egoY = y;
      }
      PresentFrame(e);
      DrawActors(e);
      return true;
    }
    case Command::kSetTopX:
      st.TopX = c.Num(0);
      // The room window is copied in even steps.
      if (toInt32(st.TopX) % 2 != 0) st.TopX = st.TopX + 1.0f;
      if (st.TopX > static_cast<float>(st.maxTopX)) st.TopX = st.maxTopX;
      return true;
    case Command::kLoadCostume: {
      Actor& actor = c.SlotActor();
      actor.costume = c.Int(0);
      actor.frameSet = c.Int(1);
      actor.frame = c.Int(2);
      return true;
    }
    case Command::kSetFrames: {
      Actor& actor = c.SlotActor();
      actor.costume = c.Int(0);
      actor.frameSet = c.Int(1);
      s.firstFrame = c.Int(2);
      actor.frame = c.Int(2);
      s.lastFrame = c.Int(3);
      return true;
    }
    case Command::kDoAnimation:
      s.animMode = c.Int(0);
      s.frameStep = s.firstFrame > s.lastFrame ? -1 : 1;
      c.SlotActor().frame = s.firstFrame;
      s.startTime = Clock(e);
      s.animating = kOn;
      if (s.actor == kEgo) st.egoAnimating = kOn;
      return true;
    case Command::kStopAnimation: {
      s.animating = 0;
      if (s.actor == kEgo) st.egoAnimating = 0;
      Actor& actor = c.SlotActor();
      if (actor.kind != kPropKind) {
        actor.frameSet = kStandingFrameSet;
        actor.frame = wrap16(actor.direction + 1);
      }
      return true;
    }
    case Command::kSetDelay:
      s.delay = c.Dbl(0);
      return true;
    case Command::kLoadLevel:
      ChangeLevel(e, c.Int(0));
      return false;
    case Command::kBinVarStatus:
      s.status = toInt16(ReadBinVar(e, c.Num(0)));
      return true;
    case Command::kLoadScript:
      StartScript(e, c.Num(0), c.Num(1));
      return true;
    case Command::kEgoFaceActor: {
      const int a = c.ActorNumber(c.Num(0));
      Face(c, kEgo, a, kEgo, a);
      return true;
    }
    case Command::kEgoFaceCamera: {
      Actor& ego = e.actor(kEgo);
      ego.frameSet = kStandingFrameSet;
      ego.frame = 3;
      ego.direction = 2;
      ego.headDirection = 2;
      return true;
    }
    case Command::kActorFaceEgo: {
      const int a = c.ActorNumber(c.Num(0));
      Face(c, a, kEgo, kEgo, a);
      return true;
    }
    case Command::kActorFaceActor: {
      const int a = c.ActorNumber(c.Num(0));
      const int b = c.ActorNumber(c.Num(1));
      Face(c, a, b, a, b);
      return true;
    }
    case Command::kSay:
      Say(c);
      return true;
    case Command::kEndScript:
      EndScript(c);
      return true;
    case Command::kCloseScript:
      s.active = 0;
      s.script = 0;
      s.filePos = 1;
      e.scriptChannel.Close();
      return false;
  }
  return true;
}

}  // namespace pointclick
