#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
#   SUMBALL_SKIP_SANITIZE=1  skips the second pass under the address / undefined sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
sumball_ensure_packages

jobs=$(sumball_jobs)
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Render tests open an offscreen GL context; no X server is needed for that.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

build=${SUMBALL_TEST_BUILD_DIR:-build/test}
echo "== build ($build)"
cmake -S . -B "$build" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUMBALL_WERROR=$werror
cmake --build "$build" -j "$jobs"
echo "== tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ "${SUMBALL_SKIP_SANITIZE:-0}" != "1" ]; then
    asan=${build}-asan
    echo "== build under address and undefined-behaviour sanitizers ($asan)"
    cmake -S . -B "$asan" $(sumball_generator) -DCMAKE_BUILD_TYPE=Debug \
        -DSUMBALL_WERROR=$werror -DSUMBALL_SANITIZE=ON -DSUMBALL_BUILD_BENCH=OFF
    cmake --build "$asan" -j "$jobs"
    echo "== tests under sanitizers"
    # Mesa's drivers keep allocations until exit; leaks are not ours to report there.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$asan" --output-on-failure -j "$jobs"
fi
