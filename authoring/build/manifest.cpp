/*
 * Loads a TOML manifest and hands out its values as checked C++ types, reporting problems to a
 * shared Findings with a file, line and column. The constructor reads, screens and parses the
 * text. After that, callers pass a table and a key to the typed getters, which return the value, a
 * fallback, or nothing. Keys has to run on a table before its getters, because it records the
 * misspelt names that Missing then keeps quiet about. Paths written in the manifest are resolved
 * against its own folder but shown relative to the root. The free functions at the end convert
 * pictures, walk lists and register symbols.
 */
#include "authoring/build/manifest.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "authoring/images.h"
#include "authoring/shared/near_names.h"
#include "authoring/shared/toml_limits.h"
#include "core/numeric.h"
#include "resources/game_paths.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {
// A folder opens like a file, but reading it fails: it is a file that cannot
// be read (a name such as "" or "levels/0" resolves to one).
std::string ReadAll(const fs::path& p, bool& ok) {
  std::error_code ec;
  const auto bytes = fs::is_directory(p, ec) ? std::nullopt : ReadFileBytes(p);
  // An empty file and a failed read both return an empty string, so only this flag tells them
  // apart.
  ok = bytes.has_value();
  return ok ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The phrases are worded to finish a message such as "must be a whole number, not a text".
std::string TypeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::string:
      return "a text";
    case toml::node_type::integer:
      return "a whole number";
    case toml::node_type::floating_point:
      return "a number";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::array:
      return "a list";
    case toml::node_type::table:
      return "a table";
    default:
      return "a date or time";
  }
}
}  // namespace

// Rewrites the parser's message by matching pieces of its wording, so the phrases looked for must
// stay in step with the TOML library. "Error while parsing string: ... end-of-file ..." splits
// into what = "string" and the rest as detail, and comes out as "a text has no closing quote". The
// first match wins, so the order of the tests matters; wording that matches none of them is passed
// on after "not valid TOML".
std::string PlainTomlError(std::string_view description) {
  constexpr std::string_view kLead = "Error while parsing ";
  std::string_view what;  // "string", "array", "key-value pair", ...
  std::string_view detail = description;
  if (description.starts_with(kLead)) {
    const std::size_t colon = description.find(": ");
    if (colon != std::string_view::npos) {
      what = description.substr(kLead.size(), colon - kLead.size());
      detail = description.substr(colon + 2);
    }
  }
  auto has = [&](std::string_view s) { return detail.find(s) != std::string_view::npos; };
  auto quoted = [&](char open, char close) {  // the name or character quoted in the detail
    const std::size_t a = detail.find(open);
    // The search for the closing mark starts one past the opening one, so the same character can
    // serve as both, as with '\''. If either mark is absent the result is an empty string.
    const std::size_t b = a == std::string_view::npos ? a : detail.find(close, a + 1);
    return b == std::string_view::npos ? std::string() : std::string(detail.substr(a + 1, b - a - 1));
  };
  // Tested before the other cases because the construct left open at the end of the file decides
  // the advice. Anything but the four named constructs is put down to a key without a value.
  if (has("end-of-file")) {
    if (what == "string") return "a text has no closing quote";
    if (what == "array") return "a list has no closing \"]\"";
    if (what == "inline table") return "a { ... } table has no closing \"}\"";
    if (what == "table header") return "a [table] heading has no closing \"]\"";
    return "the key has no value after \"=\"";
  }
  // A one-line TOML text cannot contain a raw line break, so a forgotten quote shows up as a
  // control character where the line ends.
  if (what == "string" && has("control characters")) return "a text has no closing quote on its line";
  if (has("cannot redefine existing")) {
    return "\"" + quoted('\'', '\'') + "\" is given twice (each key and [table] once per table)";
  }
  if (has("expected a comment or whitespace")) {
    return "unexpected \"" + quoted('\'', '\'') +
           "\" after the value: one key = value a line, and a comment starts with #";
  }
  if (has("expected '='")) return "a key needs \"=\" and a value";
  if (has("could not determine value type")) {
    return "not a value: a text is written in double quotes, a number in digits, and true or false as they "
           "are";
  }
  // Takes in the remaining heading errors, so it has to follow the tests above: a heading that
  // redefines a table is reported as given twice, not as unclosed.
  if (what == "table header") return "a [table] heading has no closing \"]\" on its line";
  if (has("expected comma or closing ']'")) return "the items of a list are separated by commas";
  if (has("expected comma or closing '}'")) return "the keys of a { ... } table are separated by commas";
  if (has("expected keys, tables")) return "a line starts with a key, a [table] heading or a # comment";
  if (what == "floating-point" || what == "integer") return "not a number: " + std::string(detail);
  return "not valid TOML: " + std::string(detail);
}

// Lines count from 1, so 0 stands for "no position".
int LineOf(const toml::node* n) { return n ? static_cast<int>(n->source().begin.line) : 0; }

Manifest::Manifest(fs::path root, const fs::path& path, Findings& findings)
    : root_(std::move(root)), dir_(path.parent_path()), findings_(findings) {
  // Set before anything can fail, since each finding below carries this name. Shown needs root_,
  // which the initialiser list has already filled.
  file_ = Shown(path);
  const std::optional<std::string> text = ReadTextUpTo(path, kMaxManifestBytes);
  if (!text) {
    findings_.Error(file_, 0, 0, "cannot read the file");
    return;
  }
  // Runs ahead of the parser, so text that is refused here never reaches toml::parse.
  if (const auto refusal = RefuseToml(*text, kMaxManifestBytes)) {
    findings_.Error(file_, refusal->line, refusal->column, refusal->message);
    return;
  }
  try {
    table_ = toml::parse(*text, file_);
    // Reached only when the parse did not throw; the earlier returns and the catch leave ok_
    // unset, each after one finding.
    ok_ = true;
  } catch (const toml::parse_error& e) {
    findings_.Error(file_, static_cast<int>(e.source().begin.line), static_cast<int>(e.source().begin.column),
                    PlainTomlError(e.description()));
  }
}

void Manifest::Error(const toml::source_region& at, const std::string& message) {
  findings_.Error(file_, static_cast<int>(at.begin.line), static_cast<int>(at.begin.column), message);
}

void Manifest::Error(const toml::node* at, const std::string& message) {
  if (at) {
    Error(at->source(), message);
  } else {
    findings_.Error(file_, 0, 0, message);
  }
}

void Manifest::Keys(const toml::table& t, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : t) {
    bool known = false;
    for (auto a : allowed) known = known || key.str() == a;
    if (!known) {
      std::string list;
      std::vector<std::string> names;
      for (auto a : allowed) {
        list += (list.empty() ? "" : ", ") + std::string(a);
        names.emplace_back(a);
      }
      const std::string near = DidYouMean(key.str(), names);
      // Remembers the name the author probably meant, together with the table's address. If
      // "widht" is matched to "width", a later Missing(t, "width") stays silent. The address is
      // part of the entry, so the getters must be given this same table object and not a copy.
      if (!near.empty()) misspelt_.emplace(&t, NearestName(key.str(), names));
      Error(key.source(), "unknown key \"" + std::string(key.str()) + "\"" +
                              (near.empty() ? " (known here: " + list + ")" : near));
    }
  }
}

void Manifest::Missing(const toml::table& t, std::string_view key) {
  // A key reported as misspelt is not reported missing as well.
  if (misspelt_.contains({&t, std::string(key)})) return;
  // An absent key has no position of its own, so the error points at the table that should hold
  // it.
  Error(t.source(), "\"" + std::string(key) + "\" is missing");
}

// The fallback covers only an absent key, and without one the absence is an error. A value that is
// present but wrong gives nothing even when there is a fallback, so a mistake is not silently
// replaced by the default. The fallback itself is not checked against lo and hi.
std::optional<long long> Manifest::Int(const toml::table& t, std::string_view key, long long lo, long long hi,
                                       std::optional<long long> fallback) {
  const toml::node* n = t.get(key);
  if (!n) {
    if (!fallback) Missing(t, key);
    return fallback;
  }
  std::optional<long long> v;
  if (const auto* i = n->as_integer()) {
    // A number with no fraction also counts as whole: 3.0 becomes 3, while 3.5 is refused. The
    // 1e15 limit turns away infinity, which equals its own floor, and keeps the value where a
    // double holds whole numbers exactly and the cast cannot overflow. NaN fails because it does
    // not equal itself.
    v = i->get();
  } else if (const auto* f = n->as_floating_point();
             f && f->get() == std::floor(f->get()) && std::abs(f->get()) < 1e15) {
    v = static_cast<long long>(f->get());
  }
  if (!v) {
    Error(n, "\"" + std::string(key) + "\" must be a whole number, not " + TypeName(*n));
    return std::nullopt;
  }
  // Both ends belong to the range: with 0..10, 10 passes and 11 is refused.
  if (*v < lo || *v > hi) {
    Error(n, "\"" + std::string(key) + "\" is " + std::to_string(*v) + ", outside " + std::to_string(lo) +
                 ".." + std::to_string(hi));
    return std::nullopt;
  }
  return v;
}

std::optional<double> Manifest::Float(const toml::table& t, std::string_view key,
                                      std::optional<double> fallback) {
  const toml::node* n = t.get(key);
  if (!n) {
    if (!fallback) Missing(t, key);
    return fallback;
  }
  // A whole number is accepted too, so 2 and 2.0 mean the same here.
  if (const auto* i = n->as_integer()) return static_cast<double>(i->get());
  if (const auto* f = n->as_floating_point()) return f->get();
  Error(n, "\"" + std::string(key) + "\" must be a number, not " + TypeName(*n));
  return std::nullopt;
}

std::optional<std::string> Manifest::String(const toml::table& t, std::string_view key,
                                            std::optional<std::string> fallback) {
  const toml::node* n = t.get(key);
  if (!n) {
    if (!fallback) Missing(t, key);
    return fallback;
  }
  if (const auto* s = n->as_string()) {
    // TOML itself allows a double quote inside a text, by an escape or between single quotes, so
    // the parser lets it through and it has to be refused here. File names read by Png and
    // TextFile pass this check as well.
    if (s->get().find('"') != std::string::npos) {
      Error(n,
            "a text cannot hold a double quote (the data files end a text at one); write ' (an apostrophe) "
            "instead");
      return std::nullopt;
    }
    return s->get();
  }
  Error(n, "\"" + std::string(key) + "\" must be a text, not " + TypeName(*n));
  return std::nullopt;
}

// Takes a plain number or a text that names a symbol. The use is handed to Resolve along with the
// name, so the answer may depend on where the value is going.
std::optional<double> Manifest::Number(const toml::table& t, std::string_view key, const Symbols& symbols,
                                       SymbolUse use, std::optional<double> fallback) {
  const toml::node* n = t.get(key);
  if (!n) {
    if (!fallback) Missing(t, key);
    return fallback;
  }
  if (const auto* i = n->as_integer()) return static_cast<double>(i->get());
  if (const auto* f = n->as_floating_point()) return f->get();
  // A text that is not a symbol falls through to the general error below. A symbol that does not
  // resolve ends here with nothing, and is reported only if Resolve gave a reason.
  if (const auto* s = n->as_string(); s && Symbols::IsSymbol(s->get())) {
    std::string why;
    auto v = symbols.Resolve(s->get(), use, why);
    if (!v && !why.empty()) Error(n, why);
    return v;
  }
  Error(n, "\"" + std::string(key) + "\" must be a number or a symbol (@object, %actor, $item, &binvar)");
  return std::nullopt;
}

std::optional<PolyCorner> Manifest::Point(const toml::node* n) {
  const toml::array* a = n ? n->as_array() : nullptr;
  // The tests run in this order so that the elements are touched only once the list is known to
  // hold two. Unlike Int, this does not accept 1.0 for 1.
  if (!a || a->size() != 2 || !(*a)[0].as_integer() || !(*a)[1].as_integer()) {
    Error(n, "a point is written [x, y] with two whole numbers");
    return std::nullopt;
  }
  const long long x = (*a)[0].as_integer()->get();
  const long long y = (*a)[1].as_integer()->get();
  // Checked while the values are still 64 bits wide; after the cast, 40000 would already have
  // become -25536.
  if (x < kInt16Min || x > kInt16Max || y < kInt16Min || y > kInt16Max) {
    Error(n, "the point lies outside the 16-bit range");
    return std::nullopt;
  }
  return PolyCorner{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

std::optional<std::array<int, 3>> Manifest::Triple(const toml::table& t, std::string_view key, int lo,
                                                   int hi) {
  const toml::node* n = t.get(key);
  if (!n) {
    Missing(t, key);
    return std::nullopt;
  }
  const toml::array* a = n->as_array();
  std::array<int, 3> out{};
  bool good = a && a->size() == 3;
  // Stops at the first bad element, and is skipped entirely if the list is absent or has the wrong
  // length. With a range of 0..10, [1, 2, 11] fails on its third element and nothing is returned.
  for (std::size_t i = 0; good && i < 3; ++i) {
    const auto* v = (*a)[i].as_integer();
    good = v && v->get() >= lo && v->get() <= hi;
    if (good) out[i] = static_cast<int>(v->get());
  }
  if (!good) {
    Error(n, "\"" + std::string(key) + "\" must be three whole numbers in " + std::to_string(lo) + ".." +
                 std::to_string(hi));
    return std::nullopt;
  }
  return out;
}

// Works on the text of the path alone, so the file need not exist. From a manifest in
// "src/levels", "../art/a.png" becomes "src/art/a.png".
fs::path Manifest::Resolve(const std::string& relative) const { return (dir_ / relative).lexically_normal(); }

std::string Manifest::Shown(const fs::path& p) const {
  fs::path rel = p.lexically_normal().lexically_relative(root_.lexically_normal());
  // The relative form is empty when none can be made, for instance between an absolute and a
  // relative path; the path is then shown as it came.
  if (rel.empty()) rel = p;
  return rel.generic_string();
}

std::string Manifest::MissingFile(const fs::path& p) const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and the message simply carries no suggestion.
  for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) {
    if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  }
  return "there is no file " + Shown(p) + DidYouMean(p.filename().string(), names);
}

bool Manifest::FileExists(const toml::node* at, const fs::path& p) {
  std::error_code ec;
  // A folder is not a regular file, so naming one is reported in the same way as a missing file.
  if (fs::is_regular_file(p, ec)) return true;
  Error(at, MissingFile(p));
  return false;
}

namespace {
// The reader names the file by its whole path; the author knows it by the source's.
std::string WithoutPath(std::string error, const fs::path& p) {
  // Turns "<path>: not an indexed ..." into "not an indexed ...". It works only if p is the same
  // path that was given to the reader; an error that does not start with it is returned unchanged.
  if (const std::string whole = p.string(); error.starts_with(whole)) {
    error = error.substr(whole.size());
    if (error.starts_with(": ")) error = error.substr(2);
  }
  return error;
}
}  // namespace

void Manifest::Warning(const toml::node* at, const std::string& message) {
  if (at) {
    findings_.Warning(file_, static_cast<int>(at->source().begin.line),
                      static_cast<int>(at->source().begin.column), message);
  } else {
    findings_.Warning(file_, 0, 0, message);
  }
}

std::optional<IndexedPicture> Manifest::PngAt(const toml::node* at, const std::string& relative,
                                              std::string_view whyIndexed) {
  IndexedPicture pic;
  std::string error;
  const fs::path p = Resolve(relative);
  // Asked before reading, so that a mistyped name gets the message with similar file names and not
  // the reader's own error.
  if (!FileExists(at, p)) return std::nullopt;
  if (!ReadSourcePicture(p, pic, error)) {
    // The path has to come off first, because the next test looks at how the error begins. The
    // caller's reason for needing an indexed picture is added only to that kind of failure.
    error = WithoutPath(error, p);
    if (error.starts_with("not an indexed") && !whyIndexed.empty()) error += "; " + std::string(whyIndexed);
    Error(at, Shown(p) + ": " + error);
    return std::nullopt;
  }
  return pic;
}

std::optional<IndexedPicture> Manifest::Png(const toml::table& t, std::string_view key,
                                            std::string_view whyIndexed) {
  auto name = String(t, key);
  if (!name) return std::nullopt;
  // Passes on the key's own node, so that errors about the file point at the text that names it.
  return PngAt(t.get(key), *name, whyIndexed);
}

std::optional<AnyPicture> Manifest::AnyPngAt(const toml::node* at, const std::string& relative) {
  AnyPicture pic;
  std::string error;
  const fs::path p = Resolve(relative);
  if (!FileExists(at, p)) return std::nullopt;
  if (!ReadSourceArt(p, pic, error)) {
    Error(at, Shown(p) + ": " + WithoutPath(error, p));
    return std::nullopt;
  }
  return pic;
}

// Fits a picture that is already loaded to the level's colours. The relative name serves only to
// label the messages; the file is not read again.
std::optional<IndexedPicture> Manifest::MapAt(const toml::node* at, const std::string& relative,
                                              const AnyPicture& picture, const LevelColours& colours,
                                              Remap remap) {
  std::string error, warning;
  auto pixels = MapArt(picture, colours, remap, error, warning);
  const std::string shown = Shown(Resolve(relative));
  // Reported before the result is looked at, so a warning is kept even when the mapping then
  // fails.
  if (!warning.empty()) Warning(at, shown + ": " + warning);
  if (!pixels) {
    Error(at, shown + ": " + error);
    return std::nullopt;
  }
  return IndexedPicture{picture.width, picture.height, std::move(*pixels), {}};
}

// Loads and maps in one step; a caller that already holds the picture can go straight to MapAt.
std::optional<IndexedPicture> Manifest::ArtAt(const toml::node* at, const std::string& relative,
                                              const LevelColours& colours, Remap remap) {
  auto pic = AnyPngAt(at, relative);
  if (!pic) return std::nullopt;
  return MapAt(at, relative, *pic, colours, remap);
}

std::optional<std::string> Manifest::TextFile(const toml::table& t, std::string_view key,
                                              std::string& shownName) {
  auto name = String(t, key);
  if (!name) return std::nullopt;
  const fs::path p = Resolve(*name);
  // Filled in before the file is checked, so the caller has the name even when the file is missing
  // or unreadable. It is left untouched if the key gives no name.
  shownName = Shown(p);
  if (!FileExists(t.get(key), p)) return std::nullopt;
  bool ok = false;
  std::string text = ReadAll(p, ok);
  if (!ok) {
    Error(t.get(key), shownName + ": cannot read the file");
    return std::nullopt;
  }
  // An empty file arrives here as an empty text, which is a success and differs from nullopt.
  return text;
}

Bitmap ToBitmap(const IndexedPicture& p) { return Bitmap{p.width, p.height, p.pixels}; }

PaletteArray ToPalette(const IndexedPicture& p) {
  // Starts zeroed, so a picture with fewer colours than the array leaves the remaining entries at
  // zero. Colours beyond the end of the array are dropped.
  PaletteArray out{};
  for (std::size_t i = 0; i < p.palette.size() && i < out.size(); ++i) {
    out[i] = PaletteColour{To6Bit(p.palette[i].r), To6Bit(p.palette[i].g), To6Bit(p.palette[i].b)};
  }
  return out;
}

const toml::array* ArrayOf(Manifest& m, const toml::table& t, std::string_view key) {
  const toml::node* n = t.get(key);
  // An absent list is not an error, while a value of another type is; both return null. A pointer
  // that is returned points into t and lasts only as long as that table does.
  if (!n) return nullptr;
  if (!n->is_array()) {
    m.Error(n, "\"" + std::string(key) + "\" must be a list");
    return nullptr;
  }
  return n->as_array();
}

// The tables of an array of tables, refusing other elements.
std::vector<const toml::table*> TablesOf(Manifest& m, const toml::table& t, std::string_view key) {
  std::vector<const toml::table*> out;
  if (const toml::array* a = ArrayOf(m, t, key)) {
    for (const auto& e : *a) {
      if (const auto* tt = e.as_table()) {
        out.push_back(tt);
      } else {
        // A wrong entry is reported and skipped, and the rest are still collected. For a table, a
        // 5 and another table the result holds two pointers, so positions in it need not match
        // positions in the list.
        m.Error(&e, "each entry of \"" + std::string(key) + "\" must be a table");
      }
    }
  }
  return out;
}

// Registers a name under its kind's prefix. The table is keyed by the bare name, while the set of
// ambiguous symbols holds the full form with the prefix.
void AddSymbol(Manifest& m, const toml::node* at, Symbols& s, std::map<std::string, int, std::less<>>& table,
               char prefix, const std::string& name, int value, bool explicitName, const toml::node* nameAt) {
  const std::string full = std::string(1, prefix) + name;
  // One error here rather than one at every use: a name written in another
  // script becomes a symbol no source can spell the same way for sure.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    m.Error(explicitName || !nameAt ? at : nameAt,
            "the symbol \"" + full +
                "\" holds letters outside A-Z; symbols are written in the letters A-Z, "
                "digits and _" +
                (explicitName ? std::string() : ": give it a \"symbol\" of those"));
    // The name is stored in spite of the error, so that later lookups can still find it. emplace
    // leaves an earlier entry of the same name as it was.
    table.emplace(name, value);
    return;
  }
  // The first value stays and the full name is marked ambiguous. If "door" arrives with 3 and then
  // 7 under '@', the table keeps 3 and "@door" joins the ambiguous set. Only a name the author
  // chose explicitly is an error at this point; a clash between derived names is merely recorded.
  if (table.contains(name)) {
    if (explicitName) m.Error(at, "the symbol \"" + full + "\" is already taken");
    s.ambiguous.insert(full);
    return;
  }
  table[name] = value;
}

}  // namespace pointclick::authoring
