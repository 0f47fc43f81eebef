# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

RELEASE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
TEST_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DZANDROP_TESTS=ON -DZANDROP_SANITIZE=ON -DZANDROP_WERROR=ON
BENCH_FLAGS := -DCMAKE_BUILD_TYPE=Release -DZANDROP_BENCH=ON
FUZZ_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDROP_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# The browser build, through emscripten's cmake.
WEB_FLAGS := -DCMAKE_BUILD_TYPE=Release -DZANDROP_WERROR=ON
PORT ?= 8018

.PHONY: setup setup-web build run test web serve-web bench install soak fuzz clean FORCE

# $(call configure,TREE,FLAGS). A build tree counts as configured once CMake has generated its Makefile;
# a configure that fails generates none and leaves no cache behind, so the next command starts afresh.
configure = cmake -S . -B $(1) $(2) $(CMAKE_FLAGS) || { rm -f $(1)/CMakeCache.txt; exit 1; }

setup:
	@scripts/setup

# Emscripten, Chromium, the Debian sources of FreeType and giflib and the browser test's node packages.
setup-web: setup
	@scripts/setup-web build-web/sources build-web/browser

# Setup runs before any configure, even under -j.
build/Makefile: | setup
	$(call configure,build,$(RELEASE_FLAGS))

build-test/Makefile: | setup
	$(call configure,build-test,$(TEST_FLAGS))
	ln -sf build-test/compile_commands.json compile_commands.json

build-bench/Makefile: | setup
	$(call configure,build-bench,$(BENCH_FLAGS))

build-fuzz/Makefile: | setup
	$(call configure,build-fuzz,$(FUZZ_FLAGS))

build-web/Makefile: | setup-web
	emcmake $(call configure,build-web,$(WEB_FLAGS))

# CMAKE_FLAGS given to a command configure its tree again, so that they take effect.
ifneq ($(strip $(CMAKE_FLAGS)),)
build/Makefile build-test/Makefile build-bench/Makefile build-fuzz/Makefile build-web/Makefile: FORCE
endif

build: build/Makefile
	cmake --build build -j $(JOBS) --target zandrop

run: build
	build/zandrop

# The browser build's site and test programs too: the tests of build-test/ run them.
test: build-test/Makefile build-web/Makefile
	cmake --build build-test -j $(JOBS)
	cmake --build build-web -j $(JOBS) --target zandrop_site web_tests
	cd build-test && ctest --output-on-failure -j $(JOBS)

# The static site in build-web/site/, and that site served on this machine for playing.
web: build-web/Makefile
	cmake --build build-web -j $(JOBS) --target zandrop_site

serve-web: web
	node web/serve.js build-web/site $(PORT)

# The benchmarks, then the real program on a virtual display of its own, beside its start-up
# references, then the page in Chromium.
bench: build-bench/Makefile web
	cmake --build build-bench -j $(JOBS) --target zandrop zandrop_bench zandrop_desktop_bench minimal_sdl_window bare_x_window
	build-bench/bench/zandrop_bench
	build-bench/bench/zandrop_desktop_bench build-bench/zandrop build-bench/bench/minimal_sdl_window build-bench/bench/bare_x_window
	node bench/web/web_bench.js build-web/site build-web/browser/node_modules

install: build
	cmake --build build -j $(JOBS) --target zandrop_icons
	cmake --install build --prefix $(PREFIX)

# The long versions of what `make test` runs briefly: random play of many games, kills of the
# program during saves, and pairs of starts at the same moment. `make soak SOAK_TICKS=... KILLS=...
# PAIRS=...` to change how long.
SOAK_TICKS ?= 1000000
KILLS ?= 300
PAIRS ?= 100
soak: build build-test/Makefile
	cmake --build build-test -j $(JOBS) --target soak_tests program_tests window_look
	ZANDROP_SOAK_TICKS=$(SOAK_TICKS) build-test/tests/soak_tests
	ZANDROP_KILLS=$(KILLS) build-test/tests/program_tests --gtest_filter='SettingsFile.Kills*'
	tests/program/kill_run.sh build/zandrop $(KILLS)
	ZANDROP_PAIRS=$(PAIRS) tests/desktop/desktop_test.sh second build/zandrop build-test/tests/window_look

# Each fuzz target for FUZZ_SECONDS from its committed seeds; what it learns and finds stays in
# build-fuzz/ (corpus/, crash-*), its output in build-fuzz/NAME.log.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = registry picture wave
fuzz: build-fuzz/Makefile
	cmake --build build-fuzz -j $(JOBS) --target $(addsuffix _fuzz,$(FUZZ_TARGETS))
	@for target in $(FUZZ_TARGETS); do \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  mkdir -p build-fuzz/corpus/$$target; \
	  build-fuzz/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/ \
	    build-fuzz/corpus/$$target tests/fuzz/corpus/$$target > build-fuzz/$$target.log 2>&1 \
	    || { tail -40 build-fuzz/$$target.log; exit 1; }; \
	  grep -E '^Done' build-fuzz/$$target.log; \
	done

clean:
	rm -rf build build-test build-bench build-fuzz build-web compile_commands.json
