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

GameDataError::GameDataError(std::string file, int line, int col, std::string message)
    : std::runtime_error(Compose(file, line, col, message)),
      file_(std::move(file)),
      line_(line),
      col_(col),
      message_(std::move(message)) {}

std::string FormatDataError(const GameDataError& e) { return e.what(); }

}  // namespace pointclick
