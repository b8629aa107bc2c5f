# What an installation holds under its prefix, checked by the install and the package tests.
# Needs fail(), $work, the build's version in $version and in $run what runs the programs (nothing, or
# an emulator).

check_layout() {  # prefix directory
    local at=$1
    local expected=(
        bin/mandel48
        bin/mandel48-headless
        share/applications/mandel48.desktop
        share/man/man6/mandel48.6.gz
        share/man/man6/mandel48-headless.6.gz
        share/doc/mandel48/copyright
        share/doc/mandel48/changelog.gz
        share/doc/mandel48/FONT-LICENSE
        share/doc/mandel48/PACE.md.gz
    )
    local size
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x$size/apps/mandel48.png")
    done
    local file
    for file in "${expected[@]}"; do
        [ -f "$at/$file" ] || fail "missing $file"
    done
    for file in bin/mandel48 bin/mandel48-headless; do
        [ -x "$at/$file" ] || fail "$file is not executable"
    done

    local count=$((${#expected[@]}))
    [ "$(find "$at" -type f | wc -l)" -eq "$count" ] ||
        fail "expected $count files, found: $(cd "$at" && find . -type f | sort)"

    # The manual page points to the pace models' document, installed beside the licences.
    zcat "$at/share/man/man6/mandel48.6.gz" | grep -q 'PACE\.md\.gz' || fail "mandel48(6) does not name PACE.md.gz"
    zcat "$at/share/doc/mandel48/PACE.md.gz" | grep -q '^# ' || fail "PACE.md.gz is not the pace document"

    # Each icon is a square PNG of its size.
    for size in 16 48 256; do
        local geometry
        geometry=$(identify -format '%m %wx%h' "$at/share/icons/hicolor/${size}x$size/apps/mandel48.png")
        [ "$geometry" = "PNG ${size}x$size" ] || fail "icon ${size}x$size is $geometry"
    done

    # Not even a hint: one main category, so menus show the program once.
    if ! desktop-file-validate "$at/share/applications/mandel48.desktop" >"$work/validate" 2>&1 ||
        [ -s "$work/validate" ]; then
        fail "desktop entry: $(cat "$work/validate")"
    fi
    grep -qx 'Categories=Graphics;2DGraphics;' "$at/share/applications/mandel48.desktop" ||
        fail "desktop entry categories"

    # The program's licence and the fonts', whole; the changelog's newest entry is this version.
    local copyright="$at/share/doc/mandel48/copyright"
    grep -q '^MIT License$' "$copyright" && grep -q 'Permission is hereby granted, free of charge' "$copyright" ||
        fail "copyright lacks the MIT licence"
    grep -q 'SIL OPEN FONT LICENSE' "$copyright" || fail "copyright lacks the font licence"
    [ "$(zcat "$at/share/doc/mandel48/changelog.gz" | head -n 1)" = "mandel48 ($version) unstable; urgency=medium" ] ||
        fail "changelog: $(zcat "$at/share/doc/mandel48/changelog.gz" | head -n 1)"

    # The pages format without a warning and carry the version; each has its exit status, settings and
    # examples, the viewer's its keys.
    local page
    for page in mandel48 mandel48-headless; do
        local file="$at/share/man/man6/$page.6.gz"
        local warnings
        warnings=$(zcat "$file" | groff -ww -z -man 2>&1)
        [ -z "$warnings" ] || fail "$page.6: $warnings"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt")
        [ -z "$warnings" ] || fail "$page.6 (man): $warnings"
        grep -q "mandel48 $version" "$work/$page.txt" || fail "$page.6 does not carry version $version"
        local section
        for section in SYNOPSIS 'EXIT STATUS' ENVIRONMENT EXAMPLES; do
            grep -q "^$section" "$work/$page.txt" || fail "$page.6 has no $section section"
        done
    done
    grep -q '^KEYS' "$work/mandel48.txt" || fail "mandel48.6 has no KEYS section"

    "${run[@]}" "$at/bin/mandel48-headless" --version >"$work/version" 2>&1
    [ "$(head -n 1 "$work/version")" = "mandel48-headless $version" ] && grep -q 'MIT licence' "$work/version" ||
        fail "installed --version: $(cat "$work/version")"
}
