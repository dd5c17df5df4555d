#!/usr/bin/env bash
# Starts the game from a build folder: the windowed game when there is a display, else the
# headless simulator, which plays the first level with its bot and prints a JSON summary.
#   tools/launch.sh BUILD_DIR [ARGS...]   (ARGS go to the program started)
# run.sh ends here; a test runs it headless to check what a player without a display gets.
set -euo pipefail
build=${1:?usage: tools/launch.sh BUILD_DIR [ARGS...]}
shift
bin=$build/bin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ -x "$bin/sumball" ]; then exec "$bin/sumball" "$@"; fi
    echo "launch: $bin/sumball is missing (was the desktop game built?); playing headless" >&2
fi
if [ -x "$bin/sumball-sim" ]; then exec "$bin/sumball-sim" --levels 1 "$@"; fi
echo "launch: $bin/sumball-sim is missing: build the game first (./run.sh does)" >&2
exit 1
