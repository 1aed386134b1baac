// A save file given to --load: the program's own run (RunEngineWithSession)
// restores it into the fuzz game and plays on a few passes, in which (in one
// run of eight, and in every replay) the restored game is saved again and
// that save loaded (what the program writes it must read back). The first
// byte of an input says what the rest is:
//   0  a save file as it is;
//   1  a save file whose checksum (its last 8 bytes) the target puts right,
//      so that the fuzzer gets past it into the header and the packed pieces;
//   2  changes to a snapshot of the fuzz game in Level 0 (a megabyte, mostly
//      pixels), which the target makes and packs into a save file of the
//      fuzz game, so that the fuzzer reaches the restore: a list of patches,
//      each a 4-byte offset (modulo the size plus one), a 2-byte length and
//      that many bytes, which may run past the end (the snapshot grows); a
//      length of 0xffff cuts the snapshot at the offset instead.
// Seeds are saves the program makes of the fuzz game at a few moments, of
// the end-to-end test game and of the demo game (another game's save is
// refused unless the fuzzer gives it this game's name).
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/run_engine.h"
#include "port/port_session.h"
#include "port/saves/save_file.h"
#include "port/saves/save_slots.h"
#include "support/fnv_hash.h"
#include "support/zlib/deflate.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

namespace fs = std::filesystem;

namespace {

enum Form : std::uint8_t { kAsItIs, kChecksumPutRight, kSnapshot, kForms };

// Past the logo and the fades to the title menu, whose start button is clicked.
constexpr const char* kStart = "wait 1900\nclick 150 62\n";

// The session of a headless run: no question before quitting.
SessionSettings Settings(const fs::path& folder) {
  SessionSettings s;
  s.saves.saveDir = folder;
  s.saves.engineVersion = "fuzz";
  s.player.options.confirmQuit = false;
  return s;
}

// The save the program writes of `game` after a headless run of `script`.
std::vector<std::uint8_t> ProgramSave(const fs::path& game, const std::string& script, const fs::path& file) {
  HeadlessPlatform platform;
  Engine e(platform, GameDirectory(game));
  PortSession saves(e, Settings(file.parent_path() / "saves"));
  std::optional<InputScriptPlayer> player;
  std::string errors;
  {
    CapturedOutput quiet;
    RunEngineWithSession(e, saves, "", [&] {
      player.emplace(platform, Script(std::string(kStart) + script + "save " + file.string() + "\nwait 1\n"),
                     std::nullopt);
      player->portCommandsFollowed = true;
    });
    errors = quiet.ErrText();
  }
  std::vector<std::uint8_t> bytes = ReadBytes(file);
  if (bytes.empty()) Fail("no save of the seed game " + game.string(), errors);
  return bytes;
}

std::vector<std::uint8_t> WithChecksumPutRight(Bytes content) {
  std::vector<std::uint8_t> file(content.begin(), content.end());
  constexpr std::size_t kChecksum = sizeof(std::uint64_t);
  if (file.size() < kChecksum) return file;
  const std::uint64_t sum = Fnv1a64(Bytes(file).first(file.size() - kChecksum));
  for (std::size_t i = 0; i < kChecksum; ++i)
    file[file.size() - kChecksum + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  return file;
}

constexpr std::size_t kPatchHead = 6;
constexpr std::uint16_t kCut = 0xffff;

// The snapshot of the fuzz game in `game` that the patches change: Level 0
// after its opening.
std::vector<std::uint8_t> BaseSnapshot(const fs::path& game, const fs::path& scratch) {
  return DecodeSaveFile(ProgramSave(game, "wait 300\n", scratch / "base.save")).snapshot;
}

// Applies the patches to `snapshot` (a copy of the base snapshot).
void Patch(std::vector<std::uint8_t>& snapshot, Bytes patches) {
  while (patches.size() >= kPatchHead) {
    const std::size_t offset = (std::size_t{patches[0]} | std::size_t{patches[1]} << 8 |
                                std::size_t{patches[2]} << 16 | std::size_t{patches[3]} << 24) %
                               (snapshot.size() + 1);
    const auto length = static_cast<std::uint16_t>(patches[4] | patches[5] << 8);
    patches = patches.subspan(kPatchHead);
    if (length == kCut) {
      snapshot.resize(offset);
      continue;
    }
    const Bytes bytes = patches.first(std::min<std::size_t>(length, patches.size()));
    patches = patches.subspan(bytes.size());
    if (offset + bytes.size() > snapshot.size()) snapshot.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), snapshot.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

// The patches that make `to` of `from` (runs of changes closer than a few
// bytes are one patch).
std::vector<std::uint8_t> PatchesBetween(const std::vector<std::uint8_t>& from,
                                         const std::vector<std::uint8_t>& to) {
  constexpr std::size_t kJoin = 8;
  std::vector<std::uint8_t> out;
  const auto put = [&](std::size_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  std::size_t at = 0;
  while (at < to.size()) {
    if (at < from.size() && from[at] == to[at]) {
      ++at;
      continue;
    }
    std::size_t end = at + 1, same = 0;
    while (end < to.size() && end - at < kCut - 1 && same < kJoin) {
      same = end < from.size() && from[end] == to[end] ? same + 1 : 0;
      ++end;
    }
    end -= same;
    put(at, 4);
    put(end - at, 2);
    out.insert(out.end(), to.begin() + static_cast<std::ptrdiff_t>(at),
               to.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  if (to.size() < from.size()) {
    put(to.size(), 4);
    put(kCut, 2);
  }
  return out;
}

// The snapshot a patched save holds is packed in small pieces (a save of
// pieces of any size reads alike): the pieces the patches leave as they are
// in the base snapshot are packed once, and a changed piece is put in
// unpacked (a zlib stream of stored blocks, which the reader unpacks as any
// other), since packing it would cost more than the rest of a run.
constexpr std::size_t kPatchedPieceBytes = 16 * 1024;

// A zlib stream of stored blocks of at most 65535 bytes (RFC 1950, 1951).
std::vector<std::uint8_t> Stored(Bytes piece) {
  constexpr std::size_t kBlock = 65535;
  std::vector<std::uint8_t> out = {0x78, 0x01};
  out.reserve(piece.size() + piece.size() / kBlock * 5 + 16);
  std::size_t at = 0;
  do {
    const auto n = static_cast<std::uint16_t>(std::min(kBlock, piece.size() - at));
    const bool last = at + n == piece.size();
    out.insert(out.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(n),
                           static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(~n),
                           static_cast<std::uint8_t>(~n >> 8)});
    const std::size_t end = out.size();
    out.resize(end + n);
    if (n > 0) std::memcpy(out.data() + end, piece.data() + at, n);
    at += n;
  } while (at < piece.size());
  const auto sum = static_cast<std::uint32_t>(adler32(1, piece.data(), static_cast<uInt>(piece.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(sum >> shift));
  return out;
}

// The pieces of `snapshot`; those the patches left as they are in `base`
// are taken from `basePacked`.
void PackPieces(const std::vector<std::uint8_t>& snapshot, const std::vector<std::uint8_t>& base,
                const std::vector<std::vector<std::uint8_t>>& basePacked,
                std::vector<std::vector<std::uint8_t>>& packed) {
  packed.resize((snapshot.size() + kPatchedPieceBytes - 1) / kPatchedPieceBytes);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const std::size_t at = i * kPatchedPieceBytes, size = std::min(kPatchedPieceBytes, snapshot.size() - at);
    const Bytes piece = Bytes(snapshot).subspan(at, size);
    const bool asInBase =
        at < base.size() && std::min(kPatchedPieceBytes, base.size() - at) == size &&
        std::equal(piece.begin(), piece.end(), base.begin() + static_cast<std::ptrdiff_t>(at));
    packed[i] = asInBase ? basePacked[i] : Stored(piece);
  }
}

// A save file of the fuzz game, its snapshot to be filled in.
SaveFile SnapshotSave(const GameIdentity& game) {
  SaveFile save;
  save.header.engineVersion = "fuzz";
  save.header.levelName = "0";
  save.header.game = game;
  save.thumbnail.assign(kThumbnailBytes, 0);
  return save;
}

}  // namespace

std::vector<Seed> Seeds(const SeedSources& s) {
  // The fuzz game in a folder of the name the target's has, so that its
  // saves still load (with a warning) once the game's files change.
  const fs::path fuzzGame = s.scratch / "save-seeds" / "game", e2eGame = s.scratch / "e2e";
  authoring::WriteGameDirectory(fuzzGame, FuzzGame());
  GameFileSeed(s, SeedGame::kE2e, "default.inv");  // writes the e2e game
  struct Moment {
    std::string name;
    fs::path game;
    std::string script;
  };
  const std::vector<Moment> moments = {
      {"fuzz-start", fuzzGame, "wait 300\n"},
      {"fuzz-dialogue", fuzzGame, "wait 300\nkey l\nclick @guard\nwait 20\n"},
      {"fuzz-items-used", fuzzGame,
       "wait 300\nkey u\nclick @key\nclick @rope\nwait 8\nkey p\nclick @box\nwait 8\n"},
      {"fuzz-level-loaded", fuzzGame, "wait 300\nkey esc\nwait 4\n"},
      {"e2e-start", e2eGame, "wait 20\n"},
      {"demo-start", s.demoGame, "wait 40\n"},
  };
  const std::vector<std::uint8_t> base = BaseSnapshot(fuzzGame, s.scratch);
  std::vector<Seed> seeds;
  for (const Moment& m : moments) {
    const std::vector<std::uint8_t> save =
        ProgramSave(m.game, m.script, s.scratch / "saves" / (m.name + ".save"));
    if (m.name == "fuzz-start") seeds.push_back({m.name + "-as-it-is", WithPick(kAsItIs, save)});
    seeds.push_back({m.name, WithPick(kChecksumPutRight, save)});
    if (m.game == fuzzGame) {
      seeds.push_back(
          {m.name + "-snapshot", WithPick(kSnapshot, PatchesBetween(base, DecodeSaveFile(save).snapshot))});
    }
  }
  return seeds;
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick;
  using namespace pointclick::fuzz;
  static GameSession session(GameSession::Start::kCheckpoint);
  static const GameIdentity game = IdentifyGame(session.game());
  static const std::vector<std::uint8_t> base = BaseSnapshot(session.game(), ScratchDirectory());
  static const fs::path file = ScratchDirectory() / "loaded.save", again = ScratchDirectory() / "again.save";
  static const std::string play = "wait 2\nclick @box\nwait 4\n";
  static const InputScript input = Script(play),
                           inputSavedAgain = Script(play + "save " + again.string() + "\nwait 2\nload " +
                                                    again.string() + "\nwait 4\n");
  if (size == 0) return 0;
  // Saving the restored game and loading that save costs three times the
  // rest of a run (it packs and unpacks a megabyte): the fuzzer does it in
  // one run of kSaveAgainEvery, picked by the input's hash so that a run of
  // the same input does the same; a replay does it in every run.
  constexpr std::uint64_t kSaveAgainEvery = 16;
  // A run's input plays a fifth of a second of game time; a restored game
  // that waits plays on to this limit, kept short: a long wait polls the
  // clock tens of thousands of times and tells the fuzzer nothing new.
  constexpr double kSeconds = 5;
  const bool saveAgain = Replaying() || Fnv1a64(Bytes(data, size)) % kSaveAgainEvery == 0;
  const PickedFile pick = PickFile(Bytes(data, size), kForms);
  switch (pick.index) {
    case kAsItIs:
      WriteBytes(file, pick.content);
      break;
    case kChecksumPutRight:
      WriteBytes(file, WithChecksumPutRight(pick.content));
      break;
    default: {
      // Kept from run to run, so that their megabyte is not allocated anew.
      static SaveFile save = SnapshotSave(game);
      static const std::vector<std::vector<std::uint8_t>> basePacked =
          DeflatePieces(base, kPatchedPieceBytes);
      static std::vector<std::vector<std::uint8_t>> packed;
      // memcpy: the sanitizers' memmove, which assign uses, goes byte by byte.
      save.snapshot.resize(base.size());
      std::memcpy(save.snapshot.data(), base.data(), base.size());
      Patch(save.snapshot, pick.content);
      PackPieces(save.snapshot, base, basePacked, packed);
      WriteBytes(file, EncodeSaveFile(save, kPatchedPieceBytes, packed));
      break;
    }
  }
  std::error_code ec;
  fs::remove(again, ec);
  session.PlayProgram(
      [&](Engine& e, const std::function<InputScriptPlayer&()>& ready) {
        // One for the process, as the program has one: it reads the game's
        // identity once.
        static PortSession saves(e, Settings(ScratchDirectory() / "saves"));
        const int status =
            RunEngineWithSession(e, saves, file.string(), [&] { ready().portCommandsFollowed = true; });
        if (session.ErrText().find(again.string() + ":") != std::string::npos) {
          Fail("the program cannot load the save it wrote of a restored game", session.ErrText());
        }
        return status;
      },
      saveAgain ? inputSavedAgain : input, PlayLimits{60, 60, kSeconds});
  return 0;
}
