#!/usr/bin/env bash
# Builds the engine for the browser: build/web/site holds the page, the
# engine (pointclick.js, pointclick.wasm) and the demo game packed as
# game.pack. The native program builds and packs the demo: the one named by
# POINTCLICK_HOST, or build/release/pointclick, built here first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
scripts/deps.sh --web
export NODE_PATH=/usr/share/nodejs
# The compiler's cache of system libraries must be writable; a user who may
# not write the system's copy gets one of their own (built once, slowly).
if [[ -z "${EM_CACHE:-}" && ! -w /usr/share/emscripten/cache ]]; then
  export EM_CACHE=$PWD/build/emscripten-cache
fi

# The build speaks only when it fails, as make play's does.
log=build/web-build.log
mkdir -p build
echo "Building the web version (the engine, the page and the packed demo)..."
host=${POINTCLICK_HOST:-}
if ! {
  if [[ -z "$host" ]]; then
    cmake --preset release &&
      cmake --build --preset release -j"$jobs" --target pointclick &&
      host=$PWD/build/release/pointclick
  fi &&
    cmake --preset web -DPOINTCLICK_HOST_PROGRAM="$host" &&
    cmake --build --preset web -j"$jobs"
} >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi
echo "The web version is in build/web/site: serve that folder (e.g. python3 -m http.server -d build/web/site)"
echo "and open http://localhost:8000/ in a browser."
