#!/usr/bin/env bash
# The speed of this tree side by side with an earlier commit, on the same
# machine, the same game and the same input:
#   scripts/compare-speed.sh BASE_COMMIT
# builds BASE_COMMIT (a clone of this repository in $BASE_DIR, by default
# /tmp/pointclick-base; the repository's own work trees are left alone) and
# this tree as they stand, both Release, and prints a table of
#   - start-up to the first frame (pointclick --headless --frames 1 GAME),
#   - the demo's walkthrough (the input script of tests/demo),
#   - PresentFrame of a scrolled room against a memcpy of the bytes it moves
#     (the Google Benchmark programs of bench/),
# with the machine, the date and both commits. The game is the demo, built
# once by this tree's program and played by both. Runs alternate between the
# two programs; a figure is the median. With valgrind installed, the
# instructions of one run of each are counted too (callgrind).
# RUNS (30) start-ups and WALKS (10) walkthroughs are timed;
# CURRENT_BUILD (build/speed-release) is this tree's build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base_commit=${1:?usage: scripts/compare-speed.sh BASE_COMMIT}
base_dir=${BASE_DIR:-/tmp/pointclick-base}
current_build=${CURRENT_BUILD:-$root/build/speed-release}
runs=${RUNS:-30}
walks=${WALKS:-10}
jobs=${JOBS:-$(nproc)}

# Both builds: Release, with the benchmarks (which use the test fixtures).
build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DPOINTCLICK_TESTS=ON -DPOINTCLICK_BENCH=ON \
    -DPOINTCLICK_DEMO=OFF >/dev/null
  cmake --build "$2" -j"$jobs" --target pointclick pointclick_bench >/dev/null
}
if [[ ! -d "$base_dir/.git" ]]; then git clone -q "$root" "$base_dir"; fi
git -C "$base_dir" fetch -q origin 2>/dev/null || true
git -C "$base_dir" checkout -q --detach "$base_commit"
echo "building $base_commit in $base_dir/build/release and this tree in $current_build ..." >&2
build "$base_dir" "$base_dir/build/release"
build "$root" "$current_build"
base=$base_dir/build/release/pointclick
current=$current_build/pointclick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$current" build games/demo "$work/game" >/dev/null
game=$work/game
walkthrough=$root/tests/data/demo/walkthrough.txt

median() { sort -n | awk '{v[NR] = $1} END {printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Milliseconds of one run of the command, in the folder $work/run.
time_ms() {
  local start end
  start=$(date +%s%N)
  (cd "$work/run" && "$@" >/dev/null 2>&1) || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN {printf "%.2f\n", ns / 1e6}'
}
# Times `count` runs of each program with the given arguments, alternating;
# prints the two medians.
compare_runs() {  # count, arguments...
  local count=$1 i
  shift
  : >"$work/base.ms"
  : >"$work/current.ms"
  for ((i = 0; i < count; ++i)); do
    time_ms "$base" "$@" >>"$work/base.ms"
    time_ms "$current" "$@" >>"$work/current.ms"
  done
  echo "$(median <"$work/base.ms") $(median <"$work/current.ms")"
}
instructions() {  # program, arguments...
  (cd "$work/run" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
millions() { awk -v n="$1" 'BEGIN {printf "%.2f M\n", n / 1e6}'; }
# The median real time of a benchmark, in its unit (both given in microseconds).
bench_us() {  # bench program, benchmark name
  "$1" --benchmark_filter="^$2\$" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="\"$2_median\"" '$1 == want {printf "%.2f\n", $3}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f\n", a / b}'; }

mkdir -p "$work/run"
read -r start_base start_current < <(compare_runs "$runs" --headless --frames 1 "$game")
read -r walk_base walk_current < <(compare_runs "$walks" "$game" --headless --input "$walkthrough")
present_base=$(bench_us "$base_dir/build/release/bench/pointclick_bench" BM_PresentScrolledFrame)
copy_base=$(bench_us "$base_dir/build/release/bench/pointclick_bench" BM_CopyFrameBytes)
present_current=$(bench_us "$current_build/bench/pointclick_bench" BM_PresentScrolledFrame)
copy_current=$(bench_us "$current_build/bench/pointclick_bench" BM_CopyFrameBytes)

changes=""
if [[ -n "$(git status --porcelain)" ]]; then changes=" with the work tree's changes"; fi
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "machine: $(uname -srm), $(nproc) cores, ${cpu:-unknown processor}; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "base: $(git -C "$base_dir" log -1 --format='%h %s' | cut -c1-72)"
echo "current: $(git log -1 --format='%h' HEAD)$changes"
echo
echo "| what | base | current | current / base | target |"
echo "|---|---|---|---|---|"
echo "| start-up to the first frame, median of $runs runs | $start_base ms | $start_current ms | $(ratio "$start_current" "$start_base") | within 1.05 |"
if command -v valgrind >/dev/null; then
  ib=$(instructions "$base" --headless --frames 1 "$game")
  ic=$(instructions "$current" --headless --frames 1 "$game")
  echo "| start-up, instructions (callgrind) | $(millions "$ib") | $(millions "$ic") | $(ratio "$ic" "$ib") | within 1.05 |"
fi
echo "| demo walkthrough, median of $walks runs | $walk_base ms | $walk_current ms | $(ratio "$walk_current" "$walk_base") | within 1.03 |"
if command -v valgrind >/dev/null; then
  ib=$(instructions "$base" "$game" --headless --input "$walkthrough")
  ic=$(instructions "$current" "$game" --headless --input "$walkthrough")
  echo "| demo walkthrough, instructions (callgrind) | $(millions "$ib") | $(millions "$ic") | $(ratio "$ic" "$ib") | within 1.03 |"
fi
echo "| PresentFrame of a scrolled room (BM_PresentScrolledFrame) | $present_base us | $present_current us | $(ratio "$present_current" "$present_base") | |"
echo "| memcpy of the bytes it moves (BM_CopyFrameBytes) | $copy_base us | $copy_current us | | |"
echo "| PresentFrame / memcpy | $(ratio "$present_base" "$copy_base") | $(ratio "$present_current" "$copy_current") | | within 4 |"
