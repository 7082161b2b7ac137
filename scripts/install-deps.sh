#!/usr/bin/env bash
# Installs the Debian packages of the given groups, or says which are missing.
# Usage: scripts/install-deps.sh [group...]   (groups: base, sanitizers, windows; default base)
set -euo pipefail

packages_for() {
    case "$1" in
    base)
        echo cmake make g++ pkg-config python3 libglfw3-dev libglm-dev python3-glad \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool \
            libgl1-mesa-dri libglx-mesa0 binutils \
            libx11-dev libegl-dev libegl-mesa0 libstb-dev python3-numpy \
            python3-venv python3-pip python3-setuptools python3-wheel libxdamage-dev
        ;;
    windows)
        # The posix thread flavour of mingw-w64: std::thread needs it. Wine draws
        # GL through the host's Mesa on the virtual display.
        echo cmake make python3 python3-glad libglm-dev libstb-dev googletest dpkg-dev \
            gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            wine64 libgl1 libgl1-mesa-dri libglx-mesa0 xvfb xauth libstb-dev
        ;;
    sanitizers)
        # make asan, make tsan, make fuzz: clang with its sanitizer and libFuzzer
        # runtimes, and the symbolizer that puts names in their reports.
        echo clang libclang-rt-14-dev llvm
        ;;
    *)
        echo "unknown package group: $1" >&2
        exit 2
        ;;
    esac
}

# Another package manager (an unattended upgrade, a parallel job) may hold
# the dpkg or package-list lock for a while: wait for it, within a bound,
# instead of failing at once. Any other failure ends the script as before.
LOCK_WAIT_SECONDS=600
apt_get() {
    local deadline=$((SECONDS + LOCK_WAIT_SECONDS)) errors
    errors=$(mktemp)
    while ! apt-get "$@" 2>"$errors"; do
        cat "$errors" >&2
        if ! grep -q "Could not get lock" "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$errors"
            return 1
        fi
        echo "Waiting for another package manager to release its lock..."
        sleep 5
    done
    cat "$errors" >&2
    rm -f "$errors"
}

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(base)

missing=()
for group in "${groups[@]}"; do
    for pkg in $(packages_for "$group"); do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi

    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -qq "${missing[@]}"
fi

for group in "${groups[@]}"; do
    if [ "$group" = windows ]; then
        "$(dirname "$0")/fetch-glfw-source.sh"
    fi
done
