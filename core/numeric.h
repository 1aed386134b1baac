// Exact arithmetic helpers. The engine's behaviour depends on 16-bit wrap,
// 32-bit float accumulation and rounding halves to even; these helpers make
// that visible at every call.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pointclick {

// The range of a 16-bit field.
inline constexpr std::int32_t kInt16Min = std::numeric_limits<std::int16_t>::min();
inline constexpr std::int32_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// Flags are 16-bit integers holding -1 (on) or 0 (off).
inline constexpr std::int16_t kOn = -1;
inline constexpr std::int16_t kOff = 0;
// Three float flags hold -1.0 or 0.0.
inline constexpr float kOnF = -1.0f;
inline constexpr float kOffF = 0.0f;

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline double roundHalfEven(double v) { return std::nearbyint(v); }

// Rounds half-even and keeps the low 16 bits as a signed value, as a store
// into a 16-bit field does. Non-finite values become 0.
inline std::int16_t toInt16(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::nearbyint(v);
  if (r > 2147483647.0 || r < -2147483648.0) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(r)));
}

// Rounds half-even to a 32-bit integer (store offsets, indices).
inline std::int32_t toInt32(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::nearbyint(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(r);
}

// INT(): rounds down.
inline std::int32_t intFloor(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::floor(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(r);
}

// The passes of a counted loop over a float count (1 to the count
// inclusive): the count rounded down, and none when it is below 1.
inline std::int32_t CountedPasses(double count) { return count < 1.0 ? 0 : intFloor(count); }

// 16-bit wrap of an integer result (differences, products of 16-bit fields).
inline std::int16_t wrap16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// Integer division truncating towards zero, done on 16-bit values.
inline std::int16_t div16(std::int16_t a, std::int16_t b) {
  if (b == 0) return 0;
  return wrap16(static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b));
}

}  // namespace pointclick
