// What every fuzz target shares: a scratch directory in memory-backed
// storage, writing the fuzzed bytes as a file, the captured output of a run
// and the checks that hold for every input: an error or a warning is one
// line of printable text.
//
// A target is one file tests/fuzz/<name>_fuzz.cpp that defines
// LLVMFuzzerTestOneInput (one input, the bytes of the file it fuzzes) and
// pointclick::fuzz::Seeds (its seed inputs, taken from the demo game and the
// test games); tests/fuzz/CMakeLists.txt lists it. Built with clang and
// libFuzzer it is a fuzzer; built with GCC it replays files (replay_main.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pointclick::fuzz {

using Bytes = std::span<const std::uint8_t>;

// One seed input: a file name in the corpus and its bytes.
struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Where seeds come from: the bundled demo game as the build makes it, and a
// scratch directory in which the test games are written.
struct SeedSources {
  std::filesystem::path demoGame;
  std::filesystem::path scratch;
};

// The seed inputs of the target (each target defines it).
std::vector<Seed> Seeds(const SeedSources& sources);

// The whole content of a file; an empty vector when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// Writes bytes to a file, replacing it; aborts when it cannot.
void WriteBytes(const std::filesystem::path& path, Bytes bytes);
std::vector<std::uint8_t> ToBytes(std::string_view text);
Seed SeedFromFile(std::string name, const std::filesystem::path& path);

// A fresh directory of this process below /dev/shm (the temporary directory
// where there is none), removed when the process ends.
const std::filesystem::path& ScratchDirectory();

// Stops the process with a message on the original stderr: a finding.
[[noreturn]] void Fail(const std::string& what, std::string_view detail = {});

// Aborts unless text is one line of printable characters.
void ExpectOneLine(std::string_view text, const std::string& what);

// Redirects std::cout and std::cerr into memory while it lives: a fuzzed run
// prints no warnings, and its lines can be checked.
class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // Aborts unless every line written to std::cerr since the last call starts
  // with one of the prefixes ("warning: ", ...); then forgets the output.
  void ExpectLinesStartWith(std::initializer_list<std::string_view> prefixes);
  void Clear();
  std::string ErrText() const { return err_.str(); }

 private:
  std::ostringstream out_, err_;
  std::streambuf* oldOut_;
  std::streambuf* oldErr_;
};

// Inputs that pick one of several files: the first byte chooses (modulo the
// count), the rest is the file's content.
struct PickedFile {
  std::size_t index = 0;
  Bytes content;
};
PickedFile PickFile(Bytes input, std::size_t choices);
std::vector<std::uint8_t> WithPick(std::size_t index, std::span<const std::uint8_t> content);

// A directory of which each input replaces one of the given files; the file
// the input before replaced is put back first.
class FileSwapper {
 public:
  FileSwapper(std::filesystem::path dir, std::vector<std::string> files);
  const std::filesystem::path& dir() const { return dir_; }
  std::size_t size() const { return files_.size(); }
  const std::string& name(std::size_t index) const { return files_[index]; }
  // Puts back the file last replaced and writes `content` as file `index`.
  void Replace(std::size_t index, Bytes content);

 private:
  std::filesystem::path dir_;
  std::vector<std::string> files_;
  std::vector<std::vector<std::uint8_t>> originals_;
  std::optional<std::size_t> replaced_;
};

}  // namespace pointclick::fuzz
