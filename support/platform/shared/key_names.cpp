/*
 * Turns key presses into script names and back through two matching chains of tests, so a name
 * from KeyName reads back as the same character code.
 */
#include "support/platform/shared/key_names.h"

namespace pointclick {

namespace {
// Leaves out the space, which would be unreadable as a bare character and has a name of its own.
bool Printable(int c) { return c > ' ' && c <= '~'; }
}  // namespace

std::optional<std::string> KeyName(KeyPress key) {
  if (key.code == kKeyEsc) return "esc";
  if (key.code == 0 && key.scan == kScanF5) return "f5";
  if (key.code == ' ') return "space";
  if (Printable(key.code)) return std::string(1, static_cast<char>(key.code));
  return std::nullopt;
}

std::optional<KeyPress> KeyFromName(std::string_view name) {
  if (name == "esc") return KeyPress{kKeyEsc, 0};
  if (name == "f5") return KeyPress{0, kScanF5};
  if (name == "space") return KeyPress{' ', 0};
  if (name.size() == 1 && Printable(static_cast<unsigned char>(name[0]))) {
    return KeyPress{static_cast<std::uint8_t>(name[0]), 0};
  }
  return std::nullopt;
}

}  // namespace pointclick
