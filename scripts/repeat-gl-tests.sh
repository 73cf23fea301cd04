#!/usr/bin/env bash
# Runs the test programs that draw through OpenGL (Mesa's llvmpipe) over and
# over on a loaded machine, to show that none of them fails now and then:
# every program that takes under 15 seconds runs 200 times, every case of a
# longer program 10 times, several programs at once, while the project is built from
# scratch beside them. Each run gets its own heap layout
# (TR2_TEST_HEAP_SHIFT), since a fault at exit can hang on where the
# driver's allocations land. Not part of the test command: it takes about an
# hour and a half on 8 cores.
#
#   bash scripts/repeat-gl-tests.sh [BUILD]     (BUILD: build-test by default,
#                                                 built by scripts/test.sh)
# Settings: TR2_REPEAT_SHORT (200), TR2_REPEAT_LONG (10), TR2_REPEAT_JOBS (6),
# TR2_REPEAT_LOAD_JOBS (2; 0 runs no build beside), TR2_REPEAT_OUT (a new
# temporary folder; the logs of failed runs are kept there), TR2_REPEAT_ONLY
# (a pattern: only the programs whose names match it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-test}
SHORT=${TR2_REPEAT_SHORT:-200}
LONG=${TR2_REPEAT_LONG:-10}
JOBS=${TR2_REPEAT_JOBS:-6}
LOAD_JOBS=${TR2_REPEAT_LOAD_JOBS:-2}
OUT=${TR2_REPEAT_OUT:-$(mktemp -d /tmp/tr2-repeat.XXXXXX)}
LIMIT=15
mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY || true

# The programs that make an OpenGL context: their sources ask for one
# (TR2_REPEAT_ONLY, a pattern, keeps only the programs whose names match it).
# The runs of a program that saves pictures under fixed names in the build's
# screens folder take turns, as CTest's resource locks make them.
programs=()
declare -A turns
for src in $(grep -lE 'offscreen|OpenGl|GlPicture|DeviceKind::Gl' tests/*/*_test.cpp | sort); do
  rel=${src#tests/}
  prog="$BUILD/tests/$(dirname "$rel")_$(basename "$rel" .cpp)"
  [[ $(basename "$prog") =~ ${TR2_REPEAT_ONLY:-.} ]] || continue
  [[ -x $prog ]] || { echo "repeat-gl-tests: $prog is not built (run scripts/test.sh first)" >&2; exit 2; }
  programs+=("$prog")
  turns[$prog]=0
  if grep -qE 'ScreenPicturePath|"screens"' "$src"; then turns[$prog]=1; fi
done

# A from-scratch build beside the runs keeps every core busy (no compiler
# cache), started again whenever it ends, until the runs are done.
load_pid=""
if (( LOAD_JOBS > 0 )); then
  # In a process group of its own, so it ends with everything it started.
  setsid bash -c '
    while true; do
      rm -rf "$1/load-build"
      CCACHE_DISABLE=1 cmake -S . -B "$1/load-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR2_SANITIZE=ON \
        -DTR2_TESTS=ON -DTR2_BENCH=OFF >/dev/null 2>&1 || true
      CCACHE_DISABLE=1 cmake --build "$1/load-build" -j"$2" >/dev/null 2>&1 || true
    done' _ "$OUT" "$LOAD_JOBS" &
  load_pid=$!
  trap 'kill -- -$load_pid 2>/dev/null || true; rm -rf "$OUT/load-build"' EXIT
fi

# One line a run: heap shift, program, case filter ("*" for the whole program).
jobs_file="$OUT/runs.txt"
short_file="$OUT/short.txt"
long_file="$OUT/long.txt"
: >"$short_file"
: >"$long_file"
for prog in "${programs[@]}"; do
  # A program that CTest runs one case at a time (its cases each need a
  # process of their own, like the arcade routes that start the game twice)
  # repeats case by case without a whole run.
  took=$LIMIT
  if [[ ! -e "${prog}[1]_include.cmake" ]]; then
    start=$(date +%s)
    if TR2_TEST_HEAP_SHIFT=0 "$prog" >"$OUT/first-$(basename "$prog").log" 2>&1; then :; else
      echo "repeat-gl-tests: $(basename "$prog") failed on its first run (log: $OUT/first-$(basename "$prog").log)" >&2
    fi
    took=$(( $(date +%s) - start ))
  fi
  if (( took < LIMIT )); then
    for ((i = 1; i <= SHORT; ++i)); do echo "$i $prog * ${turns[$prog]}" >>"$short_file"; done
    echo "$(basename "$prog"): ${took} s, $SHORT runs"
  else
    cases=$("$prog" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}' | grep -v DISABLED_ || true)
    n=0
    for c in $cases; do
      for ((i = 1; i <= LONG; ++i)); do echo "$i $prog $c ${turns[$prog]}" >>"$long_file"; done
      n=$((n + 1))
    done
    echo "$(basename "$prog"): $n cases, $LONG runs each"
  fi
done

run_one() {
  local shift=$1 prog=$2 filter=$3 take_turns=$4
  local log
  log="$OUT/run-$(basename "$prog")-${filter//[^A-Za-z0-9]/_}-$shift.log"
  local turns=()
  if [[ $take_turns == 1 ]]; then turns=(flock "$OUT/$(basename "$prog").lock"); fi
  if TR2_TEST_HEAP_SHIFT=$shift "${turns[@]}" "$prog" --gtest_filter="$filter" >"$log" 2>&1; then
    rm -f "$log"
  else
    echo "FAILED (exit $?): $(basename "$prog") --gtest_filter=$filter with TR2_TEST_HEAP_SHIFT=$shift, log $log"
  fi
}
export -f run_one
export OUT

# The short programs' runs first, then the long cases', each interleaved
# (run 1 of each, then run 2, ...) so the parallel slots hold different programs.
{ sort -s -n -k1,1 "$short_file"; sort -s -n -k1,1 "$long_file"; } >"$jobs_file"
total=$(wc -l <"$jobs_file")
failures=$(xargs -P "$JOBS" -L 1 bash -c 'run_one "$@"' _ <"$jobs_file" | tee "$OUT/failures.txt" | wc -l)
echo "repeat-gl-tests: $total runs, $failures failed (logs in $OUT)"
(( failures == 0 ))
