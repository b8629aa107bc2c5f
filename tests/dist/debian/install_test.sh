#!/usr/bin/env bash
# `make install` into a temporary DESTDIR with a prefix of its own: the layout, the desktop entry, the
# manual pages, the installed program, and `make uninstall` from the manifest.
#   install_test.sh BUILD SOURCE VERSION [EMULATOR...]   (the emulator runs a cross build's programs)
set -u
build=$1
source=$2
version=$3
shift 3
run=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=/opt/mandel48-test
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || fail "install: $(cat "$work/log")"
cp "$build/install_manifest.txt" "$work/manifest"
installed="$root$prefix"

# Shared with the package test: the layout under a prefix.
source "$source/tests/dist/debian/layout.sh"
check_layout "$installed"

[ "$(grep -c "" "$work/manifest")" -eq "$(find "$root" -type f | wc -l)" ] ||
    fail "the manifest does not list every installed file: $(cat "$work/manifest")"
grep -q "^$prefix/bin/mandel48\$" "$work/manifest" || fail "the manifest lacks the viewer's path under the prefix"

DESTDIR="$root" cmake -DMANIFEST="$work/manifest" -P "$source/dist/debian/uninstall.cmake" >"$work/log" 2>&1 ||
    fail "uninstall: $(cat "$work/log")"
left=$(find "$root" -type f -o -type d -name mandel48)
[ -z "$left" ] || fail "uninstall left files: $left"

echo "install: $failures failed checks"
[ "$failures" -eq 0 ]
