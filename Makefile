# Front door: `make run` builds and starts MVFILE, `make test` builds and runs every test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-windows
# make fuzz: seconds per target, and which targets (all when empty).
FUZZ_SECONDS ?= 180
FUZZ_TARGETS ?=
# make test-stress: how often each test runs over.
STRESS_REPEAT ?= 10
JOBS       ?= $(shell nproc)

.PHONY: all build programs deps deps-run test test-plain test-sanitize test-fuzz test-windows test-stress windows fuzz fuzz-build run demo-convert bench clean

all: build

# What building and testing needs; deps-run only what building and running
# the three programs needs.
deps:
	@tools/install-deps
deps-run:
	@tools/install-deps --run

# The three programs and their manual pages, nothing more.
programs: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target mvfile mvcvt190 mvpath man_pages

# The programs and every test program.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The four stages, each a target of its own (make test-windows, ...).
test: deps
	$(MAKE) test-plain
	$(MAKE) test-sanitize
	$(MAKE) test-fuzz
	$(MAKE) test-windows

test-plain: build
	tools/run-tests $(BUILD) -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORVEL_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		tools/run-tests $(SAN_BUILD) -j $(JOBS)

# The Windows programs, cross-compiled with mingw-w64: build-windows/bin/*.exe.
windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DMORVEL_LINUX_BIN=$(CURDIR)/$(BUILD)/bin
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The Windows test programs under Wine, in a prefix of the build's own; made
# once before the tests, so that they do not all make it at the same time.
# Some compare the Windows programs' results with the Linux build's.
test-windows: build windows
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix tools/wine-run wineboot --init
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix wineserver --wait
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix tools/run-tests $(WIN_BUILD) -j $(JOBS)

# Every test of the plain build, then of the Windows build, STRESS_REPEAT
# times over while a busy loop on every core keeps the machine loaded: a
# test that fails under load is a fault. (The package test is left out: it
# only builds, and would take ten package builds.)
test-stress: build windows
	tools/stress $(BUILD) $(STRESS_REPEAT) -E '^install\.deb$$'
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix tools/wine-run wineboot --init
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix wineserver --wait
	WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix tools/stress $(WIN_BUILD) $(STRESS_REPEAT)

# The fuzz targets, built with clang's libFuzzer and the sanitizers.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

# The short pass: each target on its kept inputs, then a few seconds more.
test-fuzz: fuzz-build
	tools/run-tests $(FUZZ_BUILD) -j $(JOBS)

# The long pass, one target after the other: executions, coverage and findings per target.
fuzz: deps fuzz-build
	tools/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

run: programs
	@tools/run-picker $(BUILD)/bin/mvfile

# Benchmarks: built and run on demand, never part of make test. The
# converter beside a plain copy with fsync, the listing alone, a million
# names settled in memory, how often aliases clash among the names under
# /usr, then MVFILE beside nnn and dialog (installed on first use) in a
# terminal.
BENCH_ROUNDS ?= 5
bench: build
	cmake --build $(BUILD) --target bench -j $(JOBS)
	@for records in 1000 32000 320000; do echo "== converter, $$records records"; $(BUILD)/bin/convert_bench $$records; done
	@echo "== listing"; $(BUILD)/bin/listing_bench
	@echo "== a million names settled in memory"; $(BUILD)/bin/name_table_bench
	@echo "== alias clashes under /usr"; $(BUILD)/bin/alias_collisions_bench /usr
	@echo "== MVFILE beside nnn and dialog"; tools/bench-picker $(BUILD)/bin/mvfile $(BENCH_ROUNDS)

# A sample installation under $(BUILD)/demo-convert, shown before and after conversion.
demo-convert: programs
	@tools/demo-convert $(BUILD)

# make install: the programs, manual pages and README under PREFIX (DESTDIR
# honoured). Builds the programs only when nothing is built yet, so that
# `make build` and then `sudo make install` leave no file of root's in the build.
PREFIX    ?= /usr/local
DESTDIR   ?=
DEB_BUILD ?= build-deb

.PHONY: install uninstall deb
install:
	@[ -x $(BUILD)/bin/mvfile ] || $(MAKE) programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)
	@[ "$$(id -u)" -ne 0 ] || chown --reference=$(BUILD) $(BUILD)/install_manifest.txt

# Removes what make install put under the same PREFIX (and DESTDIR).
uninstall:
	rm -f $(addprefix "$(DESTDIR)$(PREFIX)"/bin/,mvfile mvcvt190 mvpath)
	rm -f $(addprefix "$(DESTDIR)$(PREFIX)"/share/man/man1/,mvfile.1.gz mvcvt190.1.gz mvpath.1.gz)
	rm -f "$(DESTDIR)$(PREFIX)"/share/doc/morvel-utilities/README.md
	rmdir "$(DESTDIR)$(PREFIX)"/share/doc/morvel-utilities 2>/dev/null || true

# The Debian package, in $(DEB_BUILD)/; lintian checks it.
deb: deps
	@tools/make-deb $(DEB_BUILD) $(DEB_BUILD)

.PHONY: clean-deb
clean: clean-deb
clean-deb:
	rm -rf $(DEB_BUILD)

# MVFILE beside nnn and dialog (installed on first use); run on demand.
.PHONY: bench-picker
bench-picker: build
	tools/bench-picker $(BUILD)/bin/mvfile

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
