// ReadBytes against the same number of ReadByte calls: values, the position
// and last item afterwards, and the message of a failure must all agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "resources/data_file_reader.h"

namespace pointclick {
namespace {

struct Outcome {
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::int32_t position = 0;
  std::size_t lastItem = 0;
  std::string next;  // the item after the run, read as text
};

DataFileReader ReaderOf(const std::string& text) {
  DataFileReader r;
  r.OpenBytes("Levels/3.lvl", std::vector<std::uint8_t>(text.begin(), text.end()));
  return r;
}

Outcome Finish(DataFileReader& r, Outcome o) {
  o.position = r.Position();
  o.lastItem = r.LastItemOffset();
  if (o.error.empty() && !r.AtEnd()) o.next = r.ReadText();
  return o;
}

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
  const Case cases[] = {
      {"plain run, text after", "1,2,255,0\r\nnext", 4},
      {"signs, zero and wrap-around", "-1,+7,-0,256,-256,513", 6},
      {"spaces around items and separators", "  12  ,  7 \r\n 9 3", 4},
      {"line ends: CR alone, CR LF", "1\r2\r\n3\r\n\r\n4", 5},
      {"empty items read as 0", "5,,\r\n, ,6", 5},
      {"longer numbers go the general way", "1234567890,99999999999,123456789", 3},
      {"fractions round half to even", "2.5,3.5,255.5,-0.5,1e2", 5},
      {"huge and tiny values", "1e300,-1e300,1e-300", 3},
      {"no items asked for", "x,y", 0},
      {"the last item ends the file", "3,4", 2},
      {"past the end of the file", "1,2", 3},
      {"past the end after a line end and spaces", "1\r\n   ", 2},
      {"not decimal text", "1,2,3x,4", 4},
      {"a sign alone", "1,-,2", 3},
      {"LF line ends", "1\n2\n3", 2},
      {"failure on a later line", "1,2\r\n3\r\n  abc", 4},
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
  EXPECT_EQ(Bulk("1,2\r\n3\r\n  abc", 4).error, "error: Levels/3.lvl:3:3: Number expected, found \"abc\"");
}

TEST(BulkByteRead, ClosedFileFailsOnlyWhenItemsAreAsked) {
  DataFileReader r;
  std::vector<std::uint8_t> none;
  EXPECT_NO_THROW(r.ReadBytes(none));
  std::vector<std::uint8_t> one(1);
  EXPECT_THROW(r.ReadBytes(one), GameDataError);
}

}  // namespace
}  // namespace pointclick
