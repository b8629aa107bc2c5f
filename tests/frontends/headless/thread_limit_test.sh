#!/usr/bin/env bash
# The runner where the system lets it start few threads or none beyond its own (a process limit): it
# draws with the threads it could start, says once on standard error how many count, and writes the
# same window as with every thread it asked for.
set -u
headless=$1
work=$(mktemp -d)
chmod 777 "$work"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The limit counts the threads of the user's processes; root is exempt, so root runs it as nobody.
under_limit() {  # threads, command...
    local limit=$1; shift
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc="$limit:$limit" "$@"
    else
        prlimit --nproc="$limit:$limit" "$@"
    fi
}
if ! command -v prlimit >/dev/null || { [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null; }; then
    echo "SKIP: no prlimit (or setpriv to leave root) on this machine"
    exit 77
fi

keys='600{Enter}{after 0}+{after 0}+6666{Esc}'
MANDEL48_THREADS=8 "$headless" --keys "$keys" --window-dump "$work/all" 2>"$work/all.err" ||
    fail "with every thread: exit $?"
[ ! -s "$work/all.err" ] || fail "with every thread it says: $(cat "$work/all.err")"
for limit in 1 3; do
    MANDEL48_THREADS=8 under_limit "$limit" "$headless" --keys "$keys" --window-dump "$work/$limit" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "at most $limit threads: exit $status ($(cat "$work/err"))"
    line=$(grep -c . "$work/err")
    [ "$line" -eq 1 ] || fail "at most $limit threads: $line lines on standard error, expected one"
    started=$(sed -nE 's/^mandel48-headless: the system started ([0-9]+) of the 8 threads asked for; counting with \1$/\1/p' "$work/err")
    [ -n "$started" ] && [ "$started" -le "$limit" ] ||
        fail "at most $limit threads: standard error says: $(cat "$work/err")"
    cmp -s "$work/all" "$work/$limit" || fail "at most $limit threads: the window differs"
done
[ "$failures" -eq 0 ] && echo "thread limit: all passed"
exit $((failures > 0))
