#!/usr/bin/env bash
# The runner's files are whole or not there: killed while it writes shots, no file under a final name is
# cut short; a full disk keeps the earlier dump and names the reason; devices and pipes are written into,
# not replaced.
set -u
headless=$1
streams=${2:-native}  # emulated: the emulator itself takes the descriptors a closed stream leaves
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
# A dangling link: the file it names is created, and the link stays.
ln -s absent "$work/dangling"
"$headless" --keys '1{Enter}{Esc}' --window-dump "$work/dangling" >/dev/null 2>"$work/err" ||
    fail "a dangling link: $(cat "$work/err")"
[ -L "$work/dangling" ] && [ "$(stat -c %s "$work/absent" 2>/dev/null)" = 65536 ] ||
    fail "a dangling link: $(ls -l "$work/dangling" "$work/absent" 2>&1)"
# From a working directory deeper than PATH_MAX (which has no name the system can give), through a link.
(
    cd "$work" || exit 1
    folder=$(printf 'd%.0s' $(seq 100))
    for _ in $(seq 45); do
        mkdir "$folder" && cd "$folder" || exit 1
    done
    ln -s deep-target deep-link
    "$headless" --keys '1{Enter}{Esc}' --window-dump deep-link >/dev/null 2>"$work/err" || fail "deep: $(cat "$work/err")"
    [ -L deep-link ] && [ "$(stat -c %s deep-target 2>/dev/null)" = 65536 ] || fail "a link in a folder deeper than PATH_MAX"
    exit "$failures"
) || failures=$((failures + 1))

# A standard stream or a descriptor redirected to a file is written into where it stands: what the
# file held stays, and what comes after follows.
for stream in "/dev/stdout|1" "/dev/stderr|2" "/dev/fd/3|3" "/proc/self/fd/1|1"; do
    name=${stream%%|*}
    for redirection in '>' '>>'; do
        printf 'earlier\n' >"$work/log"
        bash -c "{ echo before; \"\$0\" --keys '1{Enter}{Esc}' --timeline $name; echo after; } ${stream#*|}$redirection\"\$1\"" \
            "$headless" "$work/log" >/dev/null 2>&1
        expected="before|picture	start_ms	end_ms	ended	pass	blocks|1	0	0	finished	1	73596|after"
        [ "$redirection" = '>>' ] && expected="earlier|$expected"
        [ "$name" = /dev/stdout ] || [ "$name" = /proc/self/fd/1 ] || expected=${expected/before|/}
        [ "$name" = /dev/stdout ] || [ "$name" = /proc/self/fd/1 ] || expected=${expected/|after/}
        [ "$(tr '\n' '|' <"$work/log")" = "$expected|" ] || fail "$name into $redirection: $(cat "$work/log")"
    done
done

# Started with its standard streams closed, the runner has them open on /dev/null, so that no file it
# opens takes their place: what it writes into them goes nowhere, and no file is made. (Through
# /dev/fd: a closed /dev/stdout, were it taken for a missing file, would be replaced in /dev.)
[ "$streams" = native ] || echo "skipped: the runner started with a standard stream closed (under an emulator)"
for stream in 1 2; do
    [ "$streams" = native ] || break
    dump=(--keys 'abc{Enter}' --screen-dump "/dev/fd/$stream")
    case $stream in
    1) "$headless" "${dump[@]}" >&- 2>"$work/err" ;;
    2) "$headless" "${dump[@]}" >/dev/null 2>&- ;;
    esac
    status=$?
    [ "$status" -eq 106 ] || fail "descriptor $stream closed: exit $status, expected 106 ($(cat "$work/err"))"
done

# The temporary file is new, of a name no one can plant a link at: the name the process's id would
# give is left alone (exec keeps bash's id for the runner).
printf victim >"$work/victim"
bash -c 'ln -s "$2/victim" "$2/planted.tmp$$" && exec "$1" --keys "1{Enter}{Esc}" --window-dump "$2/planted"' \
    _ "$headless" "$work" >/dev/null 2>"$work/err" || fail "a planted link: $(cat "$work/err")"
[ "$(cat "$work/victim")" = victim ] || fail "a link planted at the temporary name: its target was written over"
[ "$(stat -c %s "$work/planted" 2>/dev/null)" = 65536 ] || fail "a planted link: no dump"
rm -f "$work/planted.tmp"*
# A name of the longest length a file may have is written (the temporary one is shorter).
longest="$work/$(printf 'n%.0s' $(seq 255))"
"$headless" --keys '1{Enter}{Esc}' --window-dump "$longest" >/dev/null 2>"$work/err" || fail "a 255-byte name: $(cat "$work/err")"
[ "$(stat -c %s "$longest" 2>/dev/null)" = 65536 ] || fail "a 255-byte name was not written"
[ "$(find "$work" -maxdepth 1 -name '*.tmp*' | wc -l)" -eq 0 ] || fail "temporary files left: $(ls "$work")"

# A writable file in a folder that is not: the folder is the reason (as another user than root, whom
# no folder stops).
locked=$(mktemp -d)
chmod 755 "$locked"
printf old >"$locked/file"
chmod 666 "$locked/file"
chmod 555 "$locked"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_user[@]}" "$headless" --keys '1{Enter}{Esc}' --window-dump "$locked/file" >/dev/null 2>"$work/err"
grep -qxF "mandel48-headless: cannot write $locked/file: cannot create a file in its folder $locked: Permission denied" \
    "$work/err" || fail "a locked folder: $(cat "$work/err")"
[ "$(cat "$locked/file")" = old ] || fail "a locked folder: the file changed"
chmod 755 "$locked" && rm -rf "$locked"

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
