/*
 * Turns the text of a script source into one flat list of items per script and refuses the whole
 * text on any reported error. The text is first cut into tokens grouped under their headings, then
 * the script numbers are checked, and then each script's tokens are matched against the keyword
 * table and turned into text and number items. References to script numbers are set aside while
 * compiling and checked in a last pass, which must follow the compile. Errors go to the findings
 * and also raise one flag that is not lowered again, so later steps go on to report more while the
 * result is withheld.
 */
#include "authoring/build/script_compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "authoring/shared/near_names.h"
#include "authoring/shared/script_keywords.h"
#include "core/numeric.h"
#include "interface/verb_panel.h"
#include "resources/data_file_reader.h"
#include "resources/room.h"
#include "script/script_slots.h"

namespace pointclick::authoring {

namespace {
// Used for quoted and unquoted items alike, as neither can hold a double quote.
constexpr const char* kNoQuoteInText =
    "a text cannot hold a double quote (the data files end a text at one); write ' (an apostrophe) instead";

// One item as written, without its quotes. The quoted flag must travel with it: a quoted text is
// never taken as a keyword, symbol or number. Line and column count from 1, and the column of a
// quoted item is that of its opening quote.
struct Token {
  std::string text;
  bool quoted = false;
  int line = 0;
  int col = 0;
};

// The tokens run on across line ends, so a command may spread over several lines. The number is as
// written, and Run checks its range; line and column are those of the heading.
struct SourceScript {
  int number = 0;
  int line = 0;
  int col = 0;
  std::vector<Token> tokens;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A "script N" heading: returns N, or -1 for another line.
int Heading(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // A blank must follow the word, so "scripts 2" and "script2" are not headings and are read as
  // items.
  if (line.substr(i, 6) != "script") return -1;
  i += 6;
  if (i >= line.size() || !IsBlank(line[i])) return -1;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t start = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  // At most four digits, so std::stoi cannot overflow: "script 12345" is read as an item instead.
  // "script 0" does count as a heading, and Run then refuses the number.
  if (i == start || i - start > 4) return -1;
  const int n = std::stoi(std::string(line.substr(start, i - start)));
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Only a comment may follow the number: "script 3 # door" gives 3, "script 3 door" gives -1.
  if (i < line.size() && line[i] != '#') return -1;
  return n;
}

// Whether a word after a spoken line goes on with the "Say" block: another
// line, or one of the two words that end it. Anything else the engine reads
// as the speaker of another line.
bool GoesOnSayBlock(std::string_view word) {
  const CommandEntry* c = FindCommand(word);
  return c && (c->command == Command::kSay || c->command == Command::kEndDialogue ||
               c->command == Command::kEndScript);
}

// Good for one source text: Run first, then CheckScriptNumbers, then failed() and sources(). The
// scripts, references and error flag pile up and are not reset between runs.
class Compiler {
 public:
  Compiler(const std::string& file, const ScriptScope& scope, Findings& findings)
      : file_(file), scope_(scope), findings_(findings) {}

  std::optional<ScriptFile> Run(std::string_view text) {
    Split(text);
    if (failed_) return std::nullopt;  // a line that cannot be read leaves its commands unknown
    if (scripts_.empty()) {
      Error(1, 1, "no scripts: the file needs at least a \"script 1\" heading");
      return std::nullopt;
    }
    // Holds pointers into scripts_, which must not grow from here on; Split, the one place that
    // adds to it, has finished. Only the first script of each valid number gets in.
    std::map<int, const SourceScript*> byNumber;
    for (const auto& s : scripts_) {
      if (s.number < 1 || s.number > kMaxScripts) {
        Error(s.line, s.col,
              "script number " + std::to_string(s.number) + " is outside 1.." + std::to_string(kMaxScripts));
      } else if (byNumber.contains(s.number)) {
        Error(s.line, s.col, "script " + std::to_string(s.number) + " is given twice");
      } else {
        byNumber[s.number] = &s;
      }
    }
    // The highest accepted number, as the map is sorted. Headings 1, 2 and 4 give 4, and the loop
    // below reports script 3 as missing, at the heading of script 4.
    const int count = byNumber.empty() ? 0 : byNumber.rbegin()->first;
    for (int k = 1; k <= count; ++k) {
      if (!byNumber.contains(k)) {
        Error(byNumber.rbegin()->second->line, byNumber.rbegin()->second->col,
              "script " + std::to_string(k) + " is missing (scripts are numbered 1.." +
                  std::to_string(count) + " without gaps)");
      }
    }
    scriptCount_ = count;
    ScriptFile out;
    out.scripts.resize(static_cast<std::size_t>(count));
    // Must be sized before Compile runs, which appends to the entry of its own script number.
    sources_.assign(static_cast<std::size_t>(count), {});
    // Runs even after numbering errors, so that one build also shows the errors inside the
    // scripts. A gap would leave an empty body here, but its error has set failed_, so such a file
    // is not returned.
    for (const auto& [number, s] : byNumber) out.scripts[static_cast<std::size_t>(number - 1)] = Compile(*s);
    if (failed_) return std::nullopt;
    return out;
  }

 private:
  // Sole place that sets failed_; an error put straight into findings_ would not stop the result
  // from being returned.
  void Error(int line, int col, std::string message) {
    findings_.Error(file_, line, col, std::move(message));
    failed_ = true;
  }

  void Split(std::string_view text) {
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      // Drops the carriage return of a CRLF line end, which IsBlank does not count as blank and
      // which would otherwise stick to the last item.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNo;
      Line(line, lineNo);
      if (end == text.size()) break;
      pos = end + 1;
    }
  }

  // Adds the items of one line to the latest script, or opens a new script at a heading. An error
  // gives up the rest of this line only; Split goes on with the next, so several bad lines are
  // reported together.
  void Line(std::string_view line, int lineNo) {
    const int n = Heading(line);
    if (n >= 0) {
      std::size_t i = 0;
      while (i < line.size() && IsBlank(line[i])) ++i;
      scripts_.push_back(SourceScript{n, lineNo, static_cast<int>(i) + 1, {}});
      return;
    }
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i >= line.size() || line[i] == '#') return;
      Token t;
      t.line = lineNo;
      t.col = static_cast<int>(i) + 1;
      if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
          Error(lineNo, t.col, "quoted text has no closing quote on its line");
          return;
        }
        t.text = std::string(line.substr(i + 1, close - i - 1));
        t.quoted = true;
        i = close + 1;
        while (i < line.size() && IsBlank(line[i])) ++i;
        // Only a comma, a comment or the line end may follow the closing quote. In "He said "hi"
        // twice" the text seems to end after "said ", and the next quote, with no comma before it,
        // shows that a quote inside the text was the cause.
        if (i < line.size() && line[i] != ',' && line[i] != '#') {
          // More quotes further on: a quote inside the text ended it early.
          const std::size_t comma = line.find(',', i);
          const std::size_t quote = line.find('"', i);
          if (quote != std::string_view::npos && (comma == std::string_view::npos || quote < comma)) {
            Error(lineNo, t.col, kNoQuoteInText);
          } else {
            Error(lineNo, static_cast<int>(i) + 1, "a comma or the line end must follow quoted text");
          }
          return;
        }
      } else {
        // An unquoted item runs to the next comma, so a "#" further along is part of it: "5 #
        // note" is one item. Only a "#" where an item would start begins a comment.
        std::size_t j = i;
        while (j < line.size() && line[j] != ',') ++j;
        std::string_view item = line.substr(i, j - i);
        while (!item.empty() && IsBlank(item.back())) item.remove_suffix(1);
        t.text = std::string(item);
        i = j;
        if (t.text.empty()) {
          Error(lineNo, t.col, "empty item (write an empty text as \"\")");
          return;
        }
        if (t.text.find('"') != std::string::npos) {
          Error(lineNo, t.col, kNoQuoteInText);
          return;
        }
      }
      for (char c : t.text) {
        if (c == '\t') {
          Error(lineNo, t.col, "a tab inside an item (the engine keeps it as part of the item)");
          return;
        }
      }
      if (scripts_.empty()) {
        Error(lineNo, t.col, "command before the first \"script N\" heading");
        return;
      }
      scripts_.back().tokens.push_back(std::move(t));
      if (i < line.size() && line[i] == ',') {
        ++i;
        std::size_t k = i;
        while (k < line.size() && IsBlank(line[k])) ++k;
        // Here i is already past the comma, so as a plain number it equals the comma's column
        // counted from 1.
        if (k >= line.size() || line[k] == '#') {
          Error(lineNo, static_cast<int>(i), "a comma at the end of a line leaves an empty item");
          return;
        }
      }
    }
  }

  // Reads a token as the number `item` asks for: first its value, then its type, then the range
  // its role allows. Most limits come from scope_, so a number can be right for one Level and
  // wrong for another.
  std::optional<double> Number(const Token& t, const KeywordItem& item) {
    double v = 0;
    if (Symbols::IsSymbol(t.text) && !t.quoted) {
      std::string why;
      if (!scope_.symbols) {
        Error(t.line, t.col, "unknown symbol \"" + t.text + "\"");
        return std::nullopt;
      }
      auto r = scope_.symbols->Resolve(t.text, SymbolUse::kScript, why);
      if (!r && why.empty()) return std::nullopt;  // its list had errors, reported there
      if (!r) {
        Error(t.line, t.col, why.empty() ? "unknown symbol \"" + t.text + "\"" : why);
        return std::nullopt;
      }
      v = *r;
    } else if (!t.quoted && IsDecimalNumber(t.text)) {
      // std::from_chars does not accept a leading "+", so it is stepped over. The end check makes
      // sure the whole text was used.
      const char* begin = t.text.data() + (t.text[0] == '+' ? 1 : 0);
      const auto [end, ec] = std::from_chars(begin, t.text.data() + t.text.size(), v);
      if (ec != std::errc() || end != t.text.data() + t.text.size()) {
        Error(t.line, t.col,
              "the " + std::string(item.name) + " " + t.text + " is too large or too small to be a number");
        return std::nullopt;
      }
    } else {
      Error(t.line, t.col, "the " + std::string(item.name) + " must be a number, found \"" + t.text + "\"");
      return std::nullopt;
    }
    if (item.type == ItemType::kInt && (v != std::floor(v) || v < kInt16Min || v > kInt16Max)) {
      Error(t.line, t.col,
            "the " + std::string(item.name) + " must be a whole number in " + std::to_string(kInt16Min) +
                ".." + std::to_string(kInt16Max));
      return std::nullopt;
    }
    // Compares the rounded value, so for an item not limited to whole numbers 3.4 passes a range
    // of 0..3 and 3.6 does not. The value itself is returned unrounded.
    auto range = [&](double lo, double hi, const std::string& what) {
      if (std::nearbyint(v) < lo || std::nearbyint(v) > hi) {
        Error(t.line, t.col,
              what + " " + t.text + " is outside " + std::to_string(static_cast<int>(lo)) + ".." +
                  std::to_string(static_cast<int>(hi)));
        return false;
      }
      return true;
    };
    bool ok = true;
    switch (item.role) {
      case ItemRole::kActor:
        ok = range(0, kMaxActors, "actor");
        break;
      case ItemRole::kBinVar:
        ok = range(0, kMaxBinVar, "BinVar");
        break;
      case ItemRole::kObject:
        // Object numbers are 16-bit; a number outside that range names none.
        if (!(v >= kInt16Min && v <= kInt16Max) || !scope_.objectNumbers.contains(static_cast<int>(v))) {
          Error(t.line, t.col, "no room object of the Level has the number " + t.text);
          ok = false;
        }
        break;
      case ItemRole::kItem:
        // Asked first because a range of no items would give a message with its upper end below
        // its lower.
        if (scope_.itemCount == 0) {
          Error(t.line, t.col, "the game has no items");
          ok = false;
        } else {
          ok = range(kFirstItemNumber + 1, kFirstItemNumber + scope_.itemCount, "item");
        }
        break;
      case ItemRole::kPoly:
        if (scope_.polyCount == 0) {
          Error(t.line, t.col, "the Level has no Polys");
          ok = false;
        } else {
          ok = range(1, scope_.polyCount, "Poly");
        }
        break;
      case ItemRole::kDirection:
        ok = range(0, 3, "direction");
        break;
      case ItemRole::kAnimMode:
        ok = range(-2, 3, "animation mode");
        break;
      case ItemRole::kFlag:
        if (v != 0 && v != -1) {
          Error(t.line, t.col, "the flag must be -1 (on) or 0 (off)");
          ok = false;
        }
        break;
      case ItemRole::kLevel:
        // When some Level could not be read the set of Levels is incomplete, so no number is
        // refused.
        if (!scope_.levelsUnknown && !scope_.levels.contains(static_cast<int>(v))) {
          Error(t.line, t.col, "the game has no Level " + t.text);
          ok = false;
        }
        break;
      case ItemRole::kScript:
        // Any number outside 0..25 names no script; -1 and 26 stand for them all.
        pendingScripts_.emplace_back(
            t, static_cast<int>(std::clamp(std::nearbyint(v), -1.0, kMaxScripts + 1.0)));
        break;
      default:
        break;
    }
    if (!ok) return std::nullopt;
    return v;
  }

  // Costume, set and frame count from 1. With frames {{4, kUnknownFrames}}, costume 1 has frames
  // 1..4 in set 1 and accepts any frame in set 2; a costume marked unknown accepts any set too.
  bool FrameExists(int c, int s, int f) const {
    if (c < 1 || c > static_cast<int>(scope_.frames.size())) return false;
    const auto& sets = scope_.frames[static_cast<std::size_t>(c - 1)];
    if (sets.size() == 1 && sets[0] == kUnknownCostume) return true;
    if (s < 1 || s > static_cast<int>(sets.size())) return false;
    const int count = sets[static_cast<std::size_t>(s - 1)];
    return count == kUnknownFrames || (f >= 1 && f <= count);
  }

  // The ends may come in either order: 5 and 2 check frames 2..5. Stops at the first frame not
  // found, so a command gets one error at most.
  void CheckFrames(const Token& at, int c, int s, int first, int last) {
    const int lo = std::min(first, last), hi = std::max(first, last);
    for (int f = lo; f <= hi; ++f) {
      if (!FrameExists(c, s, f)) {
        if (scope_.frames.empty()) {
          Error(at.line, at.col,
                "the Level has no costumes: list them in its level.toml as [[costumes]], costume 1 first");
        } else if (c < 1 || c > static_cast<int>(scope_.frames.size())) {
          Error(at.line, at.col,
                "the Level has no costume " + std::to_string(c) + "; its [[costumes]] are 1.." +
                    std::to_string(scope_.frames.size()));
        } else {
          Error(at.line, at.col,
                "costume " + std::to_string(c) + " has no frame " + std::to_string(f) + " in frame set " +
                    std::to_string(s));
        }
        return;
      }
    }
  }

  std::vector<Item> Compile(const SourceScript& s) {
    std::vector<Item> items;
    std::size_t i = 0;
    const ScriptKeyword* last = nullptr;
    const ScriptKeyword* beforeLast = nullptr;
    const auto& tk = s.tokens;
    if (tk.empty()) {
      Error(s.line, s.col, "script " + std::to_string(s.number) + " has no commands");
      return items;
    }
    while (i < tk.size()) {
      const Token& kw = tk[i++];
      // Comes before the keyword lookup so that a stray word after a spoken line gets this
      // explanation and not "unknown command".
      if (last && last->command == Command::kSay && !GoesOnSayBlock(kw.text)) {
        Error(kw.line, kw.col,
              "a " + QuotedKeyword(Command::kSay) + " block goes on with " + QuotedKeyword(Command::kSay) +
                  " and ends with " + QuotedKeyword(Command::kEndDialogue) + " or " +
                  QuotedKeyword(Command::kEndScript) + "; the engine would read \"" + kw.text +
                  "\" as another spoken line");
        return items;
      }
      const ScriptKeyword* k = kw.quoted ? nullptr : FindKeyword(kw.text);
      if (!k) {
        std::vector<std::string> names;
        for (const auto& known : ScriptKeywords()) names.emplace_back(known.keyword);
        Error(kw.line, kw.col, "unknown command \"" + kw.text + "\"" + DidYouMean(kw.text, names));
        return items;
      }
      // Must be made before the keyword is added, while items.size() is still the index the
      // keyword will have.
      SourceCommand place{kw.line, kw.text, items.size()};
      items.push_back(Item::Text(kw.text));
      std::vector<double> values;
      // A command word on the keyword's own line is taken as an item. A text equal to a command
      // word must therefore be quoted if it stands on a later line.
      for (const KeywordItem& it : k->items) {
        // A command word on a later line is the next command, not this one's item.
        if (i >= tk.size() || (tk[i].line != kw.line && !tk[i].quoted && FindKeyword(tk[i].text))) {
          Error(kw.line, kw.col,
                "\"" + kw.text + "\" needs " + std::to_string(k->items.size()) + " items; the " +
                    std::string(it.name) + " is missing");
          return items;
        }
        const Token& t = tk[i++];
        place.written += (&it == k->items.data() ? " " : ", ") + (t.quoted ? "\"" + t.text + "\"" : t.text);
        if (it.type == ItemType::kStr) {
          items.push_back(Item::Text(t.text));
          // A filler that keeps values in step with k->items, so that values[2] below is the third
          // item even after a text.
          values.push_back(0);
          continue;
        }
        auto v = Number(t, it);
        // An unreadable number becomes 0 so that the remaining items still line up and are
        // checked.
        values.push_back(v.value_or(0));
        items.push_back(Item::Number(v.value_or(0)));
      }
      // Left out once anything has failed, as values may then hold such zeros and would raise
      // misleading frame errors.
      if (k->command == Command::kLoadCostume && !failed_) {
        CheckFrames(kw, static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                    static_cast<int>(values[2]));
      } else if (k->command == Command::kSetFrames && !failed_) {
        CheckFrames(kw, static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                    static_cast<int>(values[3]));
      }
      sources_[static_cast<std::size_t>(s.number - 1)].push_back(std::move(place));
      beforeLast = last;
      last = k;
    }
    // The script must not run past its end. The last command has to end it, and the one before
    // must not be a condition, since a condition can skip the command after it, here the ending
    // itself.
    if (!last || !EndsScript(last->command)) {
      Error(s.line, s.col,
            "script " + std::to_string(s.number) + " does not end with " +
                QuotedKeyword(Command::kEndScript) + ", " + QuotedKeyword(Command::kCloseScript) + " or " +
                QuotedKeyword(Command::kLoadLevel));
    } else if (beforeLast && IsCondition(beforeLast->command)) {
      Error(s.line, s.col,
            "script " + std::to_string(s.number) + " ends with a command that \"" +
                std::string(beforeLast->keyword) + "\" can skip; the script would run on into the next one");
    }
    return items;
  }

 public:
  // Needs the script count that Run sets. With three scripts, 0 and 4 are refused and 1..3 pass,
  // whether the script named comes earlier or later in the source.
  void CheckScriptNumbers() {
    for (const auto& [t, n] : pendingScripts_) {
      if (n < 1 || n > scriptCount_) {
        Error(t.line, t.col,
              "there is no script " + t.text + " (scripts 1.." + std::to_string(scriptCount_) + ")");
      }
    }
  }
  bool failed() const { return failed_; }
  ScriptSources& sources() { return sources_; }

 private:
  // This and the next two are references, so the caller's objects must outlive the Compiler.
  const std::string& file_;
  const ScriptScope& scope_;
  Findings& findings_;
  std::vector<SourceScript> scripts_;
  // Each reference to a script with its token, kept for the place and wording of an error, and its
  // value rounded and clamped before the cast so that a huge number cannot overflow int.
  std::vector<std::pair<Token, int>> pendingScripts_;
  ScriptSources sources_;
  int scriptCount_ = 0;
  bool failed_ = false;
};

}  // namespace

// On failure `sources` is left as it was.
std::optional<ScriptFile> CompileScripts(const std::string& file, std::string_view text,
                                         const ScriptScope& scope, Findings& findings,
                                         ScriptSources* sources) {
  Compiler c(file, scope, findings);
  auto out = c.Run(text);
  c.CheckScriptNumbers();
  // Asked after both passes, as Run may have returned a file whose script references turned out
  // wrong.
  if (c.failed()) return std::nullopt;
  if (sources) *sources = std::move(c.sources());
  return out;
}

}  // namespace pointclick::authoring
