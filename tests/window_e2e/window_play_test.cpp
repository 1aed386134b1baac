// The whole engine in a real window: the end-to-end game played in an X
// server of its own (Xvfb) with real input events (xdotool), its window
// captured (ImageMagick import) and compared with a headless run of the same
// actions. The window runs in real time, so each step polls the captured
// picture until it shows the still moment the headless run shows.
//
// The one window session (about 30 s) also records its input with --record
// (replayed headless afterwards) and saves a screenshot with Alt+S. The suite skips when Xvfb, xdotool or
// import is missing. POINTCLICK_E2E_OUT=DIR plays in DIR and keeps what the run wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/e2e_game.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/test_game.h"
#include "tests/fixtures/test_paths.h"

namespace pointclick {
namespace {

namespace fs = std::filesystem;
using testing::Picture;
using testing::ReadPicture;
using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

constexpr int kScale = 2;

// --- Processes -------------------------------------------------------------

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Starts argv in dir with stdout and stderr to files; keepFd stays open in
// the child (the pipe through which Xvfb names its display).
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out,
            const fs::path& err, const std::string& display = "", int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(o, 1);
  ::dup2(e, 2);
  const int in = ::open("/dev/null", O_RDONLY);
  ::dup2(in, 0);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) ::close(fd);
  }
  if (!display.empty()) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// The exit status of pid once it has ended within the timeout.
std::optional<int> WaitExit(pid_t pid, Seconds timeout) {
  const auto end = SteadyClock::now() + timeout;
  for (;;) {
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (SteadyClock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Ends a process that has not been waited for.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  if (!WaitExit(pid, Seconds(0))) {
    ::kill(pid, SIGTERM);
    if (!WaitExit(pid, Seconds(3))) {
      ::kill(pid, SIGKILL);
      WaitExit(pid, Seconds(3));
    }
  }
  pid = -1;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command; its standard output, or nothing when it failed.
std::optional<std::string> Shell(const std::string& command) {
  FILE* f = ::popen(command.c_str(), "r");
  if (f == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(f);
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return std::nullopt;
  return out;
}

// An X server of its own on a free display, which it picks itself.
class XServer {
 public:
  XServer(const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten",
                  "tcp", "-noreset"},
                 dir, dir / "xvfb.log", dir / "xvfb.log", "", fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char c[16];
      const ssize_t n = ::read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XServer() { Stop(pid_); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// --- Pictures --------------------------------------------------------------

struct Point {
  int x = 0, y = 0;
};

// Compares a picture scaled by `scale` with a 320 x 200 one, leaving out a
// box around the pointer positions (the cursor image is 11 x 11 around one).
// Empty when they match, else what differs.
std::string Mismatch(const Picture& got, const Picture& want, int scale, std::vector<Point> pointers) {
  if (want.error.empty() && (want.width != 320 || want.height != 200)) {
    return "reference size " + std::to_string(want.width) + " x " + std::to_string(want.height);
  }
  return testing::PictureMismatch(got, want, scale, [&pointers](int x, int y) {
    return std::any_of(pointers.begin(), pointers.end(),
                       [x, y](Point p) { return std::abs(x - p.x) <= 7 && std::abs(y - p.y) <= 7; });
  });
}

// --- The headless reference ------------------------------------------------

// The same actions as the window session, with generous waits so that each
// screenshot shows a still moment.
constexpr const char* kReferenceScript = R"(key esc
move 150 62
wait 1500
screenshot ref_title.png
click 150 62
wait 600
screenshot ref_room.png
click 300 120
wait 400
screenshot ref_walked.png
key p
click 70 100
wait 300
screenshot ref_picked.png
key f5
wait 10
screenshot ref_pause.png
click 150 160
)";

struct Moment {
  const char* name;
  const char* reference;
  Point pointer;
};
const Moment kTitle{"title menu", "ref_title.png", {150, 62}};
const Moment kRoom{"room after the start", "ref_room.png", {150, 62}};
const Moment kWalked{"room after the walk", "ref_walked.png", {300, 120}};
const Moment kPicked{"room after Pick up box", "ref_picked.png", {70, 100}};
const Moment kPause{"pause screen", "ref_pause.png", {70, 100}};

int RunHeadless(const fs::path& dir, const std::string& args) {
  const std::string command = "cd " + Quote(dir.string()) + " && " + Quote(testing::ProgramPath()) + " . " +
                              args + " > headless.log 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// --- The window session ----------------------------------------------------

class WindowSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!HaveTool(tool)) {
        skip_ = std::string(tool) + " is not installed";
        return;
      }
    }
    if (const char* out = std::getenv("POINTCLICK_E2E_OUT")) {
      dir_ = fs::path(out);
      fs::create_directories(dir_);
    } else {
      temp_ = std::make_unique<testing::TempDir>();
      dir_ = temp_->path();
    }
    testing::WriteTestGame(dir_, testing::E2eGame());
    std::ofstream(dir_ / "reference.txt") << kReferenceScript;
    referenceStatus_ = RunHeadless(dir_, "--input reference.txt --screenshot ref_end.png");

    XServer x(dir_);
    if (x.display().empty()) {
      skip_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.log");
      return;
    }
    display_ = x.display();
    pid_t game =
        Spawn({testing::ProgramPath(), ".", "--scale", std::to_string(kScale), "--record", "rec.txt"}, dir_,
              dir_ / "window.out", dir_ / "window.err", display_);
    Drive();
    exitStatus_ = WaitExit(game, Seconds(10));
    if (!exitStatus_) Stop(game);
  }
  static void TearDownTestSuite() { temp_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  static std::optional<std::string> Xdo(const std::string& args) {
    return Shell("DISPLAY=" + display_ + " timeout 10 xdotool " + args + " 2>/dev/null");
  }

  // Moves the pointer to a screen pixel (the centre of its block of the window).
  static void Move(Point p) {
    Xdo("mousemove --window " + window_ + " " + std::to_string(p.x * kScale + kScale / 2) + " " +
        std::to_string(p.y * kScale + kScale / 2));
  }
  static void Click(Point p) {
    Move(p);
    Xdo("click 1");
  }

  static Picture Capture() {
    const fs::path file = dir_ / "capture.png";
    fs::remove(file);
    if (!Shell("DISPLAY=" + display_ + " import -window " + window_ + " " + Quote(file.string()) + " 2>&1")) {
      return Picture{0, 0, {}, "import failed"};
    }
    return ReadPicture(file);
  }

  // Polls the window until it shows the moment; records the outcome.
  static bool Reach(const Moment& m, Seconds timeout) {
    const Picture want = ReadPicture(dir_ / m.reference);
    const auto end = SteadyClock::now() + timeout;
    std::string last = "no capture";
    while (SteadyClock::now() < end) {
      const Picture got = Capture();
      last = Mismatch(got, want, kScale, {m.pointer});
      if (last.empty()) {
        reached_.push_back({m.name, ""});
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::error_code ec;  // kept for a look when POINTCLICK_E2E_OUT is set
    fs::copy_file(dir_ / "capture.png", dir_ / (std::string("failed_") + m.reference),
                  fs::copy_options::overwrite_existing, ec);
    reached_.push_back({m.name, last});
    return false;
  }

  static void Drive() {
    const std::optional<std::string> found = Xdo("search --sync --onlyvisible --name '^pointclick$'");
    if (!found || found->empty()) {
      reached_.push_back({"the window", "no window named pointclick appeared"});
      return;
    }
    window_ = found->substr(0, found->find('\n'));
    // With no window manager the keys go to the window under the pointer.
    Move(kTitle.pointer);
    Xdo("key Escape");  // cuts the logo short
    if (!Reach(kTitle, Seconds(20))) return;
    Click(kTitle.pointer);
    if (!Reach(kRoom, Seconds(8))) return;
    Click(kWalked.pointer);
    if (!Reach(kWalked, Seconds(8))) return;
    Xdo("key p");
    Click(kPicked.pointer);
    if (!Reach(kPicked, Seconds(8))) return;
    Xdo("key alt+s");
    // The screenshot line shows on standard output.
    for (int i = 0; i < 50 && ReadFile(dir_ / "window.out").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Xdo("key F5");
    if (!Reach(kPause, Seconds(5))) return;
    Click({150, 160});
  }

  static std::string Report() {
    std::string s;
    for (const auto& [name, outcome] : reached_) {
      s += std::string(name) + ": " + (outcome.empty() ? "matched" : outcome) + "\n";
    }
    return s + "stderr: " + ReadFile(dir_ / "window.err");
  }

  static inline std::string skip_;
  static inline std::unique_ptr<testing::TempDir> temp_;
  static inline fs::path dir_;
  static inline std::string display_, window_;
  static inline int referenceStatus_ = -1;
  static inline std::optional<int> exitStatus_;
  static inline std::vector<std::pair<const char*, std::string>> reached_;

 protected:
  void ShowsWhatTheHeadlessRunShows() {
    ASSERT_EQ(referenceStatus_, 0) << ReadFile(dir_ / "headless.log");
    std::vector<std::string> names;
    for (const Moment& m : {kTitle, kRoom, kWalked, kPicked, kPause}) names.push_back(m.name);
    ASSERT_EQ(reached_.size(), names.size()) << Report();
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(reached_[i].first, names[i]);
      EXPECT_EQ(reached_[i].second, "") << names[i] << "\n" << Report();
    }
  }

  void EndsWithStatusZeroAfterTheQuitButton() {
    ASSERT_TRUE(exitStatus_.has_value()) << "still running after the quit click\n" << Report();
    EXPECT_EQ(*exitStatus_, 0) << Report();
    EXPECT_EQ(ReadFile(dir_ / "window.err"), "");
  }

  void SavedTheShownPictureOnAltS() {
    EXPECT_EQ(ReadFile(dir_ / "window.out"), "screenshot saved as pointclick-00000.png\n");
    EXPECT_FALSE(fs::exists(dir_ / "pointclick-00001.png"));
    const Picture saved = ReadPicture(dir_ / "pointclick-00000.png");
    EXPECT_EQ(Mismatch(saved, ReadPicture(dir_ / kPicked.reference), 1, {kPicked.pointer}), "");
  }

  void RecordingReplaysToTheSameState() {
    const std::string recorded = ReadFile(dir_ / "rec.txt");
    ASSERT_FALSE(recorded.empty()) << Report();
    EXPECT_EQ(recorded.find("key s\n"), std::string::npos) << "Alt+S is not a game key\n" << recorded;
    // A replay gives all commands due in one frame to one reading: a press and
    // its release need a wait between them, or the click is lost.
    std::istringstream lines(recorded);
    std::string down;
    int clicks = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("down ", 0) == 0) down = line.substr(5);
      if (line.rfind("wait ", 0) == 0) down.clear();
      if (line.rfind("up ", 0) == 0) {
        EXPECT_EQ(down, "") << "no wait between down and up " << line.substr(3) << "\n" << recorded;
        ++clicks;
      }
    }
    EXPECT_EQ(clicks, 3) << "start, the walk and Pick up box; the quit press ends the run\n" << recorded;
    // Look at the game just before F5, then replay the whole session.
    const std::size_t f5 = recorded.find("key f5\n");
    ASSERT_NE(f5, std::string::npos) << recorded;
    std::ofstream(dir_ / "replay.txt")
        << recorded.substr(0, f5) << "state replay_picked.json\nscreenshot replay_picked.png\n"
        << recorded.substr(f5);
    ASSERT_EQ(RunHeadless(dir_, "--input replay.txt --screenshot replay_end.png"), 0)
        << ReadFile(dir_ / "headless.log") << recorded;
    EXPECT_EQ(ReadFile(dir_ / "headless.log"), "");

    std::ifstream in(dir_ / "replay_picked.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << recorded;
    EXPECT_EQ(state["engine"]["levelNumber"], 0) << recorded;
    EXPECT_EQ(state["inventory"], nlohmann::json::array({4001})) << "the box was picked up\n" << recorded;
    EXPECT_EQ(state["binVars"][20], 0) << recorded;
    EXPECT_EQ(state["engine"]["TopX"], 130) << "the walk scrolled the room\n" << recorded;
    EXPECT_EQ(Mismatch(ReadPicture(dir_ / "replay_picked.png"), ReadPicture(dir_ / kPicked.reference), 1,
                       {kPicked.pointer}),
              "")
        << recorded;
    // Both runs end on the pause screen; the replay's pointer reached the quit
    // button a reading before its press, the reference's with it.
    EXPECT_EQ(Mismatch(ReadPicture(dir_ / "replay_end.png"), ReadPicture(dir_ / "ref_end.png"), 1,
                       {kPause.pointer, {150, 160}}),
              "")
        << recorded;
  }
};

// The session runs once per test process and ctest starts a process for
// every test, so the checks of the one session form one test.
TEST_F(WindowSession, PlaysLikeTheHeadlessRunRecordsAndSavesScreenshots) {
  {
    SCOPED_TRACE("the pictures at the still moments");
    ShowsWhatTheHeadlessRunShows();
  }
  {
    SCOPED_TRACE("the quit button");
    EndsWithStatusZeroAfterTheQuitButton();
  }
  {
    SCOPED_TRACE("Alt+S");
    SavedTheShownPictureOnAltS();
  }
  {
    SCOPED_TRACE("--record");
    RecordingReplaysToTheSameState();
  }
}

}  // namespace
}  // namespace pointclick
