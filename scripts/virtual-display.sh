#!/usr/bin/env bash
# Starts a private virtual X display that lives as long as the process OWNER
# (default: the caller), and prints how to reach it, as two lines:
# DISPLAY=:N and XAUTHORITY=FILE.
# Usage: scripts/virtual-display.sh [OWNER-PID]
set -euo pipefail
owner=${1:-$PPID}

files=$(mktemp -d)
# Only clients given this file's cookie may connect; the entry holds for
# whatever display number the server takes.
touch "$files/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
    xauth -q -f "$files/Xauthority" nmerge -

# -displayfd: the server takes a free display number itself and writes it
# once it accepts clients, so parallel starts never race for a number.
# -noreset: a server that resets whenever its last client leaves refuses the
# client that connects right then, as a library restarted in a loop does.
Xvfb -displayfd 3 -auth "$files/Xauthority" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$files/number" </dev/null >/dev/null 2>"$files/log" &
server=$!
until grep -q . "$files/number"; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "virtual-display: Xvfb did not start:" >&2
        cat "$files/log" >&2
        rm -rf "$files"
        exit 1
    fi
    sleep 0.05
done
export DISPLAY=:$(head -n 1 "$files/number") XAUTHORITY=$files/Xauthority

# The server and its files end with the owner, however the owner ends.
(while kill -0 "$owner" 2>/dev/null; do sleep 1; done; kill "$server" 2>/dev/null; rm -rf "$files") \
    </dev/null >/dev/null 2>&1 &

# A virtual screen puts the pointer in the middle, over the window, whose
# point under it would be outlined: it is parked in the corner.
xdotool mousemove 5000 5000 >/dev/null 2>&1 || true
echo "DISPLAY=$DISPLAY"
echo "XAUTHORITY=$XAUTHORITY"
