/*
 * Builds the one-line text of a data fault once, at construction, so that what() and
 * FormatDataError return the same string.
 */
#include "core/errors.h"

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

// The base class is initialised first, so Compose reads file and message before they are moved
// from.
GameDataError::GameDataError(std::string file, int line, int col, std::string message)
    : std::runtime_error(Compose(file, line, col, message)),
      file_(std::move(file)),
      line_(line),
      col_(col),
      message_(std::move(message)) {}

std::string FormatDataError(const GameDataError& e) { return e.what(); }

std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 32) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pointclick
