# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: setup build run test bench install clean

setup:
	@scripts/setup

build/CMakeCache.txt:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target zandrop

run: setup build
	build/zandrop

build-test/CMakeCache.txt:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZANDROP_TESTS=ON -DZANDROP_SANITIZE=ON -DZANDROP_WERROR=ON $(CMAKE_FLAGS)
	ln -sf build-test/compile_commands.json compile_commands.json

test: setup build build-test/CMakeCache.txt
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: setup build/CMakeCache.txt
	cmake -S . -B build -DZANDROP_BENCH=ON
	cmake --build build -j $(JOBS) --target zandrop zandrop_bench zandrop_desktop_bench
	build/bench/zandrop_bench
	build/bench/zandrop_desktop_bench build/zandrop

install: build
	cmake --build build -j $(JOBS) --target zandrop_icons
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-test compile_commands.json
