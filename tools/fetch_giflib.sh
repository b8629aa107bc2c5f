#!/usr/bin/env bash
# The page's GIF encoder is giflib, as the native programs use it, built with em++ from Debian's own
# source package (with Debian's patches applied): `tools/fetch_giflib.sh DIR` leaves it in DIR/giflib.
# apt-get reads a private list of source archives, so the system's sources stay as they are; the
# package is checked against the archive's signed index. Does nothing when DIR/giflib is there.
set -euo pipefail
target=${1:?usage: fetch_giflib.sh DIR}
[ -f "$target/giflib/egif_lib.c" ] && exit 0
mkdir -p "$target"
target=$(cd "$target" && pwd)
apt_dir="$target/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main
LIST
options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${options[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { echo "fetch_giflib: cannot read Debian's source index: $(tail -n 3 "$apt_dir/update.log")" >&2; exit 1; }
cd "$target"
rm -rf giflib giflib-[0-9]*
apt-get "${options[@]}" source giflib >"$apt_dir/source.log" 2>&1 ||
    { echo "fetch_giflib: cannot fetch giflib's source: $(tail -n 3 "$apt_dir/source.log")" >&2; exit 1; }
mv giflib-[0-9]* giflib
echo "fetch_giflib: giflib $(sed -n 's/^Version: //p' giflib_*.dsc) in $target/giflib"
