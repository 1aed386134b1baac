#include "authoring/shared/toml_limits.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

namespace pointclick::authoring {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One pass over the text, as the parser would take it apart: keys (up to
// "="), values, [table] headings, strings and comments. It need not judge
// the syntax (the parser does), only never count less nesting than the
// parser would recurse through.
class NestingScan {
 public:
  explicit NestingScan(std::string_view text) : text_(text) {}

  std::optional<TomlRefusal> Run() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        Step();
        // A line ends the value of a key outside lists and { } tables.
        if (open_.empty()) StartKey();
        continue;
      }
      if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      if (Blank(c)) {
        ++pos_;
        continue;
      }
      if (inKey_ ? !KeyCharacter(c) : !ValueCharacter(c)) return Refusal();
    }
    return std::nullopt;
  }

 private:
  // A list or a { } table not yet closed, and the level of the value it is.
  struct Open {
    char kind;
    int level;
  };

  void StartKey() {
    inKey_ = true;
    keyParts_ = 0;
    partDone_ = false;
  }

  // The level keys start from: the last heading's, or the { } table's.
  int KeyBase() const { return open_.empty() ? tableLevel_ : open_.back().level; }

  // Each returns false when the nesting runs too deep at the scan's place.
  bool KeyCharacter(char c) {
    if (c == '[' && open_.empty() && keyParts_ == 0) return Heading();
    if (c == '=') {
      valueLevel_ = KeyBase() + std::max(keyParts_, 1);
      inKey_ = false;
      ++pos_;
      return true;
    }
    if (c == '.') {
      partDone_ = true;
      ++pos_;
      return true;
    }
    if (c == '}' || c == ',') {  // "{ }", or a comma left over: the parser judges it
      if (c == '}' && !open_.empty()) open_.pop_back();
      if (c == '}') inKey_ = false;
      ++pos_;
      return true;
    }
    if (keyParts_ == 0 || partDone_) {
      ++keyParts_;
      partDone_ = false;
      if (KeyBase() + keyParts_ > kMaxTomlNesting) return false;
    }
    if (c == '"' || c == '\'') {
      SkipString();
    } else {
      ++pos_;
    }
    return true;
  }

  bool ValueCharacter(char c) {
    if (c == '"' || c == '\'') {
      SkipString();
      return true;
    }
    if (c == '[' || c == '{') {
      const int level = !open_.empty() && open_.back().kind == '[' ? open_.back().level + 1 : valueLevel_;
      if (level + 1 > kMaxTomlNesting) return false;
      open_.push_back({c, level});
      ++pos_;
      if (c == '{') StartKey();
      return true;
    }
    if ((c == ']' || c == '}') && !open_.empty()) open_.pop_back();
    if (c == ',' && !open_.empty() && open_.back().kind == '{') StartKey();
    ++pos_;
    return true;
  }

  // "[a.b]" or "[[a.b]]": its parts set the level of the keys below it.
  bool Heading() {
    ++pos_;
    if (Peek(0) == '[') ++pos_;
    int parts = 0;
    bool next = true;
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n') {
      const char c = text_[pos_];
      if (Blank(c) || c == '.') {
        next = next || c == '.';
        ++pos_;
        continue;
      }
      if (next) {
        next = false;
        if (++parts > kMaxTomlNesting) return false;
      }
      if (c == '"' || c == '\'') {
        SkipString();
      } else {
        ++pos_;
      }
    }
    tableLevel_ = parts;
    while (Peek(0) == ']') ++pos_;
    return true;
  }

  // A basic ("...", with escapes) or literal ('...') text, each also in its
  // multi-line form of three quotes. One left open on its line ends there:
  // the parser reports it.
  void SkipString() {
    const char quote = text_[pos_];
    const bool multiLine = Peek(1) == quote && Peek(2) == quote;
    pos_ += multiLine ? 3 : 1;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n' && !multiLine) return;
      if (c == '\\' && quote == '"') {
        ++pos_;
        if (pos_ < text_.size() && (multiLine || text_[pos_] != '\n')) Step();
        continue;
      }
      if (c == quote && (!multiLine || (Peek(1) == quote && Peek(2) == quote))) {
        pos_ += multiLine ? 3 : 1;
        // Up to two quotes more close a multi-line text that ends in quotes.
        while (multiLine && Peek(0) == quote) ++pos_;
        return;
      }
      Step();
    }
  }

  char Peek(std::size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  void Step() {
    if (text_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  TomlRefusal Refusal() const {
    return {.line = line_,
            .column = static_cast<int>(pos_ - lineStart_) + 1,
            .message = "nested deeper than " + std::to_string(kMaxTomlNesting) +
                       " levels (the parts of dotted keys and [table] headings, and lists and { } tables "
                       "inside one another, count together); the file is not read"};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t lineStart_ = 0;
  std::vector<Open> open_;
  int tableLevel_ = 0;
  bool inKey_ = true;
  int keyParts_ = 0;
  bool partDone_ = false;  // a "." ended the key's last part
  int valueLevel_ = 0;     // the level of the value after "="
};

}  // namespace

std::optional<TomlRefusal> RefuseToml(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) {
    return TomlRefusal{.line = 0,
                       .column = 0,
                       .message = "larger than " + std::to_string(maxBytes >> 20) +
                                  " MB, far more than such a file needs; the file is not read"};
  }
  return NestingScan(text).Run();
}

std::optional<std::string> ReadTextUpTo(const std::filesystem::path& path, std::size_t maxBytes) {
  // A folder, a pipe or a device is no text file: a pipe nobody writes would
  // hold the read for ever.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::array<char, 1 << 16> chunk{};
  while (text.size() <= maxBytes) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) return std::nullopt;
  text.resize(std::min(text.size(), maxBytes + 1));
  return text;
}

}  // namespace pointclick::authoring
