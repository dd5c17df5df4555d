#!/usr/bin/env bash
# Keeps the layers apart. Run by ctest (and so by ./test.sh and every landing):
#   check_layers.sh ROOT engine   nothing under src/platform includes game code
#   check_layers.sh ROOT outside  SDL, OpenGL, epoxy and curl headers only in the desktop binding
#   check_layers.sh ROOT format   every source file already as clang-format would write it
# Prints each offending line as file:line and exits non-zero when there is one.
set -uo pipefail
root=${1:?source root}
what=${2:?engine, outside or format}
cd "$root" || exit 2

sources() {
    find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort
}

case "$what" in
engine)
    # The engine is the bottom layer: its own headers, the standard library and outside
    # libraries, never a game folder (any quoted include that does not start with platform/).
    bad=$(sources src/platform | xargs grep -nE '^\s*#\s*include\s*"' |
        grep -vE '#\s*include\s*"platform/')
    if [ -n "$bad" ]; then
        echo "The engine (src/platform) must not include game code:"
        echo "$bad"
        exit 1
    fi
    ;;
outside)
    # The desktop binding is the one place that speaks to the window, GPU and network libraries.
    # Its own tests and the renderer's benchmark drive those libraries directly, as they must.
    bad=$(sources src tests bench fuzz | grep -vE '^(src|tests)/platform/desktop/' |
        grep -vxF 'bench/RenderBench.cpp' |
        xargs grep -nE '^\s*#\s*include\s*[<"](SDL[^/]*\.h|SDL2/|GL/|GLES|epoxy/|EGL/|curl/)')
    if [ -n "$bad" ]; then
        echo "SDL, OpenGL, epoxy and curl belong in src/platform/desktop only:"
        echo "$bad"
        exit 1
    fi
    ;;
format)
    if ! command -v clang-format >/dev/null 2>&1; then
        echo "clang-format is missing (tools/deps.sh lists the package)"
        exit 1
    fi
    # Files in batches, in parallel; clang-format names each file it would change.
    out=$(sources src tests bench fuzz | xargs -P 4 -n 40 clang-format --dry-run -Werror 2>&1)
    if [ -n "$out" ]; then
        echo "Not formatted (run clang-format -i on them, or git clang-format before committing):"
        echo "$out" | grep -oE '^[^:]+\.(h|hpp|cpp|cc):' | sort -u | sed 's/:$//'
        exit 1
    fi
    ;;
*)
    echo "unknown check: $what" >&2
    exit 2
    ;;
esac
