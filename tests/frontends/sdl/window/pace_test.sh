#!/usr/bin/env bash
# The viewer at the 386 pace in a real X window: the passes sharpen on the wall clock (a screenshot
# early is coarser than one later, and the last is the finished picture), the title names the pace
# and the key that steps it, and a key sent mid-picture stops it where the headless runner, given the
# recorded key's time on the machine's clock, stops it at the same block: the stopped pictures and the
# pace changes of a recorded session at the 486's pace replay headlessly to the same bytes.
set -u
viewer=$1
headless=$2
close_window=$3

source "$(dirname "$0")/window_lib.sh"

# Pixels that differ between two pictures.
differing_pixels() {  # png, png
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# The two pictures the same, every pixel.
expect_same_picture() {  # png, png, what it is
    [ -f "$2" ] || { fail "$3: the replay drew no $(basename "$2")"; return; }
    local off
    off=$(differing_pixels "$1" "$2")
    [ "$off" = 0 ] || fail "$3: $off pixels differ from the replay's"
}

# One of the screenshots is the replay's picture, every pixel.
expect_one_of_the_pictures() {  # replay's png, what it is, screenshots...
    local replayed=$1 what=$2
    shift 2
    [ -f "$replayed" ] || { fail "$what: the replay drew no $(basename "$replayed")"; return; }
    for shot in "$@"; do
        [ -n "$shot" ] && [ "$(differing_pixels "$shot" "$replayed")" = 0 ] && return
    done
    fail "$what: none of the $# screenshots is the replay's picture"
}

# Run 1: limit 2 takes 27 s of the 386's time; screenshots at about 2 s and 12 s, then the end.
"$headless" --keys '2{Enter}' --shots "$work/two" >/dev/null 2>&1
[ -f "$work/two/0001.png" ] || { echo "FAIL: the headless runner wrote no picture"; exit 1; }
start_viewer sharpen MANDEL48_PACE=386
title=$(xdotool getwindowname "$window")
[ "$title" = "mandel48 - 386 pace (F11: next pace)" ] || fail "the title is \"$title\""
xdotool type --delay 30 2
xdotool key Return
sleep 2
take_screenshot sharpen
early=$shot
sleep 10
take_screenshot sharpen
later=$shot
early_off=$(differing_pixels "$early" "$work/two/0001.png")
later_off=$(differing_pixels "$later" "$work/two/0001.png")
echo "pixels not yet as finished: $early_off at 2 s, $later_off at 12 s"
[ "$early_off" -gt "$later_off" ] || fail "the picture at 2 s ($early_off pixels off) is not coarser than at 12 s ($later_off)"
[ "$later_off" -gt 0 ] || fail "the picture was finished after 12 s of a 27 s drawing"
sleep 12
expect_screenshot sharpen "$work/two/0001.png" "the finished picture"
xdotool key F11
sleep 0.3
title=$(xdotool getwindowname "$window")
[ "$title" = "mandel48 - 486 pace (F11: next pace)" ] || fail "after F11 the title is \"$title\""
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape: exit $status, expected 0"

# Run 2: limit 10000, the origin moved to the top left and one zoom. The picture's first block counts
# two points inside the set (2.2 s at this pace), its eighth and fifteenth block too; a key sent
# 3.5 s into it comes while the eighth is counted and stops it after that block, at 4.5 s. The next
# picture's first block is as slow, so the stopped one stays on the screen meanwhile.
start_viewer stop MANDEL48_PACE=386 MANDEL48_RECORD="$work/stop.keys"
xdotool type --delay 30 10000
xdotool key Return
xdotool type --delay 30 4448+
sleep 3.9  # the picture starts after the zoom's screen clear, 0.4 s
xdotool type 8
sleep 1.9
take_screenshot stop
stopped=$shot
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape after the stop: exit $status, expected 0"
echo "recorded: $(cat "$work/stop.keys")"
grep -q '{at [0-9.]*}8' "$work/stop.keys" || fail "the stopping key was not recorded with its time"
"$headless" --pace 386 --keys-file "$work/stop.keys" --shots "$work/replay" --timeline "$work/stop.tsv" >/dev/null 2>&1
cat "$work/stop.tsv"
# The sixth picture is the one the key stopped.
replayed="$work/replay/0006.png"
[ -f "$replayed" ] || fail "the replay drew no sixth picture"
if [ -f "$replayed" ]; then
    read -r _ _ _ ended pass blocks < <(sed -n 7p "$work/stop.tsv")
    [ "$ended" = stopped ] || fail "the replayed picture was not stopped"
    # The key's time is the machine's time it came at: the replay stops at the same block.
    expect_same_picture "$stopped" "$replayed" "the picture the key stopped"
    echo "the replay stopped after $blocks blocks in the pass of size $pass"
fi

# Run 3: at the 486's pace (a sample inside the set takes 0.4 s), the same view; two pans up stop two
# pictures mid-way (the second a pan, whose rows the stopped first one still shows where it had not
# drawn); each stopped picture stays on the screen while the next picture's slow first block is
# counted, so of the screenshots taken every 0.3 s after each key one shows it (the key is met at the
# end of the block being drawn, up to 0.8 s later). Then F11 twice (486 -> fast: the picture is
# finished at once, shot; fast -> 286) and a pan at the 286's pace, stopped by Escape.
shots_for() {  # seconds; sets shots
    shots=()
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        take_screenshot session
        shots+=("$shot")
        sleep 0.3
    done
}
start_viewer session MANDEL48_PACE=486 MANDEL48_RECORD="$work/session.keys"
xdotool type --delay 30 10000
xdotool key Return
xdotool type --delay 30 4448+
sleep 2.5
xdotool type 8
shots_for 2
first_shots=("${shots[@]}")
xdotool type 8
shots_for 2
second_shots=("${shots[@]}")
xdotool key F11
sleep 0.5
take_screenshot session
finished=$shot
xdotool key F11
sleep 0.3
xdotool type 2
sleep 1
xdotool key Escape
wait_viewer
[ "$status" -eq 0 ] || fail "Escape at the 286's pace: exit $status, expected 0"
echo "recorded: $(tr '\n' '|' <"$work/session.keys")"
[ "$(grep -o '{pace [a-z0-9]*}' "$work/session.keys" | tr '\n' ' ')" = "{pace fast} {pace 286} " ] ||
    fail "the pace changes were not recorded as {pace fast} and {pace 286}"
"$headless" --pace 486 --keys-file "$work/session.keys" --shots "$work/session-replay" \
    --timeline "$work/session.tsv" >/dev/null 2>&1
cat "$work/session.tsv"
# Pictures 6 and 7 stopped by the pans, 8 finished at the fast pace, 9 stopped by Escape at the 286's.
expect_one_of_the_pictures "$work/session-replay/0006.png" "the first picture a pan stopped" "${first_shots[@]}"
expect_one_of_the_pictures "$work/session-replay/0007.png" "the stopped pan" "${second_shots[@]}"
expect_same_picture "$finished" "$work/session-replay/0008.png" "the picture finished at the fast pace"
[ "$(cut -f4 "$work/session.tsv" | sed -n 7,10p | tr '\n' ' ')" = "stopped stopped finished stopped " ] ||
    fail "the replay's pictures 6 to 9 did not end as the session's"

[ "$failures" -eq 0 ] && echo "window pace: all passed"
exit $((failures > 0))
