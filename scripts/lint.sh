#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the engine, the backends, the program
# and the tools, with the compile commands of the ci build. Any finding
# fails. The browser-only sources of the web backend need emscripten's
# headers and are left to the web build. It takes about 15 minutes of
# processor time (two minutes on eight idle cores); `make test` runs it in the
# background beside its sanitizer stage, with JOBS set to its share of the
# processors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
scripts/deps.sh --lint
cmake --preset ci >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# clang-tidy parses GCC's command lines: GCC-only warning options are no
# concern of it.
run-clang-tidy -p build/ci -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option \
  "^$PWD/(core|resources|walking|script|interface|support|app|port|authoring)/" >"$log" 2>&1 || status=$?
# The findings alone: without colours, the command lines and the counts of
# what was suppressed in other people's headers.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -v -E '^(clang-tidy-[0-9]+ |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter)' ||
  true
if [[ $status -ne 0 ]]; then
  echo "lint: clang-tidy found problems" >&2
  exit 1
fi
echo "lint: clean"
