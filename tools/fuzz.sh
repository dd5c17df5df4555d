#!/usr/bin/env bash
# Long fuzzing campaign over one target, with a corpus kept between campaigns.
#   tools/fuzz.sh TARGET SECONDS     e.g. tools/fuzz.sh FuzzMap 3600
#   tools/fuzz.sh --list             the targets and their seed folders
# The corpus lives in build/fuzz-corpus/TARGET (the target's seed folder in fuzz/targets.txt is
# read too, so new seeds join it); crashes land in build/fuzz-crashes/TARGET. A crash found is a fault: fix it
# and copy the input into the target's seed folder, so ./test.sh replays it from then on.
#   SUMBALL_FUZZ_JOBS=N  parallel workers (default 1; keep it to 4 on a shared machine)
#   SUMBALL_FUZZ_RUNS=N  also stop once N inputs have run in all (split evenly over the workers),
#                        so a campaign can be sized by executions; SECONDS still bounds it
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh

targets=fuzz/targets.txt
usage() {
    echo "usage: tools/fuzz.sh TARGET SECONDS | --list" >&2
    exit 2
}
if [ "${1:-}" = "--list" ]; then
    grep -v '^#' "$targets"
    exit 0
fi
[ $# -eq 2 ] || usage
target=$1
seconds=$2
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage
seeds=$(awk -v t="$target" '$1 == t { print $2 }' "$targets")
if [ -z "$seeds" ]; then
    echo "tools/fuzz.sh: no target $target; known: $(grep -v '^#' "$targets" | awk '{print $1}' | xargs)" >&2
    exit 2
fi
jobs=${SUMBALL_FUZZ_JOBS:-1}
[[ "$jobs" =~ ^[0-9]+$ ]] && [ "$jobs" -gt 0 ] || usage
runs=${SUMBALL_FUZZ_RUNS:-}
run_limit=()
if [ -n "$runs" ]; then
    [[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -gt 0 ] || usage
    # libFuzzer counts -runs per worker; round up so the workers together reach the total.
    run_limit=(-runs=$(((runs + jobs - 1) / jobs)))
fi

build=build/fuzz
echo "== build ($build)"
CC=clang CXX=clang++ cmake -S . -B "$build" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUMBALL_WERROR=OFF -DSUMBALL_BUILD_FUZZ=ON -DSUMBALL_BUILD_DESKTOP=OFF \
    -DSUMBALL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$build" -j "$(sumball_jobs)" --target "$target"

corpus=build/fuzz-corpus/$target
crashes=build/fuzz-crashes/$target
mkdir -p "$corpus" "$crashes"

echo "== $target for $seconds s${runs:+ or $runs executions}, $jobs worker(s); corpus $corpus ($(ls "$corpus" | wc -l) inputs)"
# The workers write their logs into the working folder: each target gets a folder of its own,
# so campaigns over different targets can run side by side.
log=$PWD/build/fuzz-$target.log
work=build/fuzz-work/$target
rm -rf "$work"
mkdir -p "$work"
root=$PWD
start=$(date +%s)
status=0
# An input counts as hung after 60 s: on a machine shared with builds a niced worker can wait
# well over 10 s for a core, which once passed a 3-byte input off as a hang.
(cd "$work" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    nice "$root/$build/fuzz/$target" -max_total_time="$seconds" "${run_limit[@]}" -max_len=65536 \
    -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/$crashes/" \
    -jobs="$jobs" -workers="$jobs" "$root/$corpus" "$root/$seeds") >"$log" 2>&1 || status=$?
wall=$(($(date +%s) - start))
# libFuzzer runs every job (even a single one) in a child with a log of its own, and copies
# each child's log into its own output as the child ends: the campaign log holds them all.
logs=("$log")
execs=$(grep -h 'stat::number_of_executed_units' "${logs[@]}" 2>/dev/null | awk '{s += $2} END {print s + 0}')
cov=$(grep -h -o 'cov: [0-9]*' "${logs[@]}" 2>/dev/null | awk '{print $2}' | sort -n | tail -n 1)
ft=$(grep -h -o 'ft: [0-9]*' "${logs[@]}" 2>/dev/null | awk '{print $2}' | sort -n | tail -n 1)
rm -rf "$work"
found=$(ls "$crashes" | wc -l)
echo "$target: ${execs} executions in ${wall} s on ${jobs} worker(s), coverage ${cov:-?} edges (${ft:-?} features), corpus $(ls "$corpus" | wc -l) inputs, ${found} crash input(s) in $crashes; log $log" | tee -a "$log"
if [ "$found" -gt 0 ] || [ "$status" -ne 0 ]; then exit 1; fi
