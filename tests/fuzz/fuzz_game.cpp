/*
 * Builds a small game in code, writes it to the scratch directory and plays it headless within
 * limits, aborting when a run prints a malformed message or, in a replay, differs the second time.
 * GameSession owns the platform, the engine and one Checkpoint. Play writes the fuzzed bytes to
 * disk, then PlayOnce restores the checkpoint, wraps the platform's poll hook in the limits,
 * drives the engine and turns whatever ended the run into a RunEnd. Positions set in FuzzGame are
 * repeated as screen points in Script, so the two must change together.
 */
#include "tests/fuzz/fuzz_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "authoring/build/routes.h"
#include "core/errors.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "core/state_dump.h"
#include "core/title_menus.h"
#include "resources/game_paths.h"
#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/test_game.h"

namespace pointclick::fuzz {

namespace fs = std::filesystem;
using authoring::Bitmap;
using authoring::Item;
using testing::Cmd;
using testing::Commands;

namespace {

// Set through SetReplaying; when true, each run is played twice, reports how it ended and yields a
// digest to compare.
bool replaying = false;

Bitmap Filled(int w, int h, std::uint8_t colour) {
  return Bitmap{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), colour)};
}

// A figure: a body of `colour` on transparency, with a stripe that moves
// with `seed` so that frames differ.
Bitmap Figure(int w, int h, int seed, std::uint8_t colour) {
  // Starts all transparent (255); the loop leaves columns 0 and w - 1 alone, so a figure keeps a
  // one-pixel clear margin on both sides.
  Bitmap b = Filled(w, h, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      // The stripe is row seed % h in the next colour: frame 3 of a 20-row body of colour 100 has
      // row 3 in 101. Seeds that differ by h give equal frames.
      b.pixels[static_cast<std::size_t>(y * w + x)] =
          y == seed % h ? static_cast<std::uint8_t>(colour + 1) : colour;
    }
  }
  return b;
}

// Sets 0 and 1 hold the 10x20 body, sets 2 and 3 the 8x6 head. With only six rows for the stripe,
// head frames 0 and 6 look the same.
authoring::Costume Character(std::uint8_t body, std::uint8_t head) {
  authoring::Costume c;
  c.sets.resize(4);
  for (int f = 0; f < 16; ++f) c.sets[0].push_back(Figure(10, 20, f, body));
  for (int f = 0; f < 4; ++f) c.sets[1].push_back(Figure(10, 20, f, body));
  for (int f = 0; f < 16; ++f) c.sets[2].push_back(Figure(8, 6, f, head));
  for (int f = 0; f < 8; ++f) c.sets[3].push_back(Figure(8, 6, f, head));
  return c;
}

std::vector<Item> Say(double actor, const std::string& line) {
  return {Item::Text("Say"), Item::Number(actor), Item::Text(line)};
}

authoring::LevelObject Object(std::int16_t number, const std::string& name, std::int16_t binVar,
                              std::int16_t cursor, std::int16_t x, std::int16_t y, std::int16_t w,
                              std::int16_t h, std::int16_t imageOffset, int images) {
  authoring::LevelObject o;
  o.record.number = number;
  o.record.stateBinVar = binVar;
  o.record.cursor = cursor;
  o.record.x = x;
  o.record.y = y;
  o.record.width = w;
  o.record.height = h;
  o.record.imageOffset = imageOffset;
  // Where the Ego stands after the opening: a command on it needs no walk.
  o.record.walkToX = 100;
  o.record.walkToY = 130;
  o.name = name;
  // Image k is drawn in colour 6 + k with its stripe in row k, so the box's two states differ on
  // the display: colour 6 with stripe 7, then colour 7 with stripe 8.
  for (int k = 0; k < images; ++k) o.images.push_back(Figure(w, h, k, static_cast<std::uint8_t>(6 + k)));
  return o;
}

}  // namespace

// Fills in the MinimalGame fixture, which has to bring a Level 0 with a 320x144 picture and depth
// map and enough verb sections, since they are indexed here without being resized.
authoring::GameFiles FuzzGame() {
  authoring::GameFiles g = testing::MinimalGame();
  authoring::LevelFiles& lv = g.levels.at(0);
  authoring::LevelFile& level = lv.level;

  // One-digit pixel values; the depth band 2 hides an actor of zIndex 5.
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 320; ++x) {
      const auto at = static_cast<std::size_t>(y * 320 + x);
      // Blocks of 32x16 pixels; the modulo keeps the value to one digit, as at the bottom right
      // corner, where 9 + 8 = 17 gives 7.
      level.picture.pixels[at] = static_cast<std::uint8_t>((x / 32 + y / 16) % 10);
      level.depth.pixels[at] = (y >= 60 && y < 80) ? 2 : 9;
    }
  }
  // The Polys meet along x = 160, from y = 100 to 143, which gives the route tables a way from one
  // to the other. Only the left one sets scales and a zIndex; the right one keeps Poly's defaults.
  Poly left, right;
  left.corners = {PolyCorner{0, 100}, PolyCorner{160, 100}, PolyCorner{160, 143}, PolyCorner{0, 143}};
  left.bottomScale = 1.0f;
  left.topScale = 0.5f;
  left.zIndex = 5;
  right.corners = {PolyCorner{160, 100}, PolyCorner{319, 100}, PolyCorner{319, 143}, PolyCorner{160, 143}};
  level.polys = {left, right};
  // The route tables as the build computes them.
  const authoring::RouteTables routes = authoring::ComputeRoutes({left.corners, right.corners});
  level.nextPoly.assign(2, std::vector<float>(2));
  level.polyGate.assign(2, std::vector<PolyCorner>(2));
  for (int from = 1; from <= 2; ++from) {
    for (int to = 1; to <= 2; ++to) {
      // ComputeRoutes numbers Polys from 1 and is indexed [from][to], while the Level's tables
      // count from 0 and are indexed [to][from]: next[1][2] lands in nextPoly[1][0]. Swapping the
      // indices would give each route to the opposite direction.
      level.nextPoly[to - 1][from - 1] = static_cast<float>(routes.next[from][to]);
      level.polyGate[to - 1][from - 1] = routes.gate[from][to];
    }
  }
  level.effects = {authoring::LevelPaletteEffect{9, 0, 0, 0, 63, 40, 20, 2}};
  level.actors = {authoring::LevelActorEntry{3002, "guard", 0}, authoring::LevelActorEntry{3003, "cat", -1}};
  // The box covers x 70 to 85 and y 92 to 107, the door x 230 to 253 and y 40 to 99. The points
  // @box and @door in Script must stay inside these areas. Variables 20 and 21 hold their states,
  // and the opening script sets both to 1.
  level.objects = {Object(5, "box", 20, 0, 70, 92, 16, 16, 0, 2),
                   Object(6, "door", 21, 1, 230, 40, 24, 60, 522, 1)};

  authoring::Costume cat;
  cat.sets.resize(1);
  for (int f = 0; f < 4; ++f) cat.sets[0].push_back(Figure(12, 8, f, 3));
  lv.costumes.costumes = {Character(100, 140), Character(160, 180), cat};

  // A script's number is its place in this list, counting from 1, and the verb, item and dialogue
  // tables below refer to it by that number, so a script put in the middle shifts all later
  // references. Script 4 raises variable 22, which script 5 tests, so taking the box changes what
  // combining the key and the rope does.
  lv.scripts.scripts = {
      // 1: the opening.
      Commands({Cmd("Set Current Poly", {1, 1}), Cmd("Load Costume", {1, 2, 3}),
                Cmd("Place Actor", {100, 130}), Cmd("Choose Actor", {2}), Cmd("Load Costume", {2, 2, 3}),
                Cmd("Place Actor", {101, 130}), Cmd("Set Direction", {2, 1}), Cmd("Choose Actor", {3}),
                Cmd("Load Costume", {3, 1, 1}), Cmd("Place Actor", {260, 120}), Cmd("Change BinVar", {20, 1}),
                Cmd("Change BinVar", {21, 1}), Cmd("Add To Inventory", {4001}),
                Cmd("Add To Inventory", {4002}), Cmd("Choose Actor", {1}), Cmd("End Script")}),
      // 2: the guard walks and turns; the cat runs its frames.
      Commands({Cmd("Actor Walk To", {2, 120, 125}), Cmd("Set Head Direction", {2, 0}),
                Cmd("Ego Face Actor", {2}), Cmd("Choose Actor", {3}), Cmd("Set Frames", {3, 1, 1, 4}),
                Cmd("Do Animation", {1}), Cmd("Actor Face Ego", {2}), Cmd("End Script")}),
      // 3: Esc reads the Level's files again.
      Commands({Cmd("Load Level", {0})}),
      // 4: the box is taken.
      Commands({Cmd("IF BV Equals", {20, 1}), Cmd("Change BinVar", {20, 2}), Cmd("INC BV", {22}),
                Cmd("Set ZIndex", {1, 3}), Cmd("End Script")}),
      // 5: key and rope together.
      Commands({Cmd("Wait", {0.1}), Cmd("IF BV Greater", {22, 0}), Cmd("Load Script", {0, 2}),
                Cmd("Walk To Object", {1, 5}), Cmd("End Script")}),
      // 6: the door.
      Commands({Cmd("Change BinVar", {21, 2}), Cmd("Set TopX", {0}), Cmd("Ego Face Camera"),
                Cmd("Update Palette"), Cmd("End Script")}),
      // 7: the guard's last word in the dialogue.
      Commands({Say(2, "Off you go."), Cmd("End Dialogue"), Cmd("End Script")}),
  };

  // Verb sections 0..7 hold verbs 2..9 (Open .. Pull), 8 Walk to.
  auto& v = lv.verbs.sections;
  using authoring::VerbEntry;
  // The door's entry names variable 21 with value 1 and script 6. The opening sets 21 to 1 and
  // script 6 sets it to 2, so a second Open meets a changed state, for which the entry for object
  // 0 gives a spoken answer.
  v[0].entries = {VerbEntry{6, 21, 1, "", 6, 0}, VerbEntry{0, 0, 0, "It won't open.", 0, 0}};
  v[1].entries = {VerbEntry{}};
  v[2].entries = {VerbEntry{5, 0, 0, "", 4, 0}, VerbEntry{0, 0, 0, "No.", 0, 0}};
  v[3].entries = {VerbEntry{3002, 0, 0, "A guard.", 2, 0}, VerbEntry{5, 20, 2, "Open.", 0, 0}, VerbEntry{}};
  v[4].entries = {VerbEntry{3002, 0, 0, "", 0, 1}, VerbEntry{0, 0, 0, "Hm?", 0, 0}};
  v[5].entries = {VerbEntry{}};
  v[6].entries = {VerbEntry{5, 0, 0, "", 2, 0}, VerbEntry{}};
  v[7].entries = {VerbEntry{3003, 0, 0, "", 5, 0}, VerbEntry{}};
  v[8].entries = {VerbEntry{6, 21, 1, "", 6, 0}};

  // IVerb sections 0..8 hold verbs 1..9 (Give .. Pull); items are 4001, 4002,
  // room objects named by index.
  auto& iv = lv.iverbs.sections;
  using authoring::IVerbEntry;
  iv[0].entries = {IVerbEntry{4001, 3002, 0, 0, "Thanks.", 7}, IVerbEntry{}};
  // Section 6 is verb 7. The key (4001) on the rope (4002) runs script 5; the rope on room object
  // 1, the box, runs script 4.
  iv[6].entries = {IVerbEntry{4001, 4002, 0, 0, "", 5}, IVerbEntry{4002, 1, 0, 0, "", 4}, IVerbEntry{}};

  authoring::DialogueNode first, second;
  first.number = 1;
  first.choices = {"Hello.", "What's that?", "Bye."};
  // "Hello." leads to node 2, whose only choice leads back to node 1, so a run can go round in the
  // dialogue. "Bye." names script 7, which holds the End Dialogue command.
  first.responses = {authoring::DialogueResponse{"", "Hi.", 1, 2, 2, 0},
                     authoring::DialogueResponse{"What is that door?", "A door.", 1, 2, -1, 0},
                     authoring::DialogueResponse{"", "Bye.", 1, 2, -1, 7}};
  second.number = 2;
  second.choices = {"Back."};
  second.responses = {authoring::DialogueResponse{"", "", 1, 2, 1, 0}};
  lv.dialogues.dialogues = {authoring::Dialogue{{first, second}}};
  return g;
}

// --- checkpoints -------------------------------------------------------------

namespace {

// The engine's members as its field list names them (every member but the
// platform), so that a member added to Engine is in the checkpoint too.
template <class... T>
std::tuple<T...> ValuesOf(const std::tuple<Field<Engine, T>...>&);
constexpr auto kEngineFields = FieldList(std::type_identity<Engine>{});

// Plain assignment is enough here: a session takes its checkpoint once, while CopyIn runs before
// each run and is worth the faster Assign.
template <std::size_t... I>
void CopyOut(const Engine& e, auto& values, std::index_sequence<I...>) {
  ((std::get<I>(values) = e.*(std::get<I>(kEngineFields).member)), ...);
}

template <class T>
constexpr bool kIsNumberVector = false;
template <class T>
constexpr bool kIsNumberVector<std::vector<T>> = std::is_arithmetic_v<T>;
template <class T>
constexpr bool kIsArrayOfVectors = false;
template <class T, std::size_t N>
constexpr bool kIsArrayOfVectors<std::array<std::vector<T>, N>> = true;

// Assigns `from` to `to` as `to = from` does, but copies vectors of numbers
// (the store's megabyte) with memcpy: the sanitizers' memmove, which
// assignment uses, goes byte by byte. Records of plain members and arrays
// of vectors are copied member by member to reach their vectors.
template <class T>
void Assign(T& to, const T& from) {
  // Resizing keeps the capacity the vector already has, so repeated restores of the same sizes
  // need no new memory.
  if constexpr (kIsNumberVector<T>) {
    to.resize(from.size());
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!from.empty()) std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
  } else if constexpr (kIsArrayOfVectors<T>) {
    for (std::size_t i = 0; i < to.size(); ++i) Assign(to[i], from[i]);
  } else if constexpr (std::is_aggregate_v<T> && HasFieldList<T>) {
    // Only members named in the type's field list are copied. One left out of that list would keep
    // its value from the last run, and the restored state would no longer match the checkpoint.
    std::apply([&](const auto&... field) { (Assign(to.*field.member, from.*field.member), ...); },
               FieldList(std::type_identity<T>{}));
  } else {
    to = from;
  }
}

template <std::size_t... I>
void CopyIn(Engine& e, const auto& values, std::index_sequence<I...>) {
  (Assign(e.*(std::get<I>(kEngineFields).member), std::get<I>(values)), ...);
}

constexpr auto kFieldIndices = std::make_index_sequence<std::tuple_size_v<decltype(kEngineFields)>>{};

}  // namespace

// Defined here so that the header need not know the field list. The shared_ptr made in the
// constructor carries its own deleter, so a Checkpoint can be destroyed where Tables is
// incomplete, and copies of it share one immutable set of tables.
struct Checkpoint::Tables {
  decltype(ValuesOf(kEngineFields)) values;
};

Checkpoint::Checkpoint(const Engine& e, HeadlessPlatform& p) : platform_(p.SaveState()) {
  auto tables = std::make_shared<Tables>();
  CopyOut(e, tables->values, kFieldIndices);
  tables_ = std::move(tables);
}

// Puts back the engine's members first and the platform after them. Both must be the objects the
// session was built with, because the engine keeps working on that same platform.
void Checkpoint::Restore(Engine& e, HeadlessPlatform& p) const {
  CopyIn(e, tables_->values, kFieldIndices);
  // What the saved state leaves out (printed lines, the port's layer, events
  // and captured input, the paused clock) as a new platform has it.
  auto dumper = std::move(p.stateDumper);
  // The dumper is moved out beforehand because this assignment would drop it, and GameSession
  // installs it only once. RestoreState has to follow the assignment, or the saved state would be
  // wiped again.
  p = HeadlessPlatform();
  p.stateDumper = std::move(dumper);
  p.RestoreState(platform_);
}

// --- sessions ----------------------------------------------------------------

namespace {

void StartGame(Engine& e, HeadlessPlatform& p) {
  // As the program does: the random numbers seeded from the clock, then the
  // start button held through the title menu.
  p.SeedRandom(Clock(e));
  p.MovePointer(testing::kStartButtonX, testing::kStartButtonY);
  p.SetButtons(1);
  StartUp(e);
  // The button is let go only when StartUp has returned, so that the press on the start button
  // does not last into Level 0.
  p.SetButtons(0);
}

// Ends the run (through the quit path) once the frame, time or Level-load
// budget is spent; otherwise hands the poll on. LoadLevel polls the clock
// once while the Level file is open on the shared channel (for the palette
// effects' timers): that poll counts the load.
void InstallBounds(Engine& e, HeadlessPlatform& p, const PlayLimits& limits, bool& stopped) {
  // The hook already installed, such as the input player's, is kept and called after the checks,
  // so the player has to be created before the limits. Deadlines count from this moment: a second
  // call after the start-up gives the play a fresh budget.
  std::function<void(HeadlessPlatform&)> inner = p.onPoll;
  const std::int64_t endNs = p.NowNs() + static_cast<std::int64_t>(limits.seconds * 1e9);
  const std::uint64_t endFrame = p.FramesPresented() + limits.frames;
  // The first part of the Level file's path with a slash, "Levels/" for "Levels/0.lvl"; a channel
  // whose name begins with it has a Level file open.
  const std::string levels = LevelFilePath("0").front() + "/";
  // The closure refers to the caller's `stopped` and to the engine, so it must be taken off the
  // platform before the caller returns. It is mutable because it counts loadsLeft down itself.
  p.onPoll = [inner = std::move(inner), endNs, endFrame, levels, loadsLeft = limits.levelLoads, &e,
              &stopped](HeadlessPlatform& hp) mutable {
    // After the limit has struck, the quit path may poll again with the budget still spent;
    // without this return it would be thrown out of a second time.
    if (stopped) return;
    const bool loading = e.sharedChannel.IsOpen() && e.sharedChannel.Name().rfind(levels, 0) == 0;
    // With levelLoads = 3 the count goes 2, 1, 0 and the fourth load makes it -1, which ends the
    // run.
    if (hp.NowNs() >= endNs || hp.FramesPresented() >= endFrame || (loading && --loadsLeft < 0)) {
      stopped = true;
      throw QuitRequested{};
    }
    if (inner) inner(hp);
  };
}

// State text, display bytes and three bytes per palette colour in one string, so that two runs
// compare equal only if all of them match.
std::string Digest(Engine& e, HeadlessPlatform& p) {
  std::string d = DumpStateText(e, p.FramesPresented(), p.PeekClock());
  const auto display = p.DisplayMemory();
  d.append(reinterpret_cast<const char*>(display.data()), display.size());
  for (const PaletteEntry& c : p.Palette())
    d += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  return d;
}

}  // namespace

// output_ is a member, so it captures from before this body runs and sees the start-up's messages.
// platform_ is declared before engine_ and so outlives the engine that refers to it. The directory
// is the same for each session of a process, so a second session would wipe the first one's game.
GameSession::GameSession(Start start, std::optional<authoring::GameFiles> game)
    : start_(start), dir_(ScratchDirectory() / "game") {
  std::error_code ec;
  fs::remove_all(dir_, ec);
  authoring::WriteGameDirectory(dir_, game ? *game : FuzzGame());
  engine_ = std::make_unique<Engine>(platform_, GameDirectory(dir_));
  Engine& e = *engine_;
  // Captures `this` and the engine, which ties the session to its address: it must not be moved or
  // copied.
  platform_.stateDumper = [&e, this] {
    return DumpStateText(e, platform_.FramesPresented(), platform_.PeekClock());
  };
  if (start_ == Start::kCheckpoint) {
    try {
      StartGame(e, platform_);
      MainLoopPass(e);
    } catch (const std::exception& err) {
      Fail("the fuzz game does not start", err.what());
    } catch (const ProgramEnd&) {
      Fail("the fuzz game does not start");
    }
    // With no prefix allowed, any line on stderr fails here: the unfuzzed game has to start
    // without a warning.
    output_.ExpectLinesStartWith({});
  }
  // For kEveryRun this holds the engine before its start-up, so PlayOnce can begin each run with
  // StartGame.
  checkpoint_ = std::make_unique<Checkpoint>(e, platform_);
}

// Plays one run from the checkpoint, either as passes of the main loop or, with `run`, through the
// program's own loop. When all passes are done without an exception, the end stays at its default,
// kLimit.
GameSession::Outcome GameSession::PlayOnce(const InputScript& input, PlayLimits limits,
                                           const ProgramRun* run) {
  Engine& e = *engine_;
  checkpoint_->Restore(e, platform_);
  Outcome out;
  bool stopped = false;
  if (run) {
    std::optional<InputScriptPlayer> player;
    // The program's loop does not report its passes, so presented frames stand for them: the
    // defaults of 400 frames and 60 passes give 60 frames.
    limits.frames = std::min(limits.frames, static_cast<std::uint64_t>(limits.passes));
    const int status = (*run)(e, [&]() -> InputScriptPlayer& {
      // The player lives in the optional outside the lambda, so the reference returned stays valid
      // until `run` has finished.
      player.emplace(platform_, input, std::nullopt);
      InstallBounds(e, platform_, limits, stopped);
      return *player;
    });
    // `stopped` is asked first, because a run cut off by its limit also leaves through the quit
    // path and returns a status of its own.
    out.end = stopped ? RunEnd::kLimit : status == 0 ? RunEnd::kQuit : RunEnd::kDataError;
  } else {
    try {
      // Two nested tries, because a handler does not catch what a sibling handler throws:
      // QuitProgram, called from the inner one, may end in ProgramEnd or a data error, which the
      // outer handlers take.
      try {
        if (start_ == Start::kEveryRun) {
          platform_.onPoll = nullptr;
          InstallBounds(e, platform_, limits, stopped);
          StartGame(e, platform_);
        }
        InputScriptPlayer player(platform_, input, std::nullopt);
        InstallBounds(e, platform_, limits, stopped);
        for (int pass = 0; pass < limits.passes; ++pass) MainLoopPass(e);
        platform_.onPoll = nullptr;
      } catch (const QuitRequested&) {
        // Unwinding has already destroyed the player here, so the hook that may refer to it must
        // go before QuitProgram can poll.
        platform_.onPoll = nullptr;
        out.end = stopped ? RunEnd::kLimit : RunEnd::kQuit;
        QuitProgram(e);
      }
    } catch (const ProgramEnd& end) {
      // Status 0 keeps the end noted before QuitProgram, kLimit or kQuit; any other status
      // replaces it.
      if (end.status != 0) out.end = RunEnd::kStartUpFailed;
    } catch (const GameDataError& err) {
      ExpectOneLine(FormatDataError(err), "a game-data error");
      out.end = RunEnd::kDataError;
    } catch (const InputScriptError& err) {
      ExpectOneLine(err.what(), "an input-script error");
      out.end = RunEnd::kInputError;
    }
  }
  // Data and input errors arrive here with the hook still set, and it refers to `stopped`, which
  // dies with this call.
  platform_.onPoll = nullptr;
  if (Replaying()) {
    // In the order of RunEnd, whose value is the index.
    static const char* const kEnds[] = {"limit", "quit", "data error", "start-up failed", "input error"};
    // Printed before the checks below, since ExpectLinesStartWith clears the captured text when it
    // passes.
    std::fprintf(stderr, "  run ended: %s after %llu frames\n%s", kEnds[static_cast<int>(out.end)],
                 static_cast<unsigned long long>(platform_.FramesPresented()), output_.ErrText().c_str());
  }
  if (run) {
    output_.ExpectLinesStartWith({"warning: ", "error: "});
  } else {
    output_.ExpectLinesStartWith({"warning: "});
  }
  if (Replaying()) out.digest = Digest(e, platform_);
  return out;
}

RunEnd GameSession::Play(const std::vector<std::string>& files, Bytes bytes, const InputScript& input,
                         PlayLimits limits) {
  // The files are not put back afterwards; the bytes stay until the next Play overwrites them, so
  // a session should keep to one list of files. From the checkpoint Level 0 is already loaded, and
  // a file read at loading counts only once the input script makes the engine load it again.
  for (const std::string& file : files) WriteBytes(dir_ / file, bytes);
  return PlayTwiceInReplay(input, limits, nullptr);
}

RunEnd GameSession::PlayProgram(const ProgramRun& run, const InputScript& input, PlayLimits limits) {
  return PlayTwiceInReplay(input, limits, &run);
}

RunEnd GameSession::PlayTwiceInReplay(const InputScript& input, PlayLimits limits, const ProgramRun* run) {
  const Outcome first = PlayOnce(input, limits, run);
  if (Replaying()) {
    const Outcome again = PlayOnce(input, limits, run);
    // A difference means that some state escapes the checkpoint or the run depends on something
    // outside it, and a finding might then not be reproduced from its input alone.
    if (again.end != first.end || again.digest != first.digest) {
      Fail("a run restored from the checkpoint went another way the second time");
    }
  }
  return first.end;
}

Seed GameFileSeed(const SeedSources& sources, SeedGame game, const std::string& file) {
  // In the order of SeedGame, whose value is the index.
  static const char* const kNames[] = {"fuzz", "e2e", "demo"};
  const char* name = kNames[static_cast<int>(game)];
  fs::path dir = sources.demoGame;
  if (game != SeedGame::kDemo) {
    dir = sources.scratch / name;
    // Written on the first call only; later seeds of the same game read the directory that is
    // there. "Levels/0.lvl" of the fuzz game becomes the seed "fuzz-Levels-0.lvl".
    if (!fs::exists(dir))
      authoring::WriteGameDirectory(dir, game == SeedGame::kFuzz ? FuzzGame() : testing::E2eGame());
  }
  std::string seedName = std::string(name) + "-" + file;
  std::replace(seedName.begin(), seedName.end(), '/', '-');
  return SeedFromFile(seedName, dir / file);
}

std::vector<Seed> LevelFileSeeds(const SeedSources& sources, LevelFilePathOf path,
                                 std::initializer_list<LevelsOf> games) {
  std::vector<Seed> seeds;
  for (const LevelsOf& g : games) {
    for (int level : g.levels) {
      // A Level the game does not have ends the process, because SeedFromFile fails on a missing
      // or empty file.
      seeds.push_back(GameFileSeed(sources, g.game, GameDirectory::DisplayName(path(std::to_string(level)))));
    }
  }
  return seeds;
}

GameFileTarget::GameFileTarget(GameSession::Start start, std::vector<std::string> files, std::string script,
                               PlayLimits limits)
    : session_(start), files_(std::move(files)), input_(Script(std::move(script))), limits_(limits) {}

int GameFileTarget::Run(const std::uint8_t* data, std::size_t size) {
  // How the run ended is dropped, since every RunEnd is acceptable; a finding aborts the process
  // inside Play.
  session_.Play(files_, Bytes(data, size), input_, limits_);
  return 0;
}

fs::path SourceRoot() { return POINTCLICK_SOURCE_ROOT; }

InputScript Script(std::string text) {
  // Points inside the things as FuzzGame and its opening script place them: the guard stands at
  // 101,130 and is clicked two pixels higher.
  static const std::pair<const char*, const char*> kPoints[] = {
      {"@box", "78 100"},     {"@door", "240 70"},  {"@guard", "101 128"},  {"@cat", "260 116"},
      {"@key", "178 165"},    {"@rope", "218 165"}, {"@choice1", "40 151"}, {"@choice2", "40 159"},
      {"@choice3", "40 167"}, {"@left", "40 130"},  {"@right", "300 110"}};
  for (const auto& [name, point] : kPoints) {
    // Searching on from `at` ends because no point contains a name. No name may be the beginning
    // of another, or the shorter one would be replaced inside the longer.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, std::string_view(name).size(), point);
    }
  }
  try {
    return ParseInputScript(text, "fuzz-input.txt");
  } catch (const InputScriptError& err) {
    Fail("a target's input script is malformed", err.what());
  }
}

bool Replaying() { return replaying; }
void SetReplaying(bool r) { replaying = r; }

}  // namespace pointclick::fuzz
