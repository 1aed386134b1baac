// Writing a file whole or not at all: the bytes go to a temporary file
// beside it (NAME.tmp-PID), which is flushed to the disk and renamed over the
// name. A failure at any step removes the temporary file and leaves what was
// there before as it was; a full disk never leaves a cut-off file under the
// real name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pointclick {

// The temporary file is `<path>.tmp-<process id>`.
inline constexpr std::string_view kTemporaryFileMark = ".tmp-";

// Simulated failures, for tests: the disk is full after this many bytes, or
// flushing or the final rename fails. With `steps`, each file system call
// that replaces the file is noted there in order ("open", "write", "fsync",
// "close", "rename"), so that a test sees the bytes reach the disk before
// the new file takes the old one's name.
struct AtomicFileFaults {
  std::optional<std::size_t> failAfterBytes;
  bool failFlush = false;
  bool failRename = false;
  std::vector<std::string>* steps = nullptr;
};

// Writes `bytes` to `path` as above, creating no folders. A link is followed
// (the file it names is replaced, the link stays). What cannot be replaced, a
// device such as /dev/full or a pipe, is written into directly, every call
// checked. Returns false with `error` set to "cannot write PATH: why".
bool WriteAtomicFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string& error, const AtomicFileFaults& faults = {});
// The same, after creating the file's folder where it is missing (the
// program's own files: saves, the config file).
bool WriteAtomicFileCreatingFolder(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   std::string& error, const AtomicFileFaults& faults = {});

}  // namespace pointclick
