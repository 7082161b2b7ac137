#!/usr/bin/env bash
# Runs a command on the current X display, or on a private virtual one when there is none.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    # The display lives as long as this process, which becomes the command.
    display=$("$(dirname "$0")/virtual-display.sh" $$)
    export ${display?}
fi
exec "$@"
