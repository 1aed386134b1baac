// Input scripts: the fuzzed text is parsed as `--input` reads it, laid out
// on the virtual time line and played into the fuzz game from its
// checkpoint. A screenshot and a state dump are written, but only into the
// scratch directory (written-1, written-2).
#include <string>

#include "tests/fixtures/test_paths.h"
#include "tests/fuzz/fuzz_game.h"

namespace pointclick::fuzz {

std::vector<Seed> Seeds(const SeedSources&) {
  const std::filesystem::path data = testing::TestDataDir();
  return {SeedFromFile("e2e-play.txt", data / "e2e" / "play.txt"),
          SeedFromFile("demo-walkthrough.txt", data / "demo" / "walkthrough.txt"),
          SeedFromFile("demo-all_verbs.txt", data / "demo" / "all_verbs.txt"),
          Seed{"fuzz-game.txt", ToBytes("# The fuzz game's things.\nkey p\nclick 78 100\nwait 3\n"
                                        "down left\nmove 101 128\nup left\nkey t\nclick 101 128 right\n"
                                        "key space\nkey #\nscreenshot shot.png\nstate state.json\nquit\n")}};
}

}  // namespace pointclick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pointclick;
  static fuzz::GameSession session(fuzz::GameSession::Start::kCheckpoint);
  InputScript script;
  try {
    script = ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz-input.txt");
  } catch (const InputScriptError& err) {
    fuzz::ExpectOneLine(err.what(), "an input-script error");
    return 0;
  }
  // One screenshot and one state dump a run are written: each takes
  // milliseconds, and more of them tell the fuzzer nothing new. The others
  // become waits of no frames, which keep the time line as it was.
  int written = 0;
  bool shot = false, dumped = false;
  for (InputCommand& c : script.commands) {
    if (c.kind != InputCommandKind::kScreenshot && c.kind != InputCommandKind::kState) continue;
    bool& done = c.kind == InputCommandKind::kScreenshot ? shot : dumped;
    if (done) {
      const int line = c.line;
      c = InputCommand{};  // a wait of 0 frames
      c.line = line;
      continue;
    }
    done = true;
    c.file = (fuzz::ScratchDirectory() / ("written-" + std::to_string(++written))).string();
  }
  session.Play({}, {}, script);
  return 0;
}
