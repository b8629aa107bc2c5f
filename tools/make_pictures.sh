#!/usr/bin/env bash
# Makes the desktop icons and the README's picture from one of the program's own pictures: the whole
# set (limit 300, the origin moved 50 pixels right, one zoom in), rendered by mandel48-headless and
# scaled with ImageMagick. The picture is shown at 4:3 as on the original monitor, so 240 by 200 of its
# pixels make a square.
#   make_pictures.sh OUTDIR "SIZES" HEADLESS...
#     -> OUTDIR/hicolor/NxN/apps/mandel48.png for each N of SIZES, and OUTDIR/mandel48.png at 640 by 480
# (HEADLESS... is the program with whatever runs it, e.g. an emulator in a cross build.)
set -euo pipefail
out=$1
read -ra sizes <<<"$2"
shift 2
headless=("$@")
keys='300{Enter}6+{Esc}'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${headless[@]}" --keys "$keys" --shots "$work/shots"
shot="$work/shots/0003.png"

# No time stamps or other chunks that would make two builds' files differ.
plain=(-strip -define png:exclude-chunks=date,time)
for size in "${sizes[@]}"; do
    mkdir -p "$out/hicolor/${size}x$size/apps"
    convert "$shot" -crop 240x200+5+0 +repage -resize "${size}x$size!" "${plain[@]}" \
        "PNG32:$out/hicolor/${size}x$size/apps/mandel48.png"
done
convert "$shot" -filter point -resize '640x480!' "${plain[@]}" "PNG24:$out/mandel48.png"
