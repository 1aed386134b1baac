#!/usr/bin/env bash
# make figures: measures this tree on this machine and writes docs/figures.md,
# the one place the project's figures are kept (the README links it; no
# figure is typed by hand). The file names the machine (from /proc/cpuinfo),
# the date, the commit ("+changes" when the work tree differs from it) and
# the compiler, then the figures:
#   - whole runs of the Release program: the demo's walkthrough and the
#     end-to-end test game's script replayed headless (frames a second), the
#     start-up to the first frame, the peak memory of the walkthrough, a
#     `pointclick build` of the demo;
#   - the Google Benchmark programs of bench/ (a save and a load, a scrolled
#     frame against a memcpy, the loaders, the interpreter, the window's frame
#     conversion; its idle loop under xvfb-run when that is installed),
#     medians of REPETITIONS (5) repetitions with their spread;
#   - the sizes of the web build in build/web/site, raw and gzip -9, when it
#     has been built (make web; it is not built here), and where the browser
#     tests can run, its figures in headless chromium (bench/web_bench.mjs:
#     the page's load, its idle CPU share, a main-loop pass against the
#     native program's).
# Without the benchmark library the file says so and gives the rest.
# RUNS (30) start-ups and WALKS (5) replays of each script are timed; a
# figure is the median. The build is build/bench, the one of `make bench`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-30}
walks=${WALKS:-5}
reps=${REPETITIONS:-5}
((reps >= 2)) || reps=2
jobs=${JOBS:-$(nproc)}
build=$root/build/bench
out=$root/docs/figures.md

say() { echo "figures: $*" >&2; }

scripts/deps.sh --figures ||
  say "going on without the packages named above: the figures that need them are left out"
command -v jq >/dev/null || { say "jq reads the benchmarks' and the state dumps' JSON: install it (apt-get install jq)"; exit 1; }

# Measured before anything is built or written, so that the file written by
# an earlier run does not count as a change.
commit=$(git rev-parse --short HEAD)
if [[ -n "$(git status --porcelain -- . ':!docs/figures.md')" ]]; then commit+="+changes"; fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

say "building Release in $build ..."
cmake --preset bench >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
have_bench=false
if grep -q '^benchmark_DIR:PATH=' "$build/CMakeCache.txt" && ! grep -q '^benchmark_DIR:PATH=.*NOTFOUND' "$build/CMakeCache.txt"; then
  have_bench=true
fi
targets=(pointclick tests_e2e)
$have_bench && targets+=(pointclick_bench)
cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
program=$build/pointclick
bench=$build/bench/pointclick_bench

# --- helpers -----------------------------------------------------------------
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# A number with the given decimals and thousands separators.
num() {  # value, decimals
  awk -v v="$1" -v d="$2" 'BEGIN {
    s = sprintf("%." d "f", v); neg = (substr(s, 1, 1) == "-"); if (neg) s = substr(s, 2)
    i = index(s, "."); whole = i ? substr(s, 1, i - 1) : s; frac = i ? substr(s, i) : ""
    while (length(whole) > 3) { frac = "," substr(whole, length(whole) - 2) frac; whole = substr(whole, 1, length(whole) - 3) }
    print (neg ? "-" : "") whole frac }'
}
calc() { awk "BEGIN {print $*}"; }
# Seconds of one run of the command in the folder given.
time_s() {  # folder, command...
  local dir=$1 start end
  shift
  start=$(date +%s%N)
  (cd "$dir" && "$@" >/dev/null 2>"$work/run.err") || { say "failed: $* ($(head -1 "$work/run.err"))"; exit 1; }
  end=$(date +%s%N)
  calc "($end - $start) / 1e9"
}
median_s() {  # count, folder, command...
  local count=$1 i
  shift
  for ((i = 0; i < count; ++i)); do time_s "$@"; done | median
}
runs_of() { if (($1 == 1)); then echo "1 run"; else echo "$1 runs"; fi; }
whole_rows=()
row() { whole_rows+=("| $1 | $2 | $3 | ${4:-} |"); }  # what, figure, unit[, target]

# A replay that can be timed and whose frames can be counted: the script up
# to its last click (the one that quits), then a state dump; the run ends when
# the script runs out, through the quit path, right after that dump.
replayable() {  # script, copy
  awk '{line[NR] = $0} /^click / {last = NR} END {for (i = 1; i < (last ? last : NR + 1); ++i) print line[i]}' "$1" >"$2"
  echo "state figures-end.json" >>"$2"
}
replay_rows() {  # title, game, folder to play in, script copy
  local title=$1 game=$2 dir=$3 script=$4 frames seconds
  say "replaying $title headless ($(runs_of "$walks")) ..."
  seconds=$(median_s "$walks" "$dir" "$program" "$game" --headless --input "$script")
  frames=$(jq '.framesPresented' "$dir/figures-end.json")
  row "$title replayed headless ($(num "$frames" 0) frames), median of $(runs_of "$walks")" "$(num "$(calc "$frames / $seconds")" 0)" \
    "frames a second" "at least 5,000"
  row "the same replay: one main-loop pass" "$(num "$(calc "$seconds * 1e6 / $frames")" 1)" "us"
}

# --- whole runs --------------------------------------------------------------
mkdir -p "$work/demo-run" "$work/build-run"
say "building the demo game with pointclick build ..."
"$program" build games/demo "$work/demo" >/dev/null
demo_build=$(median_s 3 "$work/build-run" "$program" build "$root/games/demo" "$work/build-run/demo")
replayable tests/data/demo/walkthrough.txt "$work/demo-run/walkthrough.txt"
replay_rows "the demo's walkthrough (tests/data/demo/walkthrough.txt)" "$work/demo" "$work/demo-run" walkthrough.txt

say "writing the end-to-end test game ..."
mkdir -p "$work/e2e"
POINTCLICK_E2E_OUT=$work/e2e "$build/tests/tests_e2e" --gtest_filter='EndToEnd.*' >"$work/e2e.log" 2>&1 || true
if [[ -f "$work/e2e/play.txt" ]]; then
  replayable "$work/e2e/play.txt" "$work/e2e/figures.txt"
  replay_rows "the end-to-end test game's script (tests/data/e2e/play.txt)" . "$work/e2e" figures.txt
else
  row "the end-to-end test game's script replayed headless" "not measured: tests_e2e wrote no game" ""
fi

say "timing $runs start-ups ..."
startup=$(median_s "$runs" "$work/demo-run" "$program" "$work/demo" --headless --frames 1)
row "start-up of the demo to its first frame (\`--headless --frames 1\`), median of $(runs_of "$runs")" \
  "$(num "$(calc "$startup * 1000")" 2)" "ms"
if [[ -x /usr/bin/time ]]; then
  (cd "$work/demo-run" && /usr/bin/time -f %M -o "$work/peak" "$program" "$work/demo" --headless \
    --input walkthrough.txt >/dev/null 2>&1)
  row "peak memory (resident) of the demo's walkthrough run" "$(num "$(calc "$(cat "$work/peak") / 1024")" 1)" "MB" \
    "under 50 MB"
else
  row "peak memory of the demo's walkthrough run" "not measured: /usr/bin/time is not installed" ""
fi
row "\`pointclick build\` of the demo game, median of 3 runs" "$(num "$(calc "$demo_build * 1000")" 0)" "ms"

# --- benchmarks --------------------------------------------------------------
bench_rows=()
# A benchmark's median in a unit (ns, us, ms, s), or a counter of its median
# scaled by a factor; "" when the benchmark did not run.
bench_time() {  # name, unit
  jq -r --arg n "$1" --arg u "$2" '
    {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1} as $f |
    [.benchmarks[] | select(.run_name == $n and .aggregate_name == "median" and (.error_occurred | not))][0] |
    if . == null then "" else .real_time * $f[.time_unit] / $f[$u] end' "$work/bench.json"
}
bench_counter() {  # name, counter, factor
  jq -r --arg n "$1" --arg c "$2" --argjson k "$3" '
    [.benchmarks[] | select(.run_name == $n and .aggregate_name == "median" and (.error_occurred | not))][0] |
    if . == null or .[$c] == null then "" else .[$c] * $k end' "$work/bench.json"
}
# The coefficient of variation of a benchmark's time, or of one of its
# counters, in per cent.
bench_cv() {  # name[, counter]
  jq -r --arg n "$1" --arg c "${2:-real_time}" '
    [.benchmarks[] | select(.run_name == $n and .aggregate_name == "cv")][0] |
    if . == null or .[$c] == null then "" else .[$c] * 100 end' "$work/bench.json"
}
brow() {  # what, benchmark, value, decimals, unit, spread[, target]
  local figure="not run"
  [[ -n "$3" ]] && figure=$(num "$3" "$4")
  bench_rows+=("| $1 | ${2:+\`$2\`} | $figure | $5 | ${6:+$(num "$6" 1) %} | ${7:-} |")
}
timed() {  # name, what, unit, decimals[, target]
  brow "$2" "$1" "$(bench_time "$1" "$3")" "$4" "$3" "$(bench_cv "$1")" "${5:-}"
}
counter() {  # name, counter, factor, what, unit, decimals[, target]
  brow "$4" "$1" "$(bench_counter "$1" "$2" "$3")" "$6" "$5" "$(bench_cv "$1" "$2")" "${7:-}"
}
ratio() {  # what, name, over name[, target]
  local a b value=""
  a=$(bench_time "$2" s)
  b=$(bench_time "$3" s)
  [[ -n "$a" && -n "$b" ]] && value=$(calc "$a / $b")
  brow "$1" "" "$value" 2 "x" "" "${4:-}"
}

if $have_bench; then
  say "running the benchmarks ($reps repetitions each; about $((reps * 20)) s) ..."
  env -u DISPLAY "$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/bench.json" 2>"$work/bench.err" || { cat "$work/bench.err" >&2; exit 1; }
  timed BM_TakeAndWriteSave "a save of a 960-pixel room, taken and written: snapshot, thumbnail, compression, \
the atomic write with its flush to the disk" ms 2 "under 20 ms"
  timed BM_ReadAndRestoreSave "a load: that save read and restored" ms 2 "under 20 ms"
  counter BM_TakeAndWriteSave file_KB 1 "the save file of that room (pixel art of 960 x 144)" KB 0 "under 300 KB"
  timed BM_PresentScrolledFrame "\`PresentFrame\` of a scrolled 960-pixel room with 10 objects" us 2
  timed BM_CopyFrameBytes "a \`memcpy\` of the bytes that frame moves" us 2
  ratio "the scrolled frame against that \`memcpy\`" BM_PresentScrolledFrame BM_CopyFrameBytes "within 4 x"
  timed BM_RoomWindowAndScreenCopy/0 "\`CopyRoomWindow\` + \`CopyScreen\` of one frame" us 2
  timed BM_MemcpySameBytes "a \`memcpy\` of the same bytes" us 2
  ratio "the two copies against that \`memcpy\`" BM_RoomWindowAndScreenCopy/0 BM_MemcpySameBytes "within 4 x"
  timed BM_DrawEightActorsWithHeads "\`DrawActors\` of 8 actors with heads against a depth mask" us 2
  timed BM_InterpreterPassOf25Slots "one interpreter pass of 25 running slots" us 2
  timed BM_FrameWithActorsSlotsAndSpeech "a frame with 8 actors, 25 slots and one spoken line" us 2 \
    "under 143 us (5 % of a 70 Hz frame)"
  timed BM_LoadWideLevel "\`LoadLevel\` of a 960-pixel room with 10 objects" ms 2 "under 15 ms"
  timed BM_ParseWideLevelItemsOnly "its items parsed with \`std::from_chars\` alone" ms 2
  ratio "\`LoadLevel\` against the items alone" BM_LoadWideLevel BM_ParseWideLevelItemsOnly "within 2 x"
  timed BM_DataFileReaderLevel960/bulk:0 "\`DataFileReader\`: that Level file item by item" ms 2 "under 10 ms"
  timed BM_DataFileReaderLevel960/bulk:1 "\`DataFileReader\`: the same, the pixels a pane at a time" ms 2
  timed BM_FromCharsLevel960 "\`std::from_chars\` over the same buffer" ms 2
  ratio "\`DataFileReader\` item by item against \`std::from_chars\`" BM_DataFileReaderLevel960/bulk:0 \
    BM_FromCharsLevel960 "within 2 x"
  counter BM_ConvertFrame pixel 1e9 "window backend: a frame through the palette (the colour table, then \
64000 pixels), a pixel" ns 3 "under 0.5 ns"
  counter BM_ConvertFramePlainLoop pixel 1e9 "the plain one-load-one-store loop, a pixel" ns 3
  timed BM_BuildThreeWideRooms "\`pointclick build\` of a game of three 960-pixel rooms" ms 1 "under 1 s"
  if command -v xvfb-run >/dev/null; then
    say "the window idling on a still picture under xvfb-run (10 s) ..."
    xvfb-run -a "$bench" --benchmark_filter='^BM_WindowIdleStillPicture' --benchmark_format=json \
      >"$work/idle.json" 2>"$work/idle.err" || { cat "$work/idle.err" >&2; exit 1; }
    idle=$(jq -r '[.benchmarks[] | select(.error_occurred | not) | .cpu_percent][0] // ""' "$work/idle.json")
    brow "the window idling on a still picture for 10 s under Xvfb, the whole process" \
      BM_WindowIdleStillPicture "$idle" 1 "% of one core" "" "under 5 %"
  else
    brow "the window idling on a still picture under Xvfb (not measured: xvfb-run is not installed)" \
      BM_WindowIdleStillPicture "" 1 "% of one core" "" "under 5 %"
  fi
fi

# --- the web build -----------------------------------------------------------
site=$root/build/web/site
web_rows=()
kb() { num "$(calc "$1 / 1024")" 0; }
if [[ -f "$site/pointclick.wasm" && -f "$site/pointclick.js" ]]; then
  say "measuring the web build in build/web/site ..."
  web_total=0
  web_total_gz=0
  for f in pointclick.wasm pointclick.js game.pack; do
    [[ -f "$site/$f" ]] || continue
    raw=$(stat -c %s "$site/$f")
    gz=$(gzip -9 -c "$site/$f" | wc -c)
    web_rows+=("| \`$f\` | $(kb "$raw") | $(kb "$gz") |")
    if [[ $f != game.pack ]]; then
      web_total=$((web_total + raw))
      web_total_gz=$((web_total_gz + gz))
    fi
  done
  web_rows=("| the engine: \`pointclick.wasm\` + \`pointclick.js\` | $(kb "$web_total") | $(kb "$web_total_gz") |" "${web_rows[@]}")
  web_when=$(date -u -r "$site/pointclick.wasm" '+%Y-%m-%d %H:%M UTC')
  # In headless chromium (bench/web_bench.mjs), where the browser tests can run.
  page_rows=()
  if command -v node >/dev/null && [[ -x /usr/bin/chromium && -d tests/browser/node_modules/playwright-core ]]; then
    say "the web build in headless chromium (about a minute) ..."
    if POINTCLICK_BINARY=$program node bench/web_bench.mjs --json >"$work/web.json" 2>"$work/web.err"; then
      web() { jq -r "$1" "$work/web.json"; }
      page_rows+=("| page load to the title menu, local server (most of it the demo's own logo, fades and black pause, timed by the clock) \
| $(num "$(web '.loadToTitleMs / 1000')" 2) | s | |")
      page_rows+=("| headless chromium idling on the title menu for 10 s, all its processes \
| $(num "$(web .titleCpuPercent)" 1) | % of one core | under 10 % |")
      page_rows+=("| the same, idling in the demo's first room | $(num "$(web .roomCpuPercent)" 1) | % of one core | under 10 % |")
      page_rows+=("| one main-loop pass, the demo's walkthrough replayed in the page ($(num "$(web .frames)" 0) frames) \
| $(num "$(web .pagePassUs)" 1) | us | |")
      page_rows+=("| the same walkthrough run natively headless (\`build/bench/pointclick\`), one pass \
| $(num "$(web .nativePassUs)" 1) | us | |")
      page_rows+=("| the page against the native run | $(num "$(web '.pagePassUs / .nativePassUs')" 2) | x | within 3 x |")
    else
      page_rows+=("| in headless chromium | not measured: bench/web_bench.mjs failed ($(grep -m1 . "$work/web.err")) | | |")
    fi
  fi
fi

# --- the file ----------------------------------------------------------------
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
cores=$(grep -c '^processor' /proc/cpuinfo)
mhz=$(sed -n 's/^cpu MHz[[:space:]]*: //p' /proc/cpuinfo | head -1)
# The compiler as CMake found it: its kind and version, and what it says of
# itself.
compiler_file=$(ls "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
compiler_of() { sed -n "s/^set(CMAKE_CXX_COMPILER$1 \"\\{0,1\\}\\([^\")]*\\).*/\\1/p" "$compiler_file" | head -1; }
compiler=$(compiler_of "")
compiler_version="$(compiler_of _ID) $(compiler_of _VERSION) ($compiler: $("$compiler" --version | head -1))"
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$build/CMakeCache.txt")
{
  echo "# Figures"
  echo
  echo "Written by \`make figures\` (scripts/figures.sh) on the machine below; run it again rather than edit"
  echo "this file. A figure is the median of the runs named; the spread is the benchmark's coefficient of"
  echo "variation over its repetitions. Compare figures of the same machine only."
  echo
  echo "- machine: ${cpu:-unknown processor}, $cores cores (/proc/cpuinfo)${mhz:+, $(num "$mhz" 0) MHz}; $(uname -srm)"
  echo "- load average: $load_before before the runs, $(cut -d' ' -f1-3 /proc/loadavg) after"
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- commit: $commit"
  echo "- compiler: $compiler_version, Release (\`$flags\`)"
  echo
  echo "## Whole runs"
  echo
  echo "The Release program (\`build/bench/pointclick\`) on the demo game it built; output to /dev/null."
  echo
  echo "| what | figure | unit | target |"
  echo "|---|---|---|---|"
  printf '%s\n' "${whole_rows[@]}"
  echo
  echo "## Benchmarks"
  echo
  if $have_bench; then
    echo "The Google Benchmark programs of bench/ (\`make bench\`), medians of $reps repetitions."
    echo
    echo "| what | benchmark | median | unit | spread | target |"
    echo "|---|---|---|---|---|---|"
    printf '%s\n' "${bench_rows[@]}"
  else
    echo "Not measured: the Google Benchmark library (Debian's libbenchmark-dev) was not found when"
    echo "build/bench was configured, so bench/ was not built. Among what is missing are the time of a save"
    echo "and of a load and the scrolled frame against a \`memcpy\`."
  fi
  echo
  echo "## The web build"
  echo
  if [[ ${#web_rows[@]} -gt 0 ]]; then
    echo "What a player downloads, from build/web/site as it stood (written $web_when; \`make web\` builds it)."
    echo
    echo "| file | raw, KB | gzip -9, KB |"
    echo "|---|---|---|"
    printf '%s\n' "${web_rows[@]}"
    echo
    if [[ ${#page_rows[@]} -gt 0 ]]; then
      echo "In headless chromium on a local server (\`node bench/web_bench.mjs\`):"
      echo
      echo "| what | figure | unit | target |"
      echo "|---|---|---|---|"
      printf '%s\n' "${page_rows[@]}"
    else
      echo "In headless chromium: not measured (it needs node, /usr/bin/chromium and playwright-core in"
      echo "tests/browser/node_modules, which \`scripts/deps.sh --test\` installs)."
    fi
  else
    echo "Not built: build/web/site holds no engine (\`make web\` builds it, then \`make figures\` measures it)."
  fi
} >"$work/figures.md"
# Written whole or not at all.
mkdir -p "$(dirname "$out")"
cp "$work/figures.md" "$out.tmp"
sync "$out.tmp"
mv "$out.tmp" "$out"
say "wrote ${out#"$root"/}"
