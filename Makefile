# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The Vantaro developers
# Thin wrapper around CMake. `make run` and `make test` are the two entry points.
BUILD      ?= build
ASAN_BUILD ?= build/sanitize
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: run test bench fuzz soak build deps clean install uninstall package docs

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# `make run` builds the program alone; the tests and benchmarks wait for `make test`.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vantaro
	@scripts/run-vantaro $(BUILD)/bin/vantaro

# The sanitizer tree is built with clang so that it also holds the libFuzzer targets. Line
# tables are all a sanitizer's report needs, and they build faster than full debug information.
$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
	  -DVANTARO_SANITIZE=ON -DVANTARO_FUZZ=ON -DVANTARO_BUILD_BENCH=OFF

# What the soak runs: the program from both trees and the probe counting its trail frames.
SOAK_TARGETS := vantaro vantaro-trail-frames-probe
SOAK_RUN      = VANTARO_BIN=$(ASAN_BUILD)/bin/vantaro VANTARO_RELEASE_BIN=$(BUILD)/bin/vantaro scripts/soak

# The unit tests run once more under AddressSanitizer and UndefinedBehaviorSanitizer, with
# each fuzzer for a few seconds; then the main build's CTest run, and a two-minute soak last.
test: build $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target vantaro_unit_tests vantaro_fuzzers $(SOAK_TARGETS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) -L unit --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	scripts/check-package $(BUILD)
	$(SOAK_RUN) 120

FUZZ_SECONDS ?= 60
fuzz: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target vantaro_fuzzers
	@for f in $(ASAN_BUILD)/bin/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p $(ASAN_BUILD)/tests/fuzz/found/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  QT_QPA_PLATFORM=offscreen $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 -print_final_stats=1 \
	    $(ASAN_BUILD)/tests/fuzz/found/$$name tests/fuzz/corpus/$$name || exit 1; \
	done

# The program, built with the sanitizers and for release, used for a while on private desktops.
SOAK_SECONDS ?= 900
soak: deps $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vantaro
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(SOAK_TARGETS)
	$(SOAK_RUN) $(SOAK_SECONDS)

bench: build
	$(BUILD)/bin/vantaro-bench

# Installs the program, its desktop entry, icon, metadata and manual page under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` put down, as listed in its manifest.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f -- < $(BUILD)/install_manifest.txt

# A Debian package in build/.
package: build
	cd $(BUILD) && cpack -G DEB

# The README's pictures: the panel's two tabs and a trail from the headless demo.
docs: build
	mkdir -p docs
	$(BUILD)/bin/vantaro --render-panel docs/panel-trail.png --tab trail
	$(BUILD)/bin/vantaro --render-panel docs/panel-gestures.png --tab gestures
	env -u DISPLAY scripts/demo $(BUILD)/bin/vantaro $(BUILD)/demo
	cp $(BUILD)/demo/trail.png docs/trail.png

clean:
	rm -rf $(BUILD)
