/*
 * Formats a data error as one line of text, and tests and cleans byte strings as UTF-8. Utf8Length
 * judges one multi-byte sequence; IsUtf8 and Printable step through a string with it. Both handle
 * bytes below 0x80 themselves, since it returns 0 for them.
 */
#include "core/errors.h"

#include <algorithm>

namespace pointclick {

static std::string Compose(const std::string& file, int line, int col, const std::string& message) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of +.
  std::string s;
  s.append("error: ").append(file);
  if (line > 0) {
    s.append(":").append(std::to_string(line));
    if (col > 0) s.append(":").append(std::to_string(col));
  }
  s.append(": ").append(message);
  return s;
}

// The base is initialised first, so Compose reads the strings before they are moved from.
GameDataError::GameDataError(std::string file, int line, int col, std::string message)
    : std::runtime_error(Compose(file, line, col, message)),
      file_(std::move(file)),
      line_(line),
      col_(col),
      message_(std::move(message)) {}

std::string FormatDataError(const GameDataError& e) { return e.what(); }

std::size_t Utf8Length(std::string_view s) {
  // Past the end this yields 0, which fails every continuation check, so a cut sequence needs no
  // length test.
  const auto byte = [&s](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // E0 80..9F would be overlong, and ED A0..BF would encode surrogates.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : Utf8Length(s.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Printable(std::string_view s) {
  constexpr unsigned char kDelete = 0x7f;
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t length = c < 0x80 ? 1 : Utf8Length(s.substr(i));
    // U+0080..U+009F, written C2 80..C2 9F, are control characters too.
    const bool control =
        c < 32 || c == kDelete || (c == 0xc2 && length == 2 && static_cast<unsigned char>(s[i + 1]) < 0xa0);
    // Tested before `control`, which also covers line ends and would make them '?'.
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (length == 0 || control) {
      out += '?';  // a terminal might act on it, or on a byte that is no UTF-8
    } else {
      out.append(s.substr(i, length));
    }
    i += std::max<std::size_t>(length, 1);
  }
  return out;
}

}  // namespace pointclick
