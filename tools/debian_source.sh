#!/usr/bin/env bash
# Fetches the Debian source package of each PACKAGE (bookworm's main and updates pockets) and unpacks it,
# with its Debian patches applied, into DEST/PACKAGE, for the libraries that a target without Debian's
# binary packages builds itself (the Windows build's libpng and giflib, the page's giflib, libpng and zlib).
# Usage: tools/debian_source.sh DEST PACKAGE...   Does nothing for a package already unpacked there.
# Uses a private package list under DEST, so the system's own sources are left as they are.
set -euo pipefail
dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
lists=$dest/.apt
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
apt_options=(-o "Dir::Etc::SourceList=$lists/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$lists/lists" -o "Dir::Cache=$lists/cache" -o APT::Sandbox::User=root)

missing=()
for package in "$@"; do
  [ -f "$dest/$package/.unpacked" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

mkdir -p "$lists/lists/partial" "$lists/cache/archives/partial"
cat > "$lists/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
LIST
apt-get "${apt_options[@]}" -qq update
for package in "${missing[@]}"; do
  work=$(mktemp -d "$dest/.fetch-XXXXXX")
  (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package" >/dev/null)
  dsc=$(ls "$work"/*.dsc)
  rm -rf "$dest/$package"
  # apt has checked the files against the signed index; the .dsc signature itself needs no second check.
  dpkg-source --no-check -x "$dsc" "$work/tree" >/dev/null
  echo "$(basename "$dsc" .dsc)" > "$work/tree/.unpacked"
  mv "$work/tree" "$dest/$package"
  rm -rf "$work"
  echo "debian_source: $(cat "$dest/$package/.unpacked") in $dest/$package"
done
