#!/usr/bin/env bash
# The viewer's pictures in a real X window: every picture pixel the same size, and its own colour
# inside, at a size that is a whole multiple of 320 by 240 and at one that is not (and not so with
# MANDEL48_SCALE=nearest, which proves the check sees the difference); screenshots with their 5x6
# copies; a movie recorded with F12.
set -u
viewer=$1
headless=$2
checker=$3
xvfb_screen=1600x1200x24

source "$(dirname "$0")/window_lib.sh"

"$headless" --keys '100{Enter}' --shots "$work/first" >/dev/null 2>&1
"$headless" --keys '100{Enter}+' --shots "$work/zoomed" >/dev/null 2>&1
[ -f "$work/first/0001.png" ] && [ -f "$work/zoomed/0002.png" ] || { echo "FAIL: the headless runner wrote no pictures"; exit 1; }

# Resizes the window and takes what the server shows of it, until the server holds the new size.
window_is() {  # width, height, png
    import -window "$window" "$3" && [ "$(identify -format %wx%h "$3")" = "$1x$2" ]
}
window_at() {  # width, height, png
    xdotool windowsize --sync "$window" "$1" "$2" 2>/dev/null || xdotool windowsize "$window" "$1" "$2"
    wait_for "$patience" window_is "$@" && return
    fail "the window did not become $1x$2: $(identify -format %wx%h "$3")"
}

# Asks the checker until the window has shown the picture at its new size (a frame or so).
expect_sharp() {  # width, height, description
    local deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        window_at "$1" "$2" "$work/window.png"
        "$checker" sharp "$work/window.png" "$work/first/0001.png" >"$work/faults" && return
    done
    fail "$3: $(head -n 3 "$work/faults")"
}

shot_files=2
start_viewer sharp MANDEL48_SHOT_SCALE=5x6
xdotool type --delay 30 100
xdotool key Return
expect_screenshot sharp "$work/first/0001.png" "first picture"
[ "$(identify -format %wx%h "$work/sharp/mandel48-0001-5x6.png" 2>&1)" = 1600x1200 ] ||
    fail "no 1600x1200 copy beside the screenshot: $(ls "$work/sharp")"
expect_sharp 1280 960 "sharp at 1280x960"
expect_sharp 1100 700 "sharp at 1100x700"
expect_sharp 1201 901 "sharp at 1201x901"

# F12: a movie of the zoom, its path on standard error and in the title while it records.
xdotool key F12
wait_for "$patience" grep -q 'recording' "$work/sharp.err"
grep -q "mandel48: recording $work/sharp/mandel48-0001.gif" "$work/sharp.err" ||
    fail "no recording on standard error: $(cat "$work/sharp.err")"
title_says() { xdotool getwindowname "$window" | grep -q "$1"; }
wait_for "$patience" title_says recording
xdotool getwindowname "$window" | grep -q "recording $work/sharp/mandel48-0001.gif" ||
    fail "the title does not say it records: $(xdotool getwindowname "$window")"
xdotool key plus
expect_screenshot sharp "$work/zoomed/0002.png" "zoomed picture"
xdotool key F12
wait_for "$patience" grep -q 'saved .*\.gif' "$work/sharp.err"
grep -q "mandel48: saved $work/sharp/mandel48-0001.gif" "$work/sharp.err" ||
    fail "the movie was not saved: $(cat "$work/sharp.err")"
"$checker" movie-ends "$work/sharp/mandel48-0001.gif" "$work/zoomed/0002.png" || fail "the movie does not end on the zoom"
# Once it stops, the title names the pace alone again.
[ "$(xdotool getwindowname "$window")" = "mandel48 - fast (F11: the original's pace)" ] ||
    fail "the title still says: $(xdotool getwindowname "$window")"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape: exit $status"

# SDL's own software renderer when asked for (for a memory cap or a broken OpenGL driver): the window
# shows the same sharp picture.
shot_files=1
start_viewer software MANDEL48_RENDERER=software
xdotool type --delay 30 100
xdotool key Return
expect_screenshot software "$work/first/0001.png" "first picture, software renderer"
expect_sharp 1100 700 "sharp at 1100x700, software renderer"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "software renderer: exit $status"

# Nearest, as before: at 1280x960 rows of 4 and 5.
shot_files=1
start_viewer nearest MANDEL48_SCALE=nearest
xdotool type --delay 30 100
xdotool key Return
expect_screenshot nearest "$work/first/0001.png" "first picture, nearest"
window_at 1280 960 "$work/nearest.png"
"$checker" sharp "$work/nearest.png" "$work/first/0001.png" >/dev/null && fail "nearest scaling passed for sharp"
xdotool key Escape
wait_viewer

echo "window pictures: $failures failed checks"
[ "$failures" -eq 0 ]
