# The commands a person types. Every target first installs what this machine lacks.
JOBS ?= $(shell nproc)
ASAN_DIR := build/asan
RELEASE_DIR := build/release

.PHONY: deps run test bench build release asan clean

deps:
	@bash scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build: release

asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)

run: release
	$(RELEASE_DIR)/app/quarnel

test: asan
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

bench: release
	$(RELEASE_DIR)/bench/quarnel-bench
	@if [ -x scripts/bench-hex ]; then bash scripts/bench-hex $(RELEASE_DIR); fi

# The Debian package (build/package/quarnel_*.deb), made from a build of the programs alone.
.PHONY: package
package: deps
	cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/package -j $(JOBS) --target package

clean:
	rm -rf build
