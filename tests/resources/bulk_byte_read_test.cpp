// ReadBytes against the same number of ReadByte calls: values, the position
// and last item afterwards, and the message of a failure must all agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "resources/data_file_reader.h"

namespace pointclick {
namespace {

// What can be seen of a reader after a run of bytes. Comparing position, last item and following
// text as well as the bytes catches a bulk read that gets the values right but leaves the reader
// in a different place.
struct Outcome {
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::int32_t position = 0;
  std::size_t lastItem = 0;
  std::string next;  // the item after the run, read as text
};

// Reads from memory. The path is only a label, but it appears in the error messages checked below.
DataFileReader ReaderOf(const std::string& text) {
  DataFileReader r;
  r.OpenBytes("Levels/3.lvl", std::vector<std::uint8_t>(text.begin(), text.end()));
  return r;
}

Outcome Finish(DataFileReader& r, Outcome o) {
  // Position and last item are taken before ReadText, which would move both.
  o.position = r.Position();
  o.lastItem = r.LastItemOffset();
  if (o.error.empty() && !r.AtEnd()) o.next = r.ReadText();
  return o;
}

// The reference for Bulk. Bytes read before a failure stay in the result, so their count tells how
// far the reader got.
Outcome OneByOne(const std::string& text, std::size_t count) {
  DataFileReader r = ReaderOf(text);
  Outcome o;
  try {
    for (std::size_t i = 0; i < count; ++i) o.bytes.push_back(r.ReadByte());
  } catch (const GameDataError& e) {
    o.error = e.what();
  }
  return Finish(r, std::move(o));
}

Outcome Bulk(const std::string& text, std::size_t count) {
  DataFileReader r = ReaderOf(text);
  Outcome o;
  // The 0xEE filling makes an item that was never stored differ from one read as 0, such as an
  // empty item.
  std::vector<std::uint8_t> out(count, 0xEE);
  try {
    r.ReadBytes(out);
    o.bytes = out;
  } catch (const GameDataError& e) {
    o.error = e.what();
    // The items before the failing one were read as ReadByte reads them.
    o.bytes.assign(out.begin(),
                   out.begin() + static_cast<std::ptrdiff_t>(OneByOne(text, count).bytes.size()));
  }
  return Finish(r, std::move(o));
}

TEST(BulkByteRead, AgreesWithOneReadByteAnItem) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t count;
  };
  // No expected bytes are listed: whatever ReadByte gives is right by definition, including its
  // rounding and wrap-around. Each case aims at a form of number, separator or file end where a
  // faster path could part from it.
  const Case cases[] = {
      {.name = "plain run, text after", .input = "1,2,255,0\r\nnext", .count = 4},
      {.name = "one to three digits and a comma", .input = "0,9,10,99,100,255,256,999,7", .count = 9},
      {.name = "leading zeros, four digits, a point", .input = "007,0001,1000,12.5,25.5e1,3", .count = 6},
      {.name = "signs, zero and wrap-around", .input = "-1,+7,-0,256,-256,513", .count = 6},
      {.name = "spaces around items and separators", .input = "  12  ,  7 \r\n 9 3", .count = 4},
      {.name = "line ends: CR alone, CR LF", .input = "1\r2\r\n3\r\n\r\n4", .count = 5},
      {.name = "empty items read as 0", .input = "5,,\r\n, ,6", .count = 5},
      {.name = "longer numbers go the general way", .input = "1234567890,99999999999,123456789", .count = 3},
      {.name = "fractions round half to even", .input = "2.5,3.5,255.5,-0.5,1e2", .count = 5},
      {.name = "huge and tiny values", .input = "1e300,-1e300,1e-300", .count = 3},
      {.name = "no items asked for", .input = "x,y", .count = 0},
      {.name = "the last item ends the file", .input = "3,4", .count = 2},
      {.name = "past the end of the file", .input = "1,2", .count = 3},
      {.name = "past the end after a line end and spaces", .input = "1\r\n   ", .count = 2},
      {.name = "not decimal text", .input = "1,2,3x,4", .count = 4},
      {.name = "a sign alone", .input = "1,-,2", .count = 3},
      {.name = "LF line ends", .input = "1\n2\n3", .count = 2},
      {.name = "failure on a later line", .input = "1,2\r\n3\r\n  abc", .count = 4},
  };
  for (const Case& c : cases) {
    const Outcome want = OneByOne(c.input, c.count);
    const Outcome got = Bulk(c.input, c.count);
    EXPECT_EQ(got.bytes, want.bytes) << c.name;
    EXPECT_EQ(got.error, want.error) << c.name;
    EXPECT_EQ(got.position, want.position) << c.name;
    EXPECT_EQ(got.lastItem, want.lastItem) << c.name;
    EXPECT_EQ(got.next, want.next) << c.name;
  }
  // The messages themselves, so that both paths cannot drift together.
  EXPECT_EQ(Bulk("1,2", 3).error, "error: Levels/3.lvl:1:4: Input past end of file");
  // Line and column count from 1 and point at the item itself: two spaces come before "abc" on the
  // third line, hence 3:3.
  EXPECT_EQ(Bulk("1,2\r\n3\r\n  abc", 4).error, "error: Levels/3.lvl:3:3: Number expected, found \"abc\"");
}

TEST(BulkByteRead, ClosedFileFailsOnlyWhenItemsAreAsked) {
  DataFileReader r;
  std::vector<std::uint8_t> none;
  EXPECT_NO_THROW(r.ReadBytes(none));
  // The reader was never opened. A request for zero items must not notice that, while a request
  // for one must fail.
  std::vector<std::uint8_t> one(1);
  EXPECT_THROW(r.ReadBytes(one), GameDataError);
}

}  // namespace
}  // namespace pointclick
