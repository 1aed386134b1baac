// SIGINT and SIGTERM for a run without a window: while a QuitSignals lives,
// either signal is noted, and the program turns it into the quit request at
// the engine's next poll, so the run ends through the quit path with status 0.
// (The window backend keeps its own, for the same purpose.)
#pragma once

#include <csignal>

namespace pointclick {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // A signal has come since the handlers were installed.
  static bool Raised();

 private:
  struct sigaction savedInt_ {
  }, savedTerm_{};
};

}  // namespace pointclick
