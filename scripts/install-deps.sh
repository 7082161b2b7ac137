#!/usr/bin/env bash
# Installs the Debian packages a make target needs, or says which are missing.
# Usage: scripts/install-deps.sh [group...]   (groups: base; more are added per target)
set -euo pipefail

packages_for() {
    case "$1" in
    base)
        echo cmake make g++ pkg-config python3 libglfw3-dev libglm-dev python3-glad \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool \
            libgl1-mesa-dri libglx-mesa0 binutils \
            libx11-dev imagemagick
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

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
