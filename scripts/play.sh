#!/usr/bin/env bash
# Builds the engine and the bundled demo game and plays it in a window.
# Extra arguments go to the program (e.g. --scale 3, --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target pointclick demo_game
exec build/release/pointclick build/release/demo-game "$@"
