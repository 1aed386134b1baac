/*
 * Turns game.toml and the Level manifests it lists into the records the game writers take.
 * ReadGameSource works in a fixed order because later parts lean on earlier ones: images give the
 * font, BinVars and items fill the symbols in the scope, the Level numbers are gathered, and then
 * a LevelReader reads each Level against that scope. Item icons wait for Level 0's palette, and
 * the start presets come last, when the names are known. An error does not stop the reading at
 * once: most parts are still read, and the error count decides at the end whether a result is
 * returned.
 */
#include "authoring/build/game_source.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "authoring/build/level_reader.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/near_names.h"
#include "interface/verb_panel.h"
#include "script/script_slots.h"
#include "support/platform.h"
#include "support/store_layout.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace {
// A text the port shows (the game's title, a Level's name): refused where it
// could not stand in a title bar or a line of the saves menu.
// Unlike the engine's data files, game.info holds any character but control
// ones (a title may quote).
std::string InfoText(Manifest& m, const toml::table& t, std::string_view key) {
  // A missing key gives an empty text and no error; a wrong type or a refused text gives an empty
  // text with one. The caller tells them apart by the error count alone.
  const toml::node* n = t.get(key);
  if (!n) return {};
  const auto* text = n->as_string();
  if (!text) {
    m.Error(n, "\"" + std::string(key) + "\" must be a text");
    return {};
  }
  if (const auto refusal = RefuseInfoText(text->get())) {
    m.Error(n, "the " + std::string(key) + " " + *refusal);
    return {};
  }
  return text->get();
}
// The start presets: each a name, a Level, BinVars by name (or number) and
// items by name or symbol, every one known to the game.
void ReadStarts(Manifest& game, const toml::table& t, const GameScope& scope, GameNames& names) {
  // The known names are gathered once, as the choices for the "did you mean" hints below.
  std::vector<std::string> binVarNames, itemNames;
  for (const auto& [name, n] : names.binVars) binVarNames.push_back(name);
  for (const auto& [name, n] : names.items) itemNames.push_back(name);
  for (const toml::table* st : TablesOf(game, t, "starts")) {
    game.Keys(*st, {"name", "level", "binvars", "items"});
    StartPreset start;
    const auto name = game.String(*st, "name");
    const auto level = game.Int(*st, "level", 0, std::numeric_limits<std::int16_t>::max());
    if (!name || !level) continue;
    start.name = *name;
    start.level = static_cast<int>(*level);
    // The first start of a name stays and a later one is dropped. A start with refused BinVars or
    // items is still added at the end of the loop, so a second use of its name is noticed too.
    if (names.Start(start.name) != nullptr) {
      game.Error(st->get("name"), "start \"" + start.name + "\" is given twice");
      continue;
    }
    // When a listed Level could not be read, its number is unknown and may be the very one named
    // here, so the start is not blamed.
    if (!scope.levelsUnknown && !scope.levels.contains(start.level)) {
      game.Error(st->get("level"),
                 "start \"" + start.name + "\": the game has no Level " + std::to_string(start.level));
    }
    if (const toml::node* bn = st->get("binvars")) {
      if (const toml::table* bt = bn->as_table()) {
        for (const auto& [key, node] : *bt) {
          const std::string word(key.str());
          int number = -1;
          // A name wins over a number: a BinVar called "12" is found here before the word is read
          // as digits. The length test stands before stoi and keeps a long row of digits from
          // overflowing it; "0012" passes and means 12.
          if (const auto known = names.binVars.find(word); known != names.binVars.end()) {
            number = known->second;
          } else if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos &&
                     word.size() <= 4 && std::stoi(word) <= kMaxBinVar) {
            number = std::stoi(word);
          } else {
            game.Error(&node, "no BinVar is called \"" + word + "\"" + DidYouMean(word, binVarNames));
            continue;
          }
          const auto value = node.value<double>();
          if (!value) {
            game.Error(&node, "BinVar \"" + word + "\" is set to no number");
            continue;
          }
          start.binVars[number] = static_cast<float>(*value);
        }
      } else {
        game.Error(bn, "a start's \"binvars\" is a table of BinVar names and values");
      }
    }
    if (const toml::array* items = ArrayOf(game, *st, "items")) {
      for (const auto& node : *items) {
        const auto* word = node.as_string();
        // A node that is no text is given the end iterator as well, so both kinds of bad item meet
        // in one branch and differ only in the message.
        const auto known = word ? names.items.find(word->get()) : names.items.end();
        if (known == names.items.end()) {
          game.Error(&node,
                     word ? "no item is called \"" + word->get() + "\"" + DidYouMean(word->get(), itemNames)
                          : std::string("each item of a start is an item's name or symbol"));
          continue;
        }
        start.items.push_back(known->second);
      }
      if (static_cast<int>(start.items.size()) > kMaxInventory) {
        game.Error(st->get("items"), "a start carries at most " + std::to_string(kMaxInventory) + " items");
      }
    }
    names.starts.push_back(std::move(start));
  }
}

}  // namespace

std::optional<GameFiles> ReadGameSource(const fs::path& sourceDir, Findings& findings, GameSources* sources,
                                        const ArtOptions& art) {
  // The caller's list may already hold errors, so success is judged by the errors added from here
  // on, not by an empty list.
  const int errorsBefore = findings.ErrorCount();
  Manifest game(sourceDir, sourceDir / "game.toml", findings);
  if (!game.ok()) return std::nullopt;
  const toml::table& t = game.table();
  game.Keys(t, {"title", "author", "version", "icon", "images", "items", "binvars", "levels", "starts"});
  GameFiles out;
  out.info.title = InfoText(game, t, "title");
  out.info.author = InfoText(game, t, "author");
  out.info.version = InfoText(game, t, "version");
  if (t.get("icon")) {
    auto icon = game.Png(t, "icon");
    if (icon && (icon->width > kMaxGameIconSide || icon->height > kMaxGameIconSide)) {
      game.Error(t.get("icon"), "the icon is " + std::to_string(icon->width) + " x " +
                                    std::to_string(icon->height) + "; a game's icon is at most " +
                                    std::to_string(kMaxGameIconSide) + " pixels a side");
      icon.reset();
    }
    out.icon = std::move(icon);
  }
  GameScope scope;
  // An error so far marks both the item names ('$') and the BinVar names ('&') as possibly
  // incomplete. The two sections below add their own mark when they fail.
  if (findings.ErrorCount() > errorsBefore) scope.symbols.incomplete = {'$', '&'};

  if (const toml::node* in = t.get("images"); in && in->as_table()) {
    const toml::table& it = *in->as_table();
    game.Keys(it, {"logo", "menu", "Pause", "Font"});
    for (const char* name : {"logo", "menu", "Pause", "Font"}) {
      auto pic =
          game.Png(it, name, "full-screen pictures bring their own palette: save it as an indexed PNG");
      if (!pic) continue;
      if (pic->width != kScreenWidth || pic->height != kScreenHeight) {
        game.Error(it.get(name), std::string("the \"") + name + "\" picture is " +
                                     std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                                     "; full-screen pictures are " + std::to_string(kScreenWidth) + " x " +
                                     std::to_string(kScreenHeight));
        continue;
      }
      out.images[name] = FullScreenImage{ToBitmap(*pic), ToPalette(*pic)};
    }
  } else {
    game.Error(in ? in : &t,
               "the game needs an [images] table with \"logo\", \"menu\", \"Pause\" and \"Font\"");
  }

  // The count is taken afresh before each section, so that an error in the BinVars marks '&' and
  // one in the items marks '$', without one spilling over to the other.
  int errorsHere = findings.ErrorCount();
  if (const toml::node* bn = t.get("binvars")) {
    if (const toml::table* bt = bn->as_table()) {
      for (const auto& [key, node] : *bt) {
        // A refused number still names the BinVar, so that its uses raise no further errors.
        auto v = game.Int(*bt, key.str(), 0, kMaxBinVar);
        scope.symbols.binVar[std::string(key.str())] = static_cast<int>(v.value_or(0));
        if (v) out.names.binVars[std::string(key.str())] = static_cast<int>(*v);
      }
    } else {
      game.Error(bn, "\"binvars\" is a table of names and BinVar numbers");
    }
  }

  if (findings.ErrorCount() > errorsHere) scope.symbols.incomplete.insert('&');
  errorsHere = findings.ErrorCount();
  auto items = TablesOf(game, t, "items");
  if (static_cast<int>(items.size()) > kMaxInventory) {
    game.Error(t.get("items"), "a game has at most " + std::to_string(kMaxInventory) + " items");
  }
  // The item's place in the list, from 1. It advances for a refused item too, so the items after
  // it keep the numbers their places give them.
  int k = 1;
  // The icons, mapped by colour once Level 0's palette is known.
  struct Icon {
    const toml::node* at;
    std::string name;
    AnyPicture picture;
  };
  std::vector<Icon> icons;
  for (const toml::table* it : items) {
    game.Keys(*it, {"name", "icon", "symbol"});
    auto name = game.String(*it, "name");
    auto iconName = game.String(*it, "icon");
    auto icon = iconName ? game.AnyPngAt(it->get("icon"), *iconName) : std::nullopt;
    if (icon && (icon->width != kIconWidth || icon->height != kIconHeight)) {
      game.Error(it->get("icon"), "the icon is " + std::to_string(icon->width) + " x " +
                                      std::to_string(icon->height) + "; item icons are " +
                                      std::to_string(kIconWidth) + " x " + std::to_string(kIconHeight));
      icon.reset();
    }
    if (name && icon) {
      // The bitmap has its size but no pixels yet. Items and icons grow together here, so icon j
      // belongs to item j when the pixels are filled in after Level 0 is read.
      out.items.push_back(InventoryItem{*name, Bitmap{icon->width, icon->height, {}}});
      icons.push_back(Icon{it->get("icon"), *iconName, std::move(*icon)});
      if (sources) sources->itemLines.push_back(LineOf(it));
    }
    // The symbol is known even for a refused item, so that its uses raise no further errors.
    if (name) {
      auto symbol = game.String(*it, "symbol", DefaultSymbol(*name));
      // The name and the symbol both lead to the same item number, which lets a start preset use
      // either.
      out.names.items[*name] = kFirstItemNumber + k;
      if (symbol) {
        out.names.items[*symbol] = kFirstItemNumber + k;
        AddSymbol(game, it->get("symbol"), scope.symbols, scope.symbols.item, '$', *symbol,
                  kFirstItemNumber + k, it->get("symbol") != nullptr, it->get("name"));
      }
    }
    ++k;
  }
  scope.itemCount = static_cast<int>(items.size());
  if (findings.ErrorCount() > errorsHere) scope.symbols.incomplete.insert('$');

  // First the Level numbers (scripts may load any Level), then the Levels.
  std::vector<std::unique_ptr<Manifest>> levels;
  // Runs parallel to the manifests: both grow together at the end of the loop, and the reading
  // loop below pairs them by index.
  std::vector<int> numbers;
  bool levelUnread = false;  // a Level whose number is unknown may be Level 0
  if (const toml::array* la = ArrayOf(game, t, "levels")) {
    for (const auto& e : *la) {
      const auto* s = e.as_string();
      if (!s) {
        game.Error(&e, "each Level is the name of its level.toml");
        continue;
      }
      const fs::path path = game.Resolve(s->get());
      if (!game.FileExists(&e, path)) {
        levelUnread = true;
        continue;
      }
      auto m = std::make_unique<Manifest>(sourceDir, path, findings);
      auto number =
          m->ok() ? m->Int(m->table(), "number", 0, std::numeric_limits<std::int16_t>::max()) : std::nullopt;
      if (!number) {
        levelUnread = true;
        continue;
      }
      // The set is complete before any Level is read, so Level 0 may name Level 5 even when Level
      // 5 stands later in the list. A repeated number is refused and its manifest is not read
      // further.
      if (!scope.levels.insert(static_cast<int>(*number)).second) {
        m->Error(m->table().get("number"), "Level " + std::to_string(*number) + " is given twice");
        continue;
      }
      numbers.push_back(static_cast<int>(*number));
      // The engine names a Level by its number; the port shows this name.
      if (std::string name = InfoText(*m, m->table(), "name"); !name.empty()) {
        out.info.levelNames[std::to_string(*number)] = std::move(name);
      }
      levels.push_back(std::move(m));
    }
  }
  if (!t.get("levels")) game.Error(&t, "\"levels\" lists the game's level.toml files");
  scope.levelsUnknown = levelUnread;
  // The scope keeps a pointer into the output's images, so the images must be read before this and
  // left alone while the Levels are read.
  if (auto font = out.images.find("Font"); font != out.images.end()) scope.font = &font->second;
  scope.art = art;
  // No complaint is made while a listed Level is unread, as that one might be Level 0.
  if (!scope.levels.contains(0) && t.get("levels") && !levelUnread) {
    game.Error(t.get("levels"), "the game needs a Level 0: start-up loads it");
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    LevelReader reader(*levels[i], scope);
    if (auto level = reader.Read(numbers[i])) out.levels[numbers[i]] = std::move(*level);
    // Taken after Read, which fills it, and even when Read returned nothing.
    if (sources) sources->levels[numbers[i]] = std::move(reader.sources());
    // The colours exist only once the room picture is read, and Read may still move entries for
    // the interface, so the icons are mapped after it. Without Level 0's colours they stay without
    // pixels.
    if (numbers[i] == 0 && reader.colours()) {
      for (std::size_t j = 0; j < icons.size(); ++j) {
        auto mapped = game.MapAt(icons[j].at, icons[j].name, icons[j].picture, *reader.colours(), art.remap);
        if (mapped) out.items[j].icon = ToBitmap(*mapped);
      }
    }
  }
  // Needs the BinVar names, the item names and the set of Level numbers, so it follows all of
  // them.
  ReadStarts(game, t, scope, out.names);
  // The output may be partly filled here; one error since the start is enough to withhold it.
  if (findings.ErrorCount() > errorsBefore) return std::nullopt;
  return out;
}

}  // namespace pointclick::authoring
