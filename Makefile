# Front door: `make run` and `make test` set up a fresh Debian machine, build and go.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: all setup build test run bench bench-reference install uninstall package lint test-sanitize \
        test-thread test-arm64 fuzz clean

all: build

setup:
	@tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/bin/mandel48

# The benchmarks that take seconds; the straightforward reference's pictures at limit 32767 take minutes
# each and run only with bench-reference.
SLOW_BENCHMARKS = (Straightforward|Software|Hardware)/.*32767
bench: build
	@$(BUILD)/bin/mandel48-bench --benchmark_filter='-$(SLOW_BENCHMARKS)'

bench-reference: build
	@$(BUILD)/bin/mandel48-bench --benchmark_filter='$(SLOW_BENCHMARKS)'

# Both programs, the desktop entry, the icons and the manual pages under $(DESTDIR)$(PREFIX). The
# manifest is kept apart from the build's own, which the install and package tests rewrite.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/installed-files.txt -P dist/uninstall.cmake

# The Debian package $(BUILD)/mandel48_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD) --target package

# The house rules: formatting, a small set of clang-tidy checks on the program and its front-ends, and
# rooms that import one way.
TIDY_FILES = '$(CURDIR)/(machine|platform|core|picture|engine|app|frontends)/.*\.cpp$$'
lint: build
	@python3 tools/check_rooms.py
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	@run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) $(TIDY_FILES) > $(BUILD)/clang-tidy.log 2>&1 || \
	  { grep -E 'error:|warning:' $(BUILD)/clang-tidy.log; exit 1; }
	@echo "lint: clean"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize \
	  CMAKE_ARGS="-DMANDEL48_SANITIZE=address,undefined $(CMAKE_ARGS)"

# The suites that run threads, under ThreadSanitizer.
test-thread: setup
	@cmake -S . -B build-thread -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMANDEL48_SANITIZE=thread $(CMAKE_ARGS) >/dev/null
	@cmake --build build-thread -j $(JOBS) --target threaded-tests
	@ctest --test-dir build-thread --output-on-failure -j $(JOBS) -L threads

# The whole suite built for 64-bit ARM and run under qemu-user's emulator, warnings as errors.
test-arm64:
	@tools/setup.sh arm64
	@$(MAKE) --no-print-directory test BUILD=build-arm64 \
	  CMAKE_ARGS="-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DMANDEL48_WERROR=ON $(CMAKE_ARGS)"

# The line-input fuzzer and the session fuzzer, each for a bounded time (FUZZ_SECONDS and
# SESSION_FUZZ_SECONDS).
FUZZ_SECONDS ?= 60
SESSION_FUZZ_SECONDS ?= 30
fuzz: setup
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMANDEL48_FUZZ=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_line_input fuzz_session
	@mkdir -p build-fuzz/corpus build-fuzz/session_corpus
	@build-fuzz/bin/fuzz_line_input -max_total_time=$(FUZZ_SECONDS) -timeout=10 build-fuzz/corpus fuzz/corpus
	@build-fuzz/bin/fuzz_session -max_total_time=$(SESSION_FUZZ_SECONDS) -timeout=30 build-fuzz/session_corpus fuzz/session_corpus

clean:
	rm -rf build build-sanitize build-thread build-fuzz build-arm64
