#!/usr/bin/env bash
# The viewer in a real X window, on a virtual X server of its own: keys typed through the server, its
# screenshots against the headless runner's for the same keys, the window's pixels as the server holds
# them, and the ways the program ends (Escape: 0; closing the window, SIGINT, SIGTERM: 255).
set -u
viewer=$1
headless=$2
close_window=$3

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
typist=
cleanup() {
    [ -n "$typist" ] && kill "$typist" 2>/dev/null
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A server on a free display; it writes the display's number when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY
# In a sanitizer build: the libraries SDL loads for the display and unloads again at its end leave
# allocations behind that the leak checker cannot trace; the viewer's own memory is checked by its
# unit tests.
export LSAN_OPTIONS=detect_leaks=0

# Starts the viewer; sets viewer_pid and window.
start_viewer() {  # name of the run
    mkdir -p "$work/$1"
    # A background job of a script starts with SIGINT ignored; the viewer is to get it as from a terminal.
    env --default-signal=INT MANDEL48_SHOTS="$work/$1" "$viewer" >"$work/$1.out" 2>"$work/$1.err" &
    viewer_pid=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^mandel48$' | head -n 1)
    [ -n "$window" ] || { echo "FAIL: no window appeared: $(cat "$work/$1.err")"; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

# Waits for the viewer to end; sets status (124 when it did not end in time).
wait_viewer() {
    status=124
    for _ in $(seq 100); do
        if ! kill -0 "$viewer_pid" 2>/dev/null; then
            wait "$viewer_pid"
            status=$?
            viewer_pid=
            return
        fi
        sleep 0.1
    done
}

# Presses PrintScreen until the screenshot is the expected file, byte for byte (the picture may still
# be drawing at first).
expect_screenshot() {  # run, expected png, description
    for _ in $(seq 40); do
        take_screenshot "$1"
        [ -n "$shot" ] && cmp -s "$shot" "$2" && return
        sleep 0.5
    done
    fail "$3: the screenshot ${shot:-(none)} is not the headless runner's picture"
}

# Takes a screenshot; sets shot to its path.
take_screenshot() {  # run
    local before
    before=$(find "$work/$1" -name 'mandel48-*.png' | wc -l)
    xdotool key Print
    for _ in $(seq 50); do
        [ "$(find "$work/$1" -name 'mandel48-*.png' | wc -l)" -gt "$before" ] && break
        sleep 0.1
    done
    shot=$(find "$work/$1" -name 'mandel48-*.png' | sort | tail -n 1)
}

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
xdotool key plus
expect_screenshot keys "$work/zoomed/0002.png" "zoomed picture"
import -window "$window" "$work/window.png"
picture=$(commonest_colours "$work/zoomed/0002.png" 5)
shown=$(commonest_colours "$work/window.png" 3)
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

# Run 2: the window closed while pictures are drawn. A picture takes well under a second, so zooms
# keep coming, each stopping the picture in progress and starting a new one from a cleared frame.
start_viewer close
xdotool type --delay 30 32767
xdotool key Return
xdotool type --delay 15 "$(printf '+-%.0s' $(seq 200))" &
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

[ "$failures" -eq 0 ] && echo "window: all passed"
exit $((failures > 0))
