// Helpers of the authoring tests: a copy of the example game source that a
// test may change, and reading a built game's files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "authoring/shared/findings.h"

namespace pointclick::testing {

// tests/data/authoring/example.
std::filesystem::path ExampleSource();
// Copies the example source to `dir`.
void CopyExample(const std::filesystem::path& dir);
// Replaces the first occurrence of `from` in the file; fails the test if absent.
void ReplaceInFile(const std::filesystem::path& file, const std::string& from, const std::string& to);
// Every file below dir, by relative path, with its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& dir);
// The findings formatted one per line.
std::vector<std::string> Lines(const authoring::Findings& f);

}  // namespace pointclick::testing
