// What the browser build's C++ library (emscripten's libc++) lacks of C++20
// and C++17 and the engine uses: std::bit_cast, and std::from_chars for
// float and double. Included before every source of the browser build
// (web.cmake), so that the engine's code stays as it is. The parsing gives
// the same values as the native library: the longest decimal number at the
// start ("-", digits, ".", digits, an exponent; or inf / nan), converted by
// strtod / strtof, which round correctly.
#pragma once

#ifdef __cplusplus
#include <cctype>
#include <cerrno>
#include <charconv>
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

}  // namespace pointclick_compat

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
