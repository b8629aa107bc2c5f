#!/usr/bin/env bash
# The Windows zip as a user gets it: what is in it, that its programs need nothing beyond Windows' own
# DLLs, the viewer's icon and version, and, under Wine, the zipped headless runner giving the golden
# windows' bytes and the zipped viewer's screenshot equal to that runner's picture.
set -u
zip=$1
source_dir=$2
version=$3
objdump=$4
wine=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

unzip -q "$zip" -d "$work/zip" || { echo "FAIL: cannot unzip $zip"; exit 1; }
folder=$work/zip/mandel48-$version-win64
expected="FONT-LICENSE.txt LICENSE.txt NOTICES.txt README-windows.txt mandel48-headless.exe mandel48.exe"
got=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
want=$(for name in $expected; do echo "mandel48-$version-win64/$name"; done | sort | tr '\n' ' ')
[ "$got" = "$want" ] || fail "the zip holds: $got; expected: $want"

# Static: only DLLs every Windows has.
system_dlls='^(ADVAPI32|GDI32|KERNEL32|msvcrt|ole32|SHELL32|USER32|WINMM)\.dll$'
for program in mandel48.exe mandel48-headless.exe; do
    imports=$("$objdump" -p "$folder/$program" | sed -n 's/^\s*DLL Name: //p')
    [ -n "$imports" ] || fail "$program: no imports found"
    while read -r dll; do
        [[ $dll =~ $system_dlls ]] || fail "$program imports $dll"
    done <<<"$imports"
done
"$objdump" -h "$folder/mandel48.exe" | grep -q '\.rsrc' || fail "mandel48.exe has no resources"
strings -el "$folder/mandel48.exe" | grep -qx "$version" || fail "mandel48.exe does not carry its version $version"

for text in README-windows.txt LICENSE.txt NOTICES.txt FONT-LICENSE.txt; do
    [ "$(grep -c $'\r$' "$folder/$text")" -eq "$(wc -l <"$folder/$text")" ] || fail "$text: not every line ends in CR LF"
done
# The README is for those who double-click the .exe: its version, how to start, the keys, where files
# go, the settings and the headless runner; nothing of building it or of pictures not in the zip. The
# keys and settings it names are held to the program's tables by dist_documented_tables.
readme=$(tr -d '\r' <"$folder/README-windows.txt")
[ "$(head -n 1 <<<"$readme")" = "mandel48 $version for Windows" ] || fail "README-windows.txt starts: $(head -n 1 <<<"$readme")"
for heading in Starting Keys "Where files go" Settings "The headless runner"; do
    grep -qx "$heading" <<<"$readme" || fail "README-windows.txt has no section $heading"
done
grep -q 'Double-click mandel48.exe' <<<"$readme" || fail "README-windows.txt does not say to double-click mandel48.exe"
grep -q 'mandel48-headless.exe --keys' <<<"$readme" || fail "README-windows.txt shows no run of the headless runner"
for foreign in '<img' 'make ' 'apt-get' '```' '@VERSION@' 'build/'; do
    ! grep -qF -- "$foreign" <<<"$readme" || fail "README-windows.txt has \"$foreign\", which is not for Windows' users"
done
awk 'length > 84 { exit 1 }' <<<"$readme" || fail "README-windows.txt has lines too long for Notepad's default window"
for library in winpthreads zlib libpng giflib; do
    grep -q "^==== $library" "$folder/NOTICES.txt" || fail "NOTICES.txt has no notice for $library"
done

# Each golden row: the exit status, the window dump's and standard output's digests.
cat >"$work/headless" <<SCRIPT
#!/usr/bin/env bash
exec "$wine" "$folder/mandel48-headless.exe" "\$@"
SCRIPT
cat >"$work/viewer" <<SCRIPT
#!/usr/bin/env bash
exec "$wine" "$folder/mandel48.exe" "\$@"
SCRIPT
chmod +x "$work/headless" "$work/viewer"
rows=0
while IFS=$'\t' read -r name _ status window output keys; do
    [[ -z $name || $name == \#* ]] && continue
    rows=$((rows + 1))
    # Standard input from a file would cost each Wine start half a second.
    "$work/headless" --keys "$keys" --window-dump "$work/$name.dump" </dev/null >"$work/$name.out" 2>"$work/$name.err"
    got_status=$?
    [ "$got_status" -eq "$status" ] || fail "$name: exit $got_status, expected $status: $(head -c 300 "$work/$name.err")"
    [ "$(sha256sum <"$work/$name.dump" | cut -d' ' -f1)" = "$window" ] || fail "$name: the window dump differs"
    [ "$(sha256sum <"$work/$name.out" | cut -d' ' -f1)" = "$output" ] || fail "$name: standard output differs"
done <"$source_dir/tests/golden/windows.tsv"
[ "$rows" -gt 0 ] || fail "no golden rows read"

# The zipped viewer against the zipped runner, in a window under Wine.
bash "$source_dir/tests/frontends/win32/window_test.sh" "$work/viewer" "$work/headless"
window_status=$?
[ "$window_status" -eq 77 ] && echo "SKIP (the window): Xvfb or xdotool is missing"
[ "$window_status" -eq 0 ] || [ "$window_status" -eq 77 ] || fail "the zipped viewer's window test failed"

echo "Windows zip: $rows golden rows, $failures failed checks"
[ "$failures" -eq 0 ]
