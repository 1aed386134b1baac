// The random numbers of every backend: the same seed gives the same sequence
// on every backend and machine, so that a headless replay, a window run and
// the browser agree.
//
// The generator is the standard 32-bit Mersenne Twister (std::mt19937's
// sequence), kept here rather than taken from the standard library because a
// saved game holds its state as text, and the libraries write that text in
// forms of their own: a save made in the page would not load in the program.
// The text is the form the program always wrote (the 624 state words, then the
// index of the next one), so saves made before read back as they were.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace pointclick {

class MersenneTwister {
 public:
  static constexpr std::size_t kWords = 624;

  explicit MersenneTwister(std::uint32_t seed = kDefaultSeed) { Seed(seed); }

  void Seed(std::uint32_t seed) {
    words_[0] = seed;
    for (std::size_t i = 1; i < kWords; ++i) {
      words_[i] = 1812433253u * (words_[i - 1] ^ (words_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    next_ = kWords;
  }

  std::uint32_t operator()() {
    if (next_ >= kWords) Twist();
    std::uint32_t z = words_[next_++];
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680u;
    z ^= (z << 15) & 0xefc60000u;
    z ^= z >> 18;
    return z;
  }

  std::string Text() const {
    std::string out;
    out.reserve(kWords * 11 + 4);
    for (const std::uint32_t w : words_) {
      out += std::to_string(w);
      out += ' ';
    }
    out += std::to_string(next_);
    return out;
  }

  // False, with the generator as it was, for text that is not 624 words of
  // 32 bits and an index 0..624 separated by blanks.
  bool ReadText(std::string_view text) {
    std::array<std::uint32_t, kWords> words{};
    std::size_t next = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto number = [&](auto& value) {
      while (at != end && IsBlank(*at)) ++at;
      const auto [stop, ec] = std::from_chars(at, end, value);
      if (ec != std::errc() || stop == at) return false;
      at = stop;
      return true;
    };
    for (std::uint32_t& w : words) {
      if (!number(w)) return false;
    }
    if (!number(next) || next > kWords) return false;
    while (at != end && IsBlank(*at)) ++at;
    if (at != end) return false;
    words_ = words;
    next_ = next;
    return true;
  }

 private:
  static constexpr std::uint32_t kDefaultSeed = 5489u;
  static constexpr std::size_t kShift = 397;
  static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  static std::uint32_t Mix(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908b0dfu : 0u);
  }
  void Twist() {
    for (std::size_t k = 0; k < kWords; ++k) {
      words_[k] = Mix(words_[k], words_[(k + 1) % kWords], words_[(k + kShift) % kWords]);
    }
    next_ = 0;
  }

  std::array<std::uint32_t, kWords> words_{};
  std::size_t next_ = kWords;
};

class RandomNumbers {
 public:
  // The seed's thousandths, truncated, seed the generator (the engine seeds
  // from the clock, whose readings differ by about 55 ms).
  void Seed(float seed) {
    generator_.Seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(seed * 1000.0f)));
  }
  // The generator's whole state as text, and back: false, with the generator
  // as it was, for text that is no state. Empty text is the generator of seed 0.
  std::string State() const { return generator_.Text(); }
  bool SetState(const std::string& state) {
    if (state.empty()) {
      generator_.Seed(0);
      return true;
    }
    return generator_.ReadText(state);
  }
  // 53 random bits scaled to [0, 1).
  double Next() {
    const std::uint64_t a = generator_() >> 5, b = generator_() >> 6;
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
  }

 private:
  MersenneTwister generator_{0};
};

}  // namespace pointclick
