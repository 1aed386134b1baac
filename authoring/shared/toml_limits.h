// The limits a TOML file is held to before the parser sees it: the game
// source's manifests and the player's config file. The parser recurses once
// for every level of nesting, and dotted keys and [table] headings are not
// bounded by its own limit on nested lists: a key dotted 100,000 levels deep
// overflows the stack. A file far larger than any such file needs would be
// read whole, and the config reader parses it again for every broken line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pointclick::authoring {

// Levels of nesting a file may have: the parts of a dotted key, of a
// [table] heading and the lists and { } tables inside one another, counted
// together. Manifests and the config nest three or four deep.
inline constexpr int kMaxTomlNesting = 64;
// The player's config file holds a few dozen lines.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;
// A manifest of the largest game the engine can hold (every Level listed,
// every BinVar named, dialogues of every choice the tables take) stays well
// below this.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;

// Why a TOML text is not to be parsed, at a place in it (line 0: the whole
// file).
struct TomlRefusal {
  int line = 0;
  int column = 0;
  std::string message;
};

// A text larger than maxBytes, or one nested deeper than kMaxTomlNesting
// (found by a scan that minds strings and comments), is refused; nothing
// when the parser may take it.
std::optional<TomlRefusal> RefuseToml(std::string_view text, std::size_t maxBytes);

// The file's bytes, no more than maxBytes + 1 of them, so that a file too
// large is refused unread; nothing when it cannot be read or is no regular
// file (a link to one is followed).
std::optional<std::string> ReadTextUpTo(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace pointclick::authoring
