// Playing a game from its sources: `pointclick play-source SOURCE_DIR` (or
// a source directory with --watch) builds into a temporary game directory,
// plays it, and whenever the sources change rebuilds and reloads the current
// Level in place, between two main-loop passes. A failed rebuild leaves the
// game as it was and shows its first finding as a line over the picture.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pointclick {

struct Engine;
class AuthorViews;

// What the sources look like now: every file's path, size and time of change.
std::uint64_t SourceSignature(const std::filesystem::path& sourceDir);

class SourceWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  // The sources are looked at this often; a change is built once it has stood
  // for one look, so that an editor's several writes make one rebuild.
  static constexpr auto kLookInterval = std::chrono::milliseconds(250);

  // Makes the temporary game directory (removed with the watcher); throws
  // std::runtime_error when it cannot.
  explicit SourceWatcher(std::filesystem::path sourceDir);
  ~SourceWatcher();
  SourceWatcher(const SourceWatcher&) = delete;
  SourceWatcher& operator=(const SourceWatcher&) = delete;

  const std::filesystem::path& gameDir() const { return gameDir_; }
  // Builds the game for the first time, printing the findings; false when
  // the build failed.
  bool BuildFirst();
  // Before every main-loop pass: looks at the sources (at most a few times a
  // second) and, once a change has settled, rebuilds and reloads the Level;
  // whether it reloaded.
  bool BetweenPasses(Engine& e, AuthorViews& views);
  // The same at the time `now` (tests give their own times).
  bool BetweenPasses(Engine& e, AuthorViews& views, Clock::time_point now);
  // Rebuilds now; reloads the current Level when the build succeeded, else
  // shows the first error over the picture. Returns whether it reloaded.
  bool Rebuild(Engine& e, AuthorViews& views);

 private:
  std::filesystem::path sourceDir_;
  std::filesystem::path tempDir_;
  std::filesystem::path gameDir_;
  std::uint64_t built_ = 0;               // the signature last built
  std::optional<std::uint64_t> changed_;  // a new signature, waiting to settle
  Clock::time_point lastLook_{};
};

}  // namespace pointclick
