// The 40 script commands. Each reads exactly its items, with their types;
// a command skipped after a failed "IF BV" reads the same items and does
// nothing else.
#include "script/script_commands.h"

#include <array>
#include <iostream>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "core/errors.h"
#include "core/frame_presentation.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "interface/font_text.h"
#include "interface/inventory.h"
#include "interface/speech.h"
#include "interface/verb_panel.h"
#include "resources/game_paths.h"
#include "resources/level_loader.h"
#include "resources/room.h"
#include "script/actor_drawing.h"
#include "script/actors.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "script/script_slots.h"
#include "support/mouse.h"
#include "walking/route_finding.h"
#include "walking/walk_areas.h"

namespace pointclick {

namespace {

// The keywords in dispatch order: the first equal one is executed.
constexpr std::array<std::string_view, 40> kKeywords = {
    "Update Palette",
    "End Dialogue",
    "Wait",
    "Ego Animating",
    "Fade In",
    "Fade Out",
    "Actor Walk To",
    "Walk To Object",
    "Set ZIndex",
    "Set Direction",
    "Set Head Direction",
    "INC BV",
    "DEC BV",
    "IF BV Equals",
    "IF BV Less",
    "IF BV Greater",
    "IF BV LE",
    "IF BV GE",
    "Close Files",
    "Set Current Poly",
    "Add To Inventory",
    "Change BinVar",
    "Choose Actor",
    "Place Actor",
    "Set TopX",
    "Load Costume",
    "Set Frames",
    "Do Animation",
    "Stop Animation",
    "Set Delay",
    "Load Level",
    "BinVar Status",
    "Load Script",
    "Ego Face Actor",
    "Ego Face Camera",
    "Actor Face Ego",
    "Actor Face Actor",
    "Say",
    "End Script",
    "Close Script",
};

enum Command {
  kUpdatePalette = 1,
  kEndDialogue,
  kWait,
  kEgoAnimating,
  kFadeIn,
  kFadeOut,
  kActorWalkTo,
  kWalkToObject,
  kSetZIndex,
  kSetDirection,
  kSetHeadDirection,
  kIncBv,
  kDecBv,
  kIfEquals,
  kIfLess,
  kIfGreater,
  kIfLe,
  kIfGe,
  kCloseFiles,
  kSetCurrentPoly,
  kAddToInventory,
  kChangeBinVar,
  kChooseActor,
  kPlaceActor,
  kSetTopX,
  kLoadCostume,
  kSetFrames,
  kDoAnimation,
  kStopAnimation,
  kSetDelay,
  kLoadLevel,
  kBinVarStatus,
  kLoadScript,
  kEgoFaceActor,
  kEgoFaceCamera,
  kActorFaceEgo,
  kActorFaceActor,
  kSay,
  kEndScript,
  kCloseScript,
};

int CommandNumber(const std::string& keyword) {
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    if (keyword == kKeywords[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string TraceNumber(double v) {
  std::string s = std::to_string(v);
  // Whole numbers without their fraction, others with it trimmed.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// One command: its slot, its item reading and its trace line.
class CommandRun {
 public:
  CommandRun(Engine& e, int slot, const std::string& keyword, bool skip)
      : e(e), slotNo(slot), s(e.slot(slot)), skip(skip), keyword_(keyword), position_(s.filePos) {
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

  float Num() {
    const float v = e.scriptChannel.ReadFloat();
    Note(TraceNumber(v));
    return v;
  }
  std::int16_t Int() {
    const std::int16_t v = e.scriptChannel.ReadInt16();
    Note(std::to_string(v));
    return v;
  }
  double Dbl() {
    const double v = e.scriptChannel.ReadDouble();
    Note(TraceNumber(v));
    return v;
  }
  std::string Str() {
    std::string v = e.scriptChannel.ReadText();
    Note('"' + v + '"');
    return v;
  }
  void MarkUnknown() { known_ = false; }

  // Numbers that index tables: checked right after their item is read, so
  // the message points at it.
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
  void Note(const std::string& item) {
    if (!e.options.trace) return;
    items_ += items_.empty() ? " " : ", ";
    items_ += item;
  }
  int Checked(float v, int low, int high, const char* what) {
    const double r = roundHalfEven(v);
    if (r >= low && r <= high) return static_cast<int>(r);
    const std::size_t at = e.scriptChannel.LastItemOffset();
    int line = 0, col = 0;
    e.scriptChannel.LineAndColumn(at, line, col);
    throw GameDataError(e.scriptChannel.Name(), line, col,
                        std::string(what) + " " + TraceNumber(v) + " at byte " + std::to_string(at + 1) +
                            " is outside " + std::to_string(low) + ".." + std::to_string(high));
  }

  const std::string& keyword_;
  std::int16_t position_;
  std::string level_;
  std::string items_;
  bool known_ = true;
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
void Say(CommandRun& c) {
  Engine& e = c.e;
  const float first = c.Num();
  if (!c.skip) c.ActorNumber(first);
  const std::string text = c.Str();
  if (c.skip) return;  // a skip consumes the first line only
  StartSpeaking(e, c.ActorNumber(first), text);
  for (;;) {
    while (!(Clock(e) - e.state.speechStart >= e.state.speechDuration)) {
      ShowSpeech(e, e.state.speechText, e.state.speechX, e.state.speechY, e.state.speechActor);
    }
    StopTalking(e);
    const std::string w = c.Str();
    if (w == "End Script") {
      e.state.speechShowing = 0;
      EndScript(c);
      DrawActors(e);
      return;
    }
    if (w == "End Dialogue") {
      e.state.speechShowing = 0;
      DrawActors(e);
      return;
    }
    // Any other word opens the next line of the block.
    const int next = c.ActorNumber(c.Num());
    const std::string line = c.Str();
    e.state.speechShowing = 0;
    StartSpeaking(e, next, line);
  }
}

void LoadLevelCommand(CommandRun& c, std::int16_t level) {
  Engine& e = c.e;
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
  LoadLevel(e);
  ComposeSentence(e, "", kTextColour);
  MouseConfineScreen(e.platform);
  LoadCursorImage(e);
  RebuildRoomWindows(e);
  PresentFrame(e);
  StartScript(e, 1, 1);
  st.runToEnd = kOnF;
}

bool Passes(int command, float binVar, float value) {
  switch (command) {
    case kIfEquals:
      return binVar == value;
    case kIfLess:
      return binVar < value;
    case kIfGreater:
      return binVar > value;
    case kIfLe:
      return binVar <= value;
    default:
      return binVar >= value;
  }
}

}  // namespace

bool ExecuteCommand(Engine& e, int slot, const std::string& keyword, bool skip) {
  CommandRun c(e, slot, keyword, skip);
  ScriptSlot& s = c.s;
  EngineState& st = e.state;
  const int command = CommandNumber(keyword);
  switch (command) {
    case kUpdatePalette:
      if (!skip) UpdatePalette(e);
      return true;
    case kEndDialogue:
      return true;
    case kWait: {
      const double seconds = c.Dbl();
      if (skip) return true;
      s.delay = seconds;
      s.startTime = Clock(e);
      s.waiting = kOn;
      return true;
    }
    case kEgoAnimating: {
      const std::int16_t flag = c.Int();
      if (!skip) st.egoAnimating = flag;
      return true;
    }
    case kFadeIn:
      if (!skip) FadeIn(e);
      return true;
    case kFadeOut:
      if (!skip) FadeOut(e);
      return true;
    case kActorWalkTo: {
      (void)c.Num();  // the walk is always the Ego's
      const float x = c.Num();
      const float y = c.Num();
      if (skip) return true;
      s.walkWait = kOn;
      WalkEgoTo(e, x, y);
      return true;
    }
    case kWalkToObject: {
      (void)c.Num();
      const float object = c.Num();
      if (skip) return true;
      s.walkWait = kOn;
      // Objects are named by their number from the Level file; an unknown
      // number starts no walk and releases the slot.
      WalkToObject(e, toInt32(object));
      return true;
    }
    case kSetZIndex: {
      const float a = c.Num();
      if (!skip) c.ActorNumber(a);
      const float z = c.Num();
      if (!skip) e.actor(c.ActorNumber(a)).zIndex = toInt16(z);
      return true;
    }
    case kSetDirection: {
      const float a = c.Num();
      if (!skip) c.ActorNumber(a);
      const float d = c.Num();
      if (skip) return true;
      Actor& actor = e.actor(c.ActorNumber(a));
      actor.direction = toInt16(d);
      actor.headDirection = toInt16(d);
      actor.frameSet = 2;
      actor.frame = toInt16(d + 1.0f);
      return true;
    }
    case kSetHeadDirection: {
      const float a = c.Num();
      if (!skip) c.ActorNumber(a);
      const float d = c.Num();
      if (!skip) e.actor(c.ActorNumber(a)).headDirection = toInt16(d);
      return true;
    }
    case kIncBv:
    case kDecBv: {
      const float n = c.Num();
      if (skip) return true;
      c.BinVarNumber(n);
      const float delta = command == kIncBv ? 1.0f : -1.0f;
      WriteBinVar(e, n, ReadBinVar(e, n) + delta);
      return true;
    }
    case kIfEquals:
    case kIfLess:
    case kIfGreater:
    case kIfLe:
    case kIfGe: {
      const float n = c.Num();
      if (!skip) c.BinVarNumber(n);
      const float value = c.Num();
      if (skip) return true;
      s.skipNext = Passes(command, ReadBinVar(e, n), value) ? 0 : kOn;
      return true;
    }
    case kCloseFiles:
      if (skip) return true;
      CloseAllDataFiles(e);
      return false;
    case kSetCurrentPoly: {
      (void)c.Num();
      const std::int16_t area = c.Int();
      if (!skip) e.walk.currentPoly = area;
      return true;
    }
    case kAddToInventory: {
      const float item = c.Num();
      if (!skip) AddToInventory(e, item);
      return true;
    }
    case kChangeBinVar: {
      const float n = c.Num();
      if (!skip) c.BinVarNumber(n);
      const float value = c.Num();
      if (!skip) WriteBinVar(e, n, value);
      return true;
    }
    case kChooseActor: {
      const std::int16_t a = c.Int();
      if (!skip) s.actor = static_cast<std::int16_t>(c.ActorNumber(a));
      return true;
    }
    case kPlaceActor: {
      const std::int16_t x = c.Int();
      const std::int16_t y = c.Int();
      if (skip) return true;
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
    case kSetTopX: {
      const float value = c.Num();
      if (skip) return true;
      st.TopX = value;
      // The room window is copied in even steps.
      if (toInt32(st.TopX) % 2 != 0) st.TopX = st.TopX + 1.0f;
      if (st.TopX > static_cast<float>(st.maxTopX)) st.TopX = st.maxTopX;
      return true;
    }
    case kLoadCostume: {
      const std::int16_t costume = c.Int();
      const std::int16_t set = c.Int();
      const std::int16_t frame = c.Int();
      if (skip) return true;
      Actor& actor = c.SlotActor();
      actor.costume = costume;
      actor.frameSet = set;
      actor.frame = frame;
      return true;
    }
    case kSetFrames: {
      const std::int16_t costume = c.Int();
      const std::int16_t set = c.Int();
      const std::int16_t first = c.Int();
      const std::int16_t last = c.Int();
      if (skip) return true;
      Actor& actor = c.SlotActor();
      actor.costume = costume;
      actor.frameSet = set;
      s.firstFrame = first;
      actor.frame = first;
      s.lastFrame = last;
      return true;
    }
    case kDoAnimation: {
      const std::int16_t mode = c.Int();
      if (skip) return true;
      s.animMode = mode;
      s.frameStep = s.firstFrame > s.lastFrame ? -1 : 1;
      c.SlotActor().frame = s.firstFrame;
      s.startTime = Clock(e);
      s.animating = kOn;
      if (s.actor == kEgo) st.egoAnimating = kOn;
      return true;
    }
    case kStopAnimation: {
      if (skip) return true;
      s.animating = 0;
      if (s.actor == kEgo) st.egoAnimating = 0;
      Actor& actor = c.SlotActor();
      if (actor.kind != kPropKind) {
        actor.frameSet = 2;
        actor.frame = wrap16(actor.direction + 1);
      }
      return true;
    }
    case kSetDelay: {
      const double seconds = c.Dbl();
      if (!skip) s.delay = seconds;
      return true;
    }
    case kLoadLevel: {
      const std::int16_t level = c.Int();
      if (skip) return true;
      LoadLevelCommand(c, level);
      return false;
    }
    case kBinVarStatus: {
      const float n = c.Num();
      if (skip) return true;
      c.BinVarNumber(n);
      s.status = toInt16(ReadBinVar(e, n));
      return true;
    }
    case kLoadScript: {
      const float a = c.Num();
      if (!skip) c.ActorNumber(a);
      const float script = c.Num();
      if (!skip) StartScript(e, a, script);
      return true;
    }
    case kEgoFaceActor: {
      const float a = c.Num();
      if (!skip) Face(c, kEgo, c.ActorNumber(a), kEgo, c.ActorNumber(a));
      return true;
    }
    case kEgoFaceCamera: {
      if (skip) return true;
      Actor& ego = e.actor(kEgo);
      ego.frameSet = 2;
      ego.frame = 3;
      ego.direction = 2;
      ego.headDirection = 2;
      return true;
    }
    case kActorFaceEgo: {
      const float a = c.Num();
      if (!skip) Face(c, c.ActorNumber(a), kEgo, kEgo, c.ActorNumber(a));
      return true;
    }
    case kActorFaceActor: {
      const float a = c.Num();
      if (!skip) c.ActorNumber(a);
      const float b = c.Num();
      if (!skip) Face(c, c.ActorNumber(a), c.ActorNumber(b), c.ActorNumber(a), c.ActorNumber(b));
      return true;
    }
    case kSay:
      Say(c);
      return true;
    case kEndScript:
      if (!skip) EndScript(c);
      return true;
    case kCloseScript:
      if (skip) return true;
      s.active = 0;
      s.script = 0;
      s.filePos = 1;
      e.scriptChannel.Close();
      return false;
    default:
      // An unknown word is one item passed over; the next item is read as a
      // keyword at the slot's next turn.
      c.MarkUnknown();
      return true;
  }
}

}  // namespace pointclick
