/*
 * Runs the game's platform calls on a virtual clock, with no window and no real-time pacing of
 * play. Time moves when a retrace is waited for, when an idle loop is noticed, when a caller adds
 * it or when a state is restored. The calls that read input or the clock, and the retrace wait,
 * end up in Poll, whose hook lets an input script deliver keys and mouse changes before the answer
 * is given. Two counters make up the time: nowNs_ drives the script, and GameNs() adds aheadNs_,
 * which only an intro skip builds up.
 */
#include "support/platform/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "core/errors.h"
#include "support/platform/headless/input_script.h"
#include "support/platform/shared/saved_state.h"
#include "support/png/png_file.h"

namespace pointclick {

HeadlessPlatform::HeadlessPlatform() = default;

// A platform call that polls from inside the hook comes back here with inPoll_ set and returns at
// once, so the hook is never entered twice.
void HeadlessPlatform::Poll() {
  if (!onPoll || inPoll_) return;
  // The hook may throw QuitRequested; the guard must not stay set then, or
  // the quit path would run without input.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{inPoll_};
  inPoll_ = true;
  onPoll(*this);
}

void HeadlessPlatform::IdlePoll(bool clock) {
  if (!idle_.CountPoll()) return;
  if (clock) {
    // PeekClock reads without polling, so this test does not count as another poll.
    if (!idle_.WaitsForTick(PeekClock())) return;
    // A loop waiting for the clock to change: jump to the next tick.
    if (!clockPaused_) nowNs_ = NextTickNs() - aheadNs_;
  } else if (!clockPaused_) {
    nowNs_ += kIdlePollNs;
  }
}

std::int64_t HeadlessPlatform::NextTickNs() const {
  const double tickNs = kClockTickSeconds * 1e9;
  const std::int64_t now = GameNs();
  const auto ticks = static_cast<std::int64_t>(std::floor(static_cast<double>(now) / tickNs));
  // Rounded up, since a time cut down to whole nanoseconds could still lie in the old tick.
  const auto next = static_cast<std::int64_t>(std::ceil(static_cast<double>(ticks + 1) * tickNs));
  // The result is at least 1 ns ahead even if the floating-point rounding lands on the present
  // time, so a caller that jumps here makes progress.
  return std::max(next, now + 1);
}

// Moves the time even while the game clock is paused, and does not poll: input that falls due is
// delivered at the next poll.
void HeadlessPlatform::AdvanceNs(std::int64_t ns) { nowNs_ += ns; }

void HeadlessPlatform::SetDisplayMode() { video_.Clear(); }

std::span<std::uint8_t, kAreaBytes> HeadlessPlatform::DisplayMemory() { return video_.Memory(); }

void HeadlessPlatform::WritePaletteEntry(int index, int r, int g, int b) {
  video_.WritePaletteEntry(index, r, g, b);
}

PaletteEntry HeadlessPlatform::ReadPaletteEntry(int index) { return video_.ReadPaletteEntry(index); }

// Time and frame count move before Poll, so the script's hook sees the new frame and can deliver
// what falls due with it. A paused clock still counts frames.
void HeadlessPlatform::WaitRetrace() {
  if (!clockPaused_) nowNs_ += kFrameNs;
  ++frames_;
  idle_.FramePresented();
  input_.FramePresented();
  Poll();
}

void HeadlessPlatform::PrintLine(const std::string& text) {
  printed_.push_back(text);
  std::cout << text << '\n';
}

// IdlePoll comes first because it may move the time on. A key that falls due through that is then
// queued by Poll and returned by this same call.
std::optional<KeyPress> HeadlessPlatform::ReadKey() {
  IdlePoll(false);
  Poll();
  if (keys_.empty()) return std::nullopt;
  KeyPress k = keys_.front();
  keys_.pop_front();
  return k;
}

MouseDriverState HeadlessPlatform::ReadMouse() {
  Poll();
  return {mouseX_, mouseY_, buttons_ & ~swallowed_};
}

// A key that a skip takes never reaches the queue. The intro skip is asked first, and the line
// skip only if it declines.
void HeadlessPlatform::PressKey(KeyPress key) {
  if (input_.TakeIntroSkip() || input_.TakeLineSkipKey(static_cast<char>(key.code))) return;
  keys_.push_back(key);
}

void HeadlessPlatform::SetButtons(int buttons) {
  // Only buttons that were up before count as pressed: going from 1 to 3 gives 2.
  const int pressed = buttons & ~buttons_;
  buttons_ = buttons;
  // A released button leaves the mask here, so its next press reaches the engine again.
  swallowed_ &= buttons;
  if (pressed != 0 && input_.TakeIntroSkip()) swallowed_ |= pressed;
  if ((pressed & 1) != 0) input_.LeftPressed();
}

bool HeadlessPlatform::TakeLineSkipInput() {
  Poll();
  if (!input_.TakeLineSkip()) return false;
  // The click that ended the line is not one for the engine.
  swallowed_ |= buttons_ & 1;
  return true;
}

void HeadlessPlatform::SetMouseRangeX(int min, int max) {
  range_.minX = min;
  range_.maxX = max;
  // std::clamp needs its low bound not to exceed its high one. For a range set as 100 to 50 the
  // inner max makes both 100, and the pointer goes to 100.
  mouseX_ = std::clamp(mouseX_, range_.minX, std::max(range_.minX, range_.maxX));
}

void HeadlessPlatform::SetMouseRangeY(int min, int max) {
  range_.minY = min;
  range_.maxY = max;
  mouseY_ = std::clamp(mouseY_, range_.minY, std::max(range_.minY, range_.maxY));
}

void HeadlessPlatform::SetMousePosition(int x, int y) {
  mouseX_ = std::clamp(x, range_.minX, std::max(range_.minX, range_.maxX));
  mouseY_ = std::clamp(y, range_.minY, std::max(range_.minY, range_.maxY));
}

void HeadlessPlatform::MovePointer(int screenX, int screenY) { SetMousePosition(2 * screenX, screenY); }

float HeadlessPlatform::ClockSeconds() {
  // Each read during a rush puts the game time on the next tick while nowNs_ stays put.
  // NextTickNs() already contains the old aheadNs_, so the lead grows from read to read.
  if (input_.Rushing() && !clockPaused_) aheadNs_ = NextTickNs() - nowNs_;
  IdlePoll(true);
  Poll();
  // Read after the poll, since the hook and IdlePoll may both have changed the time.
  const float now = PeekClock();
  idle_.ClockRead(now);
  return now;
}

// Rounds down to a whole tick, so readings within one tick are equal.
float HeadlessPlatform::PeekClock() const {
  const double seconds = static_cast<double>(GameNs()) / 1e9;
  const double ticks = std::floor(seconds / kClockTickSeconds);
  return static_cast<float>(ticks * kClockTickSeconds);
}

void HeadlessPlatform::SeedRandom(float seed) { random_.Seed(seed); }

double HeadlessPlatform::Random() { return random_.Next(); }

PlatformState HeadlessPlatform::SaveState() {
  PlatformState s = SaveSharedState(video_, idle_, random_, range_);
  // The lead of an intro skip is folded into the saved clock, which is why RestoreState sets
  // aheadNs_ to 0: keeping it would count the lead twice.
  s.clockNs = GameNs();
  s.mouse = {mouseX_, mouseY_, buttons_};
  s.keys.assign(keys_.begin(), keys_.end());
  s.framesPresented = frames_;
  return s;
}

void HeadlessPlatform::RestoreState(const PlatformState& s) {
  RestoreSharedState(s, video_, idle_, random_, range_);
  nowNs_ = s.clockNs;
  aheadNs_ = 0;
  mouseX_ = s.mouse.x;
  mouseY_ = s.mouse.y;
  buttons_ = s.mouse.buttons;
  keys_.assign(s.keys.begin(), s.keys.end());
  frames_ = s.framesPresented;
}

void HeadlessPlatform::ShowOverlay(const OverlayPixels& pixels) {
  overlay_ = std::make_unique<OverlayPixels>(pixels);
}

std::optional<PortEvent> HeadlessPlatform::ReadPortEvent() {
  if (portEvents_.empty()) return std::nullopt;
  const PortEvent event = portEvents_.front();
  portEvents_.pop_front();
  return event;
}

void HeadlessPlatform::PortFrame() {
  ++portFrames_;
  // A copy, so that HideOverlay does not take it away from LastPortFrameOverlay.
  portFrameOverlay_ = overlay_ ? std::make_unique<OverlayPixels>(*overlay_) : nullptr;
  if (portEvents_.empty()) throw QuitRequested{};
}

bool HeadlessPlatform::WriteScreenshot(const std::filesystem::path& path, std::string& error) const {
  return WriteRgbPng(path, kScreenWidth, kScreenHeight, RenderRgb(), error);
}

void HeadlessPlatform::HeldFrame() {
  ++portFrames_;
  // True means the script acted or has a command waiting for the port, so the next held frame
  // should come without delay. The sleep below takes real time and leaves the virtual clock alone.
  if (script_ != nullptr && script_->TakeNextWhileHeld()) return;
  // Without a script only a terminal's console lines (or a signal) end the hold.
  std::this_thread::sleep_for(std::chrono::nanoseconds(kFrameNs));
}

std::optional<PortCommand> HeadlessPlatform::PendingPortCommand() {
  const InputCommand* c = script_ != nullptr ? script_->PendingPortCommand() : nullptr;
  if (c == nullptr) return std::nullopt;
  // The script player leaves only save, load and console commands pending, so the last branch is
  // the console. For that kind c->file holds the console line, not a path.
  const PortCommand::Kind kind = c->kind == InputCommandKind::kSave   ? PortCommand::Kind::kSave
                                 : c->kind == InputCommandKind::kLoad ? PortCommand::Kind::kLoad
                                                                      : PortCommand::Kind::kConsole;
  return PortCommand{kind, c->file, script_->scriptName() + ":" + std::to_string(c->line)};
}

void HeadlessPlatform::PortCommandDone(const std::optional<std::string>& error) {
  const InputCommand* c = script_ != nullptr ? script_->PendingPortCommand() : nullptr;
  if (c == nullptr) return;
  // On an error the command stays pending and the exception ends the script. Only success reaches
  // the player, which then lets the later commands go on.
  if (error) throw InputScriptError(script_->scriptName(), c->line, *error);
  script_->PortCommandDone();
}

}  // namespace pointclick
