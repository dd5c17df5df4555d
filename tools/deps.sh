#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages the build needs are present.
# As root we install what is missing; otherwise we print the one command to run and stop.
SUMBALL_PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    libglm-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    libtweeny-dev libbullet-dev
    libcurl4-openssl-dev ca-certificates
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev
    libgl1-mesa-dri libegl-mesa0 libegl1 xvfb xauth
    fonts-wqy-microhei fonts-dejavu-core
    clang libclang-rt-14-dev
)

sumball_missing_packages() {
    local missing=()
    for p in "${SUMBALL_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

sumball_ensure_packages() {
    local missing
    missing=$(sumball_missing_packages)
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
