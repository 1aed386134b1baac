// The names of keys in input scripts ("a", "space", "esc", "f5"): read by the
// headless player, written by the window's recorder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/platform.h"

namespace pointclick {

// The name of a key press; nothing for keys that a script cannot give.
std::optional<std::string> KeyName(KeyPress key);
// The key press of a name; nothing for a name no key has.
std::optional<KeyPress> KeyFromName(std::string_view name);

}  // namespace pointclick
