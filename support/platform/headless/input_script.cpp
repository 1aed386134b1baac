/*
 * Turns the text of an input script into commands and plays them into a HeadlessPlatform at their
 * virtual times. Parsing checks every line before anything runs; the player's constructor then
 * gives the commands due times, and OnPoll, hooked into the platform's polls, performs those that
 * have come due, in script order. Waits for frames or for idleness, and commands left to the port,
 * stop delivery until they are over, and Resume then shifts the rest by the delay. The run ends by
 * throwing QuitRequested out of the platform call that polled.
 */
#include "support/platform/headless/input_script.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/errors.h"
#include "support/platform/headless/headless_platform.h"

namespace pointclick {

namespace {

std::string ErrorText(const std::string& file, int line, const std::string& message) {
  std::string s = "error: " + file;
  if (line > 0) s += ":" + std::to_string(line);
  return s + ": " + message;
}

// Carriage returns count as blanks, so lines ending in CR LF give the same words as those ending
// in LF. A blank line gives an empty list.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number that fits an int: "12x" fails because the parse stops before the
// end, and "+5" because from_chars takes no plus sign. After "12x" value already holds 12, so it
// must not be used when this returns false.
bool ParseInt(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// The results are bits of the button mask that SetButtons takes, so both can be held at once as 3.
int ParseButton(const std::string& word, const std::string& file, int line) {
  if (word == "left") return 1;
  if (word == "right") return 2;
  throw InputScriptError(file, line, "expected \"left\" or \"right\", got \"" + word + "\"");
}

// Needs at least one word; ParseInputScript skips empty lines before it calls this.
InputCommand ParseLine(const std::vector<std::string>& w, const std::string& file, int line) {
  InputCommand c;
  c.line = line;
  const std::string& name = w[0];
  auto expect = [&](std::size_t min, std::size_t max, const char* usage) {
    if (w.size() < min || w.size() > max) throw InputScriptError(file, line, std::string("usage: ") + usage);
  };
  // Reads w[1] and w[2] unchecked, so expect must have settled the word count first.
  auto coordinates = [&](const char* usage) {
    if (!ParseInt(w[1], c.x) || !ParseInt(w[2], c.y)) {
      throw InputScriptError(file, line, std::string("usage: ") + usage);
    }
    if (c.x < 0 || c.x >= kScreenWidth || c.y < 0 || c.y >= kScreenHeight) {
      throw InputScriptError(file, line, "position (" + w[1] + ", " + w[2] + ") is off the 320 x 200 screen");
    }
  };
  if (name == "wait" || name == "wait-ticks" || name == "wait-frames") {
    const bool frames = name == "wait-frames";
    // "wait" and "wait-ticks" become the same kind, a span of virtual time. "wait-frames" is kept
    // apart because it counts frames really presented.
    c.kind = frames ? InputCommandKind::kWaitFrames : InputCommandKind::kWait;
    expect(2, 2, frames ? "wait-frames N" : (name == "wait" ? "wait N" : "wait-ticks N"));
    if (!ParseInt(w[1], c.frames) || c.frames < 0) {
      throw InputScriptError(
          file, line,
          name + " needs a " + (frames ? "frame" : "tick") + " count of 0 or more, got \"" + w[1] + "\"");
    }
  } else if (name == "wait-idle") {
    c.kind = InputCommandKind::kWaitIdle;
    expect(1, 1, "wait-idle");
  } else if (name == "move") {
    c.kind = InputCommandKind::kMove;
    expect(3, 3, "move X Y");
    coordinates("move X Y");
  } else if (name == "down" || name == "up") {
    c.kind = name == "down" ? InputCommandKind::kDown : InputCommandKind::kUp;
    expect(2, 2, name == "down" ? "down left|right" : "up left|right");
    c.button = ParseButton(w[1], file, line);
  } else if (name == "click") {
    c.kind = InputCommandKind::kClick;
    expect(3, 4, "click X Y [right]");
    coordinates("click X Y [right]");
    c.button = 1;
    if (w.size() == 4) {
      if (w[3] != "right") throw InputScriptError(file, line, "usage: click X Y [right]");
      c.button = 2;
    }
  } else if (name == "key") {
    c.kind = InputCommandKind::kKey;
    expect(2, 2, "key K (a printable character, space, esc or f5)");
    auto key = KeyFromName(w[1]);
    if (!key) throw InputScriptError(file, line, "unknown key \"" + w[1] + "\"");
    c.key = *key;
  } else if (name == "screenshot" || name == "state") {
    c.kind = name == "screenshot" ? InputCommandKind::kScreenshot : InputCommandKind::kState;
    expect(2, 2, name == "screenshot" ? "screenshot FILE" : "state FILE");
    c.file = w[1];
  } else if (name == "save" || name == "load") {
    c.kind = name == "save" ? InputCommandKind::kSave : InputCommandKind::kLoad;
    expect(2, 2, name == "save" ? "save FILE|SLOT" : "load FILE|SLOT");
    c.file = w[1];
  } else if (name == "fast-forward") {
    c.kind = InputCommandKind::kFastForward;
    const char* usage = "usage: fast-forward on [2..8] | off";
    if (w.size() < 2 || w.size() > 3 || (w[1] != "on" && w[1] != "off") || (w[1] == "off" && w.size() == 3)) {
      throw InputScriptError(file, line, usage);
    }
    // The factor travels in c.frames. "off" is 1, a plain "on" is the maximum, and a number after
    // "on" replaces that below; "on 1" is refused.
    c.frames = w[1] == "off" ? 1 : kMaxFastForward;
    if (w.size() == 3 && (!ParseInt(w[2], c.frames) || c.frames < 2 || c.frames > kMaxFastForward)) {
      throw InputScriptError(file, line, usage);
    }
  } else if (name == "skip-intro") {
    c.kind = InputCommandKind::kSkipIntro;
    expect(1, 1, "skip-intro");
  } else if (name == "console") {
    c.kind = InputCommandKind::kConsole;
    if (w.size() < 2)
      throw InputScriptError(file, line, "usage: console LINE (a line for the console: help lists them)");
    // The line is put together again from its words, so several blanks become one: "console a   b"
    // gives "a b".
    for (std::size_t i = 1; i < w.size(); ++i) c.file += (i > 1 ? " " : "") + w[i];
  } else if (name == "quit") {
    c.kind = InputCommandKind::kQuit;
    expect(1, 1, "quit");
  } else {
    throw InputScriptError(file, line, "unknown command \"" + name + "\"");
  }
  return c;
}

}  // namespace

// Words of the script are quoted in messages: control characters in them
// are shown, so that the message stays one line.
InputScriptError::InputScriptError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(Printable(ErrorText(file, line, message))) {}

InputScript ParseInputScript(std::string_view text, const std::string& fileName) {
  InputScript script;
  script.fileName = fileName;
  int lineNumber = 0;
  std::int64_t frames = 0;  // the time line so far
  std::size_t pos = 0;
  // The test is <= so that a last line without a newline, and an empty text, go through the same
  // path. Setting pos to end + 1 after the last line puts it past the size and ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    std::vector<std::string> words = Words(text.substr(pos, end - pos));
    pos = end + 1;
    // "key #" names the key; anywhere else a word starting with '#' begins a comment.
    const std::size_t keep = (words.size() >= 2 && words[0] == "key" && words[1] == "#") ? 2 : 0;
    // Only a word that starts with '#' begins a comment: "shot#1.png" stays whole, and in "key # #
    // note" the first '#' is the key and the second starts the comment.
    for (std::size_t i = keep; i < words.size(); ++i) {
      if (words[i][0] == '#') {
        words.resize(i);
        break;
      }
    }
    if (words.empty()) continue;
    script.commands.push_back(ParseLine(words, fileName, lineNumber));
    const InputCommand& c = script.commands.back();
    // A frame waited for is a retrace, which takes a tick of virtual time.
    if (c.kind == InputCommandKind::kWait || c.kind == InputCommandKind::kWaitFrames) frames += c.frames;
    // Must count the same frames for a click as the player's constructor lays out. The length of a
    // wait-idle is unknown here and adds nothing.
    if (c.kind == InputCommandKind::kClick) frames += kClickHoldFrames + kClickReleaseFrames;
    // Checked after each command, so the sum is never more than one command past the limit before
    // the throw. The limit also keeps the player's products of frames and nanoseconds within 64
    // bits.
    if (frames > kMaxScriptFrames) {
      throw InputScriptError(fileName, lineNumber,
                             "the script runs past a day of virtual time (" +
                                 std::to_string(kMaxScriptFrames) + " frames at 70 a second)");
    }
  }
  return script;
}

// The file is read whole and in binary, leaving line ends for the parser to deal with. A failure
// to open is reported without a line number.
InputScript LoadInputScript(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError(path.string(), 0, "cannot read the input script");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), path.string());
}

// Gives a command back in the syntax ParseLine reads, in one standard form: "wait-ticks 5" comes
// out as "wait 5", and "fast-forward on" with its factor written out.
std::string FormatInputCommand(const InputCommand& c) {
  const char* button = c.button == 2 ? "right" : "left";
  switch (c.kind) {
    case InputCommandKind::kWait:
      return "wait " + std::to_string(c.frames);
    case InputCommandKind::kWaitFrames:
      return "wait-frames " + std::to_string(c.frames);
    case InputCommandKind::kWaitIdle:
      return "wait-idle";
    case InputCommandKind::kMove:
      return "move " + std::to_string(c.x) + " " + std::to_string(c.y);
    case InputCommandKind::kDown:
      return std::string("down ") + button;
    case InputCommandKind::kUp:
      return std::string("up ") + button;
    case InputCommandKind::kClick:
      return "click " + std::to_string(c.x) + " " + std::to_string(c.y) + (c.button == 2 ? " right" : "");
    case InputCommandKind::kKey:
      return "key " + KeyName(c.key).value_or("?");
    case InputCommandKind::kScreenshot:
      return "screenshot " + c.file;
    case InputCommandKind::kState:
      return "state " + c.file;
    case InputCommandKind::kSave:
      return "save " + c.file;
    case InputCommandKind::kLoad:
      return "load " + c.file;
    case InputCommandKind::kFastForward:
      return c.frames <= 1 ? "fast-forward off" : "fast-forward on " + std::to_string(c.frames);
    case InputCommandKind::kSkipIntro:
      return "skip-intro";
    case InputCommandKind::kConsole:
      return "console " + c.file;
    case InputCommandKind::kQuit:
      return "quit";
  }
  return {};
}

// The frame limit is compared with the platform's own count, so frames presented before the player
// was built count too. Starting from the platform's buttons keeps one that is already held from
// being dropped by the first down or up.
InputScriptPlayer::InputScriptPlayer(HeadlessPlatform& platform, std::optional<InputScript> script,
                                     std::optional<std::uint64_t> frameLimit)
    : platform_(platform), script_(std::move(script)), frameLimit_(frameLimit), buttons_(platform.Buttons()) {
  platform_.AttachScript(this);
  // Lay the commands out on the virtual time line from now on.
  const std::int64_t start = platform_.NowNs();
  std::int64_t frames = 0;
  if (script_) {
    // Events keep pointers into script_->commands, so that list must not change while the player
    // lives.
    for (const InputCommand& c : script_->commands) {
      // Times are multiples of a whole-nanosecond frame: after "wait 70" the next command is due
      // 70 x 14285714 = 999999980 ns from the start.
      const std::int64_t at = start + frames * HeadlessPlatform::kFrameNs;
      switch (c.kind) {
        // A plain wait needs no event; it only moves the due times after it. A wait-frames does
        // get an event and adds no frames here, because Resume adds the time it really took.
        case InputCommandKind::kWait:
          frames += c.frames;
          break;
        case InputCommandKind::kClick:
          events_.push_back({at, &c, false});
          frames += kClickHoldFrames;
          events_.push_back({start + frames * HeadlessPlatform::kFrameNs, &c, true});
          // One frame with the button up before the next command, so that a
          // click right after a click is seen as a new press.
          frames += kClickReleaseFrames;
          break;
        default:
          events_.push_back({at, &c, false});
          break;
      }
    }
  }
  // Waits at the end of the script count too, so the run lasts through them after the last
  // command.
  endNs_ = start + frames * HeadlessPlatform::kFrameNs;
  // The hook keeps a pointer to this player, so the player must stay in place, and the platform
  // must outlive it, until the destructor clears the hook.
  platform_.onPoll = [this](HeadlessPlatform& p) { OnPoll(p); };
}

InputScriptPlayer::~InputScriptPlayer() {
  platform_.onPoll = nullptr;
  platform_.AttachScript(nullptr);
}

const std::string& InputScriptPlayer::scriptName() const {
  static const std::string kNone;
  return script_ ? script_->fileName : kNone;
}

// Counts from the present time. The end is a fixed point on the virtual clock: Resume does not
// move it, so time spent in holds uses up the limit.
void InputScriptPlayer::LimitTicks(std::uint64_t ticks) {
  // More ticks than the clock can count is no limit (the sum would wrap round
  // into the past and end the run at once).
  const std::int64_t now = platform_.NowNs();
  const auto room = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - now) /
                    static_cast<std::uint64_t>(HeadlessPlatform::kFrameNs);
  endOfTicksNs_ = ticks >= room ? std::numeric_limits<std::int64_t>::max()
                                : now + static_cast<std::int64_t>(ticks) * HeadlessPlatform::kFrameNs;
}

// Moves what is still to come by the time since heldDue. If a hold due at 100 ms ends at 160 ms,
// an event due at 130 ms moves to 190 ms, so the spacing written in the script is kept.
void InputScriptPlayer::Resume(std::int64_t heldDue) {
  const std::int64_t shift = platform_.NowNs() - heldDue;
  for (std::size_t i = next_; i < events_.size(); ++i) events_[i].due += shift;
  endNs_ += shift;
}

void InputScriptPlayer::PortCommandDone() {
  if (pending_ == nullptr) return;
  // A load may have set the virtual clock to another time, even an earlier one. The shift is then
  // negative, and the remaining commands follow the restored clock.
  Resume(pendingDue_);
  // A load restores the buttons as well; later down and up commands must start from those.
  buttons_ = platform_.Buttons();
  pending_ = nullptr;
}

// Takes the place of the time line while the game is held and no virtual time passes. False tells
// HeldFrame that there is no script to act, and it sleeps.
bool InputScriptPlayer::TakeNextWhileHeld() {
  // Unlike OnPoll, this raises the quit again, so that the loop holding the game ends too.
  if (quitRaised_) throw QuitRequested{};
  if (stopRequested && stopRequested()) Quit();
  if (!script_) return false;
  if (pending_ != nullptr) return true;  // the port takes it at once
  if (held_ != nullptr && HoldOver(platform_)) {
    Resume(heldDue_);
    held_ = nullptr;
  }
  // The hold is not over and no frame will come to end it, so waiting on would never finish.
  if (held_ != nullptr) {
    throw InputScriptError(
        script_->fileName, held_->line,
        std::string(held_->kind == InputCommandKind::kWaitFrames ? "wait-frames" : "wait-idle") +
            " while the console holds the game: no frame comes before step or continue");
  }
  if (next_ >= events_.size()) Quit();
  // Makes the next event due now, whatever wait precedes it. If it was 500 ms away, everything
  // left moves 500 ms earlier, and an event 200 ms behind it stays 200 ms behind.
  Resume(events_[next_].due);
  OnPoll(platform_);
  return true;
}

// Needs held_ to be set. A "wait-frames 3" performed at frame 10 is over at frame 13, and
// "wait-frames 0" at the next check.
bool InputScriptPlayer::HoldOver(HeadlessPlatform& p) {
  if (held_->kind == InputCommandKind::kWaitFrames) {
    return p.FramesPresented() - heldFrame_ >= static_cast<std::uint64_t>(held_->frames);
  }
  // The engine must have presented a frame since, so that it has seen the
  // input before it.
  if (p.FramesPresented() > heldFrame_ && idle()) return true;
  // Measured in virtual time from when the wait was due, so a game that never falls idle ends the
  // run with a message instead of hanging.
  if (p.NowNs() - heldDue_ > kWaitIdlePatienceNs) {
    throw InputScriptError(script_->fileName, held_->line,
                           "wait-idle: the game was still busy after 60 s (a script waiting, the Ego "
                           "walking or a line spoken)");
  }
  return false;
}

// The flag is set before the throw, so polls made while the exception is being handled deliver
// nothing more.
void InputScriptPlayer::Quit() {
  quitRaised_ = true;
  throw QuitRequested{};
}

void InputScriptPlayer::OnPoll(HeadlessPlatform& p) {
  // After the quit request the quit path runs on without further input.
  if (quitRaised_) return;
  if (stopRequested && stopRequested()) Quit();
  // Done before the delivery loop, so that commands right after the hold can go out in this same
  // poll.
  if (held_ != nullptr && HoldOver(p)) {
    Resume(heldDue_);
    held_ = nullptr;
  }
  // While a command is pending nothing else is delivered, so one that is never carried out would
  // stall the script for good.
  if (pending_ != nullptr && p.NowNs() - pendingDue_ > kPortCommandPatienceNs) {
    throw InputScriptError(
        script_->fileName, pending_->line,
        std::string(pending_->kind == InputCommandKind::kSave   ? "save"
                    : pending_->kind == InputCommandKind::kLoad ? "load"
                                                                : "console") +
            " was not carried out: no main-loop pass came in 5 minutes (the title menu and "
            "the pause screen wait for input that the script holds back until then)");
  }
  // pending_ and held_ are tested again on each pass because Perform may set them; the commands
  // behind then wait, even if they share its due time.
  while (pending_ == nullptr && held_ == nullptr && next_ < events_.size() &&
         events_[next_].due <= p.NowNs()) {
    // next_ moves on before Perform, so a command that throws is not performed a second time.
    const Event& event = events_[next_++];
    deliveries_.push_back({event.command->line, p.FramesPresented(), p.NowNs()});
    Perform(p, event);
  }
  // The run ends when the script has run out, but not before the engine has
  // had one frame to see the last commands.
  if (script_ && pending_ == nullptr && held_ == nullptr && next_ == events_.size() && p.NowNs() >= endNs_ &&
      (deliveries_.empty() || deliveries_.back().frame < p.FramesPresented())) {
    Quit();
  }
  if (frameLimit_ && p.FramesPresented() >= *frameLimit_) Quit();
  if (endOfTicksNs_ && p.NowNs() >= *endOfTicksNs_) Quit();
}

void InputScriptPlayer::Perform(HeadlessPlatform& p, const Event& event) {
  const InputCommand& c = *event.command;
  const std::string& file = script_->fileName;
  switch (c.kind) {
    case InputCommandKind::kWait:
      break;
    case InputCommandKind::kWaitFrames:
    case InputCommandKind::kWaitIdle:
      // The idle test comes from outside the player. Without it the wait could never be judged
      // over, so it is refused at once.
      if (c.kind == InputCommandKind::kWaitIdle && !idle) {
        throw InputScriptError(file, c.line, "wait-idle cannot tell when the game is idle in this run");
      }
      held_ = &c;
      // The due time is kept, not the time of this poll. If the hold was due at 100 ms, performed
      // at 103 and over at 150, the rest moves by 50 ms, and a command written right after it is
      // due at once.
      heldDue_ = event.due;
      heldFrame_ = p.FramesPresented();
      break;
    case InputCommandKind::kMove:
      p.MovePointer(c.x, c.y);
      break;
    case InputCommandKind::kDown:
      buttons_ |= c.button;
      p.SetButtons(buttons_);
      break;
    case InputCommandKind::kUp:
      // Clears only the named button: with both held as 3, "up left" leaves 2.
      buttons_ &= ~c.button;
      p.SetButtons(buttons_);
      break;
    case InputCommandKind::kClick:
      // Each click has two events, told apart by release. Only the press moves the pointer.
      if (event.release) {
        buttons_ &= ~c.button;
      } else {
        p.MovePointer(c.x, c.y);
        buttons_ |= c.button;
      }
      p.SetButtons(buttons_);
      break;
    case InputCommandKind::kKey:
      p.PressKey(c.key);
      break;
    case InputCommandKind::kScreenshot: {
      std::string error;
      if (!p.WriteScreenshot(c.file, error)) throw InputScriptError(file, c.line, error);
      break;
    }
    case InputCommandKind::kState: {
      if (!p.stateDumper) throw InputScriptError(file, c.line, "no engine state to write in this run");
      std::ofstream out(c.file, std::ios::binary);
      out << p.stateDumper() << '\n';
      if (!out) throw InputScriptError(file, c.line, "cannot write " + c.file);
      break;
    }
    case InputCommandKind::kSave:
    case InputCommandKind::kLoad:
    case InputCommandKind::kConsole:
      // Someone must fetch the command and report it done. If nobody does in this run, fail here
      // rather than after the long wait in OnPoll.
      if (!portCommandsFollowed) {
        throw InputScriptError(
            file, c.line,
            c.kind == InputCommandKind::kConsole ? "no console in this run" : "no saved games in this run");
      }
      // Only recorded here: the platform's PendingPortCommand hands it out, and PortCommandDone
      // clears it and restarts delivery.
      pending_ = &c;
      pendingDue_ = event.due;
      break;
    case InputCommandKind::kFastForward:
      p.SetFastForward(c.frames);
      break;
    case InputCommandKind::kSkipIntro:
      p.PlayerInputRules()->SkipIntroNow();
      break;
    case InputCommandKind::kQuit:
      Quit();
  }
}

}  // namespace pointclick
