# The two commands of the README, `make demo` and `make test`, install their
# Debian packages first; the other targets expect theirs installed, e.g. by
# `make deps DEPS="base browser sanitizers windows"` (groups of scripts/install-deps.sh).
# Each build flavour is a preset of CMakePresets.json, built in its own folder
# (build, build-asan, build-tsan, build-fuzz, build-bench, build-windows);
# `cmake --workflow --preset NAME` configures, builds and tests one, and the
# targets here call those presets.
JOBS ?= $(shell nproc)
DEPS ?= base browser
# The presets leave the number of parallel jobs to these.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

# deps must end before build starts; each build is parallel within itself.
.NOTPARALLEL:
.PHONY: all deps configure build test demo clean

all: build

deps:
	@scripts/install-deps.sh $(DEPS)

configure:
	cmake --preset default

build: configure
	cmake --build --preset default

test: deps
	cmake --workflow --preset default

# The demo builds only what it runs: the library, the demo and the files the
# library reads; `make test` builds the rest in the same folder. With a
# display the demo runs until its window is closed; without one it draws
# offscreen for a few seconds and saves its picture as build/demo.png.
demo:
	@scripts/install-deps.sh base
	cmake --preset default
	cmake --build --preset default --target skyvane_demo
	cd build && if [ -n "$${DISPLAY:-}" ]; then ./skyvane_demo; \
	else ./skyvane_demo --screenshot demo.png; fi

clean:
	rm -rf build

# Reliability: the whole suite under sanitizers, built with clang (the
# preload of tests/sanitizers keeps the GL and X libraries loaded), and a
# bounded fuzz run of FUZZ_SECONDS. New fuzz inputs collect in
# build-fuzz/corpus; a crash is saved in build-fuzz/, and copied into
# fuzz/corpus it becomes a case of the normal suite (ObjCorpus).
FUZZ_SECONDS ?= 60

.PHONY: asan tsan fuzz

asan tsan:
	@scripts/install-deps.sh browser
	cmake --workflow --preset $@

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) cmake --workflow --preset fuzz

# Minutes of everything at once (tests/soak_test.cpp); the suite runs a short
# form. The test binary runs it directly, outside ctest's time limit.
SOAK_SECONDS ?= 300

.PHONY: soak

soak: build
	cd build && SKYVANE_SOAK_SECONDS=$(SOAK_SECONDS) $(CURDIR)/scripts/with-display.sh \
		tests/skyvane_tests --gtest_filter='Soak.*'

# Windows: skyvane.dll cross-built with mingw-w64, with GLFW, CivetWeb and
# libjpeg-turbo compiled from Debian's source packages (fetched into
# build-windows/sources); its tests run
# under Wine on a virtual display, in a Wine prefix kept in the build folder.
.PHONY: windows test-windows

windows:
	cmake --preset windows
	cmake --build --preset windows

# Its host's check fetches the served view with the browser group's packages.
test-windows:
	@scripts/install-deps.sh browser
	cmake --workflow --preset windows

# Benchmarks (docs/performance.md explains the table). bench-smoke runs each
# one once with tiny counts, only to keep them building and running.
.PHONY: bench-build bench bench-smoke

bench-build:
	cmake --preset bench
	cmake --build --preset bench

# The served view's runs drive the browser group's headless Chromium.
bench bench-smoke:
	@scripts/install-deps.sh browser
	cmake --workflow --preset $@
