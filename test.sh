#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
sumball_ensure_packages

build=${SUMBALL_TEST_BUILD_DIR:-build/test}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

cmake -S . -B "$build" $(sumball_generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUMBALL_WERROR=$werror
cmake --build "$build" -j "$(sumball_jobs)"
# Render tests open an offscreen GL context; no X server is needed for that.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --test-dir "$build" --output-on-failure -j "$(sumball_jobs)"
