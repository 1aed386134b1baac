// A game's audio.toml: the build resolves its names into the port's table in
// Audio/ and copies the files it names there, refuses a file that is missing,
// undecodable or of the wrong rate at the line that names it, and the check
// finds the same in a built game; a game without audio.toml builds as ever.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/build/game_build.h"
#include "authoring/check/game_check.h"
#include "authoring/shared/audio_table.h"
#include "authoring/shared/source_map.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick::testing {
namespace {

namespace fs = std::filesystem;
using authoring::AudioTable;
using authoring::EffectCue;
using authoring::Findings;

// Builds games that have an audio.toml and checks the table and sound files that arrive in the
// output's Audio folder. Small WAV files are generated byte by byte, so a test can choose a rate
// or channel count the build must refuse. WriteScore puts the score and the sounds it names into a
// copied example; tests then build, break a row or a file first, or damage the built game and run
// the check on it. The last test leaves builds aside and sends a table through the writer and the
// parser.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, and Put16 puts the low byte first, which gives the little-endian order RIFF
// wants: 0x00012345 becomes 45 23 01 00.
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A PCM WAV of `frames` frames of a falling saw.
std::string Wav(int rate, int channels, int bits = 16, int frames = 64) {
  // The size of one sample for each channel together: 4 bytes for 16-bit stereo, 1 for 8-bit mono.
  // With the default 64 frames the data length is even in each format, so the chunk needs no pad
  // byte.
  const auto bytesPerFrame = static_cast<std::uint32_t>(channels * bits / 8);
  const std::uint32_t dataBytes = bytesPerFrame * static_cast<std::uint32_t>(frames);
  std::string s = "RIFF";
  // RIFF counts the bytes after its own first eight: "WAVE" is 4, the fmt chunk 8 + 16 and the
  // data chunk's heading 8, together 36. For 64 frames of 16-bit stereo that is 36 + 256 = 292.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  // Format 1 is plain PCM, which goes with the 16-byte fmt chunk announced above.
  Put16(s, 1);
  Put16(s, static_cast<unsigned>(channels));
  Put32(s, static_cast<std::uint32_t>(rate));
  // Bytes a second, which must agree with rate and frame size: 44100 * 4 = 176400 for 16-bit
  // stereo.
  Put32(s, static_cast<std::uint32_t>(rate) * bytesPerFrame);
  Put16(s, bytesPerFrame);
  Put16(s, static_cast<unsigned>(bits));
  s += "data";
  Put32(s, dataBytes);
  // The cast keeps the low byte, so the values step by 7 and wrap at 256. The content doesn't
  // matter to the tests as long as it isn't lost in the copy.
  for (std::uint32_t i = 0; i < dataBytes; ++i) s += static_cast<char>(i * 7);
  return s;
}

// Makes the parent folders first, because the example has no place for the sounds yet, and
// replaces a file that is already there. The stream is a temporary, so the file is closed before
// the function returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// One line a finding. Most checks here search this text for a part of a message, which lets a case
// pass when further findings stand beside it.
std::string Joined(const Findings& f) {
  std::string s;
  for (const auto& l : Lines(f)) s += l + "\n";
  return s;
}

// The example's score, one row of each kind.
constexpr const char* kScore = R"(fade = 2.0
[title]
track = "music/title.wav"
[pause]
track = "music/title.wav"
[end]
level = 1
when = "&door_open = 2"
track = "music/end.wav"

[[music]]
level = 0
when = "&door_open = 2"
track = "music/open.wav"
[[music]]
level = 0
track = "music/hall.wav"

[[ambience]]
level = 1
sound = "sounds/hum.wav"
volume = 0.3

[[effects]]
level = 0
verb = "open"
target = "@door"
sound = "sounds/door.wav"
[[effects]]
level = 0
verb = "use"
item = "$key"
target = "@door"
sound = "sounds/key.wav"
volume = 0.5
[[effects]]
level = 1
entry = true
sound = "sounds/door.wav"
[[effects]]
level = 0
actor = "%guard"
set = 2
frame = 1
sound = "sounds/key.wav"

[[voices]]
line = "A heavy door."
sound = "sounds/door.wav"
)";

// Writes the given score, but the sound files for kScore whichever score is passed. A case that
// misspells a file name in the score therefore finds that file missing, while the others are in
// place.
void WriteScore(const fs::path& src, const std::string& score = kScore) {
  WriteFile(src / "audio.toml", score);
  for (const char* f : {"music/title.wav", "music/end.wav", "music/open.wav", "music/hall.wav",
                        "sounds/hum.wav", "sounds/door.wav"}) {
    WriteFile(src / f, Wav(authoring::kAudioRate, 2));
  }
  // Mono and 8 bits, where the others are 16-bit stereo, so a successful build covers both sample
  // sizes and both allowed channel counts.
  WriteFile(src / "sounds/key.wav", Wav(authoring::kAudioRate, 1, 8));
}

TEST(AudioBuildTest, TheScoreIsResolvedIntoTheTableAndItsFilesCopied) {
  TempDir t;
  CopyExample(t.path() / "src");
  WriteScore(t.path() / "src");
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << Joined(f);
  // Stricter than a successful build: a warning would fail it too.
  EXPECT_TRUE(f.list().empty()) << Joined(f);

  std::string problem;
  // Reads the table back from the built game, so the expectations below cover resolving, writing
  // and loading together.
  const auto table = authoring::LoadAudioTable(t.path() / "out", problem);
  ASSERT_TRUE(table) << problem;
  EXPECT_EQ(table->fade, 2.0);
  ASSERT_TRUE(table->title && table->end);
  EXPECT_EQ(table->title->track, "music/title.wav");
  EXPECT_EQ(table->end->level, 1);
  EXPECT_EQ(table->end->when, (authoring::AudioCondition{.binVar = 11, .value = 2})) << "&door_open is 11";
  ASSERT_EQ(table->music.size(), 2u);
  EXPECT_EQ(table->music[0].source, "audio.toml:11") << "a row keeps the line that wrote it";
  EXPECT_EQ(table->music[1].when.binVar, authoring::kNoBinVar) << "a row without a condition always holds";
  // Four [[effects]] rows and the one [[voices]] row, which joins the same list at the end as a
  // cue on a spoken line.
  ASSERT_EQ(table->effects.size(), 5u);
  EXPECT_EQ(table->effects[0].on, EffectCue::kResponse);
  EXPECT_EQ(table->effects[0].verb, 2) << "open";
  EXPECT_EQ(table->effects[0].target, 1) << "the door's object number";
  EXPECT_EQ(table->effects[1].verb, 7) << "use";
  EXPECT_EQ(table->effects[1].item, 4001) << "$key";
  EXPECT_EQ(table->effects[1].target, 1) << "the door's place, as the item file names it";
  EXPECT_EQ(table->effects[1].volume, 0.5);
  EXPECT_EQ(table->effects[2].on, EffectCue::kEntry);
  EXPECT_EQ(table->effects[3].on, EffectCue::kFrame);
  EXPECT_EQ(table->effects[3].actor, 2) << "%guard is actor 2";
  EXPECT_EQ(table->effects[4].on, EffectCue::kLine);
  EXPECT_EQ(table->effects[4].level, authoring::kAnyLevel) << "a voice without a Level is for every Level";
  EXPECT_EQ(table->effects[4].text, "A heavy door.");

  // Files keep their relative path below Audio/, so the name in the table finds both the copy and
  // the source. The bytes must be equal: the build copies sounds and doesn't convert them.
  for (const auto& named : AudioFilesOf(*table)) {
    EXPECT_EQ(ReadFile(t.path() / "out" / "Audio" / named.file), ReadFile(t.path() / "src" / named.file))
        << named.file;
  }

  // The engine reads the same files as a game without audio.
  Findings plainFindings;
  ASSERT_TRUE(authoring::BuildGame(ExampleSource(), t.path() / "plain", plainFindings));
  EXPECT_FALSE(fs::exists(t.path() / "plain" / "Audio")) << "no audio.toml, no Audio folder";
  auto built = ReadTree(t.path() / "out");
  auto plain = ReadTree(t.path() / "plain");
  // With the Audio entries taken out, path and content of what is left must equal the plain build,
  // which shows that a score changes nothing else in the game.
  std::erase_if(built, [](const auto& kv) { return kv.first.starts_with("Audio/"); });
  EXPECT_EQ(built, plain);

  Findings checked;
  authoring::CheckGame(t.path() / "out", checked);
  EXPECT_FALSE(checked.HasErrors()) << Joined(checked);
}

TEST(AudioBuildTest, ABadRowIsAnErrorAtItsLineAndNothingIsWritten) {
  struct Case {
    const char* name;
    // An empty `from` leaves the score as it is; the case then damages a file through `files`
    // instead.
    std::string from, to;  // in kScore
    // Null when the score alone carries the mistake.
    std::function<void(const fs::path&)> files;
    // A part of the message, so a row may leave out what it doesn't pin down, such as the line for
    // an effect of two kinds.
    std::string finding;
  };
  const Case cases[] = {
      {.name = "a missing file",
       .from = "sounds/hum.wav",
       .to = "sounds/humm.wav",
       .files = nullptr,
       .finding = "audio.toml:21:9: error: there is no file sounds/humm.wav"},
      {.name = "the wrong rate",
       .from = "",
       .to = "",
       .files = [](const fs::path& src) { WriteFile(src / "sounds/hum.wav", Wav(22050, 2)); },
       .finding = "audio.toml:21:9: error: sounds/hum.wav is 22050 Hz; sounds are 44100 Hz"},
      {.name = "three channels",
       .from = "",
       .to = "",
       .files = [](const fs::path& src) { WriteFile(src / "sounds/hum.wav", Wav(44100, 3)); },
       .finding = "audio.toml:21:9: error: sounds/hum.wav has 3 channels; sounds have 1 or 2"},
      {.name = "an undecodable WAV",
       .from = "",
       .to = "",
       .files = [](const fs::path& src) { WriteFile(src / "sounds/hum.wav", "not a sound at all"); },
       .finding = "audio.toml:21:9: error: sounds/hum.wav cannot be decoded: not a RIFF WAVE file"},
      {.name = "an undecodable Ogg",
       .from = "sounds/hum.wav",
       .to = "sounds/hum.ogg",
       .files = [](const fs::path& src) { WriteFile(src / "sounds/hum.ogg", std::string(300, 'x')); },
       .finding = "audio.toml:21:9: error: sounds/hum.ogg cannot be decoded: not an Ogg Vorbis file"},
      {.name = "another kind of file",
       .from = "sounds/hum.wav",
       .to = "sounds/hum.mp3",
       .files = nullptr,
       .finding = "audio.toml:21:9: error: the sound file must be a .wav or an .ogg file"},
      {.name = "an unknown verb",
       .from = "verb = \"open\"",
       .to = "verb = \"opne\"",
       .files = nullptr,
       .finding = "audio.toml:26:8: error: unknown verb \"opne\""},
      {.name = "a Level the game lacks",
       .from = "level = 1\nsound",
       .to = "level = 7\nsound",
       .files = nullptr,
       .finding = "audio.toml:20:9: error: the game has no Level 7"},
      {.name = "a condition without a value",
       .from = "when = \"&door_open = 2\"\ntrack = \"music/open.wav\"",
       .to = "when = \"&door_open\"\ntrack = \"music/open.wav\"",
       .files = nullptr,
       .finding = "audio.toml:13:8: error: \"when\" is written \"&binvar = value\""},
      {.name = "an unknown BinVar",
       .from = "&door_open = 2\"\ntrack = \"music/open",
       .to = "&door_shut = 2\"\ntrack = \"music/open",
       .files = nullptr,
       .finding = "audio.toml:13:8: error: "},
      {.name = "an effect of two kinds",
       .from = "entry = true",
       .to = "entry = true\nverb = \"open\"",
       .files = nullptr,
       .finding = "error: an effect plays on one of"},
      {.name = "a volume above 1",
       .from = "volume = 0.3",
       .to = "volume = 3",
       .files = nullptr,
       .finding = "audio.toml:22:10: error: a volume is 0..1"},
  };
  for (const Case& c : cases) {
    TempDir t;
    CopyExample(t.path() / "src");
    std::string score = kScore;
    if (!c.from.empty()) {
      // Replaces the first match, so `from` quotes enough to reach the right row: "level =
      // 1\nsound" passes over [end], where `when` follows the level, and hits the ambience row.
      const auto at = score.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.name;
      score.replace(at, c.from.size(), c.to);
    }
    WriteScore(t.path() / "src", score);
    // Has to run after WriteScore, which would otherwise put a good file back over the damaged
    // one.
    if (c.files) c.files(t.path() / "src");
    Findings f;
    EXPECT_FALSE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << c.name;
    EXPECT_NE(Joined(f).find(c.finding), std::string::npos) << c.name << ":\n" << Joined(f);
    // Each case has its own folder, so an `out` found here can come from this build alone.
    EXPECT_FALSE(fs::exists(t.path() / "out")) << c.name;
  }
}

// A built game whose sound files were changed by hand afterwards: the check
// names the file and the line of audio.toml that named it.
TEST(AudioBuildTest, TheCheckNamesTheFileAndTheLineThatNamedIt) {
  TempDir t;
  CopyExample(t.path() / "src");
  WriteScore(t.path() / "src");
  Findings f;
  ASSERT_TRUE(authoring::BuildGame(t.path() / "src", t.path() / "out", f)) << Joined(f);
  const fs::path audio = t.path() / "out" / "Audio";
  // Three kinds of damage in one built game: a file gone, a readable file at the wrong rate, and
  // one cut off after its first four bytes.
  fs::remove(audio / "music/hall.wav");
  WriteFile(audio / "sounds/hum.wav", Wav(48000, 1));
  WriteFile(audio / "sounds/door.wav", "RIFF");
  Findings checked;
  authoring::CheckGame(t.path() / "out", checked);
  const std::string lines = Joined(checked);
  // The lines are those of the row headings kept in the table, not of the `sound` keys: the
  // ambience row begins at 19 and names hum.wav at 21. door.wav is used by several rows, and the
  // first, at 24, is cited.
  for (const std::string want :
       {"Audio/music/hall.wav: error: File not found (named at audio.toml:15)",
        "Audio/sounds/hum.wav: error: is 48000 Hz; sounds are 44100 Hz (named at audio.toml:19)",
        "Audio/sounds/door.wav: error: cannot be decoded: not a RIFF WAVE file (named at audio.toml:24)"}) {
    EXPECT_NE(lines.find(want), std::string::npos) << want << "\n" << lines;
  }

  // Comes last because it destroys the table the check above had to read. The closing brace is
  // missing, so the text doesn't parse.
  WriteFile(audio / "audio.json", "{\"fade\": 1");
  Findings damaged;
  authoring::CheckGame(t.path() / "out", damaged);
  EXPECT_NE(Joined(damaged).find("Audio/audio.json: error: not a JSON object"), std::string::npos)
      << Joined(damaged);
}

TEST(AudioTableTest, ATableReadsBackAsWrittenAndADamagedOneIsRefused) {
  // Fills one row in each list and leaves `end` unset, so the round trip covers present and absent
  // parts.
  AudioTable t;
  t.fade = 0.25;
  t.title = authoring::MusicRow{.level = -1, .when = {}, .track = "a.ogg", .source = "audio.toml:1"};
  t.music.push_back({.level = 3, .when = {.binVar = 17, .value = 3}, .track = "b.wav", .source = "s"});
  t.ambience.push_back({.level = 0, .sound = "c.wav", .volume = 0.4, .source = "s"});
  // The fields not set here keep their defaults, and those must come back as well.
  authoring::EffectRow e;
  e.on = EffectCue::kFrame;
  e.level = 2;
  e.actor = 3;
  e.set = 5;
  e.frame = 1;
  e.sound = "d/e.wav";
  t.effects.push_back(e);
  std::string error;
  // The table goes to text and back in memory; no file is involved.
  const auto back = authoring::ParseAudioTable(WriteAudioTable(t), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, t);

  struct Case {
    const char* text;
    const char* error;
  };
  // After the two texts that fail on their shape, each row breaks one rule: a list that is a
  // number, a fade out of range, a path that climbs out of the folder, an unknown cue.
  const Case cases[] = {
      {"[", "not a JSON object"},
      {"[[[[[]]]]]", "nested deeper"},
      {R"({"fade": 1, "music": [], "ambience": [], "effects": 3})", "\"effects\" is not a list"},
      {R"({"fade": 99, "music": [], "ambience": [], "effects": []})", "\"fade\""},
      {R"({"fade": 1, "music": [{"level": 0, "binvar": -1, "value": 0, "track": "../x.wav", "source": ""}],
          "ambience": [], "effects": []})",
       "inside the folder"},
      {R"({"fade": 1, "music": [], "ambience": [], "effects": [{"on": "click"}]})", "\"on\""},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(authoring::ParseAudioTable(c.text, why)) << c.text;
    // The reason is matched in part, enough to show that the table was refused for the intended
    // rule and not for something else in the text.
    EXPECT_NE(why.find(c.error), std::string::npos) << c.text << ": " << why;
  }
}

}  // namespace
}  // namespace pointclick::testing
