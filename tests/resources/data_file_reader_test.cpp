// The item rules of the text data files, positions and seeks, and the one-line
// messages of every failure.
#include "resources/data_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "resources/game_paths.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

// Builds a reader over bytes held in memory, so an item rule can be tested without a file on disk.
// The range copy takes the text byte for byte, which keeps CR, LF and tabs as the test wrote them.
// The name serves the messages: the default is the one the error table below expects in front of
// its line and column.
DataFileReader ReaderOf(const std::string& text, const std::string& name = "Levels/3.lvl") {
  DataFileReader r;
  r.OpenBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  return r;
}

// One read: 't' text, 'n' double, 'f' float, 'i' 16-bit, 'b' byte.
struct Read {
  // The kind and the held alternative must agree: 't' goes with the string, the other kinds with
  // the double. A mismatch makes std::get throw std::bad_variant_access in Expected.
  char kind;
  std::variant<double, std::string> expected;
};

// T to B pair a kind with its matching alternative, so a table row can't mix them up. The numeric
// ones take a double whatever the target type is; Expected narrows it.
Read T(std::string s) { return {'t', std::move(s)}; }
Read N(double v) { return {'n', v}; }
Read F(double v) { return {'f', v}; }
Read I(double v) { return {'i', v}; }
Read B(double v) { return {'b', v}; }

// The reads run in order on one reader, so a row also checks where the previous item stopped. The
// designated initialisers in the table must keep the order of these fields.
struct ItemCase {
  const char* name;
  std::string input;
  std::vector<Read> reads;
};

// Reads the next item with the function the kind names and turns the result into text, so one
// comparison serves all kinds. The brackets make an empty text or a kept tab visible in a failure.
// A kind not listed is read as a byte.
std::string Describe(const Read& r, DataFileReader& reader) {
  switch (r.kind) {
    case 't':
      return "[" + reader.ReadText() + "]";
    case 'n':
      return std::to_string(reader.ReadDouble());
    case 'f':
      return std::to_string(reader.ReadFloat());
    case 'i':
      return std::to_string(reader.ReadInt16());
    default:
      return std::to_string(reader.ReadByte());
  }
}

// Gives the text Describe should produce, and must format in the same way. The casts drop a
// fraction where the reader rounds, so a row holds the value after rounding: 3.5 read as 16 bits
// is entered as I(4). std::to_string prints six decimals, so smaller differences don't show.
std::string Expected(const Read& r) {
  if (r.kind == 't') return "[" + std::get<std::string>(r.expected) + "]";
  const double v = std::get<double>(r.expected);
  switch (r.kind) {
    case 'f':
      return std::to_string(static_cast<float>(v));
    case 'i':
      return std::to_string(static_cast<std::int16_t>(v));
    case 'b':
      // Converting a double outside 0..255 to this type is undefined, so B takes the byte that
      // results (255 for an input of -1), not the number in the file.
      return std::to_string(static_cast<std::uint8_t>(v));
    default:
      return std::to_string(v);
  }
}

TEST(DataFileItems, ReadAsTheRulesSay) {
  const std::string longText(1000, 'x');
  // Some rows worked through: in "12\r\n\r\n7" the first CR LF ends the 12 and the second ends an
  // empty item, which reads as 0. 16777217 is 2^24 + 1, halfway between two floats, and goes to
  // the even 16777216. As a byte, 255.5 rounds to 256, whose low 8 bits are 0, and 513 is 2 * 256
  // + 1, which leaves 1.
  const ItemCase cases[] = {
      {.name = "12 and 7 separated by a comma", .input = "12,7", .reads = {N(12), N(7)}},
      {.name = "12 and 7 separated by a space", .input = "12 7", .reads = {N(12), N(7)}},
      {.name = "12 and 7 on two lines", .input = "12\r\n7", .reads = {N(12), N(7)}},
      {.name = "spaces around the comma", .input = "12  ,  7", .reads = {N(12), N(7)}},
      {.name = "a quoted item with a comma",
       .input = "\"Hello, world\",5",
       .reads = {T("Hello, world"), N(5)}},
      {.name = "quoted: line end inside, spaces after",
       .input = "\"a\r\nb\"   \r\nc",
       .reads = {T("a\r\nb"), T("c")}},
      {.name = "quoted: what follows the quote stays",
       .input = "\"ab\"cd,e",
       .reads = {T("ab"), T("cd"), T("e")}},
      {.name = "unquoted with spaces around",
       .input = "   some words   ,next",
       .reads = {T("some words"), T("next")}},
      {.name = "tabs are not skipped", .input = "\tx\t,y", .reads = {T("\tx\t"), T("y")}},
      {.name = "a blank line where a number is expected",
       .input = "12\r\n\r\n7",
       .reads = {N(12), N(0), N(7)}},
      {.name = "an empty item between commas", .input = "12, ,7", .reads = {N(12), N(0), N(7)}},
      {.name = "an empty line is an empty text", .input = "a\r\n\r\nb", .reads = {T("a"), T(""), T("b")}},
      {.name = "CR alone ends a line", .input = "12\r7\rab\rcd", .reads = {N(12), N(7), T("ab"), T("cd")}},
      {.name = "CR LF ends a line", .input = "ab\r\ncd\r\n", .reads = {T("ab"), T("cd")}},
      {.name = "lone LF dropped in unquoted text", .input = "a\nb,c", .reads = {T("ab"), T("c")}},
      {.name = "lone LF dropped in quoted text", .input = "\"a\nb\",c", .reads = {T("ab"), T("c")}},
      {.name = "long items",
       .input = "\"" + longText + "\"," + longText + "\r\n1",
       .reads = {T(longText), T(longText), N(1)}},
      {.name = "decimal forms",
       .input = "+3,-2.5,1e3,.5,5.,-0.25E-1",
       .reads = {N(3), N(-2.5), N(1000), N(0.5), N(5), N(-0.025)}},
      {.name = "a number then text on one line", .input = "5 x", .reads = {N(5), T("x")}},
      {.name = "float targets",
       .input = "0.1,16777217,1e-50,123456789012",
       .reads = {F(0.1), F(16777216), F(0), F(123456789012.0)}},
      {.name = "tiny and huge doubles", .input = "1e-400,1e300", .reads = {N(0), N(1e300)}},
      {.name = "16-bit targets round half to even",
       .input = "32767,-32768,2.5,3.5,-2.5",
       .reads = {I(32767), I(-32768), I(2), I(4), I(-2)}},
      {.name = "bytes keep the low 8 bits",
       .input = "256,-1,2.5,3.5,255.5,513",
       .reads = {B(0), B(255), B(2), B(4), B(0), B(1)}},
  };
  for (const ItemCase& c : cases) {
    DataFileReader r = ReaderOf(c.input);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      std::string got;
      // A failed read becomes the compared text, so the report shows the reader's own message and
      // the remaining items and rows still run.
      try {
        got = Describe(c.reads[i], r);
      } catch (const GameDataError& e) {
        got = e.what();
      }
      EXPECT_EQ(got, Expected(c.reads[i])) << c.name << ", item " << i + 1;
    }
  }
}

TEST(DataFileItems, PositionIsOfTheNextItemAndSeeksGoThere) {
  // Bytes: a b , _ _ c d CR LF 1 2  (1-based positions 1..11)
  DataFileReader r = ReaderOf("ab,  cd\r\n12");
  EXPECT_EQ(r.Position(), 1);
  EXPECT_EQ(r.ReadText(), "ab");
  // The comma at 3 is consumed with "ab", but the spaces at 4 and 5 are not: the next read skips
  // them.
  EXPECT_EQ(r.Position(), 4) << "after the comma";
  EXPECT_EQ(r.ReadText(), "cd");
  // "cd" takes 6 and 7, CR and LF take 8 and 9, so the next item starts at 10.
  EXPECT_EQ(r.Position(), 10) << "after the line end";
  EXPECT_EQ(r.ReadInt16(), 12);
  struct Case {
    std::int32_t seek;
    const char* text;
  };
  // The first seek starts from the end of the data, which the read of 12 has reached, and later
  // ones jump both ways. Position 2 lies inside "ab" and gives the rest of it, 4 lands on the
  // spaces before "cd", and 0 acts like 1.
  const Case seeks[] = {{.seek = 6, .text = "cd"},  {.seek = 1, .text = "ab"}, {.seek = 4, .text = "cd"},
                        {.seek = 10, .text = "12"}, {.seek = 11, .text = "2"}, {.seek = 2, .text = "b"},
                        {.seek = 0, .text = "ab"}};
  for (const Case& c : seeks) {
    r.Seek(c.seek);
    EXPECT_EQ(r.ReadText(), c.text) << "seek to " << c.seek;
  }
  // The last byte is at 11. The seek stands outside EXPECT_THROW because it has to succeed; the
  // read after it is what fails.
  r.Seek(12);
  EXPECT_THROW(r.ReadText(), GameDataError) << "a seek past the end leaves nothing to read";
}

TEST(DataFileErrors, NameTheFailureTheFileAndThePlace) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<char> reads;  // the last one fails
    const char* message;
  };
  // Line and column count from 1 and point at the item's first character after skipped spaces: in
  // "7\r\n  40000" that is 2:3. At the end of the data they point one past the last byte, so the
  // five bytes of "1,   " give 1:6. 32767.5 is refused because it rounds to 32768.
  const Case cases[] = {
      {.name = "number past the end",
       .input = "12",
       .reads = {'n', 'n'},
       .message = "error: Levels/3.lvl:1:3: Input past end of file"},
      {.name = "past the end after a line end",
       .input = "12\r\n",
       .reads = {'n', 'n'},
       .message = "error: Levels/3.lvl:2:1: Input past end of file"},
      {.name = "text in an empty file",
       .input = "",
       .reads = {'t'},
       .message = "error: Levels/3.lvl:1:1: Input past end of file"},
      {.name = "only spaces left",
       .input = "1,   ",
       .reads = {'n', 't'},
       .message = "error: Levels/3.lvl:1:6: Input past end of file"},
      {.name = "not decimal text",
       .input = "1,abc",
       .reads = {'n', 'n'},
       .message = "error: Levels/3.lvl:1:3: Number expected, found \"abc\""},
      {.name = "digits then letters",
       .input = "1\r\n  12x",
       .reads = {'f', 'f'},
       .message = "error: Levels/3.lvl:2:3: Number expected, found \"12x\""},
      {.name = "a quoted number",
       .input = "\"5\"",
       .reads = {'i'},
       .message = "error: Levels/3.lvl:1:1: Number expected, found \"\"5\"\""},
      {.name = "LF line ends",
       .input = "1\n2",
       .reads = {'n'},
       .message =
           "error: Levels/3.lvl:1:1: Number expected, found \"1\\n2\" (the file has LF line ends; data files "
           "need CR "
           "LF)"},
      {.name = "too large for 16 bits",
       .input = "7\r\n  40000",
       .reads = {'i', 'i'},
       .message = "error: Levels/3.lvl:2:3: Number 40000 is outside -32768..32767 for a 16-bit field"},
      {.name = "too small for 16 bits",
       .input = "-32769",
       .reads = {'i'},
       .message = "error: Levels/3.lvl:1:1: Number -32769 is outside -32768..32767 for a 16-bit field"},
      {.name = "rounds out of 16 bits",
       .input = "32767.5",
       .reads = {'i'},
       .message = "error: Levels/3.lvl:1:1: Number 32767.5 is outside -32768..32767 for a 16-bit field"},
      {.name = "huge for 16 bits",
       .input = "1e400",
       .reads = {'i'},
       .message = "error: Levels/3.lvl:1:1: Number 1e400 is outside -32768..32767 for a 16-bit field"},
  };
  for (const Case& c : cases) {
    DataFileReader r = ReaderOf(c.input);
    // Stays in place if no read throws, and then fails the comparison, as each row expects a
    // message.
    std::string got = "no error";
    try {
      // Kinds other than 't', 'i' and 'f' go to ReadDouble here, so a byte row would need a branch
      // of its own.
      for (char k : c.reads) {
        if (k == 't') {
          r.ReadText();
        } else if (k == 'i') {
          r.ReadInt16();
        } else if (k == 'f') {
          r.ReadFloat();
        } else {
          r.ReadDouble();
        }
      }
    } catch (const GameDataError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message) << c.name;
  }
}

TEST(DataFileErrors, MissingAndClosedFiles) {
  testing::TempDir dir;
  GameDirectory game(dir.path());
  DataFileReader r;
  try {
    r.Open(game, LevelFilePath("9"));
    // FAIL returns from the test at once, so the closed-file part below doesn't run if this open
    // succeeds.
    FAIL() << "a missing file opened";
  } catch (const GameDataError& e) {
    EXPECT_STREQ(e.what(), "error: Levels/9.lvl: File not found");
  }
  DataFileReader closed = ReaderOf("1,2", "Scripts/0.scr");
  // Reading one of the two items first shows that the reader worked, and leaves the 2 unread, so
  // the next failure can't come from the end of the data.
  closed.ReadDouble();
  closed.Close();
  try {
    closed.ReadDouble();
    FAIL() << "a closed file was read";
  } catch (const GameDataError& e) {
    // The name has to outlive Close for the message to tell which file was meant.
    EXPECT_EQ(e.file(), "Scripts/0.scr");
    EXPECT_NE(std::string(e.what()).find("File not open"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace pointclick
