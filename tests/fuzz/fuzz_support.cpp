/*
 * Gives the fuzz targets their common ground: a scratch directory per process, byte-wise file
 * access, seeds, captured output and the swapping of one file in a directory. Checks that do not
 * hold end in Fail, which prints and aborts, and that is how a fuzzer notices a finding. While a
 * CapturedOutput exists, Fail finds the run's stderr text through the pointer capturedErr.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace pointclick::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kScratchPrefix = "pointclick-fuzz-";

// Directories left behind by fuzzers that crashed (a finding ends the
// process before its destructors run).
void RemoveAbandoned(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    const std::string pid = name.substr(std::string(kScratchPrefix).size());
    // Only names that end in a bare process number are taken; anything else with the prefix is
    // left alone.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // A running process has its entry in /proc, so the directories of fuzzers working in parallel
    // stay.
    if (!fs::exists(fs::path("/proc") / pid, ec)) fs::remove_all(entry.path(), ec);
  }
}

struct Scratch {
  fs::path path;
  Scratch() {
    std::error_code ec;
    fs::path base = "/dev/shm";
    if (!fs::is_directory(base, ec)) base = fs::temp_directory_path();
    RemoveAbandoned(base);
    path = base / (kScratchPrefix + std::to_string(::getpid()));
    // An earlier process may have had this same number, and RemoveAbandoned spared its directory
    // because the number is in use again, by this process.
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
    if (ec) Fail("cannot create the scratch directory " + path.string(), ec.message());
  }
  ~Scratch() {
    // POINTCLICK_FUZZ_KEEP=1 keeps the game and what the runs wrote, for a look.
    if (std::getenv("POINTCLICK_FUZZ_KEEP") != nullptr) {
      std::fprintf(stderr, "kept %s\n", path.c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// As the engine's Printable() sees it: control characters are not.
// The output of the run under way, shown with a finding.
const std::ostringstream* capturedErr = nullptr;

// Newline and tab are refused, while bytes from 0x80 up pass, so UTF-8 text is accepted.
bool Printable(unsigned char c) { return c >= 0x20; }

}  // namespace

// A file that cannot be opened reads as empty, which is why SeedFromFile and FileSwapper take no
// bytes to mean no file.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, Bytes bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

std::vector<std::uint8_t> ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

Seed SeedFromFile(std::string name, const fs::path& path) {
  Seed s{std::move(name), ReadBytes(path)};
  if (s.bytes.empty()) Fail("no seed file " + path.string());
  return s;
}

const fs::path& ScratchDirectory() {
  static const Scratch scratch;
  return scratch.path;
}

// Writes with stdio because std::cerr may be redirected into the captured buffer, where the report
// would be lost at the abort.
void Fail(const std::string& what, std::string_view detail) {
  if (capturedErr != nullptr && !capturedErr->str().empty()) {
    std::fprintf(stderr, "stderr of the run:\n%s", capturedErr->str().c_str());
  }
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
  std::abort();
}

void ExpectOneLine(std::string_view text, const std::string& what) {
  for (unsigned char c : text) {
    if (!Printable(c)) Fail(what + " is not one line of printable text", text);
  }
}

// Only one may exist at a time, as capturedErr points to a single buffer and the destructor clears
// it.
CapturedOutput::CapturedOutput()
    : oldOut_(std::cout.rdbuf(out_.rdbuf())), oldErr_(std::cerr.rdbuf(err_.rdbuf())) {
  capturedErr = &err_;
}

CapturedOutput::~CapturedOutput() {
  capturedErr = nullptr;
  std::cout.rdbuf(oldOut_);
  std::cerr.rdbuf(oldErr_);
}

void CapturedOutput::Clear() {
  out_.str({});
  err_.str({});
}

void CapturedOutput::ExpectLinesStartWith(std::initializer_list<std::string_view> prefixes) {
  const std::string text = err_.str();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline is checked like the others.
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    bool known = false;
    for (std::string_view p : prefixes) known = known || line.substr(0, p.size()) == p;
    // An empty prefix list refuses each line, even an empty one.
    if (!known) Fail("a line on stderr that is not a whole message", line);
    ExpectOneLine(line, "a message on stderr");
    start = end + 1;
  }
  // Clears stdout too, which is never checked, so the next run answers only for its own lines.
  Clear();
}

PickedFile PickFile(Bytes input, std::size_t choices) {
  if (input.empty() || choices == 0) return {};
  // With three choices a first byte of 7 picks file 1, and the rest is the content.
  return {input[0] % choices, input.subspan(1)};
}

// The counterpart of PickFile, which gets `index` back as long as it is below the number of
// choices and fits in a byte.
std::vector<std::uint8_t> WithPick(std::size_t index, std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> out(content.size() + 1);
  out[0] = static_cast<std::uint8_t>(index);
  std::copy(content.begin(), content.end(), out.begin() + 1);
  return out;
}

FileSwapper::FileSwapper(fs::path dir, std::vector<std::string> files)
    : dir_(std::move(dir)), files_(std::move(files)) {
  for (const std::string& f : files_) {
    // Kept in memory from the start, so that Replace can put a file back without another copy on
    // disk.
    originals_.push_back(ReadBytes(dir_ / f));
    if (originals_.back().empty()) Fail("the fuzzed directory has no file " + f);
  }
}

void FileSwapper::Replace(std::size_t index, Bytes content) {
  // Puts the previous file back first, so at most one file differs from the original: after file
  // 0, replacing file 2 restores 0.
  if (replaced_ && *replaced_ != index) WriteBytes(dir_ / files_[*replaced_], originals_[*replaced_]);
  WriteBytes(dir_ / files_[index], content);
  replaced_ = index;
}

}  // namespace pointclick::fuzz
