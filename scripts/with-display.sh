#!/usr/bin/env bash
# Runs a command on the current X display, or on a private virtual one when there is none.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
# -noreset: a server that resets whenever its last client leaves refuses the
# client that connects right then, as a library restarted in a loop does.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
