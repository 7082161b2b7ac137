#!/usr/bin/env bash
# Fetches Debian's source packages of glfw3, civetweb and libjpeg-turbo, once
# each, for the Windows build, which compiles them into the DLL. The sources
# stay in the build folder, never in git.
# Usage: scripts/fetch-windows-sources.sh [destination]   (default build-windows/sources)
set -euo pipefail
cd "$(dirname "$0")/.."
destination=${1:-build-windows/sources}

# Each package, and a file its unpacked tree has.
packages=(glfw3 civetweb libjpeg-turbo)
trees=("glfw3-*/CMakeLists.txt" "civetweb-*/src/civetweb.c" "libjpeg-turbo-*/turbojpeg.h")
wanted=()
for i in "${!packages[@]}"; do
    compgen -G "$destination/${trees[$i]}" >/dev/null || wanted+=("${packages[$i]}")
done
[ ${#wanted[@]} -eq 0 ] && exit 0

has_source_index() {
    apt-get source --print-uris "${wanted[@]}" >/dev/null 2>&1
}

# A deb-src twin of every Debian archive entry the machine already uses, so
# sources come from the same mirror and suites as its binary packages.
add_deb_src() {
    local archive='/debian(-security)?/?([[:space:]]|$)'
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk -v archive="$archive" '
            function flush() {
                if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && uris ~ archive) {
                    print "Types: deb-src"
                    printf "%s", rest
                    print ""
                }
                types = ""; uris = ""; rest = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { types = $0; sub(/^Types:/, "", types); next }
            /^URIs:/ { uris = $0 }
            { rest = rest $0 "\n" }
            END { flush() }
        ' "$file"
    done >/etc/apt/sources.list.d/skyvane-deb-src.sources
    [ -s /etc/apt/sources.list.d/skyvane-deb-src.sources ] ||
        rm -f /etc/apt/sources.list.d/skyvane-deb-src.sources
    if [ -e /etc/apt/sources.list ]; then
        grep -E "^deb[[:space:]].*$archive" /etc/apt/sources.list |
            sed 's/^deb[[:space:]]/deb-src /' >/etc/apt/sources.list.d/skyvane-deb-src.list || true
        [ -s /etc/apt/sources.list.d/skyvane-deb-src.list ] ||
            rm -f /etc/apt/sources.list.d/skyvane-deb-src.list
    fi
}

if ! has_source_index; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "No source index for ${wanted[*]}: add a deb-src entry and run apt-get update as root." >&2
        exit 1
    fi
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        add_deb_src
    fi
    apt-get update -qq
    if ! has_source_index; then
        echo "apt-get cannot find the source packages of ${wanted[*]}." >&2
        exit 1
    fi
fi

mkdir -p "$destination"
cd "$destination"
# As root apt cannot hand the download to its unprivileged user here.
apt-get source -qq -o APT::Sandbox::User=root "${wanted[@]}"
