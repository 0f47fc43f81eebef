# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run test bench soak fuzz clean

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
	cmake --build build -j $(JOBS) --target zandrop_bench
	build/bench/zandrop_bench

# The long versions of what `make test` runs briefly: random play of many games, and kills of the
# program during saves. `make soak SOAK_TICKS=... KILLS=...` to change how long.
SOAK_TICKS ?= 3000000
KILLS ?= 300
soak: setup build build-test/CMakeCache.txt
	cmake --build build-test -j $(JOBS) --target soak_tests program_tests
	ZANDROP_SOAK_TICKS=$(SOAK_TICKS) build-test/tests/soak_tests
	ZANDROP_KILLS=$(KILLS) build-test/tests/program_tests --gtest_filter='SettingsFile.Kills*'
	tests/program/kill_run.sh build/zandrop $(KILLS)

build-fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDROP_FUZZ=ON $(CMAKE_FLAGS)

# Each fuzz target for FUZZ_SECONDS from its committed seeds; what it learns and finds stays in
# build-fuzz/ (corpus/, crash-*), its output in build-fuzz/NAME.log.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = registry picture wave
fuzz: setup build-fuzz/CMakeCache.txt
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
	rm -rf build build-test build-fuzz compile_commands.json
