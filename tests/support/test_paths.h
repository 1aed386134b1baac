// Where tests find the program and their committed data, and a temporary
// directory that removes itself.
#pragma once

#include <filesystem>
#include <string>

namespace pointclick::testing {

// A fresh directory below the system's temporary directory, removed when the
// object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The built pointclick program.
std::string ProgramPath();
// tests/data in the source tree.
std::filesystem::path TestDataDir();

}  // namespace pointclick::testing
