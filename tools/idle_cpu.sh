#!/usr/bin/env bash
# How much processor the viewer takes while nothing changes: in a real window on a virtual X server of
# its own, at the prompt with its blinking cursor and after a finished picture, over SECONDS each.
# Prints the share of one core, all the viewer's threads together, from /proc/PID/stat.
#   tools/idle_cpu.sh build/bin/mandel48 [SECONDS]
set -eu
viewer=$1
seconds=${2:-10}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
cleanup() {
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY

# The viewer's user and system time together, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$viewer_pid/stat"; }

# Percent of one core over the measuring time.
measure() {  # what is shown
    local start end
    start=$(ticks)
    sleep "$seconds"
    end=$(ticks)
    awk -v used=$((end - start)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v what="$1" \
        'BEGIN { printf "%-22s %5.1f%% of one core\n", what, 100 * used / hz / s }'
}

"$viewer" >/dev/null 2>&1 &
viewer_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^mandel48$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1
measure "prompt"
xdotool type --delay 30 100
xdotool key Return
sleep 3  # the picture at limit 100 is finished well within this
measure "finished picture"
xdotool key Escape
wait "$viewer_pid" || true
viewer_pid=
