// The TOML files the program keeps for the player (the config file, the list
// of added games) are read so that a fault costs only what it touches: a line
// that breaks the syntax is left out and the rest read again, and every fault
// is one warning naming the file and the line.
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pointclick {

// A file with more broken lines than this is not read further.
inline constexpr int kMaxBrokenTomlLines = 50;

// "warning: FILE:LINE: ", how every warning about a place in the file begins.
std::string TomlWarningAt(const std::filesystem::path& path, const toml::source_region& at);

// Parses the text of the file at `path`, which RefuseToml
// (authoring/shared/toml_limits.h) has let through. A line that breaks the
// syntax is one warning in `faults` (naming its key, when it has one) and is
// left out, and the rest is parsed again. Nothing when the text does not
// parse even so.
std::optional<toml::table> ParseTomlLeavingOutBrokenLines(const std::string& text,
                                                          const std::filesystem::path& path,
                                                          std::vector<std::string>& faults);

// Puts warnings that begin as TomlWarningAt's in the order of their lines
// (a table's faults are found in the order of its keys, not the file's).
void SortTomlWarnings(std::vector<std::string>& warnings, const std::filesystem::path& path);

}  // namespace pointclick
