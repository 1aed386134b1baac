// The build targets' fixture: the example game source (tests/data) copied
// into the scratch directory once per process, of which each input replaces
// one file, and `pointclick build` of it into the scratch directory. The
// build never throws, and each of its findings is one line.
#pragma once

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace pointclick::fuzz {

class SourceSession {
 public:
  // `files`: the source files an input may replace, relative to the source.
  explicit SourceSession(std::vector<std::string> files);
  FileSwapper& files() { return files_; }
  // Replaces one file and builds; returns whether the build succeeded.
  bool Build(std::size_t index, Bytes content);
  // An input: the file's content, after the byte that picks the file when
  // there are several (PickFile).
  bool BuildInput(Bytes input);

 private:
  FileSwapper files_;
};

// A source file as a seed named "<origin>-<file>" ('/' as '-'), with the
// pick byte for file `index` when `picked`: origin "example" is the example
// source, "demo" the demo game's source (games/demo).
Seed SourceFileSeed(const std::string& origin, const std::string& file, std::size_t index, bool picked);

}  // namespace pointclick::fuzz
