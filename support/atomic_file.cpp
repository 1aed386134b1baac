#include "support/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace pointclick {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

void Note(const AtomicFileFaults& faults, const char* step) {
  if (faults.steps != nullptr) faults.steps->emplace_back(step);
}

// Every byte written, or the reason (an errno value) why not.
int WriteAll(int fd, std::span<const std::uint8_t> bytes, const AtomicFileFaults& faults) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    std::size_t chunk = bytes.size() - written;
    if (faults.failAfterBytes) {
      if (written >= *faults.failAfterBytes) return ENOSPC;
      chunk = std::min(chunk, *faults.failAfterBytes - written);
    }
    Note(faults, "write");
    const ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

// A device or a pipe: there is nothing to rename over. Opened without
// blocking, so that a pipe nobody reads is an error and not a hang.
int WriteInPlace(const fs::path& path, std::span<const std::uint8_t> bytes, const AtomicFileFaults& faults) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const int flags = ::fcntl(fd, F_GETFL);
  int error = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, bytes, faults);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// The temporary file, removed unless it was renamed into place.
struct Temporary {
  fs::path path;
  int fd = -1;
  bool placed = false;
  ~Temporary() {
    if (fd >= 0) ::close(fd);
    if (!placed) ::unlink(path.c_str());
  }
};

int WriteReplacing(const fs::path& target, std::span<const std::uint8_t> bytes,
                   const AtomicFileFaults& faults) {
  Temporary temp;
  temp.path = target;
  temp.path += std::string(kTemporaryFileMark) + std::to_string(::getpid());
  Note(faults, "open");
  temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (temp.fd < 0) {
    temp.placed = true;  // nothing was made: a file of that name is not ours to remove
    return errno;
  }
  if (const int error = WriteAll(temp.fd, bytes, faults)) return error;
  if (faults.failFlush) return EIO;
  Note(faults, "fsync");
  if (::fsync(temp.fd) != 0) return errno;
  const int fd = temp.fd;
  temp.fd = -1;
  // A full disk or a network file system may report a failed write only here.
  Note(faults, "close");
  if (::close(fd) != 0) return errno;
  if (faults.failRename) return EIO;
  Note(faults, "rename");
  if (::rename(temp.path.c_str(), target.c_str()) != 0) return errno;
  temp.placed = true;
  return 0;
}

}  // namespace

bool WriteAtomicFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& error,
                     const AtomicFileFaults& faults) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  int failure = 0;
  if (fs::is_directory(status)) {
    failure = EISDIR;
  } else if (fs::exists(status) && !fs::is_regular_file(status)) {
    failure = WriteInPlace(path, bytes, faults);
  } else {
    // A link is replaced at the file it names: renaming over the link itself
    // would put the file where the link is (/dev/stdout into /dev).
    fs::path target = path;
    if (fs::is_regular_file(status) && fs::is_symlink(fs::symlink_status(path, ec))) {
      target = fs::canonical(path, ec);
      if (ec) target = path;
    }
    failure = WriteReplacing(target, bytes, faults);
  }
  if (failure == 0) return true;
  error = "cannot write " + path.string() + ": " + ErrnoText(failure);
  return false;
}

bool WriteAtomicFileCreatingFolder(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   std::string& error, const AtomicFileFaults& faults) {
  std::error_code ec;
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot write " + path.string() + ": " + ec.message();
    return false;
  }
  return WriteAtomicFile(path, bytes, error, faults);
}

}  // namespace pointclick
