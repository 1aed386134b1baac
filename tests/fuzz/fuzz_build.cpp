/*
 * Builds a scratch copy of the example source in which fuzzed bytes replace a file. A session
 * makes the copy once, when constructed; each input then goes through picking, replacing and
 * building, and every finding must format as one line. Seeds are real source files, given the
 * leading pick byte when their target has several files.
 */
#include "tests/fuzz/fuzz_build.h"

#include <algorithm>
#include <system_error>

#include "authoring/build/game_build.h"
#include "tests/fixtures/test_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path ExampleSource() { return testing::TestDataDir() / "authoring" / "example"; }

fs::path CopiedSource() {
  const fs::path dir = ScratchDirectory() / "source";
  std::error_code ec;
  // The copy below does not overwrite, so files left by an earlier run would make it fail.
  fs::remove_all(dir, ec);
  fs::copy(ExampleSource(), dir, fs::copy_options::recursive, ec);
  if (ec) Fail("cannot copy the example source", ec.message());
  return dir;
}

}  // namespace

SourceSession::SourceSession(std::vector<std::string> files) : files_(CopiedSource(), std::move(files)) {}

bool SourceSession::Build(std::size_t index, Bytes content) {
  files_.Replace(index, content);
  authoring::Findings findings;
  const bool built = authoring::BuildGame(files_.dir(), ScratchDirectory() / "built", findings);
  for (const auto& f : findings.list()) ExpectOneLine(authoring::FormatFinding(f), "a build finding");
  return built;
}

bool SourceSession::BuildInput(Bytes input) {
  // One file needs no pick byte, so even an empty input is built, as an empty file.
  if (files_.size() == 1) return Build(0, input);
  if (input.empty()) return false;
  const PickedFile pick = PickFile(input, files_.size());
  return Build(pick.index, pick.content);
}

Seed SourceFileSeed(const std::string& origin, const std::string& file, std::size_t index, bool picked) {
  const fs::path root = origin == "demo" ? SourceRoot() / "games" / "demo" : ExampleSource();
  std::string name = origin + "-" + file;
  std::replace(name.begin(), name.end(), '/', '-');
  Seed s = SeedFromFile(name, root / file);
  if (picked) s.bytes = WithPick(index, s.bytes);
  return s;
}

}  // namespace pointclick::fuzz
