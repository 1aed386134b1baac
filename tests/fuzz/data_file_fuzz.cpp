// The data-file item reader over arbitrary bytes: items of every kind read
// in turn and seeks to the numbers read, as the loaders and the interpreter
// do; and ReadBytes against as many ReadByte calls, which must give the same
// values, position and failure.
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numeric.h"
#include "resources/data_file_reader.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

namespace {

constexpr int kMaxReads = 4096;  // seeks may go back: a bound, not a count of items

void ExpectPlaced(const GameDataError& err, const DataFileReader& r) {
  ExpectOneLine(FormatDataError(err), "a reader error");
  if (err.file() != r.Name()) Fail("a reader error names another file", FormatDataError(err));
}

void ReadInTurn(const std::vector<std::uint8_t>& bytes) {
  DataFileReader r;
  r.OpenBytes("fuzz.dat", bytes);
  double last = 0;
  try {
    for (int k = 0; k < kMaxReads && !r.AtEnd(); ++k) {
      switch ((k + bytes.size()) % 8) {
        case 0:
          last = r.ReadInt16();
          break;
        case 1:
          last = r.ReadFloat();
          break;
        case 2:
          last = r.ReadDouble();
          break;
        case 3:
          last = r.ReadByte();
          break;
        case 4: {
          std::uint8_t some[5];
          r.ReadBytes(some);
          break;
        }
        case 5:
          (void)r.ReadText();
          break;
        case 6:
          r.ReadLabel();
          break;
        default:
          // A script position taken from the file, as Load Script seeks.
          r.Seek(toInt32(last));
          break;
      }
    }
  } catch (const GameDataError& err) {
    ExpectPlaced(err, r);
  }
  int line = 0, col = 0;
  r.LineAndColumn(r.LastItemOffset(), line, col);
  if (line < 1 || col < 1) Fail("a place before the start of the file");
}

struct ByteRun {
  std::vector<std::uint8_t> values;
  std::int32_t position = 0;
  std::optional<std::string> error;
  bool operator==(const ByteRun&) const = default;
};

template <typename Read>
ByteRun RunBytes(const std::vector<std::uint8_t>& bytes, std::size_t n, Read read) {
  DataFileReader r;
  r.OpenBytes("fuzz.dat", bytes);
  ByteRun run;
  run.values.assign(n, 0);
  try {
    read(r, run.values);
  } catch (const GameDataError& err) {
    ExpectPlaced(err, r);
    run.error = FormatDataError(err);
    run.values.clear();  // what a failed read left is not part of the contract
  }
  run.position = r.Position();
  return run;
}

void CompareByteReads(const std::vector<std::uint8_t>& bytes) {
  const std::size_t n = bytes.size() % 61 + 1;
  const ByteRun together =
      RunBytes(bytes, n, [](DataFileReader& r, std::vector<std::uint8_t>& out) { r.ReadBytes(out); });
  const ByteRun oneByOne = RunBytes(bytes, n, [](DataFileReader& r, std::vector<std::uint8_t>& out) {
    for (auto& b : out) b = r.ReadByte();
  });
  if (!(together == oneByOne)) {
    Fail("ReadBytes and as many ReadByte calls differ",
         together.error.value_or("") + " / " + oneByOne.error.value_or(""));
  }
}

}  // namespace

std::vector<Seed> Seeds(const SeedSources& s) {
  return {
      GameFileSeed(s, SeedGame::kDemo, "Scripts/0.scr"), GameFileSeed(s, SeedGame::kDemo, "Verbs/0.vrb"),
      GameFileSeed(s, SeedGame::kDemo, "IVerbs/0.ivb"),  GameFileSeed(s, SeedGame::kDemo, "Dialogue/1.dia"),
      GameFileSeed(s, SeedGame::kFuzz, "default.inv"),   GameFileSeed(s, SeedGame::kFuzz, "Costumes/0.cos")};
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  pointclick::fuzz::ReadInTurn(bytes);
  pointclick::fuzz::CompareByteReads(bytes);
  return 0;
}
