# Front door: `make run` and `make test` set up a fresh Debian machine, build and go.
# Each build mode is a preset of CMakePresets.json (the same for IDEs and `cmake --preset`); BUILD is the
# folder it builds in.
BUILD      ?= build
PRESET     ?= default
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
# Where the libraries that a target without Debian's packages builds itself are unpacked from their
# Debian source packages (tools/debian_source.sh): giflib, libpng and zlib for the page, libpng and giflib
# for Windows.
SOURCES_DIR ?= $(CURDIR)/build-sources

.PHONY: all setup build test run bench bench-reference install uninstall package release check-reproducible \
        lint test-sanitize \
        test-thread test-arm64 win64-configure test-win64 package-win64 fuzz web serve test-wasm test-web bench-web clean

all: build

setup:
	@tools/setup.sh

build: setup
	@cmake --preset $(PRESET) -B $(BUILD) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/bin/mandel48

# The benchmarks that take seconds; the straightforward reference's pictures at limit 32767 take minutes
# each, and the boundary view's cycle-check floor ten seconds: those run only with bench-reference.
# Then the desktop row: what each viewer takes of a core at rest in a 1280 by 960 window on a virtual
# X server (tools/idle_cpu.sh), the SDL viewer's, and the Windows viewer's under Wine where make
# test-win64 has built it.
SLOW_BENCHMARKS = (Straightforward|Software|Hardware)/.*32767|PacedPicture/limit:300/|CycleCheckFloor/Boundary
bench: build
	@$(BUILD)/bin/mandel48-bench --benchmark_filter='-$(SLOW_BENCHMARKS)'
	@if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then \
	  tools/idle_cpu.sh $(BUILD)/bin/mandel48 10; \
	  [ ! -f $(WIN64_BUILD)/bin/mandel48.exe ] || tools/idle_cpu.sh $(WIN64_BUILD)/bin/mandel48.exe 10; \
	else echo "desktop row: Xvfb and xdotool are needed (tools/setup.sh installs them)"; fi

bench-reference: build
	@$(BUILD)/bin/mandel48-bench --benchmark_filter='$(SLOW_BENCHMARKS)'

# Both programs, the desktop entry, the icons and the manual pages under $(DESTDIR)$(PREFIX). The
# manifest is kept apart from the build's own, which the install and package tests rewrite.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt.tmp && \
	  mv $(BUILD)/installed-files.txt.tmp $(BUILD)/installed-files.txt

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/installed-files.txt -P dist/debian/uninstall.cmake

# The Debian package $(BUILD)/mandel48_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# Every download, the same bytes on every build of the commit, into build/release/ with SHA256SUMS and
# RELEASE.md (tools/release.sh): RELEASE_PARTS among debian, windows, web and source. From a tree with
# nothing uncommitted.
RELEASE_PARTS ?= debian windows web source
release: setup
	@tools/release.sh $(RELEASE_PARTS)

# The release built twice in two fresh clones of this commit, a minute apart in folders of different
# names, and compared byte for byte (tools/check_reproducible.sh).
check-reproducible: setup
	@tools/check_reproducible.sh $(RELEASE_PARTS)

# The house rules: rooms that import one way, formatting, the page's JavaScript (eslint, pinned in
# package-lock.json), then, once built, a small set of clang-tidy checks on the program and its front-ends.
# The quick checks come before the build, so that they fail fast.
TIDY_FILES = '$(CURDIR)/(machine|runtime|core|picture|engine|app|frontends)/.*\.cpp$$'
lint:
	@tools/setup.sh lint
	@python3 tools/check_rooms.py
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	@node_modules/.bin/eslint --max-warnings 0 .
	@$(MAKE) --no-print-directory build
	@run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) $(TIDY_FILES) > $(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -E 'error:|warning:' $(BUILD)/clang-tidy.log; exit 1; }
	@echo "lint: clean"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize PRESET=sanitize

# The suites that run threads, under ThreadSanitizer.
test-thread: setup
	@cmake --preset thread -B build-thread $(CMAKE_ARGS) >/dev/null
	@cmake --build build-thread -j $(JOBS) --target threaded-tests
	@ctest --test-dir build-thread --output-on-failure -j $(JOBS) -L threads

# The whole suite built for 64-bit ARM and run under qemu-user's emulator, warnings as errors.
test-arm64:
	@tools/setup.sh arm64
	@$(MAKE) --no-print-directory test BUILD=build-arm64 PRESET=arm64

# The whole suite built for 64-bit Windows with MinGW-w64 and run under Wine, warnings as errors: libpng
# and giflib from Debian's sources, a Wine prefix of the build's own. The Wine server is started first, on
# its own, so that no test's output pipe is held open by it; the first process in a new prefix is a
# throw-away one for the same reason.
WIN64_BUILD = build-win64
WINE_ENV    = WINEPREFIX=$(abspath $(WIN64_BUILD))/wine WINEDEBUG=-all
win64-configure:
	@tools/setup.sh win64
	@tools/debian_source.sh $(SOURCES_DIR) libpng1.6 giflib
	@cmake --preset win64 -B $(WIN64_BUILD) -DMANDEL48_SOURCES=$(SOURCES_DIR) $(CMAKE_ARGS) >/dev/null
# clang-tidy on the sources only the Windows build compiles, with MinGW-w64's own headers.
WIN64_TIDY_FILES = '$(CURDIR)/((tests/)?frontends/win32/|(frontends/system|tests/support)/(host_.*|whole_file)_windows).*\.cpp$$'
MINGW_INCLUDE = $(shell x86_64-w64-mingw32-g++-posix -print-file-name=include)
WIN64_TIDY_ARGS = -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++ \
  $(foreach dir,c++ c++/x86_64-w64-mingw32 c++/backward,-extra-arg=-isystem$(MINGW_INCLUDE)/$(dir)) \
  -extra-arg=-isystem/usr/x86_64-w64-mingw32/include

test-win64: win64-configure
	@cmake --build $(WIN64_BUILD) -j $(JOBS)
	@run-clang-tidy -p $(WIN64_BUILD) -quiet -j $(JOBS) $(WIN64_TIDY_ARGS) $(WIN64_TIDY_FILES) \
	  > $(WIN64_BUILD)/clang-tidy.log 2>&1 || { grep -E 'error:|warning:' $(WIN64_BUILD)/clang-tidy.log; exit 1; }
	@[ -d $(WIN64_BUILD)/wine ] || $(WINE_ENV) /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
	@$(WINE_ENV) /usr/lib/wine/wineserver -k 2>/dev/null; $(WINE_ENV) /usr/lib/wine/wineserver -w
	@$(WINE_ENV) /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
	@$(WINE_ENV) /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
	@$(WINE_ENV) ctest --test-dir $(WIN64_BUILD) --output-on-failure -j $(JOBS); status=$$?; \
	  $(WINE_ENV) /usr/lib/wine/wineserver -k; exit $$status

# The Windows zip, build-win64/mandel48-<version>-win64.zip (make test-win64 builds it too, and tests it).
package-win64: win64-configure
	@cmake --build $(WIN64_BUILD) -j $(JOBS) --target package-win64

# The line-input fuzzer, the session fuzzer and the link fuzzer (a page's link script, read as the page
# reads it), each for a bounded time (FUZZ_SECONDS, SESSION_FUZZ_SECONDS and LINK_FUZZ_SECONDS).
FUZZ_SECONDS ?= 60
SESSION_FUZZ_SECONDS ?= 30
LINK_FUZZ_SECONDS ?= 60
fuzz: setup
	@cmake --preset fuzz -B build-fuzz $(CMAKE_ARGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_line_input fuzz_session fuzz_link_script
	@mkdir -p build-fuzz/corpus build-fuzz/session_corpus build-fuzz/link_corpus
	@build-fuzz/bin/fuzz_line_input -max_total_time=$(FUZZ_SECONDS) -timeout=10 build-fuzz/corpus fuzz/corpus
	@build-fuzz/bin/fuzz_session -max_total_time=$(SESSION_FUZZ_SECONDS) -timeout=30 build-fuzz/session_corpus fuzz/session_corpus
	@build-fuzz/bin/fuzz_link_script -max_total_time=$(LINK_FUZZ_SECONDS) -timeout=10 build-fuzz/link_corpus fuzz/link_corpus

# The page: the builds of the program (pthreads, Asyncify for pages that are not cross-origin isolated,
# both on SIMD lanes, and Asyncify without SIMD for browsers that lack it) and the page around them,
# built into $(WEB_BUILD_DIR) and packed into $(BUILD)/web, ready for any static host (files named by
# content, compressed copies, the icons the native build renders).
WEB_DIR        ?= $(abspath $(BUILD))/web
WEB_BUILD_DIR  ?= $(abspath $(BUILD))/web-build
EMSCRIPTEN_ENV  = NODE_PATH=/usr/share/nodejs  # where this emscripten's tools find acorn
define configure_wasm
$(EMSCRIPTEN_ENV) cmake --preset wasm-$(1) -B build-wasm-$(1) -DMANDEL48_WEB_DIR=$(WEB_BUILD_DIR) \
  -DMANDEL48_SOURCES=$(SOURCES_DIR) $(CMAKE_ARGS) >/dev/null
endef

web: build
	@tools/setup.sh web
	@tools/debian_source.sh $(SOURCES_DIR) giflib libpng1.6 zlib
	@$(call configure_wasm,threads)
	@$(EMSCRIPTEN_ENV) cmake --build build-wasm-threads -j $(JOBS) --target mandel48-web
	@$(call configure_wasm,single)
	@$(EMSCRIPTEN_ENV) cmake --build build-wasm-single -j $(JOBS) --target mandel48-web
	@$(call configure_wasm,scalar)
	@$(EMSCRIPTEN_ENV) cmake --build build-wasm-scalar -j $(JOBS) --target mandel48-web
	@node frontends/web/pack.mjs $(WEB_BUILD_DIR) $(WEB_DIR) $(abspath $(BUILD))/dist/pictures/hicolor

serve: web
	@node frontends/web/serve.mjs --root $(WEB_DIR)

# The rooms' suites built with em++ and run under Node: all of them in the single-thread build, the
# threaded test programs in the pthreads build.
test-wasm: web
	@$(EMSCRIPTEN_ENV) cmake --build build-wasm-single -j $(JOBS)
	@ctest --test-dir build-wasm-single --output-on-failure -j $(JOBS)
	@$(EMSCRIPTEN_ENV) cmake --build build-wasm-threads -j $(JOBS) --target threaded-tests
	@ctest --test-dir build-wasm-threads --output-on-failure -j $(JOBS) -L threads

# Every web test: the suites in wasm, then the page in Chromium, against the native headless runner.
test-web: build test-wasm
	@MANDEL48_WEB_DIR=$(WEB_DIR) MANDEL48_HEADLESS=$(abspath $(BUILD))/bin/mandel48-headless node --test tests/frontends/web/

# The page's speed in Chromium against the native program (docs/BENCHMARKS.md).
bench-web: build web
	@MANDEL48_WEB_DIR=$(WEB_DIR) MANDEL48_HEADLESS=$(abspath $(BUILD))/bin/mandel48-headless node tests/frontends/web/benchmark.mjs

clean:
	rm -rf build build-release build-sanitize build-thread build-fuzz build-arm64 build-win64 build-wasm-threads build-wasm-single build-wasm-scalar build-sources
