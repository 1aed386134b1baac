#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (warnings as
# errors) and the web build, the unit tests and the browser tests, then the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the source format check. clang-tidy (scripts/lint.sh, which reads the ci
# build's compile commands) runs in the background beside the sanitizer
# stage, at a lower priority, so that it takes the processors the sanitizer
# build and tests leave idle (LINT_JOBS of them at most, by default JOBS);
# its output is shown once, when it has finished, and a finding fails the
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
lint_jobs=${LINT_JOBS:-$jobs}

scripts/deps.sh --test

echo "== build (warnings as errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"

echo "== web build"
POINTCLICK_HOST=$PWD/build/ci/pointclick scripts/web.sh >/dev/null

echo "== tests"
ctest --preset ci -j"$jobs"

echo "== browser tests (the web build in headless chromium)"
node --test tests/browser/

# In a session of its own, so that a run that stops early ends clang-tidy's
# processes with it.
lint_log=$(mktemp)
lint_pid=
stop_lint() {
  if [[ -n "$lint_pid" ]]; then kill -- -"$lint_pid" 2>/dev/null || true; fi
  rm -f "$lint_log"
}
trap stop_lint EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
echo "== clang-tidy, in the background (its findings come at the end)"
JOBS=$lint_jobs setsid nice -n 10 scripts/lint.sh >"$lint_log" 2>&1 &
lint_pid=$!

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window tests load the system's display libraries, which leak and are
# unloaded before the leak check can name them: they run without it.
window_tests='^Window(Test|Session|Saves|Options|Author|Sound|Launcher)'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --preset asan -j"$jobs" -E "$window_tests"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --preset asan -j"$jobs" -R "$window_tests"

echo "== clang-tidy"
lint_status=0
wait "$lint_pid" || lint_status=$?
lint_pid=
cat "$lint_log"

echo "== format check"
scripts/format.sh --check
exit "$lint_status"
