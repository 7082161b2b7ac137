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
            libx11-dev imagemagick
        ;;
    windows)
        # The posix thread flavour of mingw-w64: std::thread needs it. Wine draws
        # GL through the host's Mesa on the virtual display.
        echo cmake make python3 python3-glad libglm-dev googletest dpkg-dev \
            gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            wine64 libgl1 libgl1-mesa-dri libglx-mesa0 xvfb xauth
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
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi

for group in "${groups[@]}"; do
    if [ "$group" = windows ]; then
        "$(dirname "$0")/fetch-glfw-source.sh"
    fi
done
