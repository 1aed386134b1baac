#include "support/platform/headless/headless_platform.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "support/png/png_file.h"

namespace pointclick {

HeadlessPlatform::HeadlessPlatform() : random_(0) {}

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
  if (++pollsSinceFrame_ <= kIdlePolls) return;
  if (clock) {
    // Jump only once the caller has seen this reading twice: a wait for the
    // clock to change reads it once for its start and then polls, and must
    // end at the next tick, not the one after.
    if (PeekClock() != lastClock_ || sameClockReads_ < 2) return;
    // A loop waiting for the clock to change: jump to the next tick.
    const double tickNs = kClockTickSeconds * 1e9;
    const auto ticks = static_cast<std::int64_t>(std::floor(static_cast<double>(nowNs_) / tickNs));
    const auto next = static_cast<std::int64_t>(std::ceil(static_cast<double>(ticks + 1) * tickNs));
    nowNs_ = std::max(next, nowNs_ + 1);
  } else {
    nowNs_ += kIdlePollNs;
  }
}

void HeadlessPlatform::AdvanceNs(std::int64_t ns) { nowNs_ += ns; }

void HeadlessPlatform::SetDisplayMode() { display_.fill(0); }

std::span<std::uint8_t, kAreaBytes> HeadlessPlatform::DisplayMemory() {
  return std::span<std::uint8_t, kAreaBytes>(display_);
}

void HeadlessPlatform::WritePaletteEntry(int index, int r, int g, int b) {
  palette_[static_cast<std::size_t>(index & 255)] = {static_cast<std::uint8_t>(r & 63),
                                                     static_cast<std::uint8_t>(g & 63),
                                                     static_cast<std::uint8_t>(b & 63)};
}

PaletteEntry HeadlessPlatform::ReadPaletteEntry(int index) {
  return palette_[static_cast<std::size_t>(index & 255)];
}

void HeadlessPlatform::WaitRetrace() {
  nowNs_ += kFrameNs;
  ++frames_;
  pollsSinceFrame_ = 0;
  Poll();
}

void HeadlessPlatform::PrintLine(const std::string& text) {
  printed_.push_back(text);
  std::cout << text << '\n';
}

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
  return {mouseX_, mouseY_, buttons_};
}

void HeadlessPlatform::SetMouseRangeX(int min, int max) {
  rangeMinX_ = min;
  rangeMaxX_ = max;
  mouseX_ = std::clamp(mouseX_, rangeMinX_, std::max(rangeMinX_, rangeMaxX_));
}

void HeadlessPlatform::SetMouseRangeY(int min, int max) {
  rangeMinY_ = min;
  rangeMaxY_ = max;
  mouseY_ = std::clamp(mouseY_, rangeMinY_, std::max(rangeMinY_, rangeMaxY_));
}

void HeadlessPlatform::SetMousePosition(int x, int y) {
  mouseX_ = std::clamp(x, rangeMinX_, std::max(rangeMinX_, rangeMaxX_));
  mouseY_ = std::clamp(y, rangeMinY_, std::max(rangeMinY_, rangeMaxY_));
}

void HeadlessPlatform::MovePointer(int screenX, int screenY) { SetMousePosition(2 * screenX, screenY); }

float HeadlessPlatform::ClockSeconds() {
  IdlePoll(true);
  Poll();
  const float now = PeekClock();
  sameClockReads_ = now == lastClock_ ? sameClockReads_ + 1 : 1;
  lastClock_ = now;
  return now;
}

float HeadlessPlatform::PeekClock() const {
  const double seconds = static_cast<double>(nowNs_) / 1e9;
  const double ticks = std::floor(seconds / kClockTickSeconds);
  return static_cast<float>(ticks * kClockTickSeconds);
}

void HeadlessPlatform::SeedRandom(float seed) {
  random_.seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(seed * 1000.0f)));
}

double HeadlessPlatform::Random() {
  // 53 random bits scaled to [0, 1): the same sequence on every machine.
  const std::uint64_t a = random_() >> 5, b = random_() >> 6;
  return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
}

std::vector<std::uint8_t> HeadlessPlatform::RenderRgb() const {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kScreenBytes) * 3);
  for (int i = 0; i < kScreenBytes; ++i) {
    const PaletteEntry& p = palette_[display_[static_cast<std::size_t>(i)]];
    // 6-bit components scaled to 8 bits.
    rgb[static_cast<std::size_t>(i) * 3 + 0] = static_cast<std::uint8_t>((p.r * 255 + 31) / 63);
    rgb[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>((p.g * 255 + 31) / 63);
    rgb[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>((p.b * 255 + 31) / 63);
  }
  return rgb;
}

bool HeadlessPlatform::WriteScreenshot(const std::filesystem::path& path, std::string& error) const {
  return WriteRgbPng(path, kScreenWidth, kScreenHeight, RenderRgb(), error);
}

}  // namespace pointclick
