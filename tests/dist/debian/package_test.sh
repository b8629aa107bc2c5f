#!/usr/bin/env bash
# `make package`: the Debian package's name and fields, its layout once extracted with dpkg -x, and its
# copy of mandel48-headless drawing what the build's draws.
set -u
build=$1
source=$2
version=$3
run=()
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1 || fail "cpack: $(cat "$work/log")"
arch=$(dpkg --print-architecture)
deb="$work/out/mandel48_${version}_$arch.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$work/out")"; exit 1; }

dpkg -x "$deb" "$work/root"
source "$source/tests/dist/debian/layout.sh"
check_layout "$work/root/usr"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mandel48 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
# The maintainer is the project, the same that signs the changelog.
maintainer=$(field Maintainer)
[[ "$maintainer" == "The mandel48 project <"*@*">" ]] || fail "Maintainer: $maintainer"
zcat "$work/root/usr/share/doc/mandel48/changelog.gz" 2>/dev/null | grep -qF -- " -- $maintainer  " ||
    fail "the changelog is not signed by the maintainer $maintainer"
[[ "$(field Description)" == *Mandelbrot* ]] || fail "Description: $(field Description)"
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16; do  # found by dpkg-shlibdeps
    [[ "$(field Depends)" == *"$library "* ]] || fail "Depends lacks $library: $(field Depends)"
done

# Debian's own checks: no error or warning, and the programs hardened as Debian builds its packages
# (fortified functions, full RELRO with bindings at start, stack protection).
lintian --display-info "$deb" 2>/dev/null >"$work/lintian"
grep -E '^[EW]: |hardening-' "$work/lintian" && fail "lintian: $(cat "$work/lintian")"
for program in mandel48 mandel48-headless; do
    binary="$work/root/usr/bin/$program"
    readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW' || fail "$program is not bound at start"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
    readelf --dyn-syms -W "$binary" | grep -q __stack_chk_fail || fail "$program has no stack protector"
done

# The extracted program draws the build's picture, byte for byte: a pan, a zoom, a picture stopped.
keys='500{Enter}6666668+++{after 30}-'
"$work/root/usr/bin/mandel48-headless" --keys "$keys" --window-dump "$work/packaged" 2>/dev/null
status=$?
[ "$status" -eq 3 ] || fail "the packaged runner ended with $status"
"$build/bin/mandel48-headless" --keys "$keys" --window-dump "$work/built" 2>/dev/null
cmp -s "$work/packaged" "$work/built" || fail "the packaged runner's window dump differs from the build's"

echo "package: $failures failed checks"
[ "$failures" -eq 0 ]
