/*
 * Checks saves from the bytes on disk up to the running game: what a file holds, how a load
 * refuses it, how the listing shows it and how a new file replaces an old one. Most tests make one
 * good save, change its bytes or decoded fields, and load the result through GameSaves. Snapshots
 * taken before and after show whether the engine was touched, so the game must not run a pass
 * between the two. The changed bytes rely on the file's layout: the magic at the front, the
 * version from byte 8, the body's length in bytes 12 to 19 and a checksum in the last eight.
 */
#include "port/saves/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/snapshot.h"
#include "port/saves/game_saves.h"
#include "port/saves/save_slots.h"
#include "support/fnv_hash.h"
#include "support/zlib/deflate.h"
#include "tests/fixtures/test_paths.h"
#include "tests/port/saves_fixture.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as no bytes at all, so a comparison with expected contents
// fails rather than the read.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the contents in place, without the temporary file of WriteFileAtomically. The stream is
// a temporary that closes at the end of the statement, so the bytes are in the file before the
// next step reads it.
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The game with the Ego on a walk.
struct Saving : testing::SavingGame {
  // The one pass with a 1 at its end sets off the walk, and only ten passes follow, so a snapshot
  // is taken with the walk still under way.
  Saving() {
    for (int i = 0; i < 10; ++i) Pass(200, 120);
    Pass(250, 120, 1);
    for (int i = 0; i < 10; ++i) Pass(250, 120);
  }
};

TEST(SaveFileTest, AFileHoldsWhatWasSavedAndRestoresTheWholeState) {
  Saving s;
  // No pass runs between this and the save, so the file must hold exactly these bytes.
  const std::vector<std::uint8_t> snapshot = TakeSnapshot(*s.game.engine);
  // A target is either a slot number, here 3 and so slot-03.pcsave, or no number and a path of its
  // own, as the other tests use.
  ASSERT_EQ(s.saves.Save({3, {}}, "By the box"), std::nullopt);
  const fs::path file = s.folder.path() / "slot-03.pcsave";
  const SaveFile save = ReadSaveFile(file);
  EXPECT_EQ(save.header.formatVersion, kSaveFormatVersion);
  EXPECT_EQ(save.header.engineVersion, "9.8.7");
  EXPECT_EQ(save.header.description, "By the box");
  EXPECT_EQ(save.header.levelName, "0");
  // The clock goes on between the save and this line, so a minute's difference is allowed.
  EXPECT_NEAR(static_cast<double>(save.header.savedAt), static_cast<double>(std::time(nullptr)), 60.0);
  EXPECT_EQ(save.header.game, IdentifyGame(s.game.dir.path()));
  EXPECT_EQ(save.snapshot, snapshot);
  ASSERT_EQ(save.thumbnail.size(), kThumbnailBytes);
  // The thumbnail is the scene: each pixel the mean of a 2 x 2 block.
  const std::vector<std::uint8_t> rgb = s.game.platform.RenderRgb();
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{80, 40}, std::pair{159, 99}}) {
    // The place of the block's top left pixel in a scene of 320 pixels a row and three bytes a
    // pixel: for (80, 40) it is (80 * 320 + 160) * 3 = 77280.
    const std::size_t at = (static_cast<std::size_t>(2 * y) * 320 + static_cast<std::size_t>(2 * x)) * 3;
    // The offsets 3, 960 and 963 are the pixel to the right, the one below and the one below
    // right, since a row is 320 * 3 = 960 bytes. Adding 2 before dividing by 4 rounds to the
    // nearest value. Only the first colour byte of each pixel is compared.
    const int mean = (rgb[at] + rgb[at + 3] + rgb[at + 960] + rgb[at + 963] + 2) / 4;
    EXPECT_EQ(
        save.thumbnail[(static_cast<std::size_t>(y) * kThumbnailWidth + static_cast<std::size_t>(x)) * 3],
        mean);
  }
  EXPECT_LT(fs::file_size(file), 300u * 1024);

  // The game has to move away from the saved state first; otherwise a load that did nothing would
  // pass.
  for (int i = 0; i < 50; ++i) s.Pass(60, 110, i == 0 ? 1 : 0);
  ASSERT_NE(TakeSnapshot(*s.game.engine), snapshot);
  ASSERT_EQ(s.saves.Load({3, {}}), std::nullopt);
  EXPECT_EQ(TakeSnapshot(*s.game.engine), snapshot);
}

TEST(SaveFileTest, EachDamagedFormHasItsOwnMessageAndTheGameGoesOnAsItWas) {
  Saving s;
  const fs::path good = s.folder.path() / "good.pcsave";
  ASSERT_EQ(s.saves.Save({std::nullopt, good}, "good"), std::nullopt);
  const std::vector<std::uint8_t> bytes = ReadBytes(good);
  // Moves the game on from the good save, so that a refused load which still put back some of the
  // saved state would show.
  for (int i = 0; i < 20; ++i) s.Pass(100, 120);

  // A save of another game: its name and files differ.
  SaveFile other = ReadSaveFile(good);
  // The id decides here: another id is refused, while the same id with another hash loads with a
  // warning, as a later test shows.
  other.header.game = {"harbour", other.header.game.contentHash + 1};
  std::vector<std::uint8_t> newer = bytes;
  // The checksum is not renewed for this byte or for the magic below, yet the messages expected
  // are those of the version and the magic. Both therefore have to be reported ahead of a checksum
  // that does not match.
  newer[8] = static_cast<std::uint8_t>(kSaveFormatVersion + 1);
  std::vector<std::uint8_t> flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x20;
  std::vector<std::uint8_t> magic = bytes;
  magic[1] = 'X';
  // A piece of the snapshot whose packed bytes are not zlib's.
  const SaveFile goodSave = ReadSaveFile(good);
  // The last piece keeps its size but not its contents, and the file is then encoded anew around
  // it. The lengths and the checksum agree, so the fault comes out only when the piece is
  // unpacked.
  std::vector<std::vector<std::uint8_t>> pieces = DeflatePieces(goodSave.snapshot, kSnapshotPieceBytes);
  pieces.back().assign(pieces.back().size(), 0x55);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, ": is empty"},
      {"cut in the magic", {bytes.begin(), bytes.begin() + 5}, ": is truncated (5 bytes)"},
      {"cut in the header", {bytes.begin(), bytes.begin() + 60}, ": is truncated (60 of "},
      {"cut in the snapshot",
       {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)},
       ": is truncated ("},
      {"without its checksum", {bytes.begin(), bytes.end() - 8}, ": is truncated ("},
      {"a flipped byte", flipped, ": is damaged (its checksum does not match its contents)"},
      {"wrong magic", magic, ": is not a pointclick save file"},
      {"a newer version", newer,
       ": was saved by a newer pointclick (save format 2; this one reads format 1)"},
      {"another game", EncodeSaveFile(other), ": was saved from another game (harbour), not "},
      {"a piece that cannot be unpacked", EncodeSaveFile(goodSave, kSnapshotPieceBytes, pieces),
       ": is damaged (its saved state cannot be unpacked)"},
  };
  const std::vector<std::uint8_t> before = TakeSnapshot(*s.game.engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = s.folder.path() / "bad.pcsave";
    WriteBytes(file, c.bytes);
    const auto error = s.saves.Load({std::nullopt, file});
    ASSERT_TRUE(error.has_value());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the file's name.
    EXPECT_EQ(error->rfind(file.string(), 0), 0u) << *error;
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    EXPECT_EQ(TakeSnapshot(*s.game.engine), before);
  }
  fs::create_directory(s.folder.path() / "dir.pcsave");
  // A load that succeeds gives no message, and value_or turns that into an empty text, which fails
  // the comparison.
  EXPECT_EQ(s.saves.Load({std::nullopt, s.folder.path() / "dir.pcsave"}).value_or(""),
            (s.folder.path() / "dir.pcsave").string() + ": is a directory, not a save file");
  EXPECT_EQ(s.saves.Load({std::nullopt, s.folder.path() / "none.pcsave"}).value_or(""),
            (s.folder.path() / "none.pcsave").string() + ": does not exist");
  EXPECT_EQ(TakeSnapshot(*s.game.engine), before);
  // What the failed loads left in the buffers a load keeps does not show.
  ASSERT_EQ(s.saves.Load({std::nullopt, good}), std::nullopt);
  EXPECT_EQ(TakeSnapshot(*s.game.engine), goodSave.snapshot);
}

// Opens the other end of a pipe whenever a reader waits on it, so that a
// read of the pipe ends (empty) instead of waiting for ever.
class PipeWriter {
 public:
  // A non-blocking open for writing fails while nobody reads the pipe, so the thread tries again
  // every millisecond. Once a reader is there the open succeeds, and closing at once gives the
  // reader the end of the file. A blocking open would wait for a reader that may never come, and
  // the destructor would then wait for the thread. The path is copied into the thread, which may
  // outlive the argument.
  explicit PipeWriter(const fs::path& pipe)
      : thread_([this, pipe] {
          while (!stop_) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              ::close(fd);
            } else {
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
          }
        }) {}
  // The flag has to be set before the join, which waits for the loop to see it. A std::thread
  // destroyed while still joinable ends the program.
  ~PipeWriter() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Declared before the thread, which reads it as soon as it starts.
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// One line of plain characters, without its line end.
bool PlainLine(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, the bytes from 0x80 up are negative and would all count as below 0x20,
    // the accented letters of UTF-8 among them.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || byte == 0xff || byte == 0x9b;
  });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A last line without a line end still counts, and an empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SaveFileTest, APipeADeviceAHugeFileAndHostileTextsAreOneLineOnLoadAndADamagedSlotInTheListing) {
  Saving s;
  const fs::path good = s.folder.path() / "good.pcsave";
  ASSERT_EQ(s.saves.Save({std::nullopt, good}, "good"), std::nullopt);
  const std::vector<std::uint8_t> bytes = ReadBytes(good);
  std::vector<std::uint8_t> endless = bytes;
  std::fill(endless.begin() + 12, endless.begin() + 20, 0xff);  // the body's length
  SaveFile hostile = ReadSaveFile(good);
  hostile.header.description = "\x1b[31mred\nsky, caf\xc3\xa9\xff\xc2\x9b";
  hostile.header.levelName = "\x1b]0;x\x07";
  hostile.header.game.id = "harbour\x1b[0m\r";
  hostile.header.game.contentHash ^= 1;
  const std::vector<std::uint8_t> texts = EncodeSaveFile(hostile);

  // The saves folder's own name holds an escape sequence and a line break;
  // slot 2 is a link to a good save.
  const fs::path folder = s.folder.path() / "saves \x1b[31m\nhere";
  const std::string shownFolder = (s.folder.path() / "saves ?[31m\\nhere").string();
  fs::create_directory(folder);
  // The target decides, not the link: this one leads to a regular file and loads, while the link
  // to /dev/zero below is refused.
  fs::create_symlink(good, folder / "slot-02.pcsave");
  SavesOptions options = s.Options(0);
  options.saveDir = folder;
  GameSaves saves(*s.game.engine, options);
  const fs::path slot = folder / "slot-01.pcsave";

  struct Case {
    const char* name;
    std::function<void()> make;
    std::string loadError;  // after the file's name
    std::string listed;     // in slot 1's line
  };
  const Case cases[] = {
      {.name = "a pipe",
       .make = [&] { ASSERT_EQ(::mkfifo(slot.c_str(), 0600), 0); },
       .loadError = ": is not a regular file",
       .listed = "(slot-01.pcsave is not a regular file)"},
      {.name = "a link to /dev/zero",
       .make = [&] { fs::create_symlink("/dev/zero", slot); },
       .loadError = ": is not a regular file",
       .listed = "(slot-01.pcsave is not a regular file)"},
      {.name = "a sparse file of 64 GB",
       .make =
           [&] {
             WriteBytes(slot, bytes);
             // The file still begins with a good save, so its size is the only reason to refuse
             // it. The shift is done in uintmax_t because 64 << 30, which is 68719476736, does not
             // fit in an int.
             fs::resize_file(slot, std::uintmax_t{64} << 30);
           },
       .loadError = ": is too large for a save (68719476736 bytes; a save has at most ",
       .listed = "(slot-01.pcsave is too large for a save (68719476736 bytes; a save has at most "},
      {.name = "a body length of 2^64 - 1",
       .make = [&] { WriteBytes(slot, endless); },
       .loadError = ": is damaged (its body length, 18446744073709551615 bytes, is more than a save holds)",
       .listed = "(slot-01.pcsave is damaged (its body length, 18446744073709551615 bytes, is more than a "
                 "save holds))"},
      {.name = "texts with escape sequences, line ends and bytes that are no UTF-8",
       .make = [&] { WriteBytes(slot, texts); },
       .loadError = ": was saved from another game (harbour?[0m\\r), not ",
       .listed = "?[31mred\\nsky, caf\xc3\xa9??"},
  };
  const std::vector<std::uint8_t> before = TakeSnapshot(*s.game.engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mkfifo and create_symlink fail if the name exists, and writing through the link left by an
    // earlier case would reach the device. Removing a link leaves its target alone; in the first
    // case there is nothing to remove, which is no error.
    fs::remove(slot);
    c.make();
    // Lives to the end of this case, so it serves both the load and the listing, whichever of them
    // opens the pipe.
    std::optional<PipeWriter> writer;
    if (fs::is_fifo(slot)) writer.emplace(slot);

    // A load that wrongly succeeds yields "(loaded)", which fails the check of the message's
    // beginning.
    const std::string error = saves.Load({1, {}}).value_or("(loaded)");
    EXPECT_TRUE(PlainLine(error)) << error;
    EXPECT_EQ(error.rfind(shownFolder + "/slot-01.pcsave" + c.loadError, 0), 0u) << error;
    EXPECT_EQ(TakeSnapshot(*s.game.engine), before);

    ::testing::internal::CaptureStdout();
    // The command must report success even with a damaged slot, and still list the slots after it.
    EXPECT_EQ(RunSavesCommand(s.game.dir.path().string(), folder), 0);
    const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(lines.size(), 3u) << "a heading, slot 1 and slot 2";
    // EXPECT_EQ does not stop the test, and the lines below are read by index, so a listing of
    // another length goes on to the next case.
    if (lines.size() != 3) continue;
    EXPECT_EQ(lines[0], "Saves of " + IdentifyGame(s.game.dir.path()).id + " in " + shownFolder + ":");
    for (const std::string& line : lines) EXPECT_TRUE(PlainLine(line)) << line;
    EXPECT_EQ(lines[1].rfind("1 ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(c.listed), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("2        good ", 0), 0u) << "the listing goes on: " << lines[2];
  }
  ASSERT_EQ(saves.Load({2, {}}), std::nullopt) << "a link to a save loads";
  EXPECT_EQ(TakeSnapshot(*s.game.engine), ReadSaveFile(good).snapshot);
}

TEST(SaveFileTest, ASnapshotInPiecesOfAnySizeReadsBackAlikeIntoAKeptSaveFile) {
  Saving s;
  const fs::path file = s.folder.path() / "one.pcsave";
  ASSERT_EQ(s.saves.Save({std::nullopt, file}, "one"), std::nullopt);
  const SaveFile saved = ReadSaveFile(file);
  // Another save to decode into first: another header, a larger snapshot.
  SaveFile larger = saved;
  larger.header = {kSaveFormatVersion, "0.1", "a much longer description", "7", 99, 1.5, {"other", 3}};
  // Twice the size and filled with one byte value, so that anything left of it after the second
  // decode shows in the comparison.
  larger.snapshot.resize(saved.snapshot.size() * 2, 0xab);
  const std::vector<std::uint8_t> largerFile = EncodeSaveFile(larger);

  // The sizes go from many small pieces to a single one: the snapshot's own size makes one full
  // piece, and one byte more makes one piece that is not full.
  for (const std::size_t pieceBytes : {std::size_t{1000}, std::size_t{16} << 10, kSnapshotPieceBytes,
                                       saved.snapshot.size(), saved.snapshot.size() + 1}) {
    SCOPED_TRACE(pieceBytes);
    const std::vector<std::uint8_t> bytes =
        EncodeSaveFile(saved, pieceBytes, DeflatePieces(saved.snapshot, pieceBytes));
    SaveFile kept;
    // The order matters: the larger save goes first, so that the second decode has to shrink and
    // overwrite every field already in kept.
    DecodeSaveFile(largerFile, kept);
    DecodeSaveFile(bytes, kept);
    EXPECT_EQ(kept.header.engineVersion, saved.header.engineVersion);
    EXPECT_EQ(kept.header.description, saved.header.description);
    EXPECT_EQ(kept.header.levelName, saved.header.levelName);
    EXPECT_EQ(kept.header.savedAt, saved.header.savedAt);
    EXPECT_EQ(kept.header.playSeconds, saved.header.playSeconds);
    EXPECT_EQ(kept.header.game, saved.header.game);
    EXPECT_EQ(kept.thumbnail, saved.thumbnail);
    EXPECT_EQ(kept.snapshot, saved.snapshot);
    // The false asks for no snapshot. The one from the decode before must be cleared, not kept
    // beside the new header.
    DecodeSaveFile(largerFile, kept, false);
    EXPECT_TRUE(kept.snapshot.empty()) << "a listing's decode leaves no snapshot";
  }
  // Pieces cut at 2000 bytes do not match the stated 1000. That is a mistake of the caller, not of
  // a file, hence a logic_error and no SaveFileError.
  EXPECT_THROW(EncodeSaveFile(saved, 1000, DeflatePieces(saved.snapshot, 2000)), std::logic_error);
}

TEST(SaveFileTest, ASaveOfAChangedGameLoadsWithAWarning) {
  Saving s;
  const fs::path file = s.folder.path() / "changed.pcsave";
  SaveFile save;
  ASSERT_EQ(s.saves.Save({std::nullopt, file}, "x"), std::nullopt);
  save = ReadSaveFile(file);
  save.header.game.contentHash ^= 1;  // the same game's name, other files
  WriteBytes(file, EncodeSaveFile(save));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(s.saves.Load({std::nullopt, file}), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning: " + file.string() +
                " was saved from other files of this game; it may not play on as it did\n");
}

// A crash or a power cut right after the rename must find the new save whole:
// its bytes are synced to the disk before it takes the old one's name.
TEST(SaveFileTest, ASaveReachesTheDiskBeforeItTakesTheOldOnesName) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "slot-01.pcsave";
  // The old save must exist first, so that the observed write replaces a file.
  WriteFileAtomically(file, std::vector<std::uint8_t>(300, 7));
  std::vector<std::string> steps;
  WriteFaults observed;
  // With only steps set, no fault is asked for: the write runs through and notes the name of each
  // step.
  observed.steps = &steps;
  const std::vector<std::uint8_t> next(5000, 9);
  WriteFileAtomically(file, next, observed);
  EXPECT_EQ(ReadBytes(file), next);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), "open") << "a temporary file first";
  EXPECT_EQ(steps.back(), "rename") << "the name last";
  const auto lastWrite = std::find(steps.rbegin(), steps.rend(), "write");
  const auto sync = std::find(steps.begin(), steps.end(), "fsync");
  ASSERT_NE(sync, steps.end()) << "the bytes are synced to the disk";
  // The base of a reverse iterator is one past its element, so both sides are an index plus one.
  // For open, write, write, fsync, rename this is 3 < 4. The sync found is the first one, so a
  // write that came after it would fail here.
  EXPECT_LT(lastWrite.base() - steps.begin(), sync - steps.begin() + 1) << "after the last write";
  EXPECT_LT(sync - steps.begin(), static_cast<std::ptrdiff_t>(steps.size()) - 1) << "before the rename";
}

TEST(SaveFileTest, AWriteThatFailsAtAnyPointLeavesTheSaveThatWasThere) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "slot-01.pcsave";
  const std::vector<std::uint8_t> old(300, 7);
  WriteFileAtomically(file, old);
  std::vector<std::uint8_t> next(257);
  // 31 is odd, so the products give 256 different bytes before they repeat. Bytes missing or out
  // of place therefore show, and so does a mixture with the old file's sevens.
  for (std::size_t i = 0; i < next.size(); ++i) next[i] = static_cast<std::uint8_t>(i * 31);

  std::vector<WriteFaults> faults;
  // One run for each count of bytes from 0 to 256, so the write stops before the first byte,
  // before the last and everywhere between. The flush and the rename follow, each failing on its
  // own.
  for (std::size_t at = 0; at < next.size(); ++at) faults.push_back({at, false, false});
  faults.push_back({std::nullopt, true, false});
  faults.push_back({std::nullopt, false, true});
  for (const WriteFaults& f : faults) {
    SCOPED_TRACE(f.failAfterBytes ? "after byte " + std::to_string(*f.failAfterBytes)
                 : f.failFlush    ? "flush"
                                  : "rename");
    EXPECT_THROW(WriteFileAtomically(file, next, f), SaveFileError);
    EXPECT_EQ(ReadBytes(file), old);
    // The folder holds the save and nothing else, so exactly one entry may remain after each
    // failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
  }
  // The same bytes go through without a fault, which shows that the failures above came from the
  // faults alone.
  WriteFileAtomically(file, next);
  EXPECT_EQ(ReadBytes(file), next);

  // A directory in the place of the file stays, and the write says why.
  fs::create_directory(dir.path() / "slot-02.pcsave");
  // A try block instead of EXPECT_THROW, because the message is looked at too. Only its beginning
  // is compared; the reason after the colon is left open.
  try {
    WriteFileAtomically(dir.path() / "slot-02.pcsave", next);
    ADD_FAILURE() << "written over a directory";
  } catch (const SaveFileError& err) {
    EXPECT_EQ(
        std::string(err.what()).rfind("cannot write " + (dir.path() / "slot-02.pcsave").string() + ": ", 0),
        0u)
        << err.what();
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "slot-02.pcsave"));
}

}  // namespace
}  // namespace pointclick
