/*
 * Checks a game folder and records its faults as findings, most of them with a line and column or
 * a file name. CheckGame turns away a bare source, then CheckUnsorted fills one GameInfo with what
 * later checks compare against: Level numbers, the Font picture's pixels and palette, and the item
 * count. So pictures and items are read before names and Levels. The Levels are read one by one,
 * and only after the last are their costume uses compared with each other. CheckedReader reports a
 * bad number and hands back a usable one, so that reading goes on. Mapping to source places and
 * sorting come last.
 */
#include "authoring/check/game_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "authoring/check/check_internal.h"
#include "authoring/shared/audio_files.h"
#include "authoring/shared/audio_table.h"
#include "authoring/shared/game_info.h"
#include "authoring/shared/game_names.h"
#include "authoring/shared/interface_colours.h"
#include "authoring/shared/source_map.h"
#include "authoring/writers/game_writers.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "core/palette.h"
#include "interface/font_text.h"
#include "interface/speech.h"
#include "interface/verb_panel.h"
#include "resources/full_screen_image.h"
#include "resources/game_paths.h"
#include "resources/inventory_icons.h"
#include "script/actors.h"
#include "script/script_slots.h"
#include "support/blitters.h"
#include "support/platform.h"
#include "support/store_layout.h"

namespace pointclick::authoring {

namespace fs = std::filesystem;

namespace check {

// Sets found_ only after the path was matched and its bytes were read, so a missing file and an
// unreadable one look the same to the caller. Neither is reported here: the caller tests found()
// before its first read and words the finding itself.
CheckedReader::CheckedReader(const GameDirectory& dir, const std::vector<std::string>& path,
                             Findings& findings)
    : file_(GameDirectory::DisplayName(path)), findings_(findings) {
  auto p = dir.Find(path);
  if (!p) return;
  auto bytes = ReadFileBytes(*p);
  if (!bytes) return;
  bytes_ = std::move(*bytes);
  lines_ = LineIndex(bytes_);
  found_ = true;
  reader_.OpenBytes(file_, bytes_);
}

// Gives the place of the item read last, not of the one to come, so a caller that wants to point
// at an item asks right after reading it.
Where CheckedReader::Here() const {
  Where w;
  lines_.Place(reader_.LastItemOffset(), w.line, w.col);
  return w;
}

bool CheckedReader::EmptyItem() const {
  // An item has no characters when its start is already at a comma, a carriage return or the end
  // of the bytes. In "5,,7" the second item starts at offset 2, where the second comma stands.
  const std::size_t o = reader_.LastItemOffset();
  return o >= bytes_.size() || bytes_[o] == ',' || bytes_[o] == '\r';
}

std::string ShownNumber(double v) { return NumberText(v); }

// A number beyond the float range arrives as infinity. It is reported and replaced by 0, so
// callers can compare and round the result without a test of their own.
float CheckedReader::Float(const char* what) {
  const float v = reader_.ReadFloat();
  if (EmptyItem()) Warning(std::string("empty item where the ") + what + " belongs (it reads as 0)");
  if (!std::isfinite(v)) {
    Error(std::string("the ") + what + " is too large for a 32-bit float (it reads as " + ShownNumber(v) +
          ")");
    return 0;
  }
  return v;
}

// The range test looks at the rounded value, not the written one: 32767.4 rounds to 32767 and
// passes with a warning, while 32767.5 rounds to 32768 and is an error. Halves go to the even
// neighbour, so 2.5 reads as 2 and 3.5 as 4.
std::int16_t CheckedReader::Int(const char* what) {
  const double v = reader_.ReadDouble();
  if (EmptyItem()) Warning(std::string("empty item where the ") + what + " belongs (it reads as 0)");
  // The engine rounds half to even and refuses what the field can not hold.
  const double whole = roundHalfEven(v);
  // The finite test is needed beside the bounds, because NaN compares false with both of them and
  // would slip through.
  if (!std::isfinite(v) || whole < kInt16Min || whole > kInt16Max) {
    Error(std::string("the ") + what + " " + ShownNumber(v) + " is outside " +
          RangeText(kInt16Min, kInt16Max) + " (a 16-bit field)");
    return 0;
  }
  if (v != whole) {
    Warning(std::string("the ") + what + " " + ShownNumber(v) +
            " is not a whole number; the engine reads it as " + ShownNumber(whole) + " (a 16-bit field)");
  }
  return toInt16(whole);
}

// Turns a count as written into the number of passes a loop makes. A value such as 2.5 can equal
// no int, so comparing the result with the original is enough to notice a fraction as well as any
// other change.
int CheckedReader::Count(double count, const std::string& what) {
  const int n = CountedPasses(count);
  if (count != static_cast<double>(n)) {
    Warning("the " + what + " " + ShownNumber(count) +
            " is not a whole number 0 or more; the engine reads it as " + std::to_string(n));
  }
  return n;
}

// The caller owns `reported` and passes the same flag for every byte of one picture, so a damaged
// picture gives one error and not thousands. Reading goes on after the error, which keeps the
// reader in step with what follows the picture.
std::uint8_t CheckedReader::Byte(bool& reported) {
  // Nearly every byte of a picture is written plainly and needs no check.
  if (std::uint8_t plain = 0; reader_.ReadPlainByte(plain)) return plain;
  const double v = reader_.ReadDouble();
  if (!reported && (v != std::floor(v) || v < 0 || v > 255 || EmptyItem())) {
    Error("a byte of image data is a whole number 0..255, found \"" +
          (EmptyItem() ? std::string() : ShownNumber(v)) + "\"");
    reported = true;
  }
  // Infinity and NaN must leave here: fmod of infinity is NaN, and converting NaN to an integer is
  // undefined.
  if (!std::isfinite(v)) return 0;
  // Other values wrap into a byte: 300 becomes 44, and -1 stays -1 after fmod and becomes 255 by
  // the added 256.
  double m = std::fmod(roundHalfEven(v), 256.0);
  if (m < 0) m += 256.0;
  return static_cast<std::uint8_t>(m);
}

// Call it once the last expected item has been read. It takes one more item only to quote its
// first 20 characters, and surplus data is a warning since it changes nothing the engine reads.
void CheckedReader::ExpectEnd(const std::string& after) {
  if (!reader_.AtEnd()) {
    const std::string next = reader_.ReadText();
    Warning("items after " + after + " (\"" + next.substr(0, 20) + "\"...); the engine reads no further");
  }
}

// All three numbers count from 1 while the vectors count from 0, and the inner value is the
// highest frame number of a set. With frames {{4, 2}}, (1, 2, 2) exists and (1, 2, 3) does not.
// Each number is tested before it is used as an index.
bool LevelInfo::FrameExists(int c, int s, int f) const {
  if (c < 1 || c > static_cast<int>(frames.size())) return false;
  const auto& sets = frames[static_cast<std::size_t>(c - 1)];
  if (s < 1 || s > static_cast<int>(sets.size())) return false;
  return f >= 1 && f <= sets[static_cast<std::size_t>(s - 1)];
}

bool LevelInfo::HasActorId(int id) const {
  return std::any_of(actors.begin(), actors.end(), [&](const ActorEntry& a) { return a.id == id; });
}

bool LevelInfo::HasObjectNumber(int n) const {
  return std::any_of(objects.begin(), objects.end(), [&](const RoomObject& o) { return o.number == n; });
}

// Measures each piece between line breaks by itself and describes the first that is too wide, or
// returns "" when all fit. A piece exactly as wide as the screen fits. A break at the very end
// leaves an empty last piece, which is measured like the others before the loop ends.
std::string TooWideSpoken(const std::string& text) {
  for (std::size_t from = 0;;) {
    const int width = SpokenLineWidth(text, from);
    const std::size_t end = text.find(kSpeechLineBreak, from);
    if (width > kScreenWidth) {
      return "the spoken line \"" + text.substr(from, end == std::string::npos ? end : end - from) +
             "\" is " + std::to_string(width) + " pixels wide, wider than the screen (" +
             std::to_string(kScreenWidth) + "); break it with ~";
    }
    if (end == std::string::npos) return {};
    from = end + 1;
  }
}

namespace {
// The whole character that starts at `i`: a UTF-8 sequence, or one byte.
std::string CharacterAt(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The first byte tells the length: 0xC3 starts two bytes, 0xE2 three. A stray continuation byte
  // such as 0xA9 counts as one.
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text must not be read past that end.
  n = std::min(n, text.size() - i);
  for (std::size_t k = 1; k < n; ++k) {
    // A byte that does not look like 10xxxxxx breaks the sequence. Only the first byte is returned
    // then, so the caller looks at the following one afresh. The result is never empty, which
    // keeps the caller's loop moving.
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return text.substr(i, 1);
  }
  return text.substr(i, n);
}
}  // namespace

// Builds one message for the whole text, or "" when everything can be drawn. `place` chooses both
// the font rule and the wording, and `what` is the start of the message.
std::string UndrawableCharacter(const std::string& text, TextPlace place, const std::string& what) {
  const bool sentence = place == TextPlace::kSentence;
  std::vector<std::string> found;  // the characters, each once, in order
  bool beyondAscii = false, punctuation = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The font rule is asked about the first byte only, but the step is a whole character, so a
    // two-byte accented letter is listed once and not as two broken halves.
    const std::string ch = CharacterAt(text, i);
    i += ch.size();
    if (place == TextPlace::kSpoken && c == static_cast<unsigned char>(kSpeechLineBreak)) continue;
    const GlyphRule g = place == TextPlace::kSpoken ? LargeFontRule(c) : SmallFontRule(c, sentence);
    // A character that has no glyph but still advances, as a space may, counts as drawn. Only one
    // with neither is reported.
    if (g.offset >= 0 || g.advance > 0) continue;
    (c >= 0x80 ? beyondAscii : punctuation) = true;
    if (std::find(found.begin(), found.end(), ch) == found.end()) found.push_back(ch);
  }
  if (found.empty()) return {};
  std::string list;
  for (std::size_t k = 0; k < found.size(); ++k) {
    // Joins three characters as "a", "b" and "c", two with "and" alone, and leaves a single one
    // bare.
    list += (k == 0 ? "" : k + 1 == found.size() ? " and " : ", ") + ("\"" + found[k] + "\"");
  }
  std::string why;
  if (beyondAscii) why = "the fonts draw the letters A-Z and a-z, without accents";
  if (punctuation && sentence)
    why += std::string(why.empty() ? "" : "; ") + "the sentence line draws letters, digits and spaces only";
  const char* font = sentence                      ? "the sentence line"
                     : place == TextPlace::kChoice ? "the panel's font"
                                                   : "the speech font";
  return what + " \"" + text + "\" holds " + list + ", which " + font +
         " cannot draw: " + (found.size() == 1 ? "it shows" : "they show") + " nothing and take" +
         (found.size() == 1 ? "s" : "") + " no room" + (why.empty() ? "" : " (" + why + ")");
}

// Tries the name behind the longest verb, the first one if several share that length, as the worst
// case. A name that fits there by its character count leaves at least as much room on the left
// with every other verb.
std::string TooLongForSentence(const std::string& name, const std::string& what) {
  // The sentence is centred on x 162 by its length, 6 pixels a character
  // (DrawSentenceText): one that starts left of 0 or ends right of the
  // screen is cut.
  std::size_t longest = 0;
  for (std::string_view w : kVerbWords) longest = std::max(longest, w.size());
  std::string verb;
  for (std::string_view w : kVerbWords) {
    if (w.size() == longest) {
      verb = std::string(w);
      break;
    }
  }
  const std::string text = verb + " " + name;
  int width = 0;
  // Centring counts 6 pixels for each character, but the drawn width is the sum of the real
  // advances, so the right edge has to be worked out separately from the left.
  for (char c : text) width += SmallFontRule(static_cast<unsigned char>(c), true).advance;
  // A text of 54 characters starts at 162 - 162 = 0 and just fits on the left; 55 characters start
  // at 162 - 165 = -3 and are cut. This is also where the 2 * 162 / 6 = 54 of the message comes
  // from.
  const int left = 162 - 6 * static_cast<int>(text.size()) / 2;
  if (left >= 0 && left + width <= kScreenWidth) return {};
  return what + " \"" + name + "\" is too long for the sentence line: \"" + text +
         "\" runs off the screen (" + std::to_string(text.size()) + " characters; about " +
         std::to_string(2 * 162 / 6) + " fit)";
}

// Width and characters are judged separately, so one text can give two warnings. The text itself
// is returned unchanged.
std::string CheckedReader::Spoken() {
  std::string text = reader_.ReadText();
  if (const std::string wide = TooWideSpoken(text); !wide.empty()) Warning(wide);
  if (const std::string bad = UndrawableCharacter(text, TextPlace::kSpoken, "the spoken text"); !bad.empty())
    Warning(bad);
  return text;
}

// Needs the Font picture's pixels and palette from CheckImages and the room palette of the Level.
// If either palette is absent it stays silent, since there is nothing to compare. However many
// entries differ, the Level gets one warning, placed at its palette.
void CheckInterfaceColours(const GameInfo& game, const LevelInfo& level, Findings& findings) {
  if (!game.fontPalette || !level.palette) return;
  const auto changed = ChangedInterfaceColours(InterfaceColours(game.fontPixels, level.actorCount),
                                               *level.palette, *game.fontPalette);
  if (changed.empty()) return;
  findings.Warning(
      GameDirectory::DisplayName(LevelFilePath(level.name)), level.paletteAt.line, level.paletteAt.col,
      "the room palette changes " + std::to_string(changed.size()) +
          (changed.size() == 1 ? " entry" : " entries") +
          " the interface draws with from the Font picture's colours: " + InterfaceColourList(changed, 3) +
          " (pointclick build --move-interface-colours moves the room's colours off them)");
}

// Each test relies on the ones before it, and a picture that fails one is left at once for the
// next picture. The Font picture's pixels and palette are kept in `game` only if it passes them
// all.
void CheckImages(GameInfo& game, Findings& findings) {
  for (const char* name : {"logo", "menu", "Pause", "Font"}) {
    const auto path = ImageFilePath(name);
    const std::string shown = GameDirectory::DisplayName(path);
    auto p = game.dir.Find(path);
    if (!p) {
      findings.Error(shown, 0, 0, "File not found (the engine loads this picture at start-up)");
      continue;
    }
    const auto read = ReadFileBytes(*p);
    if (!read) {
      findings.Error(shown, 0, 0, "File not found (the file can not be opened)");
      continue;
    }
    const std::vector<std::uint8_t>& b = *read;
    // The size is tested first, so that the mark and the length bytes read below are sure to be
    // there.
    if (b.size() < kBs2HeaderBytes || b[0] != kBs2Mark) {
      findings.Error(shown, 0, 0,
                     "not a picture file: the first byte must be 0xFD, then a " +
                         std::to_string(kBs2HeaderBytes) + "-byte header");
      continue;
    }
    // The length is stored low byte first: 0x34 followed by 0x12 means 0x1234, or 4660.
    const std::size_t length = static_cast<std::size_t>(b[kBs2LengthOffset]) |
                               (static_cast<std::size_t>(b[kBs2LengthOffset + 1]) << 8);
    // This subtraction can not wrap round, as a file shorter than its header has already been
    // turned away.
    if (b.size() - kBs2HeaderBytes < length) {
      findings.Error(shown, 0, 0,
                     "the header announces " + std::to_string(length) + " bytes but only " +
                         std::to_string(b.size() - kBs2HeaderBytes) + " follow");
      continue;
    }
    // From here on the announced length covers pixels and palette and the file holds that many
    // bytes, so the indexing below needs no further tests. A short Font picture stops here too,
    // which leaves fontPalette unset.
    if (length < kBs2FullLength) {
      findings.Warning(shown, 0, 0,
                       "holds " + std::to_string(length) + " of the " + std::to_string(kBs2FullLength) +
                           " bytes of pixels and palette; the rest of the palette "
                           "comes from whatever the display held");
      continue;
    }
    const std::size_t palette = kBs2HeaderBytes + static_cast<std::size_t>(kScreenBytes);
    if (std::string_view(name) == "Font") {
      game.fontPixels.assign(b.begin() + kBs2HeaderBytes, b.begin() + static_cast<std::ptrdiff_t>(palette));
      PaletteArray colours{};
      for (std::size_t c = 0; c < colours.size(); ++c) {
        // Each colour takes three bytes, so entry 5 starts 15 bytes into the palette.
        const std::size_t at = palette + 3 * c;
        colours[c] = PaletteColour{b[at], b[at + 1], b[at + 2]};
      }
      game.fontPalette = colours;
    }
    // Stops at the first component that is too large, so a picture gives at most one such warning.
    // Byte 7 of the palette belongs to entry 7 / 3 = 2.
    for (std::size_t i = palette; i < kBs2HeaderBytes + kBs2FullLength; ++i) {
      if (b[i] > kMaxColourComponent) {
        findings.Warning(shown, 0, 0,
                         "palette entry " + std::to_string((i - palette) / 3) + " has a component of " +
                             std::to_string(b[i]) + "; only the low 6 bits reach the display");
        break;
      }
    }
  }
}

// The file holds the count, then all the names, then all the icons, so the two loops can not be
// merged. CheckGameNames later uses the count and itemsRead from here.
void CheckInventory(GameInfo& game, Findings& findings) {
  CheckedReader r(game.dir, InventoryFilePath(), findings);
  if (!r.found()) {
    findings.Error(r.file(), 0, 0, "File not found (the engine loads the items at start-up)");
    return;
  }
  Guarded(findings, [&] {
    const float n = r.Float("item count");
    // A count above the limit ends the check before any name is read. A negative one passes this
    // test and is left to Count, which warns about it.
    if (!(n <= static_cast<float>(kMaxInventory))) {
      r.Error("the item count " + ShownNumber(n) + " must be a whole number " + RangeText(0, kMaxInventory));
      return;
    }
    game.itemCount = r.Count(n, "item count");
    for (int k = 1; k <= game.itemCount; ++k) {
      const std::string name = r.Text();
      const std::string what = "the name of item " + std::to_string(k);
      if (const std::string bad = UndrawableCharacter(name, TextPlace::kSentence, what); !bad.empty())
        r.Warning(bad);
      if (const std::string longName = TooLongForSentence(name, what); !longName.empty()) r.Warning(longName);
    }
    for (int k = 1; k <= game.itemCount; ++k) {
      // The flag starts anew for each icon, so every damaged icon gets its own error.
      bool reported = false;
      std::array<std::uint8_t, kSpriteHeaderBytes> header{};
      for (auto& b : header) b = r.Byte(reported);
      // Taken now, while the header is the last thing read. The finding about the size is made
      // after the pixels, when the reader's own place has moved to the end of the icon.
      const Where at = r.Here();
      // The pixel values are not used, but they must be read to check them and to bring the reader
      // to the next icon.
      for (int i = kSpriteHeaderBytes; i < kIconItems; ++i) (void)r.Byte(reported);
      // Both sizes are stored low byte first, and the width is held as eight times its pixels:
      // bytes 0 and 1 make 256, which is 32 pixels.
      const int w = (header[0] | (header[1] << 8)) / 8;
      const int h = header[2] | (header[3] << 8);
      const std::string size = "the icon of item " + std::to_string(k) + " is " + std::to_string(w) + " x " +
                               std::to_string(h) + "; an icon record holds exactly " +
                               std::to_string(kIconWidth * kIconHeight) + " pixels (" +
                               std::to_string(kIconWidth) + " x " + std::to_string(kIconHeight) + ")";
      if (w * h != kIconWidth * kIconHeight) {
        // More pixels are refused at start-up, and a wider or taller icon is
        // drawn unclipped over the cells beside it; a smaller one is drawn as
        // it is.
        if (w * h > kIconWidth * kIconHeight || w > kIconWidth || h > kIconHeight) {
          r.Error(at, size);
        } else {
          r.Warning(at, size + "; the panel draws it at its own smaller size");
        }
      }
    }
    // Set only once every icon has been read. An early exit leaves it false, so a half-read list
    // is not taken as proof that an item is missing.
    game.itemsRead = true;
    r.ExpectEnd("the last icon");
  });
}

}  // namespace check

namespace {
std::string Lower(std::string s) {
  // tolower is undefined for a negative char, which a byte above 127 can be, hence the cast to
  // unsigned first.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The Level names: every Levels/N.lvl, N the number in decimal, that is a
// file (or a link to one); a directory of that name is no Level, as the
// engine can not open it.
std::vector<int> FindLevels(const fs::path& root, Findings& findings) {
  std::vector<int> out;
  std::error_code ec;
  fs::path levels;
  // With an error code, a folder that can not be opened gives an empty loop instead of an
  // exception, so the result is simply no Levels.
  for (const auto& e : fs::directory_iterator(root, ec)) {
    if (Lower(e.path().filename().string()) == "levels" && e.is_directory(ec)) {
      // Where several folders differ only in case, the one spelt exactly "Levels" wins; otherwise
      // the first one met is used.
      if (levels.empty() || e.path().filename().string() == "Levels") levels = e.path();
    }
  }
  if (levels.empty()) return out;
  for (const auto& e : fs::directory_iterator(levels, ec)) {
    const std::string name = e.path().filename().string();
    if (Lower(e.path().extension().string()) != ".lvl" || !e.is_regular_file(ec)) continue;
    const std::string stem = e.path().stem().string();
    // At most five digits keeps the number at 99999 or below, so stoi can not overflow.
    const bool digits = !stem.empty() && stem.size() <= 5 &&
                        std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The digits test must come first, as stoi throws on a name without digits. "0" is a Level but
    // "07" is not, and 40000 is refused as it exceeds 32767.
    if (!digits || (stem.size() > 1 && stem[0] == '0') || std::stoi(stem) > kInt16Max) {
      findings.Warning("Levels/" + name, 0, 0,
                       "the engine never opens this file: Level files are named by the Level number");
      continue;
    }
    out.push_back(std::stoi(stem));
  }
  std::sort(out.begin(), out.end());
  // On a disk that tells case apart, 3.lvl and 3.LVL both give 3; the Level is still checked once.
  // unique drops only neighbours, so it needs the sort before it.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The port's file: the engine never reads it, and the program shows the game
// of a damaged one by its folder's name.
void CheckGameInfo(const fs::path& dir, Findings& findings) {
  std::string problem;
  // Only the problem text is wanted here, so the loaded info is dropped.
  LoadGameInfo(dir, problem);
  if (!problem.empty()) {
    findings.Warning(std::string(kGameInfoFile), 0, 0,
                     problem + "; the program shows the game by its folder's name and its Levels by number");
  }
}

// The port's music and sounds: the table must read, and each file it names
// be there and play; a finding names the file and the line of audio.toml
// that named it.
void CheckAudio(const fs::path& dir, Findings& findings) {
  const std::string table = std::string(kAudioFolder) + "/" + std::string(kAudioTableFile);
  std::string problem;
  const auto audio = LoadAudioTable(dir, problem);
  if (!problem.empty()) {
    findings.Error(table, 0, 0, problem + "; the game would play in silence");
    return;
  }
  // No table and no problem means the game has no audio to check.
  if (!audio) return;
  for (const NamedAudioFile& f : AudioFilesOf(*audio)) {
    const std::string shown = std::string(kAudioFolder) + "/" + f.file;
    const fs::path path = dir / kAudioFolder / f.file;
    std::error_code ec;
    // Presence is tested before content, so a missing file gets the plain message and only an
    // existing one is examined as sound.
    if (!fs::is_regular_file(path, ec)) {
      findings.Error(shown, 0, 0, "File not found (named at " + f.source + ")");
    } else if (const auto refusal = RefuseSoundFile(path)) {
      findings.Error(shown, 0, 0, *refusal + " (named at " + f.source + ")");
    }
  }
}

// The program's names and start presets: each start must lead to a Level
// that exists, set BinVars the store holds and carry items default.inv names.
void CheckGameNames(const fs::path& dir, const check::GameInfo& game, Findings& findings) {
  // Needs game.levels filled and CheckInventory done. Apart from a file that does not load, no
  // fault ends the check, so one preset can give several errors.
  const std::string file(kGameNamesFile);
  std::string problem;
  const GameNames names = LoadGameNames(dir, problem);
  if (!problem.empty()) {
    findings.Error(file, 0, 0, problem + "; --set, --give and --start take numbers only");
    return;
  }
  const auto item = [&](int number) {
    // Items count from 1 after kFirstItemNumber: kFirstItemNumber + 3 is item 3, accepted with
    // three items and refused with two. If the inventory was not read to its end, only the limit
    // kMaxInventory applies.
    const int k = number - kFirstItemNumber;
    return k >= 1 && (!game.itemsRead || k <= game.itemCount) && k <= kMaxInventory;
  };
  for (const auto& [name, number] : names.binVars) {
    if (number < 0 || number > kMaxBinVar) {
      findings.Error(file, 0, 0,
                     "BinVar \"" + name + "\" is " + std::to_string(number) + ", outside 0.." +
                         std::to_string(kMaxBinVar));
    }
  }
  for (const auto& [name, number] : names.items) {
    if (!item(number))
      findings.Error(
          file, 0, 0,
          "item \"" + name + "\" is " + std::to_string(number) + ", which default.inv does not name");
  }
  for (const StartPreset& s : names.starts) {
    const std::string start = "start \"" + s.name + "\"";
    if (!game.levels.contains(s.level)) {
      findings.Error(file, 0, 0,
                     start + " leads to Level " + std::to_string(s.level) + ", which the game lacks");
    }
    for (const auto& [number, value] : s.binVars) {
      if (number < 0 || number > kMaxBinVar) {
        findings.Error(
            file, 0, 0,
            start + " sets BinVar " + std::to_string(number) + ", outside 0.." + std::to_string(kMaxBinVar));
      }
    }
    for (const int number : s.items) {
      if (!item(number)) {
        findings.Error(
            file, 0, 0,
            start + " carries item " + std::to_string(number) + ", which default.inv does not name");
      }
    }
    // The length of the list is what counts, so an item named twice takes two places.
    if (static_cast<int>(s.items.size()) > kMaxInventory) {
      findings.Error(file, 0, 0, start + " carries more than " + std::to_string(kMaxInventory) + " items");
    }
  }
}

// Runs the checks in the order their data is needed and leaves the findings unsorted. A path that
// is no directory gives one error and ends it.
void CheckUnsorted(const fs::path& dir, Findings& findings) {
  using namespace check;
  check::GameInfo game;
  game.dir = GameDirectory(dir);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    findings.Error(dir.generic_string(), 0, 0, "not a directory");
    return;
  }
  const std::vector<int> numbers = FindLevels(dir, findings);
  // Filled before the names and the Levels are checked, since both may refer to Levels by number.
  game.levels.insert(numbers.begin(), numbers.end());
  CheckImages(game, findings);
  CheckInventory(game, findings);
  CheckGameNames(dir, game, findings);
  if (!game.levels.contains(0))
    findings.Error("Levels/0.lvl", 0, 0, "File not found (start-up loads Level 0)");

  std::vector<LevelInfo> levels;
  std::vector<ScriptsOfLevel> scripts;
  for (int n : numbers) {
    LevelInfo level;
    level.number = n;
    level.name = std::to_string(n);
    // Comes first in the loop: it is given the Level with just its number and name, and the checks
    // after it work on the same object.
    CheckLevelFile(game, level, findings);
    CheckInterfaceColours(game, level, findings);
    CheckCostumeFile(game, level, findings);
    ScriptsOfLevel s;
    ReadScriptFile(game, level, s, findings);
    CheckDialogueFile(game, level, findings);
    CheckVerbFile(game, level, findings);
    CheckIVerbFile(game, level, findings);
    // Moved only after the last check that uses them. Both vectors grow together, so one index
    // means the same Level in each.
    levels.push_back(std::move(level));
    scripts.push_back(std::move(s));
  }
  // Actors keep their costumes across Levels: a Level whose scripts give the
  // Ego no costume shows the one an earlier Level gave.
  std::vector<CostumeUse> uses(levels.size());
  // This pass fills the costume uses of every Level. The next one reads those of all the others,
  // so it can not start until this one is done.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    CheckScriptFrames(levels[i], scripts[i], uses[i], findings);
    CheckPlacements(levels[i], scripts[i], findings);
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    CostumeUse elsewhere;
    for (std::size_t j = 0; j < levels.size(); ++j) {
      // A Level's own uses are left out, as they are handed over separately. Higher-numbered
      // Levels count as well as lower ones, and only the Ego's costumes are gathered.
      if (j == i) continue;
      for (const auto& [c, where] : uses[j][kEgo]) elsewhere[kEgo].emplace(c, where);
    }
    CheckEngineFrames(levels[i], uses[i], elsewhere, findings);
  }
}
}  // namespace

// Starts from a list of wanted paths and keeps those that exist, so other files in the folder are
// never listed.
std::vector<std::string> FilesOfGame(const fs::path& dir) {
  const GameDirectory game(dir);
  // Beside the engine's files, the ones the program reads: the source map,
  // the port's title and icon (which the page shows too) and the names of
  // BinVars, items and starts (so that the page's game is the same files,
  // which its saves name).
  const std::vector<std::string> exactNames = {std::string(kSourceMapFile), std::string(kGameInfoFile),
                                               std::string(kGameIconFile), std::string(kGameNamesFile)};
  std::vector<std::vector<std::string>> wanted = {InventoryFilePath()};
  for (const std::string& name : exactNames) wanted.push_back({name});
  for (const char* name : {"logo", "menu", "Pause", "Font"}) wanted.push_back(ImageFilePath(name));
  // FindLevels warns about badly named files; a listing has no use for that, so the warnings are
  // thrown away.
  Findings ignored;
  for (const int n : FindLevels(dir, ignored)) {
    const std::string level = std::to_string(n);
    for (auto path : {LevelFilePath(level), CostumeFilePath(level), ScriptFilePath(level),
                      VerbFilePath(level), IVerbFilePath(level), DialogueFilePath(level)}) {
      wanted.push_back(std::move(path));
    }
  }
  std::vector<std::string> names;
  for (const auto& components : wanted) {
    const auto found = game.Find(components);
    if (!found) continue;
    // The name as on disk: the last parts of the path found, one a component.
    std::vector<std::string> parts;
    fs::path p = *found;
    // Climbs from the found file one folder for each wanted part, putting each name in front. For
    // a wanted Levels/3.lvl stored as levels/3.LVL this gives "levels", "3.LVL", the spelling on
    // disk.
    for (std::size_t i = 0; i < components.size(); ++i, p = p.parent_path()) {
      parts.insert(parts.begin(), p.filename().string());
    }
    // The program opens these by their exact names.
    if (std::find(exactNames.begin(), exactNames.end(), components.front()) != exactNames.end() &&
        parts.front() != components.front())
      continue;
    names.push_back(GameDirectory::DisplayName(parts));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A folder that holds game.toml and also a playable game is not refused, so it can still be
// checked as a game.
std::string SourceNotGame(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(dir / "game.toml", ec) || ExamineGameFolder(dir) == GameFolder::kPlayable)
    return {};
  const std::string shown = dir.generic_string();
  return shown + " is a game source, not a game: build it with `pointclick build " + shown +
         " OUT_DIR`, then play or check OUT_DIR";
}

void CheckGame(const fs::path& dir, Findings& findings) {
  // Leaves at once, because a bare source would otherwise be reported as a game with nearly all
  // its files missing.
  if (const std::string source = SourceNotGame(dir); !source.empty()) {
    findings.Error("game.toml", 0, 0, source);
    return;
  }
  CheckUnsorted(dir, findings);
  CheckGameInfo(dir, findings);
  CheckAudio(dir, findings);
  // Must follow all the checks, so that the findings of each can be mapped, and precede the sort,
  // so that the order fits the mapped places. Without a map the findings keep the places in the
  // game's own files.
  if (auto map = SourceMap::Load(dir)) MapFindings(*map, findings);
  findings.Sort();
}

}  // namespace pointclick::authoring
