/*
 * Runs the author's text commands against the live engine: reading and changing BinVars and the
 * inventory, entering Levels, pausing, stepping, breaks and watches. BetweenPasses executes the
 * waiting lines, Holds tells the main loop whether to keep the next pass back, and AfterPass
 * checks what the pass did. Breaks and watches rest on the engine's script trace: FollowTrace
 * switches it on and puts TraceTap in place of the stderr buffer, and the tap parses each trace
 * line into traced_, which AfterPass consumes. A break therefore pauses after the whole pass that
 * ran its line, not in the middle of it.
 */
#include "port/console.h"

#include <bit>
#include <charconv>
#include <iostream>
#include <memory>

#include "core/engine.h"
#include "core/numeric.h"
#include "interface/inventory.h"
#include "interface/verb_panel.h"
#include "port/start_state.h"
#include "port/watch_panel.h"
#include "resources/game_paths.h"
#include "script/interpreter.h"
#include "script/script_commands.h"
#include "script/script_slots.h"

namespace pointclick {

namespace {

constexpr std::string_view kTraceLead = "trace: Level ";
// The inventory panel scrolls by rows of four cells.
constexpr int kRowOfCells = 4;

// Splits at spaces, tabs and carriage returns, so a line read with a Windows line ending gives the
// same words. Runs of separators produce no empty words.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) w.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// The number must fill the word: "-3" gives -3, while "12a" gives nothing because parsing stops at
// the a, and so does an empty word.
std::optional<int> Whole(std::string_view word) {
  int n = 0;
  const char* end = word.data() + word.size();
  if (word.empty() || std::from_chars(word.data(), end, n).ptr != end) return std::nullopt;
  return n;
}

// The same bits: a watch notices -0 after 0 and a NaN as the engine holds it.
bool SameValue(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

// Between the engine's trace and stderr while the console follows it: every
// command's line is noted for the breaks and watches, and shown only when
// the author asked for the trace.
class Console::TraceTap : public std::streambuf {
 public:
  // Swaps the buffer of std::cerr and keeps the old one, which still receives whatever is to be
  // shown.
  explicit TraceTap(Console& console) : console_(console), original_(std::cerr.rdbuf(this)) {}
  ~TraceTap() override {
    // Puts the old buffer back only if this one is still installed, so a redirection made later is
    // not undone.
    if (std::cerr.rdbuf() == this) std::cerr.rdbuf(original_);
  }
  TraceTap(const TraceTap&) = delete;
  TraceTap& operator=(const TraceTap&) = delete;

 protected:
  // No put area is set up, so single characters arrive here too. They gather in line_ until a
  // newline completes the line, since a trace line can be judged only as a whole.
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c != '\n') {
      line_ += static_cast<char>(c);
      return c;
    }
    Line(line_);
    line_.clear();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // The cast to unsigned char keeps a byte of 255 from turning into -1, which overflow would
    // take for end of file.
    for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(s[i]));
    return n;
  }
  int sync() override { return original_->pubsync(); }

 private:
  void Line(const std::string& line) {
    std::string out = line;
    if (line.starts_with(kTraceLead)) {
      // "trace: Level L slot S @P: COMMAND"
      const std::size_t slot = line.find(" slot ");
      // Each search starts where the previous mark was found, so an @ or a colon inside the
      // command itself is not mistaken for one of the separators.
      const std::size_t at = line.find(" @", slot == std::string::npos ? 0 : slot);
      const std::size_t colon = line.find(": ", at == std::string::npos ? 0 : at);
      if (slot != std::string::npos && at != std::string::npos && colon != std::string::npos) {
        TracedCommand t;
        t.level = line.substr(kTraceLead.size(), slot - kTraceLead.size());
        // Skips the six characters of " slot ". The line "trace: Level 3 slot 2 @17: X" gives
        // level 3, slot 2, position 17 and command X.
        t.slot = Whole(std::string_view(line).substr(slot + 6, at - slot - 6)).value_or(0);
        t.position = Whole(std::string_view(line).substr(at + 2, colon - at - 2)).value_or(0);
        t.command = line.substr(colon + 2);
        // Commands are collected only while a break or watch could use them.
        if (!console_.breaks_.empty() || !console_.watches_.empty()) console_.traced_.push_back(t);
      }
      // Hides a trace that runs just for breaks and watches. Lines that do not begin with the
      // trace lead skip this block and are passed on unchanged.
      if (!console_.traceShown_ && !console_.traceWasOn_) return;
      out = console_.lines_.Trace(line);
    }
    out += '\n';
    original_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
  }

  Console& console_;
  std::streambuf* original_;
  std::string line_;
};

Console::Console(Engine& e, ConsoleSettings settings, const SourceLines& lines)
    : e_(e), settings_(std::move(settings)), lines_(lines), traceWasOn_(e.options.trace) {}

Console::~Console() {
  // The tap goes first, so std::cerr has its old buffer back and nothing calls into a console that
  // is being destroyed. The trace option then returns to its value from before the console.
  tap_.reset();
  e_.options.trace = traceWasOn_;
}

void Console::Print(const std::string& line) const {
  if (settings_.print) {
    settings_.print(line);
  } else {
    // std::endl flushes, so an answer reaches a reading terminal or pipe at once.
    std::cout << line << std::endl;
  }
}

// Gives "lamp (BinVar 12)" for a BinVar the game names lamp, and "BinVar 12" for one without a
// name.
std::string Console::BinVarLabel(int number) const {
  const std::string name = settings_.names.BinVarName(number);
  return name.empty() ? "BinVar " + std::to_string(number)
                      : name + " (BinVar " + std::to_string(number) + ")";
}

void Console::Execute(std::string_view line) {
  // Everything from a # on is a comment: "set lamp 1 # on" leaves three words. Lines that are
  // blank or all comment are ignored without an answer.
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return;
  const std::string& c = w[0];
  if (c == "help") {
    Help();
  } else if (c == "get") {
    Get(w);
  } else if (c == "set") {
    Set(w);
  } else if (c == "give") {
    Give(w);
  } else if (c == "take") {
    Take(w);
  } else if (c == "level") {
    Level(w);
  } else if (c == "where") {
    Where();
  } else if (c == "pause") {
    paused_ = true;
    // Clears steps left from an earlier step command; otherwise Holds would let those passes run
    // despite the pause.
    steps_ = 0;
    Print("paused at frame " + std::to_string(e_.framesPresented));
  } else if (c == "continue") {
    paused_ = false;
    steps_ = 0;
    Print("continued at frame " + std::to_string(e_.framesPresented));
  } else if (c == "step") {
    Step(w);
  } else if (c == "break") {
    AddBreak(w);
  } else if (c == "breaks") {
    if (breaks_.empty()) Print("no breaks");
    for (const Break& b : breaks_)
      Print("break " + std::to_string(b.number) + " at " + b.file + ":" + std::to_string(b.line));
  } else if (c == "delete") {
    const int n = w.size() == 2 ? Whole(w[1]).value_or(0) : 0;
    const auto it =
        std::find_if(breaks_.begin(), breaks_.end(), [n](const Break& b) { return b.number == n; });
    if (it == breaks_.end()) {
      Print(w.size() == 2 ? "no break " + w[1] : "usage: delete N (breaks lists them)");
    } else {
      // Printed before the erase, which invalidates the iterator.
      Print("deleted break " + std::to_string(it->number));
      breaks_.erase(it);
      // With the last break gone the trace may no longer be needed.
      FollowTrace();
    }
  } else if (c == "watch") {
    AddWatch(w);
  } else if (c == "trace") {
    Trace(w);
  } else {
    Print("unknown command \"" + c + "\"; help lists the commands");
  }
}

void Console::Help() const {
  for (const char* line : {
           "get NAME            a BinVar's value (NAME as game.toml names it, or its number)",
           "set NAME VALUE      set a BinVar",
           "give ITEM           carry an item (its name, symbol or number)",
           "take ITEM           drop an item from the inventory",
           "level N             enter Level N, the BinVars and inventory kept",
           "where               the Level, the Ego, the sentence and every busy script slot",
           "pause               hold the game between two passes",
           "step [N]            while paused: let N passes run (1 if not given)",
           "continue            play on",
           "break FILE:LINE     pause after a script runs that source line",
           "breaks              list the breaks",
           "delete N            remove break N",
           "watch NAME          print each change of a BinVar, with the frame and the source line",
           "trace on|off        print every script command as it runs",
           "help                this list",
       }) {
    Print(line);
  }
}

void Console::Where() const {
  Print(EgoLine(e_) + "  frame " + std::to_string(e_.framesPresented) + (paused_ ? "  (paused)" : ""));
  Print("sentence: " + ComposeSentenceText(e_, ""));
  bool any = false;
  // Slots count from 1, and a script of 0 marks an idle one.
  for (int i = 1; i <= kMaxScriptSlots; ++i) {
    if (e_.scripts.slots[static_cast<std::size_t>(i)].script == 0) continue;
    Print(SlotLine(e_, lines_, i));
    any = true;
  }
  if (!any) Print("no script runs");
}

void Console::Get(const std::vector<std::string>& w) const {
  if (w.size() != 2) return Print("usage: get NAME");
  const auto n = BinVarNumber(settings_.names, w[1]);
  if (!n) return Print("no BinVar is called \"" + w[1] + "\"");
  Print(BinVarLabel(*n) + " = " + ValueText(PeekBinVar(e_, *n)));
}

void Console::Set(const std::vector<std::string>& w) {
  if (w.size() != 3) return Print("usage: set NAME VALUE");
  const auto n = BinVarNumber(settings_.names, w[1]);
  if (!n) return Print("no BinVar is called \"" + w[1] + "\"");
  const auto value = ValueOf(w[2]);
  if (!value) return Print("set " + w[1] + ": \"" + w[2] + "\" is no number");
  // Writing needs the data block that holds the BinVars, which does not exist until the game has
  // started.
  if (e_.store.dataBlock == kNoBlock) return Print("the game has not started: no BinVars yet");
  WriteBinVar(e_, static_cast<float>(*n), *value);
  // A watch does not report the console's own change.
  for (Watch& watch : watches_) {
    if (watch.binVar == *n) watch.value = *value;
  }
  Print(BinVarLabel(*n) + " = " + ValueText(*value));
}

void Console::Give(const std::vector<std::string>& w) {
  if (w.size() != 2) return Print("usage: give ITEM");
  const auto item = ItemNumber(settings_.names, w[1]);
  const int k = item ? *item - kFirstItemNumber : 0;
  // The number has to lie within the item kinds this game defines, counted from kFirstItemNumber.
  if (!item || k > e_.inventory.itemKinds) return Print("no item is called \"" + w[1] + "\"");
  // Positions run from 1 to the count. An item already carried is refused, so this command does
  // not add it a second time.
  for (int p = 1; p <= std::min<int>(e_.state.inventoryCount, kMaxInventory); ++p) {
    if (toInt32(InventoryItemAt(e_, p)) == *item)
      return Print(ItemLabel(e_, static_cast<float>(*item)) + " is carried already");
  }
  if (e_.state.inventoryCount >= kMaxInventory) {
    return Print("the inventory holds " + std::to_string(kMaxInventory) + " items already");
  }
  AddToInventory(e_, static_cast<float>(*item));
  Print("given: " + ItemLabel(e_, static_cast<float>(*item)) + " (item " + std::to_string(*item) + ")");
}

void Console::Take(const std::vector<std::string>& w) {
  if (w.size() != 2) return Print("usage: take ITEM");
  const auto item = ItemNumber(settings_.names, w[1]);
  if (!item) return Print("no item is called \"" + w[1] + "\"");
  EngineState& s = e_.state;
  const int count = std::min<int>(s.inventoryCount, kMaxInventory);
  for (int p = 1; p <= count; ++p) {
    if (toInt32(InventoryItemAt(e_, p)) != *item) continue;
    auto& positions = e_.inventory.positions;
    // Closes the gap to keep the carried items contiguous. Taking position 2 of 5 moves 3, 4 and 5
    // down to 2, 3 and 4, and then position 5 is cleared and the count becomes 4.
    for (int q = p; q < count; ++q)
      positions[static_cast<std::size_t>(q)] = positions[static_cast<std::size_t>(q + 1)];
    positions[static_cast<std::size_t>(count)] = 0;
    s.inventoryCount = static_cast<std::int16_t>(count - 1);
    // The panel shows the row the last items are in once the list gets shorter.
    while (s.firstVisibleEntry > 1 && s.firstVisibleEntry > s.inventoryCount) {
      // Steps back by whole rows so that the view stays aligned. If the panel starts at entry 5
      // and four items are left, it moves to entry 1.
      s.firstVisibleEntry = static_cast<std::int16_t>(s.firstVisibleEntry - kRowOfCells);
    }
    // Redrawn last, once the positions, the count and the scroll all agree.
    DrawInventory(e_);
    return Print("taken: " + ItemLabel(e_, static_cast<float>(*item)) + " (item " + std::to_string(*item) +
                 ")");
  }
  Print(ItemLabel(e_, static_cast<float>(*item)) + " is not carried");
}

void Console::Level(const std::vector<std::string>& w) {
  const auto n = w.size() == 2 ? Whole(w[1]) : std::nullopt;
  // The upper limit keeps the cast to the engine's 16-bit Level number from changing the value.
  if (!n || *n < 0 || *n > INT16_MAX) return Print("usage: level N");
  const auto level = static_cast<std::int16_t>(*n);
  // Checked before anything changes, so a mistyped number leaves the player in the present Level.
  if (!e_.game.Find(LevelFilePath(LevelNameFor(level)))) return Print("the game has no Level " + w[1]);
  // The engine's own Level entry, as "Load Level" runs it.
  ChangeLevel(e_, level);
  Print("entered Level " + e_.state.levelName + "; the BinVars and the inventory are kept");
}

void Console::Step(const std::vector<std::string>& w) {
  const auto n = w.size() == 1 ? std::optional<int>(1) : w.size() == 2 ? Whole(w[1]) : std::nullopt;
  if (!n || *n < 1) return Print("usage: step [N] (N passes, 1 if not given)");
  if (!paused_) return Print("step: the game is not paused (pause first)");
  // Only sets the number of passes. Holds counts them down as the main loop asks, and AfterPass
  // reports when the last has run.
  steps_ = *n;
}

void Console::AddBreak(const std::vector<std::string>& w) {
  // Splits at the last colon, so a path that contains colons itself stays whole.
  const std::size_t colon = w.size() == 2 ? w[1].rfind(':') : std::string::npos;
  const auto line =
      colon != std::string::npos ? Whole(std::string_view(w[1]).substr(colon + 1)) : std::nullopt;
  if (!line || colon == 0) return Print("usage: break FILE:LINE (levels/0/scripts.txt:12)");
  const std::string file = w[1].substr(0, colon);
  // Without the source map no command can be traced to a source line, and the break could never
  // match.
  if (!lines_.present()) return Print("break: the game has no sources.map; build it from its sources");
  // Numbers keep rising, so a deleted break's number is not given to a later one. The file is
  // compared as text with the map's source name and must be written the same way.
  breaks_.push_back({nextBreak_++, file, *line});
  FollowTrace();
  Print("break " + std::to_string(breaks_.back().number) + " at " + file + ":" + std::to_string(*line));
}

void Console::AddWatch(const std::vector<std::string>& w) {
  if (w.size() != 2) return Print("usage: watch NAME");
  const auto n = BinVarNumber(settings_.names, w[1]);
  if (!n) return Print("no BinVar is called \"" + w[1] + "\"");
  // The present value is the baseline; the first report comes when a pass leaves a different one.
  watches_.push_back({*n, w[1], PeekBinVar(e_, *n)});
  FollowTrace();
  Print("watching " + BinVarLabel(*n) + " = " + ValueText(watches_.back().value));
}

void Console::Trace(const std::vector<std::string>& w) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return Print("usage: trace on|off");
  traceShown_ = w[1] == "on";
  FollowTrace();
  Print(std::string("trace ") + (traceShown_ ? "on" : "off"));
}

void Console::FollowTrace() {
  // The trace has to run as long as anything depends on it, so this is called after every change
  // to the breaks, the watches or the trace switch.
  const bool needed = traceShown_ || !breaks_.empty() || !watches_.empty();
  // Once installed, the tap stays until the console ends; when nothing needs it, only the engine's
  // option goes back to its earlier state.
  if (needed && !tap_) tap_ = std::make_unique<TraceTap>(*this);
  e_.options.trace = traceWasOn_ || needed;
}

void Console::BetweenPasses() {
  // The loop below ends when readLine returns nothing, so readLine must do so when no line is
  // waiting, or the game would stand still.
  if (!settings_.readLine) return;
  while (const auto line = settings_.readLine()) Execute(*line);
}

void Console::AfterPass() {
  // Set by Holds when it released the last step. Reporting here, after that pass, makes the frame
  // number include it.
  if (stepReported_) {
    stepReported_ = false;
    if (paused_) Print("stepped to frame " + std::to_string(e_.framesPresented) + "; paused");
  }
  std::vector<TracedCommand> traced;
  // Takes this pass's commands and leaves traced_ empty for the next, so no command is examined
  // twice.
  traced.swap(traced_);
  for (const TracedCommand& t : traced) {
    // The trace also lists commands that were skipped; they did not run, so they hit no break.
    if (t.command.starts_with("skipped ")) continue;
    const authoring::SourceMapEntry* at = lines_.Command(t.level, t.position);
    for (const Break& b : breaks_) {
      if (at == nullptr || at->source != b.file || at->sourceLine != b.line) continue;
      // The first hit sets the pause and clears the steps, so further hits in the same pass print
      // nothing.
      if (!paused_ || steps_ > 0) {
        Print("break " + std::to_string(b.number) + ": slot " + std::to_string(t.slot) + " ran " + b.file +
              ":" + std::to_string(b.line) + " (" + t.command + ") at frame " +
              std::to_string(e_.framesPresented) + "; paused");
      }
      paused_ = true;
      steps_ = 0;
    }
  }
  for (Watch& watch : watches_) {
    const float now = PeekBinVar(e_, watch.binVar);
    // Compares the values at the ends of two passes: a BinVar changed and changed back within one
    // pass is not reported.
    if (SameValue(now, watch.value)) continue;
    // The last command of the pass that wrote this BinVar.
    std::string by;
    for (const TracedCommand& t : traced) {
      if (t.command.starts_with("skipped ")) continue;
      const bool writes = t.command.starts_with("\"Change BinVar\" ") ||
                          t.command.starts_with("\"INC BV\" ") || t.command.starts_with("\"DEC BV\" ");
      if (!writes) continue;
      // Finds the operand after the command's closing quote and space. In "Change BinVar" 12, 1 it
      // starts at 12 and ends before the comma, giving BinVar 12.
      const std::size_t first = t.command.find("\" ") + 2;
      const std::size_t end = t.command.find_first_of(',', first);
      const auto number = ValueOf(std::string_view(t.command).substr(
          first, end == std::string::npos ? std::string::npos : end - first));
      if (!number || roundHalfEven(*number) != watch.binVar) continue;
      by = lines_.SlotPlace(t.level, t.position) + ", slot " + std::to_string(t.slot);
    }
    // A change with no writing command among the traced ones is still reported, just without a
    // place.
    Print("frame " + std::to_string(e_.framesPresented) + ": " + watch.name + " " + ValueText(watch.value) +
          " -> " + ValueText(now) + (by.empty() ? std::string() : " (" + by + ")"));
    watch.value = now;
  }
}

// Asking uses up a step, so the main loop should call this once per pass. After "step 2" the first
// call leaves 1, the second leaves 0 and requests the report, and both let their pass run; the
// third holds the game again.
bool Console::Holds() {
  if (!paused_) return false;
  if (steps_ > 0) {
    --steps_;
    stepReported_ = steps_ == 0;
    return false;
  }
  return true;
}

}  // namespace pointclick
