// The random numbers of every backend: the same seed gives the same sequence
// on every backend and machine, so that a headless replay, a window run and
// the browser agree.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace pointclick {

class RandomNumbers {
 public:
  // The seed's thousandths, truncated, seed the generator (the engine seeds
  // from the clock, whose readings differ by about 55 ms).
  void Seed(float seed) {
    generator_.seed(static_cast<std::uint32_t>(static_cast<std::int64_t>(seed * 1000.0f)));
  }
  // The generator's whole state as text (the standard library's form), and
  // back: false, with the generator as it was, for text that is no state.
  // Empty text is the generator of seed 0.
  std::string State() const {
    std::ostringstream out;
    out << generator_;
    return out.str();
  }
  bool SetState(const std::string& state) {
    if (state.empty()) {
      generator_.seed(0);
      return true;
    }
    std::istringstream in(state);
    std::mt19937 restored;
    in >> restored;
    if (in.fail()) return false;
    generator_ = restored;
    return true;
  }
  // 53 random bits scaled to [0, 1).
  double Next() {
    const std::uint64_t a = generator_() >> 5, b = generator_() >> 6;
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
  }

 private:
  std::mt19937 generator_{0};
};

}  // namespace pointclick
