#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (warnings as
# errors), then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the source format check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/deps.sh --test

echo "== build (warnings as errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"

echo "== tests"
ctest --preset ci -j"$jobs"

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j"$jobs"

echo "== format check"
scripts/format.sh --check
