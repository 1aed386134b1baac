#!/usr/bin/env bash
# Writes the committed seed corpora, tests/fuzz/corpus/<target>, from the
# demo game (as the build makes it) and the test games (written by the
# project's writers), with the GCC build of the fuzz targets. Optional
# arguments name the targets to write (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci -j8 --target pointclick_fuzzers demo_game
while read -r name _; do
  if [[ $# -gt 0 && ! " $* " =~ " $name " ]]; then continue; fi
  rm -rf "tests/fuzz/corpus/$name"
  "build/ci/tests/fuzz/fuzz_$name" --seeds "tests/fuzz/corpus/$name" build/ci/demo-game
done < build/ci/fuzz-targets.txt
