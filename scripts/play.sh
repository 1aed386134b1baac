#!/usr/bin/env bash
# Builds the engine and the bundled demo game and plays it in a window.
# Extra arguments go to the program (e.g. --scale 3, --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The build speaks only when it fails.
log=build/play-build.log
mkdir -p build
echo "Building pointclick and the demo game..."
if ! { cmake --preset release && cmake --build --preset release -j"$(nproc)" --target pointclick demo_game; } \
  >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi
exec build/release/pointclick build/release/demo-game "$@"
