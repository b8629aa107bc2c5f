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

# Names beyond ASCII, as the settings and the Pictures folder give them: a screenshot into a
# MANDEL48_SHOTS folder in Latin letters that is not there yet (made, as the runner's --shots is), a
# movie into one in Cyrillic with the keys recorded into a file named in CJK, and with no
# MANDEL48_SHOTS the Pictures folder redirected to such a folder.
named_run() {  # run, folder the captures go to, settings as NAME=VALUE
    local run=$1 folder=$2
    shift 2
    start_viewer "$run" "$@"
    xdotool type --delay 30 100
    xdotool key Return
    local deadline=$((SECONDS + patience))
    until [ -n "$(find "$folder" -name 'mandel48-*.png' 2>/dev/null)" ] || [ "$SECONDS" -ge "$deadline" ]; do
        xdotool key Print
        sleep 1
    done
    xdotool key F12
    sleep 1
    xdotool key F12
    wait_for "$patience" test -n "$(find "$folder" -name 'mandel48-*.gif' 2>/dev/null)"
    xdotool key Escape
    wait_viewer
    [ "$status" -eq 0 ] || fail "$run: exit $status, expected 0: $(cat "$work/$run.err")"
    [ -n "$(find "$folder" -name 'mandel48-0001.png')" ] || fail "$run: no screenshot in $folder: $(cat "$work/$run.err")"
    [ -n "$(find "$folder" -name 'mandel48-0001.gif')" ] || fail "$run: no movie in $folder: $(cat "$work/$run.err")"
}
named_run latin "$work/Café/new" MANDEL48_SHOTS="$work/Café/new"
named_run cyrillic "$work/Снимки" MANDEL48_SHOTS="$work/Снимки" MANDEL48_RECORD="$work/鍵盤.keys"
[ "$(cat "$work/鍵盤.keys" 2>/dev/null)" = $'100\n{Esc}' ] ||
    fail "recording into a CJK name: $(cat "$work/鍵盤.keys" 2>&1)"
# An empty MANDEL48_SHOTS would be the current folder: the Pictures folder needs the setting unset.
pictures="$work/画像 Café"
mkdir -p "$pictures"
/usr/lib/wine/wine64 reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v 'My Pictures' /t REG_EXPAND_SZ /d "Z:${pictures//\//\\}" /f >/dev/null 2>&1 ||
    fail "could not redirect the Pictures folder"
shots_unset=1
named_run pictures "$pictures"
shots_unset=

# At the 486's pace (a sample inside the set takes 0.4 s): the view moved to where the first block
# counts inside the set, a pan up stops the picture mid-way and is shot while the next picture's first
# block is counted, F11 steps to the fast pace, and the recording replays headlessly to the same
# stopped picture, byte for byte.
start_viewer paced MANDEL48_PACE=486 MANDEL48_RECORD="$work/paced.keys"
xdotool type --delay 30 10000
xdotool key Return
xdotool type --delay 30 4448+
sleep 2.5
xdotool type 8
sleep 0.25
take_screenshot paced
stopped=$shot
xdotool key F11
sleep 0.5
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "paced: exit $status, expected 0: $(cat "$work/paced.err")"
echo "recorded at the 486's pace: $(tr '\n' '|' <"$work/paced.keys")"
grep -q '{at [0-9.]*}8' "$work/paced.keys" || fail "paced: the pan was not recorded at its time: $(cat "$work/paced.keys")"
grep -q '{pace fast}' "$work/paced.keys" || fail "paced: F11 was not recorded: $(cat "$work/paced.keys")"
"$headless" --pace 486 --keys-file "$work/paced.keys" --shots "$work/paced-replay" >/dev/null 2>&1
[ -n "$stopped" ] && cmp -s "$stopped" "$work/paced-replay/0006.png" ||
    fail "paced: the stopped picture is not the replay's sixth: $(cat "$work/paced.keys")"

# The visible ending: no coprocessor ("87" says so), the message over the screen, the code in the
# title, and a key closes the window with the program's code.
run_without_coprocessor

echo "Windows window: $failures failed checks"
[ "$failures" -eq 0 ]
