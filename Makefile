# Two commands set everything up on a fresh Debian machine:
#   make run    builds and starts formdraw in the demo folder build/demo
#   make test   builds and runs every test (unit, terminal and fuzz smoke runs)

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
PACKAGES   := g++ make cmake pkg-config libncurses-dev googletest libgtest-dev libgmock-dev \
              libbenchmark-dev libsqlite3-dev sqlite3 tmux screen clang libclang-rt-dev locales \
              libpq-dev postgresql

.PHONY: all deps build run demo test test-sanitize fuzz-configure fuzz-smoke fuzz bench format clean

all: build

deps:
	@tools/ensure-packages.sh $(PACKAGES)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@cmake --build $(BUILD) --target demo

run: demo
	@cd $(BUILD)/demo && ../bin/formdraw

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# libFuzzer targets need clang; they get a build folder of their own, in
# which the project builds its libraries and the fuzz targets only. A folder
# configured otherwise (by an older, separate fuzz project) is made anew.
fuzz-configure: deps
	@if [ -f $(FUZZ_BUILD)/CMakeCache.txt ] && ! grep -q '^FUZZ:BOOL=ON' $(FUZZ_BUILD)/CMakeCache.txt; then \
	  rm -rf $(FUZZ_BUILD); fi
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CC=clang CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null

fuzz-smoke: fuzz-configure
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz: fuzz-configure
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-long

bench: build
	@cmake --build $(BUILD) --target bench-all

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
