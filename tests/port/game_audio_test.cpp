// The audio director between two passes on the e2e game's first room: it
// only reads the engine, and the M key (a port key, through the session's
// one switch) mutes and unmutes the music and the effects alike.
#include "port/audio/game_audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/shared/audio_table.h"
#include "core/snapshot.h"
#include "port/port_session.h"
#include "tests/fixtures/e2e_game.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;

// Each test puts an audio table into the game's folder, runs five passes and only then builds a
// PortSession on the engine. Starting comes next, then BetweenPasses, where the director acts and
// port keys are handled. What it did is read from its text log, so no sound has to be heard.
struct ScoredRoom {
  ScoredRoom() : game(testing::E2eGame()) {
    authoring::AudioTable t;
    authoring::MusicRow room;
    room.level = 0;
    room.track = "room.ogg";
    room.source = "audio.toml:1";
    // A condition makes the director read a BinVar.
    authoring::MusicRow solved = room;
    solved.when = {.binVar = 22, .value = 1};
    solved.track = "solved.ogg";
    t.music = {solved, room};
    fs::create_directories(game.dir.path() / "Audio");
    // The folder must exist first, as ofstream creates none. The unnamed stream closes at the end
    // of the statement, so the table is complete before any session is built.
    std::ofstream(game.dir.path() / "Audio" / "audio.json") << WriteAudioTable(t);
    for (int i = 0; i < 5; ++i) game.Pass(160, 60);
  }
  testing::StartedGame game;
};

SessionSettings Logged() {
  SessionSettings s;
  s.saves.autosaveMinutes = 0;
  s.audio.log = true;
  return s;
}

TEST(GameAudioTest, TheDirectorOnlyReadsTheEngine) {
  ScoredRoom r;
  PortSession session(*r.game.engine, Logged());
  session.audio().Starting(false);
  const std::vector<std::uint8_t> before = TakeSnapshot(*r.game.engine);
  session.BetweenPasses();
  EXPECT_EQ(TakeSnapshot(*r.game.engine), before) << "the engine's state is as it was";
  // Shows that the director did work in this call; an idle one would leave the engine unchanged as
  // well.
  EXPECT_NE(session.audio().log().find("music start room.ogg loop"), std::string::npos)
      << session.audio().log();
}

TEST(GameAudioTest, TheMKeyMutesAndUnmutesBothGains) {
  ScoredRoom r;
  PortSession session(*r.game.engine, Logged());
  session.audio().Starting(false);
  session.BetweenPasses();
  // Marks the end of the log so far, so that only the lines of the two key presses are compared.
  const std::size_t start = session.audio().log().size();
  r.game.platform.PushPortEvent({.key = PortKey::kMute});
  session.BetweenPasses();
  EXPECT_TRUE(session.audio().muted());
  r.game.platform.PushPortEvent({.key = PortKey::kMute});
  session.BetweenPasses();
  EXPECT_FALSE(session.audio().muted());
  // No game pass runs between the presses, so the frame count stands still and one number begins
  // all four lines. At frame 25, say, the first would be "25 gain music 0".
  const std::string frame = std::to_string(r.game.engine->framesPresented);
  EXPECT_EQ(session.audio().log().substr(start), frame + " gain music 0\n" + frame + " gain effects 0\n" +
                                                     frame + " gain music 1\n" + frame + " gain effects 1\n");
}

TEST(GameAudioTest, WithoutAudioNothingIsCuedAndNoHookIsSet) {
  ScoredRoom r;
  SessionSettings s = Logged();
  // The log stays switched on, so an empty one means that nothing was cued.
  s.player.options.audio = false;
  PortSession session(*r.game.engine, std::move(s));
  session.audio().Starting(true);
  session.BetweenPasses();
  EXPECT_EQ(session.audio().log(), "");
  EXPECT_FALSE(r.game.engine->port.entryAnswered) << "--no-audio leaves the engine's hooks empty";
  EXPECT_FALSE(r.game.engine->port.pauseScreenFrame);
  EXPECT_FALSE(r.game.engine->port.lineStarted);
}

}  // namespace
}  // namespace pointclick
