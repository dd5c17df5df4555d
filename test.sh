#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
#   SUMBALL_SKIP_SANITIZE=1  skips the second pass under the address / undefined sanitizers.
#   SUMBALL_SKIP_THREADS=1   skips the pass under the thread sanitizer.
#   SUMBALL_SKIP_FUZZ=1      skips the short fuzzing pass over the parsers of outside text.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
sumball_ensure_packages test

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
echo "== the game against a hostile network"
# Each row starts the real game and times it, so they run alone.
ctest --test-dir "$build" --output-on-failure -C Network -L test_outside

if [ "${SUMBALL_SKIP_SANITIZE:-0}" != "1" ]; then
    asan=${build}-asan
    echo "== build under address and undefined-behaviour sanitizers ($asan)"
    cmake -S . -B "$asan" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSUMBALL_WERROR=$werror -DSUMBALL_SANITIZE=ON -DSUMBALL_BUILD_BENCH=OFF
    cmake --build "$asan" -j "$jobs"
    echo "== tests under sanitizers"
    # The 200-level soak already ran above; instrumented it takes many minutes for nothing new.
    soak='Cycle\.TwoHundredLevelsInARow'
    # Mesa's drivers keep allocations until exit; leaks are not ours to report there.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$asan" --output-on-failure -j "$jobs" -E "$soak"
fi

if [ "${SUMBALL_SKIP_THREADS:-0}" != "1" ]; then
    tsan=${build}-tsan
    echo "== build under the thread sanitizer ($tsan)"
    # Only the suites whose code runs on worker threads: the outside services (remote settings,
    # uploaders, HTTP, reachability, adverts) and the game's use of them through the main-thread
    # queue. The rest of the game is single-threaded and already ran twice above.
    cmake -S . -B "$tsan" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSUMBALL_WERROR=$werror -DSUMBALL_SANITIZE_THREAD=ON -DSUMBALL_BUILD_BENCH=OFF
    cmake --build "$tsan" -j "$jobs" --target test_services test_platform_services
    echo "== tests under the thread sanitizer"
    # Drawing tests only exercise Mesa's own threads, which are not built for the sanitizer.
    drawing='^(GameRender|RenderTest|MeshSimplify|DesktopAppRun|QuitWhileStalled|ShopRender)\.'
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir "$tsan" --output-on-failure -j "$jobs" \
        -L '^(test_services|test_platform_services)$' -E "$drawing"
fi

if [ "${SUMBALL_SKIP_FUZZ:-0}" != "1" ]; then
    fuzz=${build}-fuzz
    echo "== fuzz targets ($fuzz)"
    # Warnings are gcc's to judge (the pass above); clang here only hunts crashes.
    CC=clang CXX=clang++ cmake -S . -B "$fuzz" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSUMBALL_WERROR=OFF -DSUMBALL_BUILD_FUZZ=ON -DSUMBALL_BUILD_DESKTOP=OFF \
        -DSUMBALL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
    targets=$(grep -v '^#' fuzz/targets.txt | awk '{print $1}')
    # shellcheck disable=SC2086
    cmake --build "$fuzz" -j "$jobs" --target $targets
    # A fixed seed and run count keep this pass repeatable; longer campaigns are run by hand
    # (tools/fuzz.sh). Every input in a seed folder runs first, so a crash once found stays fixed.
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    while read -r target seeds; do
        echo "-- $target"
        mkdir -p "$corpus/$target"
        "$fuzz/fuzz/$target" -seed=1 -runs=20000 -max_len=16384 "$corpus/$target" "$seeds" 2>&1 |
            tail -n 2
    done < <(grep -v '^#' fuzz/targets.txt)
fi
