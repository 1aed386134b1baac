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

DataFileReader ReaderOf(const std::string& text, const std::string& name = "Levels/3.lvl") {
  DataFileReader r;
  r.OpenBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  return r;
}

// One read: 't' text, 'n' double, 'f' float, 'i' 16-bit, 'b' byte.
struct Read {
  char kind;
  std::variant<double, std::string> expected;
};

Read T(std::string s) { return {'t', std::move(s)}; }
Read N(double v) { return {'n', v}; }
Read F(double v) { return {'f', v}; }
Read I(double v) { return {'i', v}; }
Read B(double v) { return {'b', v}; }

struct ItemCase {
  const char* name;
  std::string input;
  std::vector<Read> reads;
};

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

std::string Expected(const Read& r) {
  if (r.kind == 't') return "[" + std::get<std::string>(r.expected) + "]";
  const double v = std::get<double>(r.expected);
  switch (r.kind) {
    case 'f':
      return std::to_string(static_cast<float>(v));
    case 'i':
      return std::to_string(static_cast<std::int16_t>(v));
    case 'b':
      return std::to_string(static_cast<std::uint8_t>(v));
    default:
      return std::to_string(v);
  }
}

TEST(DataFileItems, ReadAsTheRulesSay) {
  const std::string longText(1000, 'x');
  const ItemCase cases[] = {
      {"12 and 7 separated by a comma", "12,7", {N(12), N(7)}},
      {"12 and 7 separated by a space", "12 7", {N(12), N(7)}},
      {"12 and 7 on two lines", "12\r\n7", {N(12), N(7)}},
      {"spaces around the comma", "12  ,  7", {N(12), N(7)}},
      {"a quoted item with a comma", "\"Hello, world\",5", {T("Hello, world"), N(5)}},
      {"quoted: line end inside, spaces after", "\"a\r\nb\"   \r\nc", {T("a\r\nb"), T("c")}},
      {"quoted: what follows the quote stays", "\"ab\"cd,e", {T("ab"), T("cd"), T("e")}},
      {"unquoted with spaces around", "   some words   ,next", {T("some words"), T("next")}},
      {"tabs are not skipped", "\tx\t,y", {T("\tx\t"), T("y")}},
      {"a blank line where a number is expected", "12\r\n\r\n7", {N(12), N(0), N(7)}},
      {"an empty item between commas", "12, ,7", {N(12), N(0), N(7)}},
      {"an empty line is an empty text", "a\r\n\r\nb", {T("a"), T(""), T("b")}},
      {"CR alone ends a line", "12\r7\rab\rcd", {N(12), N(7), T("ab"), T("cd")}},
      {"CR LF ends a line", "ab\r\ncd\r\n", {T("ab"), T("cd")}},
      {"lone LF dropped in unquoted text", "a\nb,c", {T("ab"), T("c")}},
      {"lone LF dropped in quoted text", "\"a\nb\",c", {T("ab"), T("c")}},
      {"long items", "\"" + longText + "\"," + longText + "\r\n1", {T(longText), T(longText), N(1)}},
      {"decimal forms", "+3,-2.5,1e3,.5,5.,-0.25E-1", {N(3), N(-2.5), N(1000), N(0.5), N(5), N(-0.025)}},
      {"a number then text on one line", "5 x", {N(5), T("x")}},
      {"float targets", "0.1,16777217,1e-50,123456789012", {F(0.1), F(16777216), F(0), F(123456789012.0)}},
      {"tiny and huge doubles", "1e-400,1e300", {N(0), N(1e300)}},
      {"16-bit targets round half to even",
       "32767,-32768,2.5,3.5,-2.5",
       {I(32767), I(-32768), I(2), I(4), I(-2)}},
      {"bytes keep the low 8 bits", "256,-1,2.5,3.5,255.5,513", {B(0), B(255), B(2), B(4), B(0), B(1)}},
  };
  for (const ItemCase& c : cases) {
    DataFileReader r = ReaderOf(c.input);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      std::string got;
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
  EXPECT_EQ(r.Position(), 4) << "after the comma";
  EXPECT_EQ(r.ReadText(), "cd");
  EXPECT_EQ(r.Position(), 10) << "after the line end";
  EXPECT_EQ(r.ReadInt16(), 12);
  struct Case {
    std::int32_t seek;
    const char* text;
  };
  const Case seeks[] = {{6, "cd"}, {1, "ab"}, {4, "cd"}, {10, "12"}, {11, "2"}, {2, "b"}, {0, "ab"}};
  for (const Case& c : seeks) {
    r.Seek(c.seek);
    EXPECT_EQ(r.ReadText(), c.text) << "seek to " << c.seek;
  }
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
  const Case cases[] = {
      {"number past the end", "12", {'n', 'n'}, "error: Levels/3.lvl:1:3: Input past end of file"},
      {"past the end after a line end",
       "12\r\n",
       {'n', 'n'},
       "error: Levels/3.lvl:2:1: Input past end of file"},
      {"text in an empty file", "", {'t'}, "error: Levels/3.lvl:1:1: Input past end of file"},
      {"only spaces left", "1,   ", {'n', 't'}, "error: Levels/3.lvl:1:6: Input past end of file"},
      {"not decimal text", "1,abc", {'n', 'n'}, "error: Levels/3.lvl:1:3: Number expected, found \"abc\""},
      {"digits then letters",
       "1\r\n  12x",
       {'f', 'f'},
       "error: Levels/3.lvl:2:3: Number expected, found \"12x\""},
      {"a quoted number", "\"5\"", {'i'}, "error: Levels/3.lvl:1:1: Number expected, found \"\"5\"\""},
      {"LF line ends",
       "1\n2",
       {'n'},
       "error: Levels/3.lvl:1:1: Number expected, found \"1\\n2\" (the file has LF line ends; data files "
       "need CR "
       "LF)"},
      {"too large for 16 bits",
       "7\r\n  40000",
       {'i', 'i'},
       "error: Levels/3.lvl:2:3: Number 40000 is outside -32768..32767 for a 16-bit field"},
      {"too small for 16 bits",
       "-32769",
       {'i'},
       "error: Levels/3.lvl:1:1: Number -32769 is outside -32768..32767 for a 16-bit field"},
      {"rounds out of 16 bits",
       "32767.5",
       {'i'},
       "error: Levels/3.lvl:1:1: Number 32767.5 is outside -32768..32767 for a 16-bit field"},
      {"huge for 16 bits",
       "1e400",
       {'i'},
       "error: Levels/3.lvl:1:1: Number 1e400 is outside -32768..32767 for a 16-bit field"},
  };
  for (const Case& c : cases) {
    DataFileReader r = ReaderOf(c.input);
    std::string got = "no error";
    try {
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
    FAIL() << "a missing file opened";
  } catch (const GameDataError& e) {
    EXPECT_STREQ(e.what(), "error: Levels/9.lvl: File not found");
  }
  DataFileReader closed = ReaderOf("1,2", "Scripts/0.scr");
  closed.ReadDouble();
  closed.Close();
  try {
    closed.ReadDouble();
    FAIL() << "a closed file was read";
  } catch (const GameDataError& e) {
    EXPECT_EQ(e.file(), "Scripts/0.scr");
    EXPECT_NE(std::string(e.what()).find("File not open"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace pointclick
