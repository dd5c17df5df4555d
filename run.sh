#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game (headless without a display).
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
sumball_ensure_packages

build=build/release
cmake -S . -B "$build" $(sumball_generator) -DCMAKE_BUILD_TYPE=Release -DSUMBALL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(sumball_jobs)"

if [ -x "$build/sumball" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec "$build/sumball" "$@"
elif [ -x "$build/sumball-sim" ]; then
    exec "$build/sumball-sim" --levels 1 "$@"
else
    exec "$build/sumball-demo" "$@"
fi
