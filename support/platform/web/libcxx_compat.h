// What the browser build's C++ library (emscripten's libc++) lacks of C++20
// and C++17 and the engine uses: std::bit_cast, and std::from_chars and
// std::to_chars for float and double. Included before every source of the
// browser build (web.cmake), so that the engine's code stays as it is. The
// parsing gives the same values as the native library: the longest decimal
// number at the start ("-", digits, ".", digits, an exponent; or inf / nan),
// converted by strtod / strtof, which round correctly. The formatting gives
// the same text: the fewest significant digits that read back to the value
// (printf's correctly rounded %e at rising precision), written plain or with
// an exponent, whichever is shorter (plain on a tie).
#pragma once

#ifdef __cplusplus
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace pointclick_compat {

inline const char* DecimalEnd(const char* p, const char* end) {
  const char* start = p;
  if (p < end && *p == '-') ++p;
  auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (static_cast<std::size_t>(end - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(p[i])) != w[i]) return false;
    }
    p += n;
    return true;
  };
  if (word("infinity") || word("inf") || word("nan")) return p;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  bool any = p > digits;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
  }
  if (!any) return start;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    if (q > exponent) p = q;
  }
  return p;
}

template <typename T, typename Convert>
from_chars_result Parse(const char* first, const char* last, T& value, Convert convert) {
  const char* end = DecimalEnd(first, last);
  if (end == first) return {first, errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const T parsed = convert(text.c_str());
  if (errno == ERANGE) return {end, errc::result_out_of_range};
  value = parsed;
  return {end, errc{}};
}

template <typename T, typename Convert>
to_chars_result Shortest(char* first, char* last, T value, int maxDigits, Convert convert) {
  std::string text;
  if (value != value) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (value == 0 || value - value != 0) {  // zero or infinite
    text = std::string(std::signbit(value) ? "-" : "") + (value == 0 ? "0" : "inf");
  } else {
    char e[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
      std::snprintf(e, sizeof e, "%.*e", digits - 1, static_cast<double>(value));
      if (convert(e) == value) break;
    }
    // e: "-d.ddde+XX"; the digits without their trailing zeros and the exponent.
    const char* p = e;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string mantissa;
    for (; *p != 'e'; ++p) {
      if (*p != '.') mantissa += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int n = static_cast<int>(mantissa.size());
    std::string scientific = mantissa.substr(0, 1);
    if (n > 1) scientific += "." + mantissa.substr(1);
    char tail[8];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += tail;
    std::string plain;
    if (exponent >= n - 1) {
      // A whole number is written plain with all its digits, as the native library does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
      plain = whole;
    } else if (exponent >= 0) {
      plain = mantissa.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
      plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    text = std::string(negative ? "-" : "") + (plain.size() <= scientific.size() ? plain : scientific);
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

}  // namespace pointclick_compat

#if !defined(__cpp_lib_to_chars)
inline to_chars_result to_chars(char* first, char* last, double value) {
  return pointclick_compat::Shortest(first, last, value, 17,
                                     [](const char* s) { return std::strtod(s, nullptr); });
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return pointclick_compat::Shortest(first, last, value, 9,
                                     [](const char* s) { return std::strtof(s, nullptr); });
}
#endif

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return pointclick_compat::Parse(first, last, value, [](const char* s) { return std::strtod(s, nullptr); });
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return pointclick_compat::Parse(first, last, value, [](const char* s) { return std::strtof(s, nullptr); });
}

}  // namespace std
#endif
