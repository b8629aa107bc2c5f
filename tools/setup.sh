#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need; does nothing when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config   # the build; clang for the fuzzer
  clang-format clang-tidy                  # make lint
  libclang-rt-14-dev                       # libFuzzer and the sanitizers' runtimes for clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev                   # the window and the PNG files
  xvfb xauth xdotool imagemagick libx11-dev  # the real-window test; imagemagick also scales the icons
  desktop-file-utils groff-base man-db       # checking the desktop entry and the manual pages
  dpkg-dev                                   # dpkg-shlibdeps, for the package's dependencies
  hyperfine                                  # timing whole runs, as docs/BENCHMARKS.md shows
)

# Only this machine's own architecture counts: a multiarch copy of a library (say libsdl2-dev:arm64
# for a cross build) does not build natively.
native=$(dpkg --print-architecture)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status} ${Architecture}\n' "$package" 2>/dev/null |
    grep -Eq "^install ok installed ($native|all)$" || missing+=("$package:$native")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
