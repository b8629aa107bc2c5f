#!/usr/bin/env bash
# The check that makes the build refuse to configure: it passes the changelog as it is, and refuses one
# whose newest entry is another version (or the same digits with another separator), naming both.
#   changelog_version_test.sh SOURCE VERSION
set -u
source=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { cmake -DCHANGELOG="$1" -DVERSION="$version" -P "$source/dist/changelog_version.cmake" >"$work/log" 2>&1; }

check "$source/dist/changelog" || fail "the changelog is refused: $(cat "$work/log")"

for newest in "mandel48 (9.9.9) unstable; urgency=medium" "mandel48 (${version//./x}) unstable; urgency=medium" \
              "other (${version}) unstable; urgency=medium"; do
    { echo "$newest"; cat "$source/dist/changelog"; } >"$work/changelog"
    if check "$work/changelog"; then
        fail "accepted a newest entry \"$newest\" for version $version"
    else
        tr -s ' \n' ' ' <"$work/log" | grep -qF "the newest entry is \"$newest\", not version $version" ||
            fail "the refusal does not name both: $(cat "$work/log")"
    fi
done

echo "changelog version: $failures failed checks"
[ "$failures" -eq 0 ]
