#!/usr/bin/env bash
# The Windows viewer in a real window under Wine, on a virtual X server of its own: a limit typed
# through the server, its screenshot against the headless runner's for the same keys, Escape ending it
# with 0, and an ending shown until a key. Wine starts slowly: two runs of the viewer.
set -u
viewer=$1
headless=$2
source "$(dirname "$0")/../sdl/window/window_lib.sh"

# Wine's desktop takes its display driver from the first program that needs one, and the suites'
# console programs start it without a display; a window made on that desktop fails with "Invalid window
# handle". So the window gets a Wine prefix, and with it a Wine server and desktop, of its own: the
# registry copied, the drive shared with the build's prefix.
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: WINEPREFIX names no Wine prefix (make test-win64 makes one)"; exit 1; }
mkdir "$work/wine"
cp -a "$WINEPREFIX"/{system.reg,user.reg,userdef.reg,.update-timestamp,dosdevices} "$work/wine/"
ln -s "$WINEPREFIX/drive_c" "$work/wine/drive_c"
export WINEPREFIX=$work/wine
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k 2>/dev/null; cleanup' EXIT

"$headless" --keys '100{Enter}' --shots "$work/first" >/dev/null 2>&1
[ -f "$work/first/0001.png" ] || { echo "FAIL: the headless runner wrote no picture"; exit 1; }

start_viewer keys
xdotool type --delay 30 100
xdotool key Return
expect_screenshot keys "$work/first/0001.png" "first picture"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape: exit $status, expected 0: $(cat "$work/keys.err")"

# The visible ending: no coprocessor ("87" says so), the message over the screen, the code in the
# title, and a key closes the window with the program's code.
run_without_coprocessor

echo "Windows window: $failures failed checks"
[ "$failures" -eq 0 ]
