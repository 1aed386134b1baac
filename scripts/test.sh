#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (warnings as
# errors) and the web build, the unit tests and the browser tests, then the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the source format check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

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

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window tests load the system's display libraries, which leak and are
# unloaded before the leak check can name them: they run without it.
window_tests='^Window(Test|Session|Saves|Options|Author|Sound)'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --preset asan -j"$jobs" -E "$window_tests"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --preset asan -j"$jobs" -R "$window_tests"

echo "== format check"
scripts/format.sh --check
