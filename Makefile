# Thin wrapper: install what is missing, configure, build, then act.
BUILD ?= build
WINBUILD ?= build-win
WEBBUILD ?= build-web
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The tests need GoogleTest and friends; running and packaging do not.
TESTS ?= ON

# CMake's own progress lines say what is built; the entering/leaving lines
# of its nested makes say nothing.
MAKEFLAGS += --no-print-directory

.DEFAULT_GOAL := build
.PHONY: deps check-deps configure build run package test test-without-codecs bench clean windows windows-test web web-serve web-test

deps:
	@scripts/install-deps

check-deps:
	@scripts/install-deps --checks

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DOMBREL_TESTS=$(TESTS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: TESTS = OFF
run: build
	@scripts/run-ombrel $(BUILD)

# The .deb lands in $(BUILD)/package/.
package: TESTS = OFF
package: build
	@rm -f $(BUILD)/package/ombrel_*.deb
	@cd $(BUILD) && cpack --config CPackConfig.cmake

test: check-deps build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# A build without the optional codecs (PNG, WebP, HEIF, TIFF), as a small or
# browser build has it: it must compile and pass its suite. Run by hand; CI
# builds the whole program.
test-without-codecs: check-deps
	@cmake -S . -B $(BUILD)-without-codecs -DCMAKE_BUILD_TYPE=Release -DOMBREL_TESTS=ON -DOMBREL_WITH_PNG=OFF \
		-DOMBREL_WITH_WEBP=OFF -DOMBREL_WITH_HEIF=OFF -DOMBREL_WITH_TIFF=OFF >/dev/null
	@cmake --build $(BUILD)-without-codecs -j $(JOBS)
	@ctest --test-dir $(BUILD)-without-codecs --output-on-failure -j $(JOBS)

bench: check-deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DOMBREL_BENCH=ON -DOMBREL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/run-bench $(BUILD)-bench

# Windows programs cross-built with MinGW-w64 into $(WINBUILD)/, with the
# libraries they link built for Windows first, the portable zip
# $(WINBUILD)/Ombrel-VERSION-win64.zip (package/windows/make-zip), the
# installer $(WINBUILD)/Ombrel-VERSION-setup.exe (make-installer) and their
# complete source $(WINBUILD)/Ombrel-VERSION-win64-source.tar.xz
# (make-source); the tests run under Wine.
windows: check-deps
	@scripts/install-deps --windows
	@JOBS=$(JOBS) scripts/windows-deps $(WINBUILD)
	@cmake -S . -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DOMBREL_WIN_DEPS=$(abspath $(WINBUILD))/deps/prefix -DCMAKE_PREFIX_PATH=$(abspath $(WINBUILD))/deps/prefix \
	  -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@$(call under-one-wine-server,cmake --build $(WINBUILD) -j $(JOBS))
	@package/windows/make-zip $(WINBUILD)
	@package/windows/make-installer $(WINBUILD)
	@package/windows/make-source $(WINBUILD)

# The zip's and the source archive's contents, the suite under Wine (on a
# display of its own, Xvfb, where the window's tests open it), the same JPEG
# bytes from both command lines, the window's smoke test under Wine and
# Xvfb, the installer, and the same programs and archives again from a clone
# in another folder.
windows-test: windows build
	@package/windows/check $(WINBUILD)
	@xvfb-run -a -s "-screen 0 1024x768x24" sh -c '$(call under-one-wine-server,ctest --test-dir $(WINBUILD) --output-on-failure -j $(JOBS))'
	@scripts/windows-same-bytes $(BUILD) $(WINBUILD)
	@scripts/windows-gui-smoke $(BUILD) $(WINBUILD)
	@scripts/windows-installer-test $(WINBUILD)
	@JOBS=$(JOBS) scripts/windows-reproducible $(WINBUILD)

# Runs a command that starts Windows programs (the build lists each test
# program's cases) under one Wine server kept for the whole of it: a program
# started just as the server of the one before is going fails to start.
under-one-wine-server = $(WINBUILD)/wine-run --keep-server; status=0; $(1) || status=$$?; \
	$(WINBUILD)/wine-run --stop-server; exit $$status

# The web page: the convert job as WebAssembly with its page, a static site
# in $(WEBBUILD)/site/ (scripts/web-deps builds the codecs for wasm first).
# Debian's emscripten finds its node modules in NODE_PATH. Two modules: the
# one every visit loads, without HEIF, built in $(WEBBUILD), which lays out
# the site; and the one fetched for a HEIF photo, with libde265 and libheif
# linked in, built in $(WEBBUILD)/heif-module.
web_configure = PKG_CONFIG_LIBDIR=$(abspath $(WEBBUILD))/deps/prefix/lib/pkgconfig emcmake cmake -S . \
	  -DCMAKE_BUILD_TYPE=Release -DOMBREL_GUI=OFF -DOMBREL_TESTS=OFF -DOMBREL_WITH_TIFF=OFF \
	  -DCMAKE_PREFIX_PATH=$(abspath $(WEBBUILD))/deps/prefix -DCMAKE_FIND_ROOT_PATH=$(abspath $(WEBBUILD))/deps/prefix \
	  $(CMAKE_FLAGS)
web: export NODE_PATH = /usr/share/nodejs
web:
	@scripts/install-deps --web
	@JOBS=$(JOBS) scripts/web-deps $(WEBBUILD)
	@$(web_configure) -B $(WEBBUILD)/heif-module -DOMBREL_WITH_HEIF=ON -DPKG_CONFIG_ARGN=--static >/dev/null
	@cmake --build $(WEBBUILD)/heif-module -j $(JOBS) --target ombrel_web_heif
	@$(web_configure) -B $(WEBBUILD) -DOMBREL_WITH_HEIF=OFF \
	  -DOMBREL_WEB_HEIF_MODULE=$(abspath $(WEBBUILD))/heif-module/src/web/ombrel_web_heif.js >/dev/null
	@cmake --build $(WEBBUILD) -j $(JOBS) --target ombrel_site

web-serve: web
	@echo "serving $(WEBBUILD)/site on http://127.0.0.1:8080/"
	@cd $(WEBBUILD)/site && python3 -m http.server 8080 --bind 127.0.0.1

# The page in headless Chromium, against ombrel-cli's bytes (tests/web/).
web-test: web build
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@cd tests/web && OMBREL_SITE=$(abspath $(WEBBUILD))/site OMBREL_CLI=$(abspath $(BUILD))/ombrel-cli \
	  node --test --test-concurrency=1

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz $(WINBUILD) $(WEBBUILD)
