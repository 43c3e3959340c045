# Thin wrapper: install what is missing, configure, build, then act.
BUILD ?= build
WINBUILD ?= build-win
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench clean windows windows-test

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-ombrel $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DOMBREL_BENCH=ON -DOMBREL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/run-bench $(BUILD)-bench

# Windows programs cross-built with MinGW-w64 into $(WINBUILD)/, with the
# libraries they link built for Windows first; the tests run under Wine.
windows: deps
	@scripts/install-deps --windows
	@scripts/windows-deps $(WINBUILD)
	@cmake -S . -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DOMBREL_WIN_DEPS=$(abspath $(WINBUILD))/deps/prefix -DCMAKE_PREFIX_PATH=$(abspath $(WINBUILD))/deps/prefix \
	  -DCMAKE_BUILD_TYPE=Release -DOMBREL_GUI=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINBUILD) -j $(JOBS)

windows-test: windows
	@ctest --test-dir $(WINBUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz $(WINBUILD)
