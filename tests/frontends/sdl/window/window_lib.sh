# What the real-window tests share, sourced by each: a virtual X server of the test's own, the viewer
# started on it and waited for, screenshots taken with PrintScreen, failures counted. The sourcing
# script sets viewer (the program) first and may set typist (a background job to stop at the end),
# xvfb_screen (the virtual screen's size and depth) and window_wait (the seconds a window may take to
# appear).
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
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
start_viewer() {  # name of the run, then settings as NAME=VALUE
    local run=$1
    shift
    mkdir -p "$work/$run"
    # A background job of a script starts with SIGINT ignored; the viewer is to get it as from a terminal.
    env --default-signal=INT MANDEL48_SHOTS="$work/$run" "$@" "$viewer" >"$work/$run.out" 2>"$work/$run.err" &
    viewer_pid=$!
    window=$(timeout "${window_wait:-10}" xdotool search --sync --onlyvisible --name '^mandel48' | head -n 1)
    [ -n "$window" ] || { echo "FAIL: no window appeared: $(cat "$work/$run.err")"; exit 1; }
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

