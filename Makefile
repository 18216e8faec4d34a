# Two commands set everything up on a fresh Debian machine:
#   make run    builds the programs and starts formdraw address.scr in the demo folder build/demo
#   make test   builds and runs every test (unit, terminal, installed, package, fuzz smoke runs)
# and one is the developer's loop:
#   make check  builds and runs the unit, terminal and installed-program tests

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DEB_BUILD  ?= build-deb
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
# The name `make install` gives the mail check (the Debian package: lan-mailcheck).
MAILCHECK_NAME ?= mailcheck

# The Debian packages each target needs; every target installs what is
# missing of its own list only.
BUILD_PACKAGES := g++ make cmake pkg-config libncurses-dev libsqlite3-dev libpq-dev
TEST_PACKAGES  := googletest libgtest-dev libgmock-dev sqlite3 postgresql pgbouncer tmux screen locales \
                  man-db jq bash-completion librsvg2-bin chromium libpng-dev fonts-dejavu-core openssl \
                  iproute2 util-linux
BENCH_PACKAGES := libbenchmark-dev sqlite3 strace
FUZZ_PACKAGES  := clang libclang-rt-dev
DEB_PACKAGES   := build-essential debhelper dpkg-dev lintian

PACKAGES = $(BUILD_PACKAGES)
check test:    PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES)
test-sanitize: PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
bench:         PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES)
fuzz-configure fuzz-smoke fuzz: PACKAGES = $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
deb:           PACKAGES = $(BUILD_PACKAGES) $(DEB_PACKAGES)

# `make` alone builds the programs; the targets that run tests or benchmarks
# turn them on in the build folder, where they then stay on.
# (The benchmarks use programs of the tests.)
BUILD_OPTIONS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
check test bench: BUILD_OPTIONS = -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=ON

# Only CMake's own progress lines: no "Entering directory" from the makes
# `cmake --build` runs.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run demo check test test-sanitize fuzz-configure fuzz-smoke fuzz bench \
        install install-strip uninstall dist deb package-test format clean

all: build

deps:
	@tools/ensure-packages.sh $(PACKAGES)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DMAILCHECK_NAME=$(MAILCHECK_NAME) $(BUILD_OPTIONS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@cmake --build $(BUILD) --target demo

run: demo
	@cd $(BUILD)/demo && ../bin/formdraw address.scr

check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The package and the fuzz targets install their own packages (deb,
# fuzz-configure).
test: check
	@$(MAKE) package-test
	@$(MAKE) fuzz-smoke

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (and DESTDIR, for packagers); install-strip the same
# with the programs stripped. The build is configured for PREFIX: mailcheck
# seeks the site's settings in its sysconfdir (/etc for /usr, else PREFIX/etc). The install keeps the list of its files in its
# data folder, where `make uninstall` with the same PREFIX and DESTDIR finds
# it (its paths are without DESTDIR).
INSTALLED_LIST = $(DESTDIR)$(PREFIX)/share/textforms/installed-files.txt
INSTALL_OPTIONS =
install-strip: INSTALL_OPTIONS = --strip

install install-strip: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) $(INSTALL_OPTIONS)
	@cp $(BUILD)/install_manifest.txt "$(INSTALLED_LIST)"

uninstall:
	@test -f "$(INSTALLED_LIST)" || { echo "no install found under $(DESTDIR)$(PREFIX)"; exit 1; }
	@sed 's|^|$(DESTDIR)|' "$(INSTALLED_LIST)" | xargs -r -d '\n' rm -fv --
	@rm -f "$(INSTALLED_LIST)"
	@rmdir --ignore-fail-on-non-empty "$(DESTDIR)$(PREFIX)/share/textforms" \
	  "$(DESTDIR)$(PREFIX)/share/doc/textforms/examples" "$(DESTDIR)$(PREFIX)/share/doc/textforms"

# textforms-VERSION.tar.gz of the source files (tools/make-dist.sh), from
# whose unpacked tree make run, make test and make deb work without git.
dist:
	@tools/make-dist.sh $(BUILD)/dist

# The Debian package, built by dpkg-buildpackage in $(DEB_BUILD) when the
# source files changed since the last one.
deb: deps
	@tools/make-deb.sh $(DEB_BUILD) $(JOBS)

# Run by `make test`: make install and make uninstall into a scratch root;
# the package built from an unpacked `make dist` tarball without git; the
# package built here, its -dbgsym package holding the debug symbols, checked
# by lintian (once for each package built), and its programs run from a root
# it was unpacked into (again when the package or that test was rebuilt).
package-test: deb
	@tools/check-install.sh
	@tools/check-dist.sh $(JOBS) $(DEB_BUILD)
	@deb=$$(realpath $(DEB_BUILD)/textforms-dbgsym_*.deb) && dpkg -c "$$deb" | \
	  grep -c '/usr/lib/debug/\.build-id/.*\.debug$$' >/dev/null || \
	  { echo "package-test: no debug symbols in $(DEB_BUILD)/textforms-dbgsym_*.deb" >&2; exit 1; }
	@for deb in $(DEB_BUILD)/textforms_*.deb $(DEB_BUILD)/textforms-server_*.deb; do \
	  if [ ! "$$deb.lintian-passed" -nt "$$deb" ]; then \
	    lintian --fail-on error "$$deb" && touch "$$deb.lintian-passed" || exit 1; fi; done
	@deb=$$(realpath $(DEB_BUILD)/textforms_*.deb) && passed=$(DEB_BUILD)/installed-test.passed && \
	  if [ ! "$$passed" -nt "$$deb" ] || [ $(BUILD)/tests/installed_test -nt "$$passed" ]; then \
	    TEXTFORMS_DEB="$$deb" $(BUILD)/tests/installed_test --gtest_brief=1 && touch "$$passed"; fi

# libFuzzer targets need clang; they get a build folder of their own, in
# which the project builds its libraries and the fuzz targets only. A folder
# configured otherwise (by an older, separate fuzz project) is made anew.
fuzz-configure: deps
	@if [ -f $(FUZZ_BUILD)/CMakeCache.txt ] && ! grep -q '^FUZZ:BOOL=ON' $(FUZZ_BUILD)/CMakeCache.txt; then \
	  rm -rf $(FUZZ_BUILD); fi
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CC=clang CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null

# The smoke runs of the targets rebuilt or with new seeds (tools/fuzz-smoke.sh).
fuzz-smoke: fuzz-configure
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	@tools/fuzz-smoke.sh $(FUZZ_BUILD) $(JOBS)

fuzz: fuzz-configure
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-long

bench: build
	@cmake --build $(BUILD) --target bench-all

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
