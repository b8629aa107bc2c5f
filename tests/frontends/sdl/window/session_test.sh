#!/usr/bin/env bash
# The viewer's sessions in a real X window: an ending with a message stays on the screen until a key,
# a recorded session replays headlessly to the viewer's pictures, and a full type-ahead buffer beeps
# (through SDL's disk audio driver, which writes what it plays to a file) unless the bell is off.
set -u
viewer=$1
headless=$2
close_window=$3

source "$(dirname "$0")/window_lib.sh"

# Takes screenshots until two in a row are the same file: the picture is complete. Adds it to
# finished.
finished=()
wait_finished_picture() {  # run
    local previous=
    local deadline=$((SECONDS + 2 * patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        take_screenshot "$1"
        [ -n "$previous" ] && cmp -s "$shot" "$previous" && finished+=("$shot") && return
        previous=$shot
        sleep 0.5
    done
    fail "$1: the picture did not settle"
}

# How many bytes of a sound file are not silence.
sounding_bytes() {  # file
    [ -f "$1" ] || { echo 0; return; }
    od -An -v -tu1 "$1" | tr -s ' ' '\n' | grep -cv '^0*$'
}

# Run 1: a limit that is not a number. The window stays with the message under the prompt and the
# exit code in its title; a key then closes it with that exit code.
start_viewer ending
xdotool type --delay 30 abc
xdotool key Return
wait_title "mandel48: the program ended with code 106"
[ "$title" = "mandel48: the program ended with code 106" ] || fail "run-time error: the title is \"$title\""
sleep 0.5
kill -0 "$viewer_pid" 2>/dev/null || fail "run-time error: the window did not stay"
grep -q "^Runtime error 106 at " "$work/ending.out" || fail "run-time error: standard output $(cat "$work/ending.out")"
message_shown() {
    import -window "$window" "$work/ending-window.png"
    lit=$(convert "$work/ending-window.png" -crop 640x24+0+16 +repage -threshold 50% -format '%[fx:mean]' info:)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.01) }'
}
wait_for "$patience" message_shown || fail "run-time error: nothing shown under the prompt"
xdotool key space
wait_viewer
[ "$status" -eq 106 ] || fail "run-time error: exit $status after a key, expected 106"

# Run 2: the same ending, closed by closing the window.
start_viewer ending-closed
xdotool type --delay 30 '$'
xdotool key Return
wait_title "mandel48: the program ended with code 106"
"$close_window" "$window" || fail "could not send the close message"
wait_viewer
[ "$status" -eq 106 ] || fail "closing after the run-time error: exit $status, expected 106"

# Run 2b: no coprocessor ("87" says so): the message, code 255 in the title, Enter closes.
run_without_coprocessor

# Run 2c: modified keys give the PC's codes: Alt+1 types no digit at the prompt (the line editor
# ignores its code), and Ctrl+Home (scan code 119) redraws instead of resetting the view as Home does.
"$headless" --keys '100{Enter}6{Ctrl-Home}' --shots "$work/modified-expected" >/dev/null 2>&1
start_viewer modified
xdotool key alt+1
xdotool type --delay 30 100
xdotool key Return
xdotool key 6
sleep 0.3
xdotool key ctrl+Home
expect_screenshot modified "$work/modified-expected/0003.png" "Alt+1 at the prompt, Ctrl+Home after a pan"
xdotool key Escape
wait_viewer

# Run 3: a session recorded, keys typed while pictures are drawn among them, then replayed headlessly.
# Each picture the viewer showed complete is one the replay drew, and the last is the replay's last.
start_viewer record MANDEL48_RECORD="$work/session.keys"
xdotool type --delay 30 32767
xdotool key Return
wait_finished_picture record
xdotool type --delay 2 '+6+4-'
wait_finished_picture record
xdotool type --delay 1 '8+2+6'
wait_finished_picture record
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "recording: exit $status, expected 0"
grep -q '{after [0-9]*}' "$work/session.keys" || fail "recording: no key arrived during a picture: $(cat "$work/session.keys")"
"$headless" --keys-file "$work/session.keys" --shots "$work/replay" >/dev/null 2>"$work/replay.err"
replayed=$?
[ "$replayed" -eq 0 ] || fail "replay: exit $replayed: $(cat "$work/replay.err")"
for picture in "${finished[@]}"; do
    found=
    for replay in "$work"/replay/*.png; do cmp -s "$picture" "$replay" && found=1 && break; done
    [ -n "$found" ] || fail "replay: the viewer's $(basename "$picture") is none of the replay's pictures"
done
last_replay=$(find "$work/replay" -name '*.png' | sort | tail -n 1)
cmp -s "$shot" "$last_replay" || fail "replay: the last picture differs from the viewer's"

# Keys hammered while pictures are drawn fill the type-ahead buffer; sets sound to how much of what
# the viewer played was not silence.
hammer_keys() {  # run, then settings as NAME=VALUE
    local run=$1
    shift
    start_viewer "$run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$run.raw" "$@"
    xdotool type --delay 30 32767
    xdotool key Return
    # On a loaded machine the program may keep up with one burst; a few more then.
    for _ in 1 2 3; do
        sleep 0.5
        xdotool type --delay 0 "$(printf '6%.0s' $(seq 200))"
        sleep 0.5
        [ "$(sounding_bytes "$work/$run.raw")" -gt 0 ] && break
    done
    xdotool key Escape
    wait_viewer
    sound=$(sounding_bytes "$work/$run.raw")
}

# Run 4: the bell sounds; run 5: not with MANDEL48_BELL=off.
hammer_keys bell
[ "$sound" -gt 0 ] || fail "bell: nothing sounded"
hammer_keys quiet MANDEL48_BELL=off
[ "$sound" -eq 0 ] || fail "bell off: the bell sounded"

# A setting the viewer does not know is named on standard error, and the viewer goes on to a picture,
# which Escape ends (at the prompt it is no key to end on).
start_viewer bad-bell MANDEL48_BELL=loud
xdotool type --delay 30 100
xdotool key Return
expect_screenshot bad-bell "$work/modified-expected/0001.png" "MANDEL48_BELL=loud: the first picture"
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "MANDEL48_BELL=loud: exit $status, expected 0"
grep -qx 'mandel48: MANDEL48_BELL is "on" or "off"; the bell is on' "$work/bad-bell.err" ||
    fail "MANDEL48_BELL=loud: standard error $(cat "$work/bad-bell.err")"

[ "$failures" -eq 0 ] && echo "window sessions: all passed"
exit $((failures > 0))
