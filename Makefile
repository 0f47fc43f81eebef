# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

RELEASE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
TEST_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DZANDROP_TESTS=ON -DZANDROP_SANITIZE=ON -DZANDROP_WERROR=ON
BENCH_FLAGS := -DCMAKE_BUILD_TYPE=Release -DZANDROP_BENCH=ON

.PHONY: setup build run test bench install clean FORCE

# $(call configure,TREE,FLAGS). A build tree counts as configured once CMake has generated its Makefile;
# a configure that fails generates none and leaves no cache behind, so the next command starts afresh.
configure = cmake -S . -B $(1) $(2) $(CMAKE_FLAGS) || { rm -f $(1)/CMakeCache.txt; exit 1; }

setup:
	@scripts/setup

# Setup runs before any configure, even under -j.
build/Makefile: | setup
	$(call configure,build,$(RELEASE_FLAGS))

build-test/Makefile: | setup
	$(call configure,build-test,$(TEST_FLAGS))
	ln -sf build-test/compile_commands.json compile_commands.json

build-bench/Makefile: | setup
	$(call configure,build-bench,$(BENCH_FLAGS))

# CMAKE_FLAGS given to a command configure its tree again, so that they take effect.
ifneq ($(strip $(CMAKE_FLAGS)),)
build/Makefile build-test/Makefile build-bench/Makefile: FORCE
endif

build: build/Makefile
	cmake --build build -j $(JOBS) --target zandrop

run: build
	build/zandrop

test: build-test/Makefile
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# The benchmarks, then the real program on a virtual display of its own.
bench: build-bench/Makefile
	cmake --build build-bench -j $(JOBS) --target zandrop zandrop_bench zandrop_desktop_bench
	build-bench/bench/zandrop_bench
	build-bench/bench/zandrop_desktop_bench build-bench/zandrop

install: build
	cmake --build build -j $(JOBS) --target zandrop_icons
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-test build-bench compile_commands.json
