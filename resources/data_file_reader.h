// The reader of the text data files. A file is a sequence of items separated
// by commas or line ends (CR, with an optional LF after it):
//  1. spaces (only spaces) before an item are skipped;
//  2. a number item runs to the next comma, space or line end; then spaces
//     are skipped and one comma or one line end is consumed;
//  3. a text item that begins with a double quote runs to the next double
//     quote, then spaces are skipped and one comma or line end is consumed;
//  4. any other text item runs to the next comma or line end, trailing
//     spaces removed;
//  5. an empty line is one empty item; a lone LF ends nothing (it is dropped
//     in text items);
//  6. items have no length limit.
// The whole file is read into memory once; items are parsed from there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/field_list.h"

namespace pointclick {

class GameDirectory;

class DataFileReader {
 public:
  // Opens a file of the game directory; a missing file stops the program
  // with "File not found".
  void Open(const GameDirectory& dir, const std::vector<std::string>& components);
  // Opens bytes already in memory under a display name (tools and tests).
  void OpenBytes(std::string displayName, std::vector<std::uint8_t> bytes);
  void Close();
  bool IsOpen() const { return open_; }
  // The file's name relative to the game directory, as shown in messages.
  const std::string& Name() const { return name_; }

  // Number items for their targets. An empty item reads as 0. A number item
  // that is not decimal text, or a whole number outside -32768..32767 for a
  // 16-bit field, stops the program with a message showing the text.
  std::int16_t ReadInt16();
  float ReadFloat();
  double ReadDouble();
  // A byte of image data: rounded half to even, low 8 bits kept.
  std::uint8_t ReadByte();
  // out.size() byte items in one pass: the same values, positions and
  // failures as that many ReadByte calls.
  void ReadBytes(std::span<std::uint8_t> out);
  // A byte item written plainly (a whole number 0..255 of at most nine
  // digits, a sign allowed) is read into `out`; any other item is left
  // unread, for the reader's general paths.
  bool ReadPlainByte(std::uint8_t& out);
  std::string ReadText();
  // A label item: read as text and discarded.
  void ReadLabel();

  // 1-based byte position of the next item; a seek to position p makes the
  // next item start at byte p.
  std::int32_t Position() const { return static_cast<std::int32_t>(pos_) + 1; }
  void Seek(std::int32_t position);

  // Line and column (1-based) of a byte offset, for messages.
  void LineAndColumn(std::size_t offset, int& line, int& col) const;
  // Offset at which the last item read began.
  std::size_t LastItemOffset() const { return itemStart_; }
  // Stops the program with a message placed at the last item read.
  [[noreturn]] void FailAtItem(const std::string& message) const;
  std::size_t Size() const { return data_.size(); }
  bool AtEnd() const;

  // Every member, for the state dump: the bytes of the file, its name, the
  // offsets of the next item and of the last one read, and whether it is open.
  friend constexpr auto FieldList(std::type_identity<DataFileReader>) {
    using R = DataFileReader;
    return std::tuple{Field{"data", &R::data_}, Field{"name", &R::name_}, Field{"pos", &R::pos_},
                      Field{"itemStart", &R::itemStart_}, Field{"open", &R::open_}};
  }

 private:
  // DataFileReader is no aggregate: its members are counted by binding them
  // all, which stops compiling when one is added and this and FieldList are
  // not changed too.
  static void MembersAreListed(DataFileReader& r) {
    [[maybe_unused]] auto& [data, name, pos, itemStart, open] = r;
    static_assert(kListedFieldCount<DataFileReader> == 5 && ListsEachMemberOnce<DataFileReader>());
  }

  std::string_view NumberRun();
  // The fast path of a number item: a short whole number in min..max is
  // read and consumed; anything else leaves the place for the slow path.
  bool ReadShortWhole(std::int32_t& whole, std::int32_t min, std::int32_t max);
  std::uint8_t ReadByteSlow();
  std::int16_t ReadInt16Slow();
  void EnsureOpen() const {
    if (!open_) FailNotOpen();
  }
  [[noreturn]] void FailNotOpen() const;
  [[noreturn]] void FailAt(std::size_t offset, const std::string& message) const;
  double ParseNumber(std::string_view run, bool& integral) const;

  std::vector<std::uint8_t> data_;
  std::string name_;
  std::size_t pos_ = 0;
  std::size_t itemStart_ = 0;
  bool open_ = false;
};

// The line ends of a data file, found once, for the line and column of many
// places (DataFileReader::LineAndColumn finds them for each place it is
// asked for). A line ends at a CR and an LF right after it.
class LineIndex {
 public:
  explicit LineIndex(std::span<const std::uint8_t> data);
  // Line and column (1-based) of a byte offset.
  void Place(std::size_t offset, int& line, int& col) const;

 private:
  struct LineEnd {
    std::size_t cr;
    bool lf;  // an LF follows the CR
  };
  std::vector<LineEnd> ends_;
  std::size_t size_;
};

// Whether text is decimal number text: optional sign, digits, optional point
// and fraction, optional exponent (at least one digit in all).
bool IsDecimalNumber(std::string_view text);

}  // namespace pointclick
