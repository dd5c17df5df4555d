#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages a command needs are present.
# As root we install what is missing; otherwise we print the one command to run and stop.
#
# Two lists: what building and playing the game needs (./run.sh), and what testing adds on top
# (./test.sh: GoogleTest, the loopback HTTP server, the benchmark library and what the benchmarks
# compare against, an X server for the windowed checks, and clang for the fuzz pass). A player
# never installs a fuzzing toolchain.
SUMBALL_PLAY_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libglm-dev nlohmann-json3-dev
    libcurl4-openssl-dev ca-certificates
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev
    libgl1-mesa-dri libegl-mesa0 libegl1
    fonts-wqy-microhei fonts-dejavu-core
)
SUMBALL_TEST_PACKAGES=(
    git
    libgtest-dev libgmock-dev libcpp-httplib-dev
    libbenchmark-dev libtweeny-dev libbullet-dev
    xvfb xauth
    clang libclang-rt-14-dev clang-format
)

# The packages a purpose needs: "play" for ./run.sh, "test" for ./test.sh (play and test lists).
sumball_packages_for() {
    case "$1" in
        play) echo "${SUMBALL_PLAY_PACKAGES[@]}" ;;
        test) echo "${SUMBALL_PLAY_PACKAGES[@]}" "${SUMBALL_TEST_PACKAGES[@]}" ;;
        *)
            echo "sumball_packages_for: unknown purpose '$1' (play or test)" >&2
            return 2
            ;;
    esac
}

# Prints the packages of a purpose that are not installed, space separated.
sumball_missing_packages() {
    local wanted missing=()
    wanted=$(sumball_packages_for "$1") || return 2
    for p in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

# sumball_ensure_packages play|test
sumball_ensure_packages() {
    local purpose=${1:?sumball_ensure_packages needs play or test} missing
    missing=$(sumball_missing_packages "$purpose") || return 2
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Sumball needs these Debian packages. Run:" >&2
        echo "  sudo apt-get install -y $missing" >&2
        return 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing || return 1
}

sumball_generator() {
    if command -v ninja >/dev/null 2>&1; then echo "-GNinja"; fi
}

sumball_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}
