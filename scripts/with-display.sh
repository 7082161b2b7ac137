#!/usr/bin/env bash
# Runs a command on the current X display, or on a private virtual one when there is none.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
# -noreset: a server that resets whenever its last client leaves refuses the
# client that connects right then, as a library restarted in a loop does.
# The pointer is parked in the screen's corner first: a virtual screen puts
# it in the middle, over the window, whose point under it would be outlined.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    bash -c 'xdotool mousemove 5000 5000 >/dev/null 2>&1 || true; exec "$@"' with-display "$@"
