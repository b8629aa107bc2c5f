# What the real-window tests share, sourced by each: a virtual X server of the test's own, the viewer
# started on it and waited for, screenshots taken with PrintScreen, failures counted. The sourcing
# script sets viewer (the program) first and may set typist (a background job to stop at the end),
# xvfb_screen (the virtual screen's size and depth) and shot_files (how many files a screenshot writes:
# 2 with its 5x6 copy).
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

# How long a wait for the viewer or the server may take: a machine loaded with other work may be many
# times slower than an idle one, and a wait ends as soon as its condition holds.
patience=60

# Tries the command every tenth of a second until it succeeds; fails when it has not within the
# seconds.
wait_for() {  # seconds, command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# A server on a free display; it writes the display's number when it is ready.
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for "$patience" test -s "$work/display"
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
    # shots_unset: no MANDEL48_SHOTS at all, for the viewer's own default.
    local shots=(MANDEL48_SHOTS="$work/$run")
    [ -z "${shots_unset:-}" ] || shots=(-u MANDEL48_SHOTS)
    env --default-signal=INT "${shots[@]}" "$@" "$viewer" >"$work/$run.out" 2>"$work/$run.err" &
    viewer_pid=$!
    # Its own window: wait_viewer has waited for an ended viewer's to leave the server.
    window=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^mandel48' | head -n 1)
    [ -n "$window" ] || { echo "FAIL: no window appeared: $(cat "$work/$run.err")"; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

viewer_ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }
no_viewer_window() { ! xdotool search --name '^mandel48' >/dev/null 2>&1; }

# Waits for the viewer to end and the server to have taken its window away; sets status (124 when it
# did not end in time).
wait_viewer() {
    status=124
    wait_for "$patience" viewer_ended || return
    wait "$viewer_pid"
    status=$?
    viewer_pid=
    wait_for "$patience" no_viewer_window
}

# Presses PrintScreen until the screenshot is the expected file, byte for byte (the picture may still
# be drawing at first).
expect_screenshot() {  # run, expected png, description
    local deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        take_screenshot "$1"
        [ -n "$shot" ] && cmp -s "$shot" "$2" && return
        sleep 0.5
    done
    fail "$3: the screenshot ${shot:-(none)} is not the headless runner's picture"
}

# The run's screenshots, not their 5x6 copies, in the order taken.
screenshots() {  # run
    find "$work/$1" -name 'mandel48-*.png' ! -name '*-5x6.png' | sort
}
more_screenshots() { [ "$(screenshots "$1" | wc -l)" -gt "$2" ]; }

# Takes a screenshot and waits for its files (each appears whole): with shot_files 2 its copy too; sets
# shot to its path, or to nothing.
take_screenshot() {  # run
    local before
    before=$(screenshots "$1" | wc -l)
    xdotool key Print
    shot=
    wait_for "$patience" more_screenshots "$1" "$before" || return
    shot=$(screenshots "$1" | tail -n 1)
    [ "${shot_files:-1}" -eq 1 ] || wait_for "$patience" test -f "${shot%.png}-5x6.png"
}

# Waits until the window's title is the text; sets title.
title_is() {  # text
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$title" = "$1" ]
}
wait_title() { wait_for "$patience" title_is "$1"; }  # text

# A run with no coprocessor ("87" says so): the program's message, code 255 in the title, and Enter
# closes the window with that code.
run_without_coprocessor() {
    start_viewer no-coprocessor 87=N
    wait_title "mandel48: the program ended with code 255"
    [ "$title" = "mandel48: the program ended with code 255" ] || fail "no coprocessor: the title is \"$title\""
    grep -q "^Numeric co-processor required" "$work/no-coprocessor.out" || fail "no coprocessor: standard output"
    xdotool key Return
    wait_viewer
    [ "$status" -eq 255 ] || fail "no coprocessor: exit $status after a key, expected 255"
}
