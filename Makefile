# Two entry points for a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
# Test programs run again under ThreadSanitizer: the audio library's and the game's sound
# manager's, which plays through the library's real threads.
TSAN_TESTS ?= auvra_tests auvra_game_tests
# The test log keeps each test's result line and the output of the failures; a failing step
# of a pipe fails the recipe.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
CTEST_FLAGS = --output-on-failure --no-tests=error --no-label-summary -j $(JOBS)
CTEST_QUIET = sed -u '/^ *Start  *[0-9]*: /d'
empty :=
space := $(empty) $(empty)
TSAN_LABELS = ^($(subst $(space),|,$(strip $(TSAN_TESTS))))$$

.PHONY: setup run test test-tsan bench fuzz build-release build-test clean

setup:
	@bash tools/setup

build-release: setup
	@# older trees linked the asset folder to data/; the build now fills a real folder
	@if [ -L build/release/run/app/native/data ]; then rm build/release/run/app/native/data; fi
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

# The game runs in build/release/run, whose asset folder app/native/data/ the build fills from
# the repository's data/ folder and the compiled content; ARGS passes options, e.g.
# make run ARGS="--frames 3 --screenshot shot.png". Without a display it runs off-screen.
run: build-release
	cd build/release/run && ../kestrelvow $(ARGS)

# The test tree also compiles and links the benchmarks (they are run by make bench), so that
# one that does not link fails here. Ninja prints the compilers' messages, not each step.
build-test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=ON >/dev/null
	cmake --build build/test -j $(JOBS) -- --quiet

test: build-test
	cd build/test && ctest $(CTEST_FLAGS) | $(CTEST_QUIET)

# The audio tests again under ThreadSanitizer, in their own build tree; each test program's
# entries carry its name as their label.
test-tsan: setup
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TSAN=ON >/dev/null
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS) -- --quiet
	cd build/tsan && ctest $(CTEST_FLAGS) -L '$(TSAN_LABELS)' | $(CTEST_QUIET)


bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	@# only the programs: a benchmark may leave a data file of its own beside them
	@for b in build/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

# libFuzzer targets (clang); run one with e.g. build/fuzz/fuzz_XMLReader -max_total_time=60
fuzz: setup
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DKV_FUZZ=ON -DKV_TESTS=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build/release build/test build/tsan build/bench build/fuzz
