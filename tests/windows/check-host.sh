#!/usr/bin/env bash
# Runs the Windows host under Wine in the current directory, which need not
# hold the DLL nor the assets (both are beside the host), and checks what it
# printed: its own lines in order, the four GL lines of each run (the last
# run's on standard error, where the host sends the library's lines), and no
# failure line of the library. While the host serves its view, the page and
# a frame are fetched from the DLL's server on the loopback.
# Usage: tests/windows/check-host.sh HOST.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT

# The scene takes seconds; a host that hangs is stopped in time to show what
# it printed.
time_limit=120
# The DLL draws its points the CPU way, asked for: by frame, the default on
# a GL that runs on the CPU, its scene of a few points would go to GL.
export SKYVANE_RASTER=cpu
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
rm -f served-url served-checked
status=0
timeout "$time_limit" "$here/../../scripts/wine-run.sh" --lf "$1" >"$output" 2>"$errors" &
host=$!

# The served view: the page with the token, a refusal without it, and one
# JPEG frame over the WebSocket.
deadline=$((SECONDS + time_limit))
url=""
while [ -z "$url" ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$host" 2>/dev/null; do
    url=$(cat served-url 2>/dev/null || true)
    sleep 0.2
done
if [ -n "$url" ]; then
    page=$(curl -s --max-time 20 -w '\n%{http_code}' "$url" || true)
    [ "$(tail -n 1 <<<"$page")" = 200 ] && grep -q '<canvas id="view"' <<<"$page" ||
        fail "the page did not come: $(tail -n 1 <<<"$page")"
    refused=$(curl -s --max-time 20 -o /dev/null -w '%{http_code}' "${url%%\?*}" || true)
    [ "$refused" = 403 ] || fail "the page without its token answered $refused, not 403"
    frame=$(node "$here/fetch-frame.js" "$url" 2>&1) || fail "no frame came: $frame"
    echo "served: $frame"
else
    fail "the host wrote no URL of a served view"
fi
touch served-checked
wait "$host" || status=$?
rm -f served-url served-checked
cat "$output"
cat "$errors"
if [ "$status" -eq 124 ]; then
    fail "the host did not finish within $time_limit seconds"
elif [ "$status" -ne 0 ]; then
    fail "the host exited with $status"
fi

expected='host: loaded skyvane.dll
host: view_state() = stopped
host: capacity() = 56987
host: hovered_point() = none
host: take_clicked_point() = none
host: frame_rate() = 0
host: start(640, 480) = true
host: view_state() = open
host: create_point(0, 0, 0) = 0
host: create_point(400, 0, 0) = 1
host: create_point(0, 400, 0) = 2
host: update_point(0, 0, 0, 400)
host: set_color(1, 1, 0, 0)
host: set_scale(2, 3)
host: set_lifetime(1, 0.25)
host: take_clicked_point() = none
host: frame_rate() > 0
host: clear_point(2)
host: create_point(-400, 0, 0) = 2
host: clear_point(0)
host: create_point(0, -400, 0) = 3
host: stop() = true
host: view_state() = stopped
host: hovered_point() = none
host: take_clicked_point() = none
host: frame_rate() = 0
host: set_capacity(4) = true
host: capacity() = 4
host: start(640, 480) = true
host: view_state() = open
host: set_capacity(8) = false
host: capacity() = 4
host: create_points(3) = 3: 3 0 1
host: update_points, set_colors, set_scales, set_lifetimes(3)
host: clear_points(2)
host: create_point(0, 0, 0) = 2
host: stop() = true
host: view_state() = stopped
host: set_messages(stderr)
host: start(640, 480) = true
host: view_state() = open
host: view_size() = 640 x 480
host: look_at, set_guides(3)
host: read_frame() = true, middle red: yes
host: set_point_size(40, SKYVANE_SIZE_PIXELS): red across the middle 39 to 41 pixels
host: fit_view()
host: save_screenshot(UTF-8 name) = true, a PNG file: yes
host: serve_view(too small a buffer) = false
host: serve_view() = true, a URL: yes
host: the check is done: yes
host: stop() = true
host: view_state() = stopped
host: save_screenshot() after stop = false'
actual=$(grep '^host: ' "$output" || true)
if [ "$actual" != "$expected" ]; then
    fail "the host's lines differ from the script:"
    diff <(echo "$expected") <(echo "$actual") || true
fi

# Each of the three runs describes its GL implementation once: the first two
# on standard output, the last on standard error.
for label in 'Open GL Vendor' 'Open GL Renderer' 'Open GL Version' 'Open GL Shader Language Version'; do
    count=$(grep -c "^$label: ." "$output" || true)
    [ "$count" -eq 2 ] || fail "\"$label: ...\" printed $count times on standard output, not 2"
    count=$(grep -c "^$label: ." "$errors" || true)
    [ "$count" -eq 1 ] || fail "\"$label: ...\" printed $count times on standard error, not 1"
done
# Wine's GL is the host's llvmpipe, where SKYVANE_RASTER=cpu (set above)
# has the DLL's own threads draw the points.
count=$(grep -c "^Open GL Renderer: llvmpipe.*; points drawn by the library's threads$" "$output" || true)
[ "$count" -eq 2 ] || fail "the DLL did not say it draws the points on its own threads on llvmpipe"
while read -r version; do
    if ! [[ "$version" =~ ^([0-9]+)\.([0-9]+) ]] ||
        [ $((BASH_REMATCH[1] * 100 + BASH_REMATCH[2])) -lt 403 ]; then
        fail "the context is not OpenGL 4.3 or later: $version"
    fi
done < <(sed -n 's/^Open GL Version: //p' "$output" "$errors")

# The last run's refused size, on standard error with its other lines.
refused='Cannot set a point size of -1: a size must be finite and above 0.'
count=$(grep -cxF "$refused" "$errors" || true)
[ "$count" -eq 1 ] || fail "\"$refused\" printed $count times on standard error, not once"

if grep -E '^(Failed to|Error |Already running|Obj file appears|Type: Error$|Assertion failed)' \
    "$output" "$errors"; then
    fail "the library reported a failure"
fi

[ "$failures" -eq 0 ]
