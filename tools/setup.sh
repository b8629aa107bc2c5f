#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need; does nothing when all are present.
# `tools/setup.sh arm64` adds what the ARM64 cross build and its emulated suite need (`make test-arm64`);
# `tools/setup.sh win64` what the Windows cross build and its suites under Wine need (`make test-win64`);
# `tools/setup.sh web` what the page's build and its browser tests need (`make web`, `make test-web`);
# `tools/setup.sh lint` Node and the npm packages that check the page's JavaScript (`make lint`).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang pkg-config   # the build; clang for the fuzzer
  clang-format clang-tidy                  # make lint
  libclang-rt-14-dev                       # libFuzzer and the sanitizers' runtimes for clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev libgif-dev        # the window, the PNG files and the GIF movies
  zlib1g-dev                               # the golden windows' stored dumps
  xvfb xauth xdotool imagemagick libx11-dev  # the real-window test; imagemagick also scales the icons
  x11-utils                                  # xprop, for the window's icon in the real-window test
  desktop-file-utils groff-base man-db       # checking the desktop entry and the manual pages
  dpkg-dev                                   # dpkg-shlibdeps, for the package's dependencies
  lintian                                    # the package test's check of the package as Debian checks it
  hyperfine                                  # timing whole runs, as docs/BENCHMARKS.md shows
)
cross=()
case "${1:-}" in
  '') ;;
  arm64)
    cross=(arm64)
    packages+=(
      g++-aarch64-linux-gnu qemu-user      # the cross compiler; the emulator that runs its programs
      libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
      libsdl2-dev:arm64 libpng-dev:arm64 libgif-dev:arm64 libx11-dev:arm64 zlib1g-dev:arm64
    )
    ;;
  win64)
    packages+=(
      g++-mingw-w64-x86-64-posix libz-mingw-w64-dev  # the cross compiler; zlib for its libpng
      wine64 wine                                     # runs the programs and the suites
      dpkg-dev zip unzip                              # dpkg-source for libpng's and giflib's sources; the zip
    )
    ;;
  web)
    packages+=(emscripten chromium)      # the page's build, and the browser its tests drive
    command -v npm >/dev/null || packages+=(nodejs npm)
    ;;
  lint)
    command -v npm >/dev/null || packages+=(nodejs npm)
    ;;
  *) echo "setup: unknown mode $1 (none, arm64, win64, web or lint)" >&2; exit 2 ;;
esac

# The browser tests' driver (it downloads no browser) and the JavaScript linter, as the lock file pins them.
node_packages() {
  if [[ ${1:-} == web || ${1:-} == lint ]] && ! [ node_modules/.package-lock.json -nt package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
}

# A package without an architecture is this machine's own: a multiarch copy of a library (say
# libsdl2-dev:arm64 for a cross build) does not build natively.
native=$(dpkg --print-architecture)
installed() {  # package[:architecture]
  local name=${1%%:*} architecture=$native
  [[ $1 == *:* ]] && architecture=${1#*:}
  dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null |
    grep -Eq "^install ok installed ($architecture|all)$"
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && { node_packages "${1:-}"; exit 0; }

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for architecture in "${cross[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$architecture" ||
    "${sudo[@]}" dpkg --add-architecture "$architecture"
done
# A multiarch library keeps its host and target copies at one version, so this may upgrade a few
# host packages too.
if ! { "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq &&
       "${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
     } >"$log" 2>&1; then
  still=()
  for package in "${missing[@]}"; do
    installed "$package" || still+=("$package")
  done
  echo "setup: could not install ${still[*]:-${missing[*]}} ($(grep -m 1 '^E:' "$log" || tail -n 1 "$log"))" >&2
  exit 1
fi
node_packages "${1:-}"
