# Front door: `make run` builds and starts MVFILE, `make test` builds and runs every test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-windows
# make fuzz: seconds per target, and which targets (all when empty).
FUZZ_SECONDS ?= 180
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc)

.PHONY: all build deps test test-plain test-sanitize test-fuzz test-windows windows fuzz fuzz-build run demo-convert bench clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	$(MAKE) test-plain
	$(MAKE) test-sanitize
	$(MAKE) test-fuzz
	$(MAKE) test-windows

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORVEL_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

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
	cd $(WIN_BUILD) && WINEPREFIX=$(CURDIR)/$(WIN_BUILD)/wine-prefix ctest --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang's libFuzzer and the sanitizers.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)

# The short pass: each target on its kept inputs, then a few seconds more.
test-fuzz: fuzz-build
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# The long pass, one target after the other: executions, coverage and findings per target.
fuzz: deps fuzz-build
	tools/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

run: deps build
	@tools/run-picker $(BUILD)/bin/mvfile

# Benchmarks: built and run on demand, never part of make test. The
# converter beside a plain copy with fsync, the listing alone, how often
# aliases clash among the names under /usr, then MVFILE
# beside nnn and dialog (installed on first use) in a terminal.
BENCH_ROUNDS ?= 5
bench: build
	cmake --build $(BUILD) --target bench -j $(JOBS)
	@for records in 1000 32000 320000; do echo "== converter, $$records records"; $(BUILD)/bin/convert_bench $$records; done
	@echo "== listing"; $(BUILD)/bin/listing_bench
	@echo "== alias clashes under /usr"; $(BUILD)/bin/alias_collisions_bench /usr
	@echo "== MVFILE beside nnn and dialog"; tools/bench-picker $(BUILD)/bin/mvfile $(BENCH_ROUNDS)

# A sample installation under $(BUILD)/demo-convert, shown before and after conversion.
demo-convert: build
	@tools/demo-convert $(BUILD)

# make install: the programs, manual pages and README under PREFIX (DESTDIR
# honoured). Builds only when nothing is built yet, so that `make build` and
# then `sudo make install` leave no file of root's in the build.
PREFIX    ?= /usr/local
DESTDIR   ?=
DEB_BUILD ?= build-deb

.PHONY: install deb
install:
	@[ -x $(BUILD)/bin/mvfile ] || $(MAKE) build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)
	@[ "$$(id -u)" -ne 0 ] || chown --reference=$(BUILD) $(BUILD)/install_manifest.txt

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
