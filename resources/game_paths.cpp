/*
 * Turns the parts of a relative path into a real file below the game directory, reads files whole,
 * and grades folders by how much they look like a game. The path builders make component lists,
 * Find resolves such a list against the disk, and ReadFileBytes takes the path Find returns. Level
 * and image names go into the lists unchecked, so the checks in Find are what confine them.
 */
#include "resources/game_paths.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pointclick {

namespace fs = std::filesystem;

GameDirectory::GameDirectory(fs::path root) : root_(std::move(root)) {}

namespace {
// A component has to name a single entry of the directory being searched, so separators and the
// dot names are refused. An embedded NUL would cut the name short in system calls that take C
// strings.
bool SafeComponent(const std::string& c) {
  if (c.empty() || c == "." || c == "..") return false;
  return c.find('/') == std::string::npos && c.find('\\') == std::string::npos &&
         c.find('\0') == std::string::npos;
}

// The size test comes first because std::equal reads as many characters of b as a has. The
// unsigned char parameters matter as well: std::tolower is undefined for negative values.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Whether `path` (made canonical) lies inside `root` (made canonical).
bool Inside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto rb = r.begin(), re = r.end();
  auto pb = p.begin(), pe = p.end();
  // Whole path elements are compared, so /games/ab does not count as inside /games/a, as a plain
  // string prefix would.
  for (; rb != re; ++rb, ++pb) {
    if (rb->empty()) continue;  // trailing separator of the root
    if (pb == pe || *rb != *pb) return false;
  }
  return true;
}
}  // namespace

// Resolves one component at a time: with LEVELS/3.LVL on disk, "Levels" becomes LEVELS and "3.lvl"
// is then looked up in there. A choice is not revisited, so an exact "Levels" without the file
// hides a "LEVELS" that has it.
std::optional<fs::path> GameDirectory::Find(const std::vector<std::string>& components) const {
  fs::path current = root_.empty() ? fs::path(".") : root_;
  std::error_code ec;
  for (const auto& c : components) {
    if (!SafeComponent(c)) return std::nullopt;
    fs::path exact = current / c;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    std::optional<fs::path> match;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (EqualNoCase(name, c)) {
        // Several entries differing only in case: take the first in name order.
        if (!match || name < match->filename().string()) match = it->path();
      }
    }
    if (!match) return std::nullopt;
    current = *match;
  }
  if (!fs::is_regular_file(current, ec)) return std::nullopt;
  // A symbolic link anywhere on the way may lead out of the game directory.
  if (!Inside(root_.empty() ? fs::path(".") : root_, current)) return std::nullopt;
  return current;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::error_code ec;
  const std::uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  if (!ec && size > 0) {
    data.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    // Keeps only the bytes that arrived, in case the file shrank after its size was taken.
    data.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets the end and fail flags, with which peek would report the end without
    // trying to read.
    in.clear();
  }
  if (in.peek() != std::ifstream::traits_type::eof()) {
    data.insert(data.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return data;
}

GameFolder ExamineGameFolder(const fs::path& dir) {
  if (GameDirectory(dir).Find(LevelFilePath("0"))) return GameFolder::kPlayable;
  static const struct {
    const char* name;
    GameFolder grade;
  } kSigns[] = {{"Levels", GameFolder::kCore},      {"default.inv", GameFolder::kCore},
                {"Costumes", GameFolder::kMarked},  {"IVerbs", GameFolder::kMarked},
                {"logo.bs2", GameFolder::kMarked},  {"menu.bs2", GameFolder::kMarked},
                {"Pause.bs2", GameFolder::kMarked}, {"Font.bs2", GameFolder::kMarked}};
  GameFolder found = GameFolder::kNone;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const auto& sign : kSigns) {
      // Relies on the enumerators rising from kNone to kPlayable: logo.bs2 followed by Levels
      // gives kCore, in either order.
      if (EqualNoCase(name, sign.name)) found = std::max(found, sign.grade);
    }
  }
  return found;
}

// Shows the spelling asked for, which may differ in case from the name on disk.
std::string GameDirectory::DisplayName(const std::vector<std::string>& components) {
  std::string s;
  for (const auto& c : components) {
    if (!s.empty()) s += '/';
    s += c;
  }
  return s;
}

std::vector<std::string> LevelFilePath(const std::string& levelName) {
  return {"Levels", levelName + ".lvl"};
}
std::vector<std::string> CostumeFilePath(const std::string& levelName) {
  return {"Costumes", levelName + ".cos"};
}
std::vector<std::string> ScriptFilePath(const std::string& levelName) {
  return {"Scripts", levelName + ".scr"};
}
std::vector<std::string> VerbFilePath(const std::string& levelName) { return {"Verbs", levelName + ".vrb"}; }
std::vector<std::string> IVerbFilePath(const std::string& levelName) {
  return {"IVerbs", levelName + ".ivb"};
}
std::vector<std::string> DialogueFilePath(const std::string& levelName) {
  return {"Dialogue", levelName + ".dia"};
}
std::vector<std::string> InventoryFilePath() { return {"default.inv"}; }
std::vector<std::string> ImageFilePath(const std::string& name) { return {name + ".bs2"}; }

}  // namespace pointclick
