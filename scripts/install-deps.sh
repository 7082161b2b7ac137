#!/usr/bin/env bash
# Installs the Debian packages of the given groups, or says which are missing.
# Usage: scripts/install-deps.sh [group...]   (groups: base, browser, sanitizers, windows;
# default base and browser)
set -euo pipefail

packages_for() {
    case "$1" in
    base)
        echo cmake make g++ pkg-config python3 libglfw3-dev libglm-dev python3-glad \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool \
            libgl1-mesa-dri libglx-mesa0 binutils \
            libx11-dev libegl-dev libegl-mesa0 libstb-dev python3-numpy \
            python3-venv python3-pip python3-setuptools python3-wheel libxdamage-dev \
            libcivetweb-dev libturbojpeg0-dev
        ;;
    browser)
        # The served view's tests: Debian's headless Chromium, and Node for
        # puppeteer-core (npm's, installed below into tests/browser).
        echo chromium-headless-shell nodejs
        ;;
    windows)
        # nasm assembles libjpeg-turbo's SIMD code for the DLL; curl, and Node
        # with the browser group's ws package, fetch the DLL's served view.
        # The posix thread flavour of mingw-w64: std::thread needs it. Wine draws
        # GL through the host's Mesa on the virtual display.
        echo cmake make python3 python3-glad libglm-dev libstb-dev googletest dpkg-dev \
            gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            wine64 libgl1 libgl1-mesa-dri libglx-mesa0 xvfb xauth libstb-dev nasm curl nodejs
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
[ ${#groups[@]} -eq 0 ] && groups=(base browser)

# The browser's packages come without their recommends, which would bring
# systemd, udev and cups.
missing=()
missing_lean=()
for group in "${groups[@]}"; do
    for pkg in $(packages_for "$group"); do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            if [ "$group" = browser ]; then missing_lean+=("$pkg"); else missing+=("$pkg"); fi
        fi
    done
    # Debian's nodejs comes without npm; a Node from elsewhere may bring its own.
    if [ "$group" = browser ] && ! command -v npm >/dev/null; then
        missing_lean+=(npm)
    fi
done

if [ $((${#missing[@]} + ${#missing_lean[@]})) -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:"
        [ ${#missing[@]} -eq 0 ] || echo "  sudo apt-get install -y ${missing[*]}"
        [ ${#missing_lean[@]} -eq 0 ] ||
            echo "  sudo apt-get install -y --no-install-recommends ${missing_lean[*]}"
        exit 1
    fi

    echo "Installing: ${missing[*]} ${missing_lean[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    [ ${#missing[@]} -eq 0 ] || apt_get install -y -qq "${missing[@]}"
    [ ${#missing_lean[@]} -eq 0 ] || apt_get install -y -qq --no-install-recommends "${missing_lean[@]}"
fi

for group in "${groups[@]}"; do
    if [ "$group" = windows ]; then
        "$(dirname "$0")/fetch-windows-sources.sh"
    fi
    # puppeteer-core at the lock file's version; it downloads no browser.
    if [ "$group" = browser ]; then
        browser_tests="$(dirname "$0")/../tests/browser"
        if [ ! -e "$browser_tests/node_modules/.package-lock.json" ] ||
            ! cmp -s "$browser_tests/package-lock.json" "$browser_tests/node_modules/.skyvane-lock"; then
            (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error &&
                cp package-lock.json node_modules/.skyvane-lock)
        fi
    fi
done
