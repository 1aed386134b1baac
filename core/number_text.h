// Numbers as messages, traces and the tools' files show them.
#pragma once

#include <charconv>
#include <string>

namespace pointclick {

// The shortest decimal text that reads back to the same value of the same
// type: 6 and not 6.000000, 0.1 for the float 0.1, 1e+20, 16777216; "nan",
// "inf" and "-inf" for what is not finite.
template <class Number>
std::string NumberText(Number v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

}  // namespace pointclick
