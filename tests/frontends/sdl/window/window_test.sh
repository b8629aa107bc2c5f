#!/usr/bin/env bash
# The viewer in a real X window, on a virtual X server of its own: keys typed through the server, its
# screenshots against the headless runner's for the same keys, the window's pixels as the server holds
# them, and the ways the program ends (Escape: 0; closing the window, SIGINT, SIGTERM: 255).
set -u
viewer=$1
headless=$2
close_window=$3

source "$(dirname "$0")/window_lib.sh"

# A screenshot that is neither of two complete pictures shows a picture being drawn (one may be
# taken just as a picture is complete, so a few tries).
expect_drawing() {  # run, description, complete png, complete png
    for _ in $(seq 5); do
        take_screenshot "$1"
        [ -n "$shot" ] && ! cmp -s "$shot" "$3" && ! cmp -s "$shot" "$4" && return
        sleep 0.2
    done
    fail "$2: no picture was being drawn"
}

# The n commonest colours of an image, one "r,g,b" a line.
commonest_colours() {  # image, n
    convert "$1" -alpha off -format %c histogram:info:- |
        sort -t: -k1,1 -nr | head -n "$2" | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+)\).*/\1,\2,\3/'
}

# What the headless runner gives for the same keys.
"$headless" --keys '100{Enter}' --shots "$work/first" >/dev/null 2>&1
"$headless" --keys '100{Enter}+' --shots "$work/zoomed" >/dev/null 2>&1
"$headless" --keys '32767{Enter}+' --shots "$work/deep" >/dev/null 2>&1
[ -f "$work/first/0001.png" ] && [ -f "$work/zoomed/0002.png" ] && [ -f "$work/deep/0002.png" ] ||
    { echo "FAIL: the headless runner wrote no pictures"; exit 1; }

# Run 1: a limit, the picture, a zoom, the window's pixels, Escape.
start_viewer keys
xdotool type --delay 30 100
xdotool key Return
expect_screenshot keys "$work/first/0001.png" "first picture"
grep -q "mandel48: saved $work/keys/mandel48-0001.png" "$work/keys.err" || fail "no path on standard error: $(cat "$work/keys.err")"
# The window's icon for a window manager to show: the 64 by 64 desktop icon.
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' ||
    fail "the window has no icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
xdotool key plus
expect_screenshot keys "$work/zoomed/0002.png" "zoomed picture"
# The window presents what display memory holds within a frame or so (longer on a loaded machine).
picture=$(commonest_colours "$work/zoomed/0002.png" 5)
window_shows_picture() {
    import -window "$window" "$work/window.png"
    shown=$(commonest_colours "$work/window.png" 3)
    [ "$(head -n 1 <<<"$shown")" = "$(head -n 1 <<<"$picture")" ]
}
wait_for "$patience" window_shows_picture
[ "$(head -n 1 <<<"$shown")" = "$(head -n 1 <<<"$picture")" ] ||
    fail "the window's commonest colour $(head -n 1 <<<"$shown") is not the picture's $(head -n 1 <<<"$picture")"
for colour in $shown; do
    grep -qx "$colour" <<<"$picture" || fail "the window shows $colour, not among the picture's commonest: $picture"
done
pid=$viewer_pid
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape: exit $status, expected 0"
! kill -0 "$pid" 2>/dev/null || fail "the viewer is still running after Escape"

# Run 1b: full screen without a window manager (the virtual server runs none): Alt+Enter makes the
# window the screen's size with the whole picture in it, and a second Alt+Enter puts it back.
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }
start_viewer full-screen
before=$(geometry)
xdotool type --delay 30 100
xdotool key Return
expect_screenshot full-screen "$work/first/0001.png" "first picture before full screen"
xdotool key alt+Return
wait_for "$patience" geometry_is 1024x768
[ "$(geometry)" = 1024x768 ] || fail "full screen: the window is $(geometry), not the screen's 1024x768"
# The whole picture: the window's lower right quarter shows it as the picture's does.
quarter_colour() { convert "$1" -resize 1024x768\! -crop 512x384+512+384 +repage -scale 1x1\! -format '%[fx:int(255*mean)]' info:; }
picture_quarter=$(quarter_colour "$work/first/0001.png")
whole_shown() {
    import -window "$window" "$work/full-screen.png" 2>/dev/null &&
        [ "$(quarter_colour "$work/full-screen.png")" -ge $((picture_quarter - 8)) ] &&
        [ "$(quarter_colour "$work/full-screen.png")" -le $((picture_quarter + 8)) ]
}
wait_for "$patience" whole_shown ||
    fail "full screen: the lower right quarter is $(quarter_colour "$work/full-screen.png"), the picture's $picture_quarter"
xdotool key alt+Return
wait_for "$patience" geometry_is "$before" || fail "full screen again: the window is $(geometry), not $before as before"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "full screen: exit $status, expected 0"

# Run 2: the window closed while pictures are drawn. Zooms into the seahorse valley keep coming, each
# a new scale, so nothing is known of it yet: each stops the picture in progress and starts a new one
# from a cleared frame (zooms back out would come from the count cache at once).
start_viewer close
xdotool type --delay 30 32767
xdotool key Return
xdotool type --delay 15 "$(printf '6%.0s' $(seq 48))$(printf '8%.0s' $(seq 6))"
xdotool type --delay 60 "$(printf '+%.0s' $(seq 60))" &
typist=$!
sleep 0.5
expect_drawing close "closing the window" "$work/deep/0001.png" "$work/deep/0002.png"
"$close_window" "$window" || fail "could not send the close message"
wait_viewer
kill "$typist" 2>/dev/null
wait "$typist" 2>/dev/null
typist=
[ "$status" -eq 255 ] || fail "closing the window: exit $status, expected 255"

# Run 3: SIGINT while the program waits at the prompt.
start_viewer interrupt
kill -INT "$viewer_pid"
wait_viewer
[ "$status" -eq 255 ] || fail "SIGINT at the prompt: exit $status, expected 255"

# Run 4: SIGTERM while the program waits for a key after a finished picture.
start_viewer terminate
xdotool type --delay 30 100
xdotool key Return
expect_screenshot terminate "$work/first/0001.png" "picture before SIGTERM"
kill -TERM "$viewer_pid"
wait_viewer
[ "$status" -eq 255 ] || fail "SIGTERM after a picture: exit $status, expected 255"

# Run 4b: SIGHUP (the terminal it was started from closed) ends it as SIGTERM does, and the movie F12
# was recording is saved.
start_viewer hang-up
xdotool type --delay 30 100
xdotool key Return
expect_screenshot hang-up "$work/first/0001.png" "picture before SIGHUP"
xdotool key F12
wait_for "$patience" grep -q 'recording' "$work/hang-up.err"
kill -HUP "$viewer_pid"
wait_viewer
[ "$status" -eq 255 ] || fail "SIGHUP while a movie records: exit $status, expected 255"
grep -q "mandel48: saved $work/hang-up/mandel48-0001.gif" "$work/hang-up.err" ||
    fail "SIGHUP: the movie was not saved: $(cat "$work/hang-up.err")"

# Run 4c: started with standard output and error closed, it still answers: the display's connection
# takes neither, so a screenshot's message goes nowhere rather than into it, and SIGTERM ends it.
mkdir -p "$work/closed"
env --default-signal=INT MANDEL48_SHOTS="$work/closed" "$viewer" >&- 2>&- &
viewer_pid=$!
window=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^mandel48' | head -n 1)
[ -n "$window" ] || fail "closed streams: no window appeared"
xdotool windowfocus --sync "$window"
sleep 0.3
take_screenshot closed
[ -n "$shot" ] || fail "closed streams: no screenshot"
kill -TERM "$viewer_pid"
wait_viewer
[ "$status" -eq 255 ] || fail "SIGTERM with standard output and error closed: exit $status, expected 255"

# Run 5: PrintScreen into a directory that cannot be read says so in one line, and the viewer goes on
# (Escape ends it). Root enters every directory, so that case runs as nobody.
ln -s loop "$work/loop"
printf x >"$work/file"
mkdir -m 000 "$work/locked"
as_nobody=()
[ "$(id -u)" -eq 0 ] && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
bad_shots=(
    "shots-loop|$work/loop|Too many levels of symbolic links"
    "shots-file|$work/file|Not a directory"
    "shots-long|$work/$(printf 'd%.0s' $(seq 300))|File name too long"
    "shots-locked|$work/locked|Permission denied"
)
for case in "${bad_shots[@]}"; do
    IFS='|' read -r run directory reason <<<"$case"
    prefix=()
    [ "$run" = shots-locked ] && prefix=("${as_nobody[@]}")
    start_viewer "$run" MANDEL48_SHOTS="$directory" "${prefix[@]}"
    xdotool type --delay 30 100
    xdotool key Return Print
    expected="mandel48: cannot save a screenshot in $directory: $reason"
    wait_for "$patience" grep -qxF "$expected" "$work/$run.err"
    grep -qxF "$expected" "$work/$run.err" || fail "PrintScreen into $run: $(head -c 300 "$work/$run.err")"
    [ "$(grep -c 'screenshot' "$work/$run.err")" -eq 1 ] || fail "PrintScreen into $run: more than one line"
    xdotool key Escape
    wait_viewer
    [ "$status" -eq 0 ] || fail "PrintScreen into $run: the viewer did not go on to end with Escape (exit $status): $(head -c 300 "$work/$run.err")"
done

# Run 6: a recording onto a full disk stops, said once on standard error and in the window's title; the
# viewer goes on.
start_viewer record-full MANDEL48_RECORD=/dev/full
xdotool type --delay 30 100
xdotool key Return
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
wait_for "$patience" title_is "mandel48 - fast (F11: the original's pace) - key recording stopped"
[ "$(xdotool getwindowname "$window")" = "mandel48 - fast (F11: the original's pace) - key recording stopped" ] ||
    fail "recording onto a full disk: the title is $(xdotool getwindowname "$window")"
[ "$(grep -c 'MANDEL48_RECORD: cannot write /dev/full: No space left on device; recording stopped' \
    "$work/record-full.err")" -eq 1 ] || fail "recording onto a full disk: $(cat "$work/record-full.err")"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "recording onto a full disk: exit $status, expected 0: $(head -c 300 "$work/record-full.err")"

[ "$failures" -eq 0 ] && echo "window: all passed"
exit $((failures > 0))
