// Errors that bad data or the player can cause end the program with one line
// on stderr; warnings report guarded data faults and let the game go on.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pointclick {

// A fault in a game file: "error: <file>:<line>:<col>: <message>".
// line and col are 0 when the fault has no place inside the file.
class GameDataError : public std::runtime_error {
 public:
  GameDataError(std::string file, int line, int col, std::string message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int col() const { return col_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  int col_;
  std::string message_;
};

// The program ends normally (quit buttons, window closed, end of an input
// script) or after a start-up failure. Thrown through the engine loops and
// caught by the program entry, which exits with `status`.
struct ProgramEnd {
  int status = 0;
};

// Raised by a platform call when the player closed the window or the process
// got SIGINT/SIGTERM; the program entry then takes the quit path.
struct QuitRequested {};

// Formats the one-line message of a GameDataError.
std::string FormatDataError(const GameDataError& e);

// The length of the UTF-8 sequence of two to four bytes that starts `s`, or
// 0 when it is none (a stray continuation byte, a cut, overlong or surrogate
// form, a byte that starts no character); and whether all of `s` is UTF-8.
std::size_t Utf8Length(std::string_view s);
bool IsUtf8(std::string_view s);

// Text from a game file, a save or a file name made fit for a one-line
// message: line ends shown as \r and \n, other control characters and bytes
// that are no UTF-8 as '?' (a terminal would act on them); UTF-8 text stays.
std::string Printable(std::string_view s);

}  // namespace pointclick
