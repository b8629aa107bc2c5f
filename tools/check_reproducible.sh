#!/usr/bin/env bash
# `make check-reproducible`: the release of this commit built twice, each in a fresh clone, in folders of
# different names and lengths, the second started at least a minute after the first and with another
# umask (its clone's files group-writable), and every file of the two build/release/ folders compared
# byte for byte. A difference prints cmp's first differing byte and, where diffoscope is installed, what
# differs inside.
#   tools/check_reproducible.sh [PART...]   (the parts of tools/release.sh; default all)
# The clones go under $REPRODUCIBLE_DIR (default build/reproducible/); the libraries' Debian sources are
# the ones this tree unpacked (SOURCES_DIR), as the toolchain is this machine's.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
parts=("$@")
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain)" ] ||
    echo "check-reproducible: checks commit ${commit:0:12}, without the changes not committed here"
work=${REPRODUCIBLE_DIR:-$top/build/reproducible}
sources=${SOURCES_DIR:-$top/build-sources}
rm -rf "$work"
mkdir -p "$work"

build() {  # folder
    local folder=$1 log=$1.log started
    started=$(date +%s)
    git clone --quiet --no-checkout "$top" "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    if ! (cd "$folder" && make --no-print-directory release RELEASE_PARTS="${parts[*]}" SOURCES_DIR="$sources") \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "check-reproducible: the release did not build in $folder (all of it in $log)"
        exit 1
    fi
    echo "check-reproducible: built in $folder in $(($(date +%s) - started)) s"
}

first=$work/one/mandel48
second=$work/a-second-clone-with-a-longer-name/mandel48-again
start=$(date +%s)
build "$first"
wait=$((start + 60 - $(date +%s)))
if [ "$wait" -gt 0 ]; then
    echo "check-reproducible: waiting $wait s, so that the second build starts a minute after the first"
    sleep "$wait"
fi
(umask 0002 && build "$second")

differences=0
files=$( (cd "$first/build/release" && ls; cd "$second/build/release" && ls) | LC_ALL=C sort -u)
for file in $files; do
    one=$first/build/release/$file
    two=$second/build/release/$file
    if [ ! -f "$one" ] || [ ! -f "$two" ]; then
        echo "DIFFERENT: $file is in only one of the two releases"
        differences=$((differences + 1))
    elif ! cmp "$one" "$two"; then
        echo "DIFFERENT: $file"
        differences=$((differences + 1))
        if command -v diffoscope >/dev/null; then
            diffoscope --text - "$one" "$two" 2>&1 | head -n 80 || true
        fi
    fi
done
count=$(echo "$files" | wc -w)
if [ "$differences" -gt 0 ]; then
    echo "check-reproducible: $differences of $count files differ (the two releases are in $work)"
    exit 1
fi
echo "check-reproducible: all $count files of commit ${commit:0:12} the same in both builds:"
cat "$first/build/release/SHA256SUMS"
