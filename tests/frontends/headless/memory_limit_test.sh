#!/usr/bin/env bash
# The runner where the system gives it less memory than it asks for (an address-space limit): one
# line, "out of memory", and its own exit code, not an abort naming a C++ exception.
set -u
headless=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# AddressSanitizer reserves terabytes of address space at its start, which no limit leaves it.
if grep -q __asan_init "$headless"; then
    echo "SKIP: AddressSanitizer cannot run under an address-space limit"
    exit 77
fi

# The largest keys file takes about 400 MB once parsed (24 bytes a key); 150 MB is enough for the
# program, not for that.
head -c $((16 * 1024 * 1024 - 1)) /dev/zero | tr '\0' 8 >"$work/keys"
(ulimit -v 150000 && MANDEL48_THREADS=1 exec "$headless" --keys-file "$work/keys") >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 5 ] || fail "out of memory: exit $status, expected 5"
[ "$(cat "$work/err")" = "mandel48-headless: out of memory" ] || fail "out of memory: $(cat "$work/err")"

echo "headless memory limit: $failures failed checks"
[ "$failures" -eq 0 ]
