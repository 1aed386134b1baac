#include "app/quit_signals.h"

namespace pointclick {

namespace {

// A signal handler can only set a flag; this is the one process-wide
// variable of the program's headless run.
volatile std::sig_atomic_t gQuitSignal = 0;
extern "C" void OnHeadlessQuitSignal(int) { gQuitSignal = 1; }

}  // namespace

QuitSignals::QuitSignals() {
  gQuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnHeadlessQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &savedInt_);
  sigaction(SIGTERM, &action, &savedTerm_);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &savedInt_, nullptr);
  sigaction(SIGTERM, &savedTerm_, nullptr);
}

bool QuitSignals::Raised() { return gQuitSignal != 0; }

}  // namespace pointclick
