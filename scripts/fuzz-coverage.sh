#!/usr/bin/env bash
# Line coverage of the sources over the fuzz corpora: the fuzz targets built
# with clang's source-based coverage (as replay programs, no sanitizers) run
# every input of build/fuzz/corpus/<target> (the committed corpus where a
# target has not been fuzzed yet). The report, per file and per folder, is
# build/fuzz/coverage/report.txt. Run by `scripts/fuzz.sh coverage`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/fuzz/coverage
build=$out/build
mkdir -p "$out/profiles"
rm -f "$out/profiles/"*.profraw

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" -DPOINTCLICK_WINDOW=OFF \
  -DPOINTCLICK_BENCH=OFF -DPOINTCLICK_DEMO=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-8}" --target pointclick_fuzzers

objects=()
while read -r t _; do
  corpus=$root/build/fuzz/corpus/$t
  [[ -d "$corpus" ]] || corpus=$root/tests/fuzz/corpus/$t
  echo "== $t: $(find "$corpus" -type f | wc -l) inputs"
  LLVM_PROFILE_FILE="$out/profiles/$t-%p.profraw" "$build/tests/fuzz/fuzz_$t" "$corpus" \
    "$root/tests/fuzz/regressions/$t" >/dev/null 2>&1 || echo "   (a replay failed: see scripts/fuzz.sh)"
  objects+=(-object "$build/tests/fuzz/fuzz_$t")
done < "$build/fuzz-targets.txt"

llvm-profdata-14 merge -sparse "$out/profiles/"*.profraw -o "$out/merged.profdata"
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$out/merged.profdata" \
  -ignore-filename-regex='(^/usr/|/tests/|/games/|/bench/)' >"$out/files.txt"
# Lines per folder: the sum of the files' line counts.
awk -v root="$root/" '
  $1 ~ /\.cpp$/ {
    file = $1; sub(root, "", file); n = split(file, part, "/");
    folder = part[1]; if (n > 2) folder = part[1] "/" part[2];
    lines[folder] += $8; missed[folder] += $9
  }
  END { for (f in lines) printf "%-22s %6d lines %6.1f %%\n", f, lines[f], 100 * (lines[f] - missed[f]) / lines[f] }
' "$out/files.txt" | sort >"$out/folders.txt"
{ cat "$out/folders.txt"; echo; cat "$out/files.txt"; } >"$out/report.txt"
cat "$out/folders.txt"
echo "per file: $out/report.txt"
