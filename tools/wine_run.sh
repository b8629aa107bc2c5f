#!/usr/bin/env bash
# Runs a Windows program of the win64 build under Wine: Debian's wine64 (not on PATH there), quiet, in
# the prefix WINEPREFIX names (`make test-win64` makes one in the build folder).
# bash, not sh: dash drops environment entries whose names are not identifiers, such as "87".
export WINEDEBUG=-all
exec /usr/lib/wine/wine64 "$@"
