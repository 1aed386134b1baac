#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and fuzzes each target for FUZZ_SECONDS
# (default 60). FUZZ_CORES targets (default 1) run side by side, each a single
# process on one core; FUZZ_TARGETS (default all) names the targets to run.
# Everything it keeps is under build/fuzz/:
#   corpus/<target>/    the growing corpus (started from tests/fuzz/corpus
#                       and tests/fuzz/regressions)
#   findings/<target>/  inputs that found a fault, and their minimised form
#   logs/<target>.log   the fuzzer's output
#   summary.txt         executions, executions a second, edges covered, time,
#                       CPU-seconds and executions per CPU-second
# A found input is minimised and printed with the command that replays it.
#
#   scripts/fuzz.sh coverage   line coverage of the sources over the corpora
#                              (build/fuzz/coverage/), per source folder
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/fuzz
seconds=${FUZZ_SECONDS:-60}
cores=${FUZZ_CORES:-1}

scripts/deps.sh --fuzz

if [[ "${1:-}" == "coverage" ]]; then
  exec scripts/fuzz-coverage.sh
fi

echo "== build (clang, libFuzzer, ASan + UBSan)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-8}"
bin=$out/build/tests/fuzz

mapfile -t all < <(cut -d' ' -f1 "$out/build/fuzz-targets.txt")
targets=("${all[@]}")
if [[ -n "${FUZZ_TARGETS:-}" ]]; then read -r -a targets <<<"$FUZZ_TARGETS"; fi
dictionary_of() { awk -v t="$1" '$1 == t { print $2 }' "$out/build/fuzz-targets.txt"; }
# The seconds a run may take (FUZZ_TIMEOUT, or the target's own).
timeout_of() { echo "${FUZZ_TIMEOUT:-$(awk -v t="$1" '$1 == t { print $3 }' "$out/build/fuzz-targets.txt")}"; }

mkdir -p "$out/logs" "$out/findings"
# One target: fuzz, then minimise what it found and say how to replay it.
run_target() {
  local t=$1 corpus=$out/corpus/$1 findings=$out/findings/$1 log=$out/logs/$1.log
  mkdir -p "$corpus" "$findings"
  cp -n "$root/tests/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
  cp -n "$root/tests/fuzz/regressions/$t/"* "$corpus/" 2>/dev/null || true
  local start=$SECONDS status=0 timeout
  timeout=$(timeout_of "$t")
  # The fuzzer's CPU time, user and system, as the kernel counted it. Each
  # target is one process: nothing else adds to its corpus while it runs, and
  # reading the folder again every second (-reload) would cost it time.
  (cd "$out" && /usr/bin/time -f '%U %S' -o "$log.cpu" "$bin/fuzz_$t" "$corpus" -max_total_time="$seconds" \
    -timeout="$timeout" -rss_limit_mb=2048 -reload=0 -dict="$root/tests/fuzz/dictionaries/$(dictionary_of "$t").dict" \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1) || status=$?
  local elapsed=$((SECONDS - start))
  local execs speed cov cpu perCpu
  cpu=$(awk 'END { printf "%.0f", $1 + $2 }' "$log.cpu" 2>/dev/null)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -aoE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  local found=0
  for f in "$findings"/crash-* "$findings"/timeout-* "$findings"/leak-* "$findings"/oom-*; do
    [[ -e "$f" && "$f" != *.min ]] || continue
    found=$((found + 1))
    (cd "$out" && "$bin/fuzz_$t" -minimize_crash=1 -max_total_time=60 -timeout="$timeout" \
      -exact_artifact_path="$f.min" "$f" >"$f.minimise.log" 2>&1) || true
    local shown=$f
    [[ -s "$f.min" ]] && shown=$f.min
    echo "$t: finding $(basename "$f"); replay it with"
    echo "  $bin/fuzz_$t $shown"
    echo "  build/ci/tests/fuzz/fuzz_$t $shown    (the GCC build, as make test does)"
  done
  perCpu=$(awk -v n="${execs:-0}" -v c="${cpu:-0}" 'BEGIN { if (c > 0) printf "%.0f", n / c; else print "?" }')
  printf '%-16s %12s execs %8s/s %6s edges %6ss %6s CPU-s %6s/CPU-s %3s findings (status %s)\n' \
    "$t" "${execs:-?}" "${speed:-?}" "${cov:-?}" "$elapsed" "${cpu:-?}" "$perCpu" "$found" "$status" |
    tee -a "$out/summary.txt"
}

echo "== fuzzing ${#targets[@]} targets, $seconds s each, $cores at a time (build/fuzz/summary.txt)"
echo "# $(date -u +%FT%TZ) FUZZ_SECONDS=$seconds FUZZ_CORES=$cores" >>"$out/summary.txt"
running=0
for t in "${targets[@]}"; do
  if [[ ! -x "$bin/fuzz_$t" ]]; then
    echo "no fuzz target $t (known: ${all[*]})" >&2
    exit 2
  fi
  run_target "$t" &
  running=$((running + 1))
  if ((running >= cores)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
if tail -n "${#targets[@]}" "$out/summary.txt" | grep -qE ' [1-9][0-9]* findings|status [1-9]'; then
  echo "fuzzing found faults: see above and build/fuzz/findings/" >&2
  exit 1
fi
