# The commands a person types. Each first installs, through scripts/install-deps, what it needs and
# this machine lacks.
JOBS ?= $(shell nproc)
# Test programs run side by side: twice as many as cores, as a good part of a test's time is spent
# waiting (on the X server, on a child's watchdog, on a window to finish drawing), not computing.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
RELEASE_DIR := build/release
ASAN_DIR := build/asan
CHECK_DIR := build/check
BENCH_DIR := build/bench
LINT_DIR := build/lint
PACKAGE_DIR := build/package

.PHONY: deps run build release test asan asan-build check bench format format-check lint package package-check clean

# Everything any target below may need.
deps:
	@bash scripts/install-deps build test bench lint package

# The programs alone, optimised; nothing of the test stack is needed or built.
release:
	@bash scripts/install-deps build
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build: release

run: release
	$(RELEASE_DIR)/app/quarnel

# Every test, sanitized, the real-window ones included. The format check goes first: it takes a
# second, and an unformatted file fails the run before the long build. At the end, pass or fail, the
# time of each phase and the five slowest test programs (scripts/test-budget).
test:
	@rm -f $(ASAN_DIR)/phase-times
	@bash scripts/test-budget phase $(ASAN_DIR) install bash scripts/install-deps test
	@bash scripts/test-budget phase $(ASAN_DIR) format-check bash scripts/format --check
	@bash scripts/test-budget phase $(ASAN_DIR) configure+build $(MAKE) --no-print-directory asan-build
	@bash scripts/test-budget phase $(ASAN_DIR) test sh -c 'cd $(ASAN_DIR) && ctest --output-on-failure -j $(TEST_JOBS)'; \
	  status=$$?; bash scripts/test-budget report $(ASAN_DIR); exit $$status

# The sanitizer build: programs and tests, no benchmarks (timing sanitized code tells nothing).
asan:
	@bash scripts/install-deps test
	@$(MAKE) --no-print-directory asan-build

# Compiled by clang: its sanitized compile of the test sources takes under half of g++'s time. The
# builds that ship, and make check, keep g++, so both compilers' warnings are seen. A folder configured
# with another compiler is configured afresh: CMake itself would start over without this build's options.
ASAN_CXX ?= clang++
asan-build:
	@if [ -f $(ASAN_DIR)/CMakeCache.txt ] && \
	  ! grep -qx 'CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\{0,1\}$(ASAN_CXX)' $(ASAN_DIR)/CMakeCache.txt; then \
	  echo "$(ASAN_DIR) was configured with another compiler than $(ASAN_CXX): configuring it afresh"; \
	  cmake -E rm -rf $(ASAN_DIR)/CMakeCache.txt $(ASAN_DIR)/CMakeFiles; fi
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON \
	  -DBUILD_TESTING=ON -DQUARNEL_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=$(ASAN_CXX)
	cmake --build $(ASAN_DIR) -j $(JOBS)

# The quick loop: an optimised build without sanitizers, and every test but the real-window ones.
check:
	@bash scripts/install-deps test
	cmake -S . -B $(CHECK_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DQUARNEL_BUILD_BENCH=OFF
	cmake --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && ctest --output-on-failure -j $(TEST_JOBS) -LE e2e

bench:
	@bash scripts/install-deps bench
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DQUARNEL_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target quarnel-bench quarnel-hex
	$(BENCH_DIR)/bench/quarnel-bench
	@if [ -x scripts/bench-hex ]; then bash scripts/bench-hex $(BENCH_DIR); fi

# Rewrites every C++ source the way .clang-format says.
format:
	@bash scripts/install-deps format
	@bash scripts/format

# Changes nothing; fails, naming the files, if any C++ source differs from .clang-format.
format-check:
	@bash scripts/install-deps format
	@bash scripts/format --check

# clang-tidy with .clang-tidy over every program source; needs only a configured build, not a built one.
lint:
	@bash scripts/install-deps lint
	cmake -S . -B $(LINT_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
	@bash scripts/lint $(LINT_DIR)

# The Debian packages (build/package/quarnel_*.deb and quarnel-hex_*.deb), made from a build of the
# programs alone. Every time in them is the last commit's (SOURCE_DATE_EPOCH, unless already set), so
# that one commit gives one .deb per package, byte for byte, wherever and whenever it is built. The time
# is also compiled in (Qt's resources), and a changed time changes no input the build tracks: when it
# differs from the last package build's, the build starts clean (the compiler cache keeps that quick).
package:
	@bash scripts/install-deps package
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	@epoch=$${SOURCE_DATE_EPOCH:-$$(bash scripts/source-date-epoch)} && \
	  if [ "$$(cat $(PACKAGE_DIR)/source-date-epoch 2>/dev/null)" != "$$epoch" ]; then \
	    cmake --build $(PACKAGE_DIR) --target clean && echo "$$epoch" > $(PACKAGE_DIR)/source-date-epoch; \
	  fi && \
	  echo "SOURCE_DATE_EPOCH=$$epoch" && \
	  SOURCE_DATE_EPOCH=$$epoch cmake --build $(PACKAGE_DIR) -j $(JOBS) --target package

# Builds the packages and has lintian check each as Debian's archive would (--pedantic -I); fails on
# any finding that the package's data/<package>.lintian-overrides does not accept.
package-check:
	@bash scripts/package-check

clean:
	rm -rf build
