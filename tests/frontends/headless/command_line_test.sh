#!/usr/bin/env bash
# The runner's command line as a script or a bug report uses it.
set -u
headless=$1
version=$2
system=${3:-Linux}  # the system the runner was built for (CMAKE_SYSTEM_NAME)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_status() {  # expected, description, command...
    local expected=$1 what=$2; shift 2
    "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$what: exit $status, expected $expected ($(cat "$work/err"))"
}

# The first view at limit 100, byte for byte, as computed from the six-byte arithmetic.
golden=8e8bf8083550cba9ae4570dc6dc6c370db2b028ce8d07f0cd3e990f066bd6a00
expect_status 3 "script used up" "$headless" --keys '100{Enter}' --window-dump "$work/window" --shots "$work/shots"
grep -q 'key script is used up' "$work/err" || fail "no word on standard error that the script is used up"
[ "$(stat -c %s "$work/window")" -eq 65536 ] || fail "window dump is not 65,536 bytes"
digest=$(head -c 64000 "$work/window" | sha256sum | cut -d' ' -f1)
[ "$digest" = "$golden" ] || fail "first picture at limit 100: digest $digest"
[ -f "$work/shots/0001.png" ] && [ ! -e "$work/shots/0002.png" ] || fail "expected exactly one shot"

# Standard output is the program's own; the exit status its exit code.
expect_status 106 "not a number" "$headless" --keys 'abc{Enter}' --screen-dump "$work/screen"
[ "$(cat "$work/out")" = $'Runtime error 106 at 0004:0001.\r' ] || fail "106 report: $(od -c "$work/out")"
[ "$(head -n 1 "$work/screen")" = "Broj iteracija: abc" ] || fail "screen dump: $(head -n 1 "$work/screen")"
[ "$(wc -l <"$work/screen")" -eq 25 ] || fail "screen dump is not 25 lines"

expect_status 0 "escape" "$headless" --keys '100{Enter}{Esc}'
[ ! -s "$work/out" ] || fail "escape wrote to standard output"
expect_status 255 "ctrl-break at the prompt" "$headless" --keys '12{Ctrl-Break}' --screen-dump "$work/screen"
[ "$(head -n 1 "$work/screen")" = "Broj iteracija: 12^C" ] || fail "ctrl-break screen: $(head -n 1 "$work/screen")"

# A keys file: a line end is Enter.
printf '100\n' >"$work/keys"
expect_status 3 "keys file" "$headless" --keys-file "$work/keys"

# The machine's clock stops at its latest time, said once, rather than wrap: at one iteration a second
# the first view at limit 32767 takes longer than its 106 days. The movie over it stays small.
expect_status 0 "the clock's latest time" "$headless" --pace 1 --keys '32767{Enter}{Esc}' \
    --timeline "$work/late.tsv" --movie "$work/late.gif"
[ "$(grep -c "the machine's clock stopped at its latest time, 106 days" "$work/err")" -eq 1 ] ||
    fail "the clock's latest time is not said once: $(cat "$work/err")"
[ "$(tail -n 1 "$work/late.tsv" | cut -f3)" = 9223372036.854775807 ] || fail "the clock wrapped: $(cat "$work/late.tsv")"
[ "$(stat -c %s "$work/late.gif")" -lt 4000000 ] || fail "a movie past the clock's latest time: $(stat -c %s "$work/late.gif") bytes"

# Mistakes are refused before anything runs.
expect_status 2 "unknown key" "$headless" --keys '12{Foo}'
grep -q 'character 3' "$work/err" || fail "unknown key message does not name the position: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "a refused script ran"
expect_status 2 "unbalanced brace" "$headless" --keys '12}'
for threads in abc 0 300; do
    MANDEL48_THREADS=$threads expect_status 3 "MANDEL48_THREADS=$threads" "$headless" --keys '1{Enter}'
    grep -q '^mandel48-headless: MANDEL48_THREADS is a number from 1 to 256; using [0-9]* (one per core)$' "$work/err" ||
        fail "MANDEL48_THREADS=$threads is not named: $(cat "$work/err")"
done
# The window's settings are the viewer's (whose complaints the settings' suite holds): the runner,
# which has no window, says nothing of them.
MANDEL48_SCALE=blurry MANDEL48_SHOT_SCALE=2 MANDEL48_BELL=loud MANDEL48_ASPECT=wide MANDEL48_RENDERER=gl \
    MANDEL48_SHOTS= MANDEL48_RECORD=/dev/full expect_status 3 "the viewer's settings" "$headless" --keys '1{Enter}'
[ "$(cat "$work/err")" = "mandel48-headless: the key script is used up and the program waits for a key" ] ||
    fail "the runner spoke of the viewer's settings: $(cat "$work/err")"
MANDEL48_LANES=avx1024 expect_status 3 "MANDEL48_LANES=avx1024" "$headless" --keys '1{Enter}'
lane_sets='^mandel48-headless: MANDEL48_LANES: "avx1024" names no lane set of this build \((auto, none(, [a-z0-9]+)*)\); using auto \([a-z0-9]+\)$'
grep -qE "$lane_sets" "$work/err" || fail "MANDEL48_LANES=avx1024 is not named: $(cat "$work/err")"
# Every lane set of the build's table, as the refusal lists them, draws the same first picture (one
# this processor lacks is refused, auto taken).
for lanes in $(sed -E "s/$lane_sets/\1/; s/,//g" "$work/err"); do
    MANDEL48_LANES=$lanes expect_status 3 "MANDEL48_LANES=$lanes" "$headless" --keys '100{Enter}' \
        --window-dump "$work/window-$lanes"
    digest=$(head -c 64000 "$work/window-$lanes" | sha256sum | cut -d' ' -f1)
    [ "$digest" = "$golden" ] || fail "first picture at limit 100 on MANDEL48_LANES=$lanes: digest $digest"
    tested_lanes+=" $lanes"
done
[[ "$tested_lanes" == " auto none"* ]] || fail "the lane sets tested: $tested_lanes"

# Help and version that cannot reach standard output (a full disk) say so and fail.
if [ -w /dev/full ]; then
    for asked in --help --version; do
        "$headless" "$asked" >/dev/full 2>"$work/err"
        status=$?
        [ "$status" -eq 4 ] && grep -qF "cannot write the ${asked#--} to standard output: No space left on device" "$work/err" ||
            fail "$asked into /dev/full: exit $status, $(cat "$work/err")"
    done
fi
# A pace with a leading 0 is refused, saying why: 0386 read as a number would not be the 386 it shows.
expect_status 2 "--pace 0386" "$headless" --pace 0386 --keys '{Esc}'
grep -qF "not 0386 (a number with a leading 0 could be a preset's name)" "$work/err" || fail "--pace 0386: $(cat "$work/err")"
# At the fast pace the movie's interval means nothing, and is said once to be ignored.
expect_status 0 "--movie-interval at the fast pace" "$headless" --keys '1{Enter}{Esc}' --movie "$work/fast.gif" --movie-interval 250
[ "$(grep -c -- '--movie-interval is for a period pace; at the fast pace the movie has a frame at each pass' "$work/err")" -eq 1 ] ||
    fail "--movie-interval at the fast pace: $(cat "$work/err")"
expect_status 0 "--movie-interval at a period pace" "$headless" --keys '1{Enter}{Esc}' --movie "$work/slow.gif" --movie-interval 250 --pace 486
[ ! -s "$work/err" ] || fail "--movie-interval at a period pace: $(cat "$work/err")"

# Each refusal names what is wrong: stderr must hold the given words.
refusals=(
  "unknown option --frobnicate|--frobnicate x"
  "missing value for --keys|--keys"
  "missing value for --shots|--keys {Esc} --shots"
  "--keys given twice|--keys a --keys b"
  "not both|--keys a --keys-file $work/keys"
  "$work/none: No such file|--keys-file $work/none"
  "$work: Is a directory|--keys-file $work"
  "--shots-scale is \"1\" or \"5x6\"|--shots $work/s --shots-scale 6x5"
  "--shots-scale needs --shots DIR|--shots-scale 5x6"
  "--movie-interval is a number of milliseconds from 20 to 600000|--movie $work/m.gif --movie-interval 5"
  "--movie-interval needs --movie FILE.gif|--movie-interval 100"
)
# A file that opens but cannot be read: Linux's own.
[ "$system" = Linux ] && refusals+=("/proc/self/mem: Input/output error|--keys-file /proc/self/mem")
for refusal in "${refusals[@]}"; do
    words=${refusal%%|*}
    read -ra arguments <<<"${refusal#*|}"
    expect_status 2 "${arguments[*]}" "$headless" "${arguments[@]}"
    grep -qF -- "$words" "$work/err" || fail "${arguments[*]}: standard error does not say '$words': $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "${arguments[*]}: wrote to standard output"
done
# What a user gave is shown with its control characters escaped in every message: a path, an option,
# a value, a setting cannot write to the terminal (here: set its title, clear it).
escapes=(
  "2|cannot read keys file $work/\\x1B]0;owned\\x07: No such file|--keys-file|$work/"$'\e]0;owned\a'
  "2|unknown option --frob\\x1B[2J|--frob"$'\e[2J'
  "2|not 3\\x1B86|--pace|3"$'\e'"86"
  "4|cannot write $work/none/\\x1B[2J\\u{202E}: No such file|--keys|{Esc}|--window-dump|$work/none/"$'\e[2J\u202e'
  "4|cannot write shots in $work/keys/\\u{009B}\\xFF: Not a directory|--keys|1{Enter}|--shots|$work/keys/"$'\xc2\x9b\xff'
)
# The reasons are Linux's words, and a Windows command line carries no bytes that are not UTF-8.
[ "$system" = Linux ] || escapes=()
for escape in "${escapes[@]}"; do
    IFS='|' read -ra fields <<<"$escape"
    expect_status "${fields[0]}" "escaped ${fields[2]}" "$headless" "${fields[@]:2}"
    grep -qF -- "${fields[1]}" "$work/err" || fail "${fields[2]}: not shown escaped: $(od -c "$work/err" | head -3)"
    ! grep -q $'[\e\a]' "$work/err" || fail "${fields[2]}: a control character reached standard error"
done
if [ "$system" = Linux ]; then
    MANDEL48_LANES=$'\e]0;owned\a' expect_status 3 "an escape in MANDEL48_LANES" "$headless" --keys '1{Enter}'
    grep -qF '"\x1B]0;owned\x07" names no lane set' "$work/err" && ! grep -q $'[\e\a]' "$work/err" ||
        fail "MANDEL48_LANES: not shown escaped: $(od -c "$work/err" | head -3)"
fi

# Endless and huge keys files are refused, named, before they fill the memory; a file of the limit's
# size is read whole (its mistake is in its last character).
truncate -s 4G "$work/sparse"
head -c $((16 * 1024 * 1024 - 1)) /dev/zero | tr '\0' 8 >"$work/largest"
printf '}' >>"$work/largest"
for huge in /dev/zero /dev/urandom "$work/sparse"; do
    expect_status 2 "keys file $huge" timeout 60 "$headless" --keys-file "$huge"
    grep -qF "keys file $huge is larger than 16 MiB" "$work/err" || fail "keys file $huge: $(cat "$work/err")"
done
expect_status 2 "a keys file of 16 MiB" "$headless" --keys-file "$work/largest"
grep -qF "character 16777216: unbalanced '}'" "$work/err" || fail "a keys file of 16 MiB: $(cat "$work/err")"
rm -f "$work/sparse" "$work/largest"

if [ "$(id -u)" -ne 0 ]; then  # root reads any file
    printf '100\n' >"$work/locked" && chmod 000 "$work/locked"
    expect_status 2 "unreadable keys file" "$headless" --keys-file "$work/locked"
    grep -qF "$work/locked: Permission denied" "$work/err" || fail "unreadable keys file: $(cat "$work/err")"
fi

# Help and version go to standard output, with exit 0.
expect_status 0 "--help" "$headless" --help
grep -q '^usage: mandel48-headless' "$work/out" && grep -q -- '--window-dump FILE' "$work/out" ||
    fail "--help: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--help wrote to standard error"
expect_status 0 "--version" "$headless" --version
[ "$(head -n 1 "$work/out")" = "mandel48-headless $version" ] || fail "--version: $(cat "$work/out")"
grep -q 'MIT licence' "$work/out" && grep -q 'SIL Open Font License' "$work/out" ||
    fail "--version does not name the licences: $(cat "$work/out")"
expect_status 4 "unwritable dump" "$headless" --keys '{Esc}' --window-dump "$work/none/window"
grep -qF "$work/none/window: No such file or directory" "$work/err" || fail "unwritable dump: $(cat "$work/err")"

# Windows' devices, in any folder and with an extension, are written into, never replaced; one that
# cannot be opened (the console, where there is none) is named as a device.
if [ "$system" = Windows ]; then
    mkdir -p "$work/devices"
    for device in NUL nul.bin Nul.Txt AUX; do
        expect_status 0 "the device $device" env -C "$work/devices" "$headless" --keys '1{Enter}{Esc}' --window-dump "$device"
    done
    expect_status 0 "the device NUL for a movie" "$headless" --keys '1{Enter}{Esc}' --movie "$work/devices/NUL"
    env -C "$work/devices" "$headless" --keys '{Esc}' --screen-dump CON >/dev/null 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || { [ "$status" -eq 4 ] && grep -qF "cannot write CON: CON is a device that cannot be opened" "$work/err"; } ||
        fail "the device CON: exit $status, $(cat "$work/err")"
    [ -z "$(ls -A "$work/devices")" ] || fail "the devices became files: $(ls "$work/devices")"
fi

# An empty path names no file (and would put shots in the current directory).
mkdir -p "$work/empty"
for option in --keys-file --shots --movie --window-dump --screen-dump; do
    expect_status 2 "$option ''" env -C "$work/empty" "$headless" --keys '{Esc}' "$option" ''
    grep -qF -- "$option needs a path, not an empty one" "$work/err" || fail "$option '': $(cat "$work/err")"
    [ -z "$(ls -A "$work/empty")" ] || fail "$option '' wrote into the current directory: $(ls "$work/empty")"
done

# A shots directory that cannot be used is named with the reason before anything runs.
ln -s loop "$work/loop"
long="$work/$(printf 'd%.0s' $(seq 300))"
for bad in "$work/loop|Too many levels of symbolic links" "$work/keys|Not a directory" \
    "$long|File name too long"; do
    directory=${bad%%|*}
    expect_status 4 "--shots $(basename "$directory" | cut -c1-20)" "$headless" --keys '100{Enter}' --shots "$directory"
    reason=${bad#*|}
    [ "$system" = Linux ] || reason=""  # other systems give these reasons in words of their own
    grep -qF "cannot write shots in $directory: $reason" "$work/err" || fail "--shots $directory: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "--shots $directory: the program ran"
done

# A shots directory used before: the new run's shots follow the highest number there, the old ones stay.
mkdir -p "$work/reused"
printf old >"$work/reused/0002.png"
printf old >"$work/reused/0007-5x6.png"
expect_status 3 "a reused shots directory" "$headless" --keys '100{Enter}+' --shots "$work/reused"
[ "$(cd "$work/reused" && ls | tr '\n' ' ')" = "0002.png 0007-5x6.png 0008.png 0009.png " ] ||
    fail "reused shots directory: $(ls "$work/reused")"
[ "$(cat "$work/reused/0002.png")" = old ] || fail "an earlier run's shot was written over"
cmp -s "$work/reused/0008.png" "$work/shots/0001.png" || fail "the reused directory's first shot is not the picture"

# Two outputs naming one file (the same name, another spelling of it, a link to it, a shot's name in
# the shots folder) are refused before anything runs, naming both: the last written would win.
mkdir -p "$work/same" && printf old >"$work/same/there"
ln -sf there "$work/same/link"
ln -f "$work/same/there" "$work/same/hard" 2>/dev/null || cp "$work/same/there" "$work/same/hard"
same=(
  "--movie and --window-dump name one file, $work/same/s|--movie $work/same/s --window-dump $work/same/s --timeline $work/same/s"
  "--window-dump and --screen-dump name one file, $work/same/./s|--window-dump $work/same/s --screen-dump $work/same/./s"
  "--screen-dump and --timeline name one file, $work/same/link|--screen-dump $work/same/there --timeline $work/same/link"
  "--shots and --movie name one file, $work/same/shots/0001.png|--shots $work/same/shots --movie $work/same/shots/0001.png"
  "--shots and --timeline name one file, $work/same|--shots $work/same --timeline $work/same"
)
[ "$system" = Windows ] && same+=("--window-dump and --screen-dump name one file, $work/same/A.BIN|--window-dump $work/same/a.bin --screen-dump $work/same/A.BIN")
[ "$system" = Linux ] && same+=("--window-dump and --timeline name one file, $work/same/hard|--window-dump $work/same/there --timeline $work/same/hard")
for one in "${same[@]}"; do
    read -ra arguments <<<"${one#*|}"
    expect_status 2 "one file: ${arguments[*]}" "$headless" --keys '1{Enter}{Esc}' "${arguments[@]}"
    grep -qF -- "${one%%|*}" "$work/err" || fail "one file, ${arguments[*]}: $(cat "$work/err")"
done
[ "$(cat "$work/same/there")" = old ] && [ ! -e "$work/same/s" ] && [ ! -e "$work/same/shots" ] ||
    fail "one file: a refused run wrote: $(ls "$work/same")"
# Devices are written into, and on a system whose names keep their case two letters make two files.
null=/dev/null
[ "$system" = Windows ] && null=NUL
expect_status 0 "two outputs into $null" "$headless" --keys '1{Enter}{Esc}' --window-dump "$null" --screen-dump "$null"
if [ "$system" = Linux ]; then
    expect_status 0 "a.bin and A.BIN" "$headless" --keys '1{Enter}{Esc}' --window-dump "$work/same/a.bin" \
        --screen-dump "$work/same/A.BIN"
fi

# Shot numbers stop at the highest, said once, rather than go on negative.
mkdir -p "$work/highest"
printf old >"$work/highest/2147483646.png"
expect_status 4 "shots past the highest number" "$headless" --keys '100{Enter}+-' --shots "$work/highest"
[ "$(cd "$work/highest" && ls | tr '\n' ' ')" = "2147483646.png 2147483647.png " ] ||
    fail "shots past the highest number: $(ls "$work/highest")"
[ "$(grep -c "cannot write shots in $work/highest: the numbers are used up" "$work/err")" -eq 1 ] ||
    fail "shots past the highest number: $(cat "$work/err")"

# Pictures say they are 4:3; the blown-up copy has square pixels and 5 by 6 blocks; the movie is a GIF.
# png_facts prints width, height and the pHYs chunk's pixels per unit across and down.
png_facts() {
    python3 - "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
position, facts = 8, {}
while position < len(data):
    length, kind = struct.unpack('>I4s', data[position:position + 8])
    body = data[position + 8:position + 8 + length]
    if kind == b'IHDR':
        facts['size'] = struct.unpack('>II', body[:8])
    if kind == b'pHYs':
        facts['phys'] = struct.unpack('>IIB', body)
    position += 12 + length
print(*facts['size'], *facts.get('phys', ('none',)))
PYTHON
}
expect_status 0 "scaled shots and a movie" "$headless" --keys '100{Enter}+{Esc}' --shots "$work/scaled" \
    --shots-scale 5x6 --movie "$work/drawing.gif"
[ "$(png_facts "$work/scaled/0001.png")" = "320 200 6 5 0" ] || fail "picture: $(png_facts "$work/scaled/0001.png")"
[ "$(png_facts "$work/scaled/0002-5x6.png")" = "1600 1200 1 1 0" ] ||
    fail "5x6 copy: $(png_facts "$work/scaled/0002-5x6.png")"
[ "$(head -c 6 "$work/drawing.gif")" = GIF89a ] || fail "the movie is not a GIF"
[ "$(find "$work/scaled" -type f | wc -l)" -eq 4 ] || fail "scaled shots: $(ls "$work/scaled")"
expect_status 4 "movie without a picture" "$headless" --keys '{Esc}' --movie "$work/empty.gif"
grep -qF "$work/empty.gif: no picture was drawn" "$work/err" || fail "empty movie: $(cat "$work/err")"
[ ! -e "$work/empty.gif" ] || fail "a movie without a picture was written"

echo "headless command line: $failures failed checks"
[ "$failures" -eq 0 ]
