#!/usr/bin/env bash
# `make release`: every download of the committed tree into build/release/, the same bytes on every
# build of the same commit: the Debian package, the Windows zip, the page as a .tar.gz and the source as
# a .tar.gz (git archive), with SHA256SUMS and RELEASE.md. Each time a file records is the last commit's
# (SOURCE_DATE_EPOCH); the builds leave the build folder's name out (CMakeLists.txt).
#   tools/release.sh [PART...]   PART: debian, windows, web, source (default all four)
set -euo pipefail
cd "$(dirname "$0")/.."
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(debian windows web source)

if [ -n "$(git status --porcelain)" ]; then
    echo "release: the tree has changes that are not committed (git status): a release is of a commit" >&2
    exit 1
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export TZ=UTC
umask 022  # the files' modes in the package, whatever the builder's own
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(mandel48 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cmake -DCHANGELOG=dist/changelog -DVERSION="$version" -P dist/changelog_version.cmake

out=build/release
stage=$out.new
rm -rf "$stage"
mkdir -p "$stage"
rows=()
for part in "${parts[@]}"; do
    case $part in
    debian)
        make --no-print-directory build BUILD=build-release PRESET=release
        cpack --config build-release/CPackConfig.cmake -B build-release/package >build-release/cpack.log ||
            { cat build-release/cpack.log; exit 1; }
        deb=$(cd build-release/package && ls mandel48_"$version"_*.deb)
        cp "build-release/package/$deb" "$stage/"
        rows+=("| \`$deb\` | the Debian package: \`apt install ./$deb\` (as root) |")
        ;;
    windows)
        make --no-print-directory package-win64
        cp "build-win64/mandel48-$version-win64.zip" "$stage/"
        rows+=("| \`mandel48-$version-win64.zip\` | for 64-bit Windows: unzip anywhere, run \`mandel48.exe\` |")
        ;;
    web)
        make --no-print-directory web BUILD=build-release PRESET=release
        python3 tools/archive.py "$stage/mandel48-$version-web.tar.gz" build-release/web "mandel48-$version-web"
        rows+=("| \`mandel48-$version-web.tar.gz\` | the page: a folder for any static host (\`make serve\` serves one) |")
        ;;
    source)
        git -c tar.umask=022 archive --format=tar --prefix="mandel48-$version/" "$commit" |
            gzip -9n >"$stage/mandel48-$version.tar.gz"
        rows+=("| \`mandel48-$version.tar.gz\` | the source of the commit (\`git archive\`) |")
        ;;
    *)
        echo "release: no part $part (debian, windows, web, source)" >&2
        exit 2
        ;;
    esac
done

{
    echo "# mandel48 $version"
    echo
    echo "Built by \`make release\` from commit $commit ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M UTC')),"
    echo "which every file here is dated."
    echo
    echo "| file | what it is |"
    echo "| --- | --- |"
    printf '%s\n' "${rows[@]}"
    echo
    echo "To check a download, run \`sha256sum -c --ignore-missing SHA256SUMS\` in the folder that holds it and"
    echo "SHA256SUMS. To check the build, clone the project, check out commit $commit,"
    echo "run \`make release\` and compare \`build/release/SHA256SUMS\` with this one: every build of the commit"
    echo "gives the same bytes (\`make check-reproducible\` builds the release twice and compares)."
} >"$stage/RELEASE.md"
(cd "$stage" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)

rm -rf "$out"
mv "$stage" "$out"
echo "release: mandel48 $version ($commit) in $out:"
cat "$out/SHA256SUMS"
