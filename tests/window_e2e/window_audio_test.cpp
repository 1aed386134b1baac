// The window's sound, through SDL's disk driver (SDL_AUDIODRIVER=disk writes
// the mixed output to SDL_DISKAUDIOFILE as it plays) in a real window on an X
// server of its own: a game whose Level's track starts a second in is silent
// until then and not after; muted, it is silent throughout. Skips when Xvfb
// is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/shared/audio_table.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"
#include "tests/fixtures/x_session.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::Seconds;

constexpr int kRate = authoring::kAudioRate;
constexpr int kTrackBinVar = 30;

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Half a second of a loud square wave, 16-bit stereo.
std::string SquareWav() {
  const std::uint32_t frames = kRate / 2;
  std::string s = "RIFF";
  Put32(s, 36 + frames * 4);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 2);
  Put32(s, kRate);
  Put32(s, kRate * 4);
  Put16(s, 4);
  Put16(s, 16);
  s += "data";
  Put32(s, frames * 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const unsigned v = (i / 50) % 2 == 0 ? 0x4000 : 0xC000;
    Put16(s, v);
    Put16(s, v);
  }
  return s;
}

// The minimal game whose opening script waits a second, then sets the
// BinVar that Level 0's only track waits for.
void WriteGame(const fs::path& dir) {
  authoring::GameFiles g = testing::MinimalGame();
  auto& script1 = g.levels.at(0).scripts.scripts[0];
  script1.pop_back();  // End Script
  for (const auto& item :
       testing::Commands({testing::Cmd("Wait", {1}), testing::Cmd("Change BinVar", {kTrackBinVar, 1}),
                          testing::Cmd("End Script")})) {
    script1.push_back(item);
  }
  testing::WriteTestGame(dir, g);
  authoring::AudioTable t;
  authoring::MusicRow track;
  track.level = 0;
  track.when = {.binVar = kTrackBinVar, .value = 1};
  track.track = "square.wav";
  track.source = "audio.toml:1";
  t.fade = 0;
  t.music = {track};
  fs::create_directories(dir / "Audio");
  std::ofstream(dir / "Audio" / "square.wav", std::ios::binary) << SquareWav();
  std::ofstream(dir / "Audio" / "audio.json") << WriteAudioTable(t);
}

// The disk driver's output: float samples, two channels.
std::vector<float> Samples(const fs::path& file) {
  const std::string bytes = testing::ReadFile(file);
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

bool Silent(const std::vector<float>& s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
    if (s[i] != 0.0f) return false;
  }
  return true;
}

class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  }

  // Plays 3 s of the game; the samples written.
  std::vector<float> Play(const std::string& extra) {
    const fs::path dir = temp_.path();
    WriteGame(dir / "game");
    testing::XServer x(dir);
    EXPECT_FALSE(x.display().empty());
    const fs::path out = dir / ("out" + extra + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::vector<std::string> argv = {testing::ProgramPath(), "game", "--skip-title", "--frames", "210"};
    if (!extra.empty()) argv.push_back(extra);
    pid_t pid = testing::Spawn(argv, dir, dir / "stdout.txt", dir / "stderr.txt", x.display());
    const auto status = testing::WaitExit(pid, Seconds(30));
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    if (!status) testing::Stop(pid);
    EXPECT_EQ(status, 0) << testing::ReadFile(dir / "stderr.txt");
    return Samples(out);
  }

  testing::TempDir temp_;
};

TEST_F(WindowSound, SilentBeforeTheFirstTrackAndNotAfter) {
  const std::vector<float> s = Play("");
  const std::size_t second = static_cast<std::size_t>(kRate) * 2;
  ASSERT_GT(s.size(), second * 2) << "about 3 s were mixed";
  EXPECT_TRUE(Silent(s, 0, second / 2)) << "nothing plays in the first half second";
  EXPECT_FALSE(Silent(s, second * 3 / 2, s.size())) << "the track plays after the second";
}

TEST_F(WindowSound, SilentWhenMuted) {
  const std::vector<float> s = Play("--mute");
  ASSERT_GT(s.size(), static_cast<std::size_t>(kRate) * 4) << "about 3 s were mixed";
  EXPECT_TRUE(Silent(s, 0, s.size()));
}

}  // namespace
}  // namespace pointclick
