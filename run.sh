#!/usr/bin/env bash
# Installs what playing needs, builds the game and the simulator (Release) and starts the game;
# without a display the simulator plays the first level headless and prints its summary.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
sumball_ensure_packages play

build=build/release
cmake -S . -B "$build" $(sumball_generator) -DCMAKE_BUILD_TYPE=Release \
    -DSUMBALL_BUILD_TESTS=OFF -DSUMBALL_BUILD_BENCH=OFF -DSUMBALL_BUILD_FUZZ=OFF >/dev/null
# Only what playing needs: not the tests, benchmarks or the other tools.
cmake --build "$build" -j "$(sumball_jobs)" --target sumball sumball-sim
exec tools/launch.sh "$build" "$@"
