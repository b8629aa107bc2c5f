#!/usr/bin/env bash
# How much processor the viewer takes while nothing changes: in a real window on a virtual X server of
# its own, at the prompt with its blinking cursor and after a finished picture, over SECONDS each.
# Prints the share of one core, all the viewer's threads together, from /proc/PID/stat, and the size
# of the window's picture.
#   tools/idle_cpu.sh build/bin/mandel48 [SECONDS]
#   tools/idle_cpu.sh build-win64/bin/mandel48.exe [SECONDS]   (under Wine, in a prefix of its own
#                                                              copied from build-win64/wine)
# The virtual screen is 1600 by 1200, so that the window opens at 1280 by 960, the largest whole
# multiple of the picture's shape that fits.
set -eu
viewer=$1
seconds=${2:-10}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
viewer_pid=
wine_prefix=
cleanup() {
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    [ -n "$wine_prefix" ] && WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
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

if [[ $viewer == *.exe ]]; then
    # The window needs a Wine server and desktop of its own (as the Windows window test does): the
    # build's prefix copied, its drive shared. wine64 becomes the Windows process: its time is the
    # viewer's (the Wine server's is not counted).
    build_prefix=$(realpath -m "${WINEPREFIX:-$(dirname "$(dirname "$viewer")")/wine}")
    [ -d "$build_prefix" ] || { echo "idle_cpu: no Wine prefix $build_prefix (make test-win64 makes one)" >&2; exit 1; }
    mkdir "$work/wine"
    cp -a "$build_prefix"/{system.reg,user.reg,userdef.reg,.update-timestamp,dosdevices} "$work/wine/"
    ln -s "$build_prefix/drive_c" "$work/wine/drive_c"
    wine_prefix=$work/wine
    export WINEPREFIX=$wine_prefix WINEDEBUG=-all
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
    /usr/lib/wine/wine64 "$viewer" >/dev/null 2>&1 &
else
    "$viewer" >/dev/null 2>&1 &
fi
viewer_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^mandel48' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 2
echo "$(basename "$viewer"), its window $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
measure "prompt"
xdotool type --delay 30 100
xdotool key Return
sleep 3  # the picture at limit 100 is finished well within this
measure "finished picture"
xdotool key Escape
wait "$viewer_pid" || true
viewer_pid=
