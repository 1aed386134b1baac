// Reading the TOML manifests of a game source: typed values with their
// place in the file for every error, unknown keys refused, paths relative
// to the manifest's folder.
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/build/art_colours.h"
#include "authoring/build/symbols.h"
#include "authoring/shared/findings.h"
#include "authoring/writers/game_writers.h"
#include "support/png/png_file.h"
#include "walking/walk_areas.h"

namespace pointclick::authoring {

class Manifest {
 public:
  // Parses `path` (shown relative to `root`); a syntax error is added to
  // `findings` and leaves ok() false.
  Manifest(std::filesystem::path root, const std::filesystem::path& path, Findings& findings);

  bool ok() const { return ok_; }
  const toml::table& table() const { return table_; }
  const std::string& file() const { return file_; }
  const std::filesystem::path& root() const { return root_; }
  Findings& findings() { return findings_; }

  void Error(const toml::node* at, const std::string& message);
  void Error(const toml::source_region& at, const std::string& message);

  // Refuses keys other than `allowed`.
  void Keys(const toml::table& t, std::initializer_list<std::string_view> allowed);

  std::optional<long long> Int(const toml::table& t, std::string_view key, long long lo, long long hi,
                               std::optional<long long> fallback = std::nullopt);
  std::optional<double> Float(const toml::table& t, std::string_view key, std::optional<double> fallback);
  std::optional<std::string> String(const toml::table& t, std::string_view key,
                                    std::optional<std::string> fallback = std::nullopt);
  // A number, or a symbol resolved for `use`.
  std::optional<double> Number(const toml::table& t, std::string_view key, const Symbols& symbols,
                               SymbolUse use, std::optional<double> fallback);
  // [x, y] of 16-bit whole numbers.
  std::optional<PolyCorner> Point(const toml::node* n);
  // Three whole numbers in lo..hi.
  std::optional<std::array<int, 3>> Triple(const toml::table& t, std::string_view key, int lo, int hi);

  // A file named relative to this manifest's folder, and its name as shown.
  std::filesystem::path Resolve(const std::string& relative) const;
  std::string Shown(const std::filesystem::path& p) const;
  // "there is no file F", with the nearest name in its folder.
  std::string MissingFile(const std::filesystem::path& p) const;
  // Whether `p` is a file; if not, an error at `at` (the place naming it).
  bool FileExists(const toml::node* at, const std::filesystem::path& p);

  void Warning(const toml::node* at, const std::string& message);

  // Reads an indexed PNG named by key `key` of `t`; errors placed at the key.
  // `whyIndexed`, when given, follows the refusal of a PNG of another kind.
  std::optional<IndexedPicture> Png(const toml::table& t, std::string_view key,
                                    std::string_view whyIndexed = {});
  std::optional<IndexedPicture> PngAt(const toml::node* at, const std::string& relative,
                                      std::string_view whyIndexed = {});
  // Reads art of any PNG kind and maps it by colour to `colours`
  // (authoring/build/art_colours.h); the picture has no palette of its own.
  std::optional<IndexedPicture> ArtAt(const toml::node* at, const std::string& relative,
                                      const LevelColours& colours, Remap remap);
  std::optional<AnyPicture> AnyPngAt(const toml::node* at, const std::string& relative);
  // Maps a picture read by AnyPngAt; the finding names `relative`.
  std::optional<IndexedPicture> MapAt(const toml::node* at, const std::string& relative,
                                      const AnyPicture& picture, const LevelColours& colours, Remap remap);
  // Reads a text file named by key `key`.
  std::optional<std::string> TextFile(const toml::table& t, std::string_view key, std::string& shownName);

 private:
  // "key" is missing, at the table.
  void Missing(const toml::table& t, std::string_view key);

  std::filesystem::path root_;
  std::filesystem::path dir_;
  std::string file_;
  Findings& findings_;
  toml::table table_;
  // The keys of tables that an unknown key was taken for.
  std::set<std::pair<const toml::table*, std::string>> misspelt_;
  bool ok_ = false;
};

// The TOML parser's description of a syntax error in plain words.
std::string PlainTomlError(std::string_view description);

// Where a node begins, for messages.
int LineOf(const toml::node* n);

// A picture of the source as the writers take it: its pixels, and its
// palette with 8-bit components turned into the display's 6-bit ones.
Bitmap ToBitmap(const IndexedPicture& p);
PaletteArray ToPalette(const IndexedPicture& p);

// The list under `key` of `t` (nullptr when there is none; an error when it
// is not a list), and the tables of an array of tables, refusing other
// elements.
const toml::array* ArrayOf(Manifest& m, const toml::table& t, std::string_view key);
std::vector<const toml::table*> TablesOf(Manifest& m, const toml::table& t, std::string_view key);

// Gives `name` the value in `table` (one of the tables of `s`); a name given
// twice becomes ambiguous, and an error where the source spelled it out. A
// name of letters outside A-Z is an error at the symbol, or at `nameAt` (the
// name it was made from).
void AddSymbol(Manifest& m, const toml::node* at, Symbols& s, std::map<std::string, int, std::less<>>& table,
               char prefix, const std::string& name, int value, bool explicitName,
               const toml::node* nameAt = nullptr);

}  // namespace pointclick::authoring
