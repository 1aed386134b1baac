/*
 * Turns the bytes of a text data file held in memory into numbers, bytes and texts, one item after
 * another. Open or OpenBytes comes first; the read calls then share pos_, the offset of the next
 * item, and itemStart_, where the last item began and where its messages are placed. Bytes and
 * 16-bit numbers first try a scan for up to nine digits; an item it refuses stays unread and goes
 * through NumberRun, which cuts it out and steps past its separator, and ParseNumber, which checks
 * and converts it. Failures are thrown as GameDataError, with the line and column that LineIndex
 * works out.
 */
#include "resources/data_file_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/errors.h"
#include "core/numeric.h"
#include "resources/game_paths.h"

namespace pointclick {

namespace {
constexpr std::uint8_t kCR = '\r';
constexpr std::uint8_t kLF = '\n';

// The value of decimal text that from_chars finds out of range: infinity
// when too large, zero (or the nearest denormal) when too small. from_chars
// leaves its result untouched in both cases, so strtod decides.
double OutOfRange(std::string_view run) {
  // The run is a view into the file's bytes with no terminating zero, which strtod needs, hence
  // the copy.
  const std::string copy(run);
  return std::strtod(copy.c_str(), nullptr);
}
// A short run of digits with an optional sign (the common case of pixel
// data): converted without the general decimal parser.
inline bool ShortInteger(std::string_view run, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (!run.empty() && (run[0] == '-' || run[0] == '+')) {
    negative = run[0] == '-';
    i = 1;
  }
  // Nine digits give at most 999999999, which fits 32 bits; a tenth could overflow. A sign with no
  // digit after it is refused here too.
  if (i >= run.size() || run.size() - i > 9) return false;
  std::int32_t v = 0;
  for (; i < run.size(); ++i) {
    // Unsigned subtraction wraps a character below '0' to a huge value, so the one comparison with
    // 9 refuses both sides of the digit range.
    const unsigned d = static_cast<unsigned char>(run[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(d);
  }
  value = negative ? -v : v;
  return true;
}
// The fast path of whole-number items (nearly every item of image data): at
// p, the spaces before the item already skipped, a sign and 1..9 digits that
// end at a comma, a space, a line end or the end of the file. On success p
// moves past the item, the spaces after it and one separator, as NumberRun
// does; on failure p stays and the general path decides (and reports).
inline bool ScanShortWhole(const std::uint8_t*& p, const std::uint8_t* end, std::int32_t& value) {
  // The scan moves a copy, so that each failing return leaves the caller's p where it was.
  const std::uint8_t* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) {
    negative = *q == '-';
    ++q;
  }
  const std::uint8_t* const digits = q;
  std::uint32_t v = 0;
  while (q < end) {
    const std::uint32_t d = std::uint32_t{*q} - std::uint32_t{'0'};
    if (d > 9) break;
    v = v * 10 + d;
    ++q;
  }
  const std::ptrdiff_t count = q - digits;
  // The loop above does not limit the digits, so v may have wrapped on a long run; unsigned
  // wrapping is defined, and the count discards that value here.
  if (count == 0 || count > 9) return false;
  if (q < end) {
    std::uint8_t c = *q;
    if (c == ' ') {
      while (q < end && *q == ' ') ++q;
      // Zero stands for the end of the file and matches no separator. In "12 34" c becomes '3',
      // nothing more is consumed, and the next item starts at 34.
      c = q < end ? *q : std::uint8_t{0};
    } else if (c != ',' && c != kCR) {
      return false;  // the run goes on (a point, letters, an LF): not a short whole number
    }
    if (c == ',') {
      ++q;
    } else if (c == kCR) {
      ++q;
      if (q < end && *q == kLF) ++q;
    }
  }
  value = negative ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
  p = q;
  return true;
}
}  // namespace

bool IsDecimalNumber(std::string_view t) {
  std::size_t i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and a
  // lone sign fail.
  std::size_t digits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++ed;
    // An exponent mark needs a digit of its own: "1e5" passes, "1e" and "1e+" do not.
    if (ed == 0) return false;
  }
  return i == n;
}

void DataFileReader::Open(const GameDirectory& dir, const std::vector<std::string>& components) {
  Close();
  // Set before the search, so that a failed open names the requested file; the reader is already
  // closed by then.
  name_ = GameDirectory::DisplayName(components);
  auto path = dir.Find(components);
  if (!path) throw GameDataError(name_, 0, 0, "File not found");
  auto bytes = ReadFileBytes(*path);
  if (!bytes) throw GameDataError(name_, 0, 0, "File not found");
  OpenBytes(name_, std::move(*bytes));
}

void DataFileReader::OpenBytes(std::string displayName, std::vector<std::uint8_t> bytes) {
  Close();
  name_ = std::move(displayName);
  data_ = std::move(bytes);
  pos_ = 0;
  itemStart_ = 0;
  open_ = true;
}

// The name stays after closing, because FailNotOpen shows it when a read follows.
void DataFileReader::Close() {
  open_ = false;
  data_.clear();
  pos_ = 0;
}

void DataFileReader::FailNotOpen() const {
  throw GameDataError(
      name_.empty() ? std::string("(no file)") : name_, 0, 0,
      "File not open: read after the file was closed at position " + std::to_string(pos_ + 1));
}

// Records the line ends in rising order of offset, which the binary search in Place relies on. An
// LF without a CR before it makes no entry.
LineIndex::LineIndex(std::span<const std::uint8_t> data) : size_(data.size()) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == kCR) ends_.push_back({i, i + 1 < data.size() && data[i + 1] == kLF});
  }
}

void LineIndex::Place(std::size_t offset, int& line, int& col) const {
  // Every CR before the place ends a line; the LF after it belongs to that
  // line end when it too lies before the place.
  const std::size_t end = std::min(offset, size_);
  // Finds the first CR at or after the place, so the entries before it are exactly the lines
  // already ended. For the bytes 1 CR LF 2 and offset 3, one entry lies before: the line is 2, its
  // start moves from 2 to 3 past the LF, and the column is 1.
  const auto after = std::lower_bound(ends_.begin(), ends_.end(), end,
                                      [](const LineEnd& e, std::size_t o) { return e.cr < o; });
  line = 1 + static_cast<int>(after - ends_.begin());
  std::size_t lineStart = 0;
  if (after != ends_.begin()) {
    const LineEnd& last = *(after - 1);
    lineStart = last.cr + 1;
    if (last.lf && lineStart < end) ++lineStart;
  }
  col = static_cast<int>(offset - lineStart) + 1;
}

void DataFileReader::LineAndColumn(std::size_t offset, int& line, int& col) const {
  LineIndex(data_).Place(offset, line, col);
}

void DataFileReader::FailAt(std::size_t offset, const std::string& message) const {
  int line = 0, col = 0;
  LineAndColumn(offset, line, col);
  throw GameDataError(name_, line, col, message);
}

void DataFileReader::FailAtItem(const std::string& message) const { FailAt(itemStart_, message); }

// Looks past spaces without moving pos_, so asking does not disturb the next read. Spaces alone
// count as the end; a remaining comma or line end does not.
bool DataFileReader::AtEnd() const {
  std::size_t p = pos_;
  while (p < data_.size() && data_[p] == ' ') ++p;
  return p >= data_.size();
}

void DataFileReader::Seek(std::int32_t position) {
  EnsureOpen();
  // Positions count from 1, offsets from 0. A position below 1 becomes the start and one past the
  // file becomes its end, where the next item read fails with the end-of-file message.
  std::int64_t p = static_cast<std::int64_t>(position) - 1;
  if (p < 0) p = 0;
  if (p > static_cast<std::int64_t>(data_.size())) p = static_cast<std::int64_t>(data_.size());
  pos_ = static_cast<std::size_t>(p);
}

// Returns the text of the next number item and leaves pos_ behind its separator; from "12 , 7" it
// returns "12" and stops after the comma. The result points into data_, so it must be used before
// the reader is closed or reopened. It is empty when a separator comes first, which ParseNumber
// turns into 0.
std::string_view DataFileReader::NumberRun() {
  EnsureOpen();
  const std::uint8_t* const base = data_.data();
  const std::uint8_t* const end = base + data_.size();
  const std::uint8_t* p = base + pos_;
  while (p < end && *p == ' ') ++p;
  itemStart_ = static_cast<std::size_t>(p - base);
  if (p >= end) {
    pos_ = itemStart_;
    FailAt(pos_, "Input past end of file");
  }
  const std::uint8_t* const start = p;
  while (p < end && *p != ',' && *p != ' ' && *p != kCR) ++p;
  std::string_view run(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
  while (p < end && *p == ' ') ++p;
  if (p < end) {
    if (*p == ',') {
      ++p;
    } else if (*p == kCR) {
      ++p;
      if (p < end && *p == kLF) ++p;
    }
  }
  pos_ = static_cast<std::size_t>(p - base);
  return run;
}

// Expects the run that NumberRun has just returned, since a message is placed at itemStart_.
// `integral` comes back true for an empty run or a short whole number, whose double is exact and
// needs no rounding.
double DataFileReader::ParseNumber(std::string_view run, bool& integral) const {
  integral = true;
  if (run.empty()) return 0.0;
  std::int32_t whole = 0;
  // An integer has no negative zero, so "-0" gets its sign back here.
  if (ShortInteger(run, whole)) return whole == 0 && run[0] == '-' ? -0.0 : static_cast<double>(whole);
  // from_chars alone would accept "inf" and "nan" and would stop quietly at trailing letters, so
  // the whole run is checked first.
  if (!IsDecimalNumber(run)) {
    std::string msg = "Number expected, found \"" + Printable(run) + "\"";
    if (run.find('\n') != std::string_view::npos) {
      msg += " (the file has LF line ends; data files need CR LF)";
    }
    FailAt(itemStart_, msg);
  }
  integral = false;
  double value = 0.0;
  const char* b = run.data();
  const char* e = run.data() + run.size();
  // from_chars takes a leading minus but no plus.
  if (*b == '+') ++b;
  auto res = std::from_chars(b, e, value);
  if (res.ec == std::errc::result_out_of_range) value = OutOfRange(run);
  return value;
}

bool DataFileReader::ReadShortWhole(std::int32_t& whole, std::int32_t min, std::int32_t max) {
  EnsureOpen();
  const std::uint8_t* const base = data_.data();
  const std::uint8_t* const end = base + data_.size();
  const std::uint8_t* p = base + pos_;
  while (p < end && *p == ' ') ++p;
  const std::uint8_t* const start = p;
  // On refusal pos_ and itemStart_ are still unchanged, so a slow path can read the same item
  // again; `whole` may already hold the refused value.
  if (!ScanShortWhole(p, end, whole) || whole < min || whole > max) return false;
  itemStart_ = static_cast<std::size_t>(start - base);
  pos_ = static_cast<std::size_t>(p - base);
  return true;
}

bool DataFileReader::ReadPlainByte(std::uint8_t& out) {
  std::int32_t whole = 0;
  if (!ReadShortWhole(whole, 0, 255)) return false;
  out = static_cast<std::uint8_t>(whole);
  return true;
}

std::int16_t DataFileReader::ReadInt16() {
  std::int32_t whole = 0;
  if (ReadShortWhole(whole, -32768, 32767)) return static_cast<std::int16_t>(whole);
  return ReadInt16Slow();
}

std::int16_t DataFileReader::ReadInt16Slow() {
  std::string_view run = NumberRun();
  std::int32_t whole = 0;
  if (ShortInteger(run, whole) && whole >= -32768 && whole <= 32767) return static_cast<std::int16_t>(whole);
  bool integral = false;
  double v = ParseNumber(run, integral);
  double r = roundHalfEven(v);
  // The range is tested after rounding, so 32767.4 fits. An infinity from a text such as 1e999
  // fails here as well.
  if (!(r >= -32768.0 && r <= 32767.0)) {
    FailAt(itemStart_, "Number " + std::string(run) + " is outside -32768..32767 for a 16-bit field");
  }
  return static_cast<std::int16_t>(r);
}

float DataFileReader::ReadFloat() {
  std::string_view run = NumberRun();
  bool integral = false;
  double v = ParseNumber(run, integral);
  if (integral) return static_cast<float>(v);
  // The text is converted again straight to float, because going through the double would round
  // twice and could end on a neighbouring float.
  float f = 0.0f;
  const char* b = run.data();
  const char* e = run.data() + run.size();
  if (*b == '+') ++b;
  auto res = std::from_chars(b, e, f);
  // Too large gives infinity, too small zero, as the double does.
  if (res.ec == std::errc::result_out_of_range) return static_cast<float>(v);
  return f;
}

double DataFileReader::ReadDouble() {
  std::string_view run = NumberRun();
  bool integral = false;
  return ParseNumber(run, integral);
}

std::uint8_t DataFileReader::ReadByte() {
  std::int32_t whole = 0;
  if (ReadShortWhole(whole, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max())) {
    // Keeps the low 8 bits: 256 gives 0, 300 gives 44 and -1 gives 255.
    return static_cast<std::uint8_t>(whole & 0xFF);
  }
  return ReadByteSlow();
}

void DataFileReader::ReadBytes(std::span<std::uint8_t> out) {
  if (out.empty()) return;
  EnsureOpen();
  const std::uint8_t* const base = data_.data();
  const std::uint8_t* const end = base + data_.size();
  const std::uint8_t* p = base + pos_;
  const std::uint8_t* start = p;
  for (std::uint8_t& b : out) {
    // Nearly every item of image data is one to three digits and a comma:
    // taken here at once, as ScanShortWhole would take it.
    {
      const std::uint8_t* q = p;
      std::uint32_t v = 0;
      // Stops after three digits, so v is at most 999 and the cast below keeps its low 8 bits. In
      // "1234," the next character is then no comma, and the item falls through to the general
      // scan.
      while (q < end && q - p < 3) {
        const std::uint32_t d = std::uint32_t{*q} - std::uint32_t{'0'};
        if (d > 9) break;
        v = v * 10 + d;
        ++q;
      }
      if (q != p && q < end && *q == ',') {
        start = p;
        b = static_cast<std::uint8_t>(v);
        p = q + 1;
        continue;
      }
    }
    while (p < end && *p == ' ') ++p;
    start = p;
    std::int32_t whole = 0;
    if (ScanShortWhole(p, end, whole)) {
      b = static_cast<std::uint8_t>(whole & 0xFF);
      continue;
    }
    // Any other item (and the end of the file) goes the way ReadByte sends
    // it, which also places its message.
    pos_ = static_cast<std::size_t>(p - base);
    // ReadByteSlow works from pos_, not from p, so the place is handed over before the call and
    // taken back after it.
    b = ReadByteSlow();
    p = base + pos_;
  }
  itemStart_ = static_cast<std::size_t>(start - base);
  pos_ = static_cast<std::size_t>(p - base);
}

std::uint8_t DataFileReader::ReadByteSlow() {
  std::string_view run = NumberRun();
  std::int32_t whole = 0;
  if (ShortInteger(run, whole)) return static_cast<std::uint8_t>(whole & 0xFF);
  bool integral = false;
  double v = ParseNumber(run, integral);
  if (!integral) v = roundHalfEven(v);
  // fmod of an infinity is not a number and could not be converted to an integer.
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(v, 256.0);
  // fmod keeps the sign of its first operand: -300.0 leaves -44, which becomes 212, the same byte
  // the mask gives for -300.
  if (m < 0) m += 256.0;
  return static_cast<std::uint8_t>(static_cast<int>(m));
}

std::string DataFileReader::ReadText() {
  EnsureOpen();
  const std::size_t n = data_.size();
  while (pos_ < n && data_[pos_] == ' ') ++pos_;
  itemStart_ = pos_;
  if (pos_ >= n) FailAt(pos_, "Input past end of file");
  std::string out;
  if (data_[pos_] == '"') {
    ++pos_;
    while (pos_ < n && data_[pos_] != '"') {
      const std::uint8_t c = data_[pos_];
      // Inside quotes a CR LF pair is kept as part of the text, while an LF without a CR before it
      // is dropped.
      if (c == kLF && !(pos_ > 0 && data_[pos_ - 1] == kCR)) {
        ++pos_;
        continue;
      }
      out.push_back(static_cast<char>(c));
      ++pos_;
    }
    // Without a closing quote the text runs to the end of the file and is returned with no
    // failure. A doubled quote is no escape: the second one begins the next item.
    if (pos_ < n) ++pos_;  // the closing quote
    while (pos_ < n && data_[pos_] == ' ') ++pos_;
  } else {
    while (pos_ < n) {
      const std::uint8_t c = data_[pos_];
      if (c == ',' || c == kCR) break;
      if (c != kLF) out.push_back(static_cast<char>(c));
      ++pos_;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  if (pos_ < n) {
    if (data_[pos_] == ',') {
      ++pos_;
    } else if (data_[pos_] == kCR) {
      ++pos_;
      if (pos_ < n && data_[pos_] == kLF) ++pos_;
    }
  }
  return out;
}

// Goes through ReadText, so a quoted label that contains commas still counts as one item.
void DataFileReader::ReadLabel() { (void)ReadText(); }

}  // namespace pointclick
