#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix, which is set up
# on first use and kept, so later runs start at once.
# Usage: scripts/wine-run.sh [--lf] PROGRAM.exe [argument...]
#   --lf turns the program's CR LF line ends on standard output into LF, for
#   readers that take lines apart themselves (CTest's test discovery).
#   WINEPREFIX names the prefix (default build-windows/wine-prefix).
set -euo pipefail
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine-prefix}"
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# Nothing here needs .NET or an HTML engine; their installers would only ask.
# Wine's XInput polls from a thread of its own that can outlive the DLL when
# GLFW unloads it at terminate, and then crashes the process; GLFW does
# without XInput, and the library uses no game controllers.
export WINEDLLOVERRIDES="mscoree,mshtml,xinput1_1,xinput1_2,xinput1_3,xinput1_4,xinput9_1_0="

ready="$WINEPREFIX/.set-up"
if [ ! -e "$ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests start in parallel: one of them sets the prefix up, the rest wait.
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [ ! -e "$ready" ]; then
        wine wineboot.exe --init >/dev/null 2>&1
        # The virtual display has no window manager, and Wine waits two
        # seconds for one whenever it hides or destroys a managed window.
        wine reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        # A crash prints its backtrace and ends the program; the crash dialog
        # would wait for a click that never comes.
        wine reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        wineserver --wait
        touch "$ready"
    fi
    exec 9>&-
fi

lf=false
if [ "${1:-}" = --lf ]; then
    lf=true
    shift
fi

# The first program of a Wine session starts Wine's background processes,
# which inherit its output and hold it open long after it ended. Files let
# the program's output end with the program; they are handed on afterwards.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
# A signal, such as a time limit running out, ends the program too, and what
# it printed up to then is still handed on.
run_program() {
    wine "$@" >"$output" 2>"$errors" &
    program=$!
    trap 'kill "$program" 2>/dev/null || true' TERM INT
    status=0
    wait "$program" || status=$?
    while kill -0 "$program" 2>/dev/null; do
        wait "$program" || status=$?
    done
}
run_program "$@"
# In a new prefix with many programs starting at once, Wine has been seen to
# fail a start within milliseconds, before the program printed anything. A
# program of ours that ran always prints, so such a start is tried once more.
if [ "$status" -ne 0 ] && [ ! -s "$output" ] && [ ! -s "$errors" ]; then
    echo "wine-run: $1 ended with $status before printing anything; starting it again" >&2
    run_program "$@"
fi
if $lf; then
    sed 's/\r$//' "$output"
    sed 's/\r$//' "$errors" >&2
else
    cat "$output"
    cat "$errors" >&2
fi
exit "$status"
