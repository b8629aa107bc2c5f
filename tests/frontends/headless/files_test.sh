#!/usr/bin/env bash
# The runner's files are whole or not there: killed while it writes shots, no file under a final name is
# cut short; a full disk keeps the earlier dump and names the reason; devices and pipes are written into,
# not replaced.
set -u
headless=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PNG file is whole when it ends with its IEND chunk.
whole_png() { [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ]; }

# Killed at a moment of its own choosing, many times over, while pictures come quickly: every shot
# under its final name is whole. Each run is bounded: the script ends, or the signal comes first.
keys="100{Enter}$(printf '+-%.0s' $(seq 30))"
runs=0
for signal in TERM INT KILL; do
    for attempt in $(seq 10); do
        rm -rf "$work/shots"
        # A script's background job starts with SIGINT ignored; the runner is to get it as from a terminal.
        env --default-signal=INT "$headless" --keys "$keys" --shots "$work/shots" >/dev/null 2>&1 &
        pid=$!
        sleep "$(printf 0.%02d $((RANDOM % 30)))"
        kill "-$signal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        runs=$((runs + 1))
        for shot in "$work"/shots/[0-9]*.png; do
            [ -e "$shot" ] || continue
            whole_png "$shot" || fail "SIG$signal, run $attempt: $(basename "$shot") is cut short ($(stat -c %s "$shot") bytes)"
        done
    done
done
[ "$runs" -eq 30 ] || fail "only $runs runs"

# Devices and pipes are written into: replacing /dev/full or a pipe with a file would be wrong.
expect_refusal() {  # reason, arguments...
    local reason=$1
    shift
    "$headless" --keys '{Esc}' "$@" >/dev/null 2>"$work/err"
    local status=$?
    [ "$status" -eq 4 ] || fail "$*: exit $status, expected 4"
    grep -qF "$reason" "$work/err" || fail "$*: $(cat "$work/err")"
}
expect_refusal "cannot write /dev/full: No space left on device" --window-dump /dev/full
expect_refusal "cannot write /dev/full: No space left on device" --screen-dump /dev/full
[ -c /dev/full ] || fail "/dev/full is no longer a device"
mkfifo "$work/pipe"
cat "$work/pipe" >"$work/piped" &
reader=$!
"$headless" --keys '1{Enter}{Esc}' --window-dump "$work/pipe" >/dev/null 2>"$work/err" || fail "a pipe: $(cat "$work/err")"
wait "$reader"
[ -p "$work/pipe" ] || fail "the pipe was replaced by a file"
[ "$(stat -c %s "$work/piped")" -eq 65536 ] || fail "the pipe got $(stat -c %s "$work/piped") bytes"

# Through a symbolic link the file it names is replaced, and the link stays.
printf old >"$work/target"
ln -s target "$work/link"
"$headless" --keys '1{Enter}{Esc}' --window-dump "$work/link" >/dev/null 2>"$work/err" || fail "a link: $(cat "$work/err")"
[ -L "$work/link" ] && [ "$(stat -c %s "$work/target")" -eq 65536 ] || fail "a link: $(ls -l "$work/link" "$work/target")"

# A full disk: the earlier dumps stay as they were, the reason is named, no temporary file is left.
# A small file system of the test's own, in a mount namespace of its own (as root, or where user
# namespaces allow it).
full_disk() {  # mount point, headless, results
    mount -t tmpfs -o size=96k tmpfs "$1" || exit 77
    "$2" --keys '100{Enter}' --window-dump "$1/window" --screen-dump "$1/screen" >/dev/null 2>&1
    cp "$1/window" "$1/screen" "$3/"
    head -c 1M /dev/zero >"$1/filler" 2>/dev/null
    "$2" --keys '100{Enter}+' --window-dump "$1/window" --screen-dump "$1/screen" --shots "$1" \
        >/dev/null 2>"$3/full.err"
    echo $? >"$3/status"
    rm "$1/filler"
    cmp -s "$1/window" "$3/window" && cmp -s "$1/screen" "$3/screen" && echo same >"$3/kept"
    ls -A "$1" >"$3/listing"
}
mkdir "$work/disk" "$work/results"
export -f full_disk
if unshare -rm true 2>/dev/null; then
    unshare -rm bash -c 'full_disk "$@"' _ "$work/disk" "$headless" "$work/results"
    if [ "$?" -eq 77 ]; then
        echo "SKIP: a full disk: no small file system can be mounted here"
    else
        [ "$(cat "$work/results/status")" -eq 4 ] || fail "a full disk: exit $(cat "$work/results/status")"
        [ -f "$work/results/kept" ] || fail "a full disk: the earlier dumps were not kept"
        for file in window screen 0001.png; do
            grep -qF "cannot write $work/disk/$file: No space left on device" "$work/results/full.err" ||
                fail "a full disk, $file: $(cat "$work/results/full.err")"
        done
        [ "$(tr '\n' ' ' <"$work/results/listing")" = "screen window " ] ||
            fail "a full disk left: $(cat "$work/results/listing")"
    fi
else
    echo "SKIP: a full disk: no mount namespace can be made here"
fi

echo "headless files: $failures failed checks"
[ "$failures" -eq 0 ]
