// Files written whole or not at all: whatever step fails, the file that was
// there stays as it was, no temporary file is left, and the one message names
// the file and the reason.
#include "support/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Turns text into the byte vector that WriteAtomicFile takes, with no terminating zero added.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file's bytes; "" for anything else.
std::string Contents(const fs::path& path) {
  // The check keeps ReadFile away from folders and missing paths. A case whose target is a folder
  // or does not exist therefore compares "" with "" before and after the write.
  return fs::is_regular_file(path) ? testing::ReadFile(path) : "";
}

// Sorted because a directory iterator gives no fixed order, and two listings of an unchanged
// folder must compare equal. Subfolders appear by name only; their contents are not listed.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether this process may create files in a folder without write
// permission (it runs as root): then such a folder proves nothing.
bool PermissionsBind(const fs::path& dir) {
  // The answer is found by trying. True means the open failed, so the missing write permission is
  // enforced; false means the file could be created all the same. The probe is a subfolder of its
  // own, so the permissions of dir stay untouched.
  const fs::path probe = dir / "probe";
  fs::create_directory(probe);
  fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec);
  const bool binds = !std::ofstream(probe / "x").is_open();
  // Deleting an entry needs write permission on its folder, so the permission comes back before
  // remove_all, which also has to delete "x" where it was created.
  fs::permissions(probe, fs::perms::owner_all);
  fs::remove_all(probe);
  return binds;
}

// One row of the failure table. place runs after the test has put "old" into dir/file and may add
// folders of its own. With empty faults the failure has to come from the file system itself.
struct FailureCase {
  const char* name;
  // Prepares the folder and returns the path to write.
  std::function<fs::path(const fs::path& dir)> place;
  AtomicFileFaults faults;
  const char* reason;  // the end of the message
};

// Every way a write can fail, each in a folder that already holds "old".
const FailureCase kFailures[] = {
    {.name = "the disk fills up",
     .place = [](const fs::path& dir) { return dir / "file"; },
     .faults = {.failAfterBytes = 3},
     .reason = "No space left on device"},
    {.name = "the disk is full from the start",
     .place = [](const fs::path& dir) { return dir / "file"; },
     .faults = {.failAfterBytes = 0},
     .reason = "No space left on device"},
    {.name = "flushing fails",
     .place = [](const fs::path& dir) { return dir / "file"; },
     .faults = {.failAfterBytes = {}, .failFlush = true},
     .reason = "Input/output error"},
    {.name = "renaming fails",
     .place = [](const fs::path& dir) { return dir / "file"; },
     .faults = {.failAfterBytes = {}, .failFlush = false, .failRename = true},
     .reason = "Input/output error"},
    {.name = "a missing folder",
     .place = [](const fs::path& dir) { return dir / "none" / "file"; },
     .faults = {},
     .reason = "No such file or directory"},
    {.name = "a folder where the file belongs",
     .place =
         [](const fs::path& dir) {
           fs::create_directory(dir / "folder");
           return dir / "folder";
         },
     .faults = {},
     .reason = "Is a directory"},
    {.name = "a read-only folder",
     .place =
         [](const fs::path& dir) {
           fs::create_directory(dir / "locked");
           // The file is written before the folder loses its write permission. Read and execute
           // stay, so the test can still list the folder and read "old" from it.
           std::ofstream(dir / "locked" / "file") << "old";
           fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
           return dir / "locked" / "file";
         },
     .faults = {},
     .reason = "Permission denied"},
};

TEST(AtomicFileTest, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  for (const FailureCase& c : kFailures) {
    TempDir dir;
    if (std::string(c.name) == "a read-only folder" && !PermissionsBind(dir.path())) continue;
    std::ofstream(dir.path() / "file") << "old";
    const fs::path path = c.place(dir.path());
    const fs::path folder = path.parent_path();
    // The snapshot is taken after place, so whatever the case itself created counts as already
    // there. A missing folder has no listing and is passed over below.
    const std::vector<std::string> before = fs::exists(folder) ? Entries(folder) : std::vector<std::string>{};
    const std::string old = Contents(path);
    std::string error;
    EXPECT_FALSE(WriteAtomicFile(path, Bytes("the new contents"), error, c.faults)) << c.name;
    EXPECT_EQ(error, "cannot write " + path.string() + ": " + c.reason) << c.name;
    if (fs::exists(folder)) {
      EXPECT_EQ(Entries(folder), before) << c.name << ": no temporary file stays behind";
      EXPECT_EQ(Contents(path), old) << c.name << ": the file is as it was";
    }
    // The error_code overload keeps a missing folder from throwing here, and the result is
    // ignored. The added write permission matters for "locked", whose file could not be deleted
    // without it.
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);  // for the folder's removal
  }
}

// On Linux, /dev/full can be opened but answers each write with "no space left", so this failure
// comes from a real write and not from an injected fault.
TEST(AtomicFileTest, ADeviceThatCannotTakeTheBytesIsAFailedWrite) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string error;
  EXPECT_FALSE(WriteAtomicFile("/dev/full", Bytes("bytes"), error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device is written into, never replaced";
  // Other entries of /dev may come and go during the test, so only names beginning with "full.tmp"
  // are checked instead of comparing two whole listings.
  for (const std::string& name : Entries("/dev")) {
    EXPECT_FALSE(name.starts_with("full.tmp")) << name << ": no temporary file beside the device";
  }
}

TEST(AtomicFileTest, AWriteReplacesTheFileAndALinkStays) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteAtomicFile(dir.path() / "new", Bytes("first"), error)) << error;
  EXPECT_EQ(testing::ReadFile(dir.path() / "new"), "first");
  ASSERT_TRUE(WriteAtomicFile(dir.path() / "new", Bytes("second"), error)) << error;
  EXPECT_EQ(testing::ReadFile(dir.path() / "new"), "second") << "an old file is replaced";

  fs::create_directory(dir.path() / "pictures");
  std::ofstream(dir.path() / "pictures" / "shot") << "old";
  // The link and its target lie in different folders, so the listings below would show a leftover
  // beside either one. Renaming a finished file onto the link's own path would replace the link
  // and leave "shot" with its old bytes.
  fs::create_symlink(dir.path() / "pictures" / "shot", dir.path() / "link");
  ASSERT_TRUE(WriteAtomicFile(dir.path() / "link", Bytes("through the link"), error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link")) << "the link stays a link";
  EXPECT_EQ(testing::ReadFile(dir.path() / "pictures" / "shot"), "through the link");
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"link", "new", "pictures"}));
  EXPECT_EQ(Entries(dir.path() / "pictures"), std::vector<std::string>{"shot"});
}

}  // namespace
}  // namespace pointclick
