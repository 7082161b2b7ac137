# The two commands of the README, `make demo` and `make test`, install their
# Debian packages first; the other targets expect theirs installed, e.g. by
# `make deps DEPS="base sanitizers windows"` (groups of scripts/install-deps.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
DEPS ?= base

# deps must end before build starts; each build is parallel within itself.
.NOTPARALLEL:
.PHONY: all deps configure build test demo clean

all: build

deps:
	@scripts/install-deps.sh $(DEPS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps build
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The demo builds only what it runs: the library, the demo and the files the
# library reads; `make test` builds the rest in the same folder. With a
# display the demo runs until its window is closed; without one it draws
# offscreen for a few seconds and saves its picture as $(BUILD)/demo.png.
demo: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target skyvane_demo
	cd $(BUILD) && if [ -n "$${DISPLAY:-}" ]; then ./skyvane_demo; \
	else ./skyvane_demo --screenshot demo.png; fi

clean:
	rm -rf $(BUILD)

# Reliability: the whole suite under sanitizers, and a bounded fuzz run, each
# built with clang in build-NAME from NAME_SANITIZE, NAME_CMAKE, NAME_TARGET.
FUZZ_SECONDS ?= 60
SANITIZER_FILES := $(CURDIR)/tests/sanitizers
asan_SANITIZE := address,undefined
asan_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(SANITIZER_FILES)/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
tsan_SANITIZE := thread
tsan_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(SANITIZER_FILES)/tsan.supp
fuzz_SANITIZE := $(asan_SANITIZE)
fuzz_CMAKE := -DSKYVANE_FUZZ=ON -DSKYVANE_TESTS=OFF
fuzz_TARGET := --target parse_obj_fuzzer

define sanitized_build
cmake -S . -B build-$@ -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVANE_SANITIZE=$($@_SANITIZE) $($@_CMAKE)
cmake --build build-$@ -j $(JOBS) $($@_TARGET)
endef

.PHONY: asan tsan fuzz

# The preload keeps the GL and X libraries loaded in the sanitized runs; it is
# built without sanitizers, since the X server gets it too.
asan tsan:
	$(sanitized_build)
	clang -shared -fPIC -O2 -Wall -Wextra -Werror -o build-$@/keep_modules_loaded.so \
		$(SANITIZER_FILES)/keep_modules_loaded.c -ldl
	$($@_ENV) LD_PRELOAD=$(CURDIR)/build-$@/keep_modules_loaded.so \
		scripts/with-display.sh ctest --test-dir build-$@ --output-on-failure -j $(JOBS)

# New inputs collect in build-fuzz/corpus; a crash is saved in build-fuzz/, and
# copied into fuzz/corpus it becomes a case of the normal suite (ObjCorpus).
fuzz:
	$(sanitized_build)
	mkdir -p build-fuzz/corpus
	$(asan_ENV) build-fuzz/fuzz/parse_obj_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
		-max_len=16384 -dict=fuzz/obj.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
		build-fuzz/corpus fuzz/corpus

# Minutes of everything at once (tests/soak_test.cpp); the suite runs a short
# form. The test binary runs it directly, outside ctest's time limit.
SOAK_SECONDS ?= 300

.PHONY: soak

soak: build
	cd $(BUILD) && SKYVANE_SOAK_SECONDS=$(SOAK_SECONDS) $(CURDIR)/scripts/with-display.sh \
		tests/skyvane_tests --gtest_filter='Soak.*'

# Windows: skyvane.dll cross-built with mingw-w64; its tests run under Wine on
# a virtual display, in a Wine prefix kept in the build folder.
WINDOWS_BUILD := build-windows

.PHONY: windows test-windows

# GLFW is compiled from Debian's source package, kept in the build folder.
windows:
	scripts/fetch-glfw-source.sh $(WINDOWS_BUILD)/sources
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	scripts/with-display.sh ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

# Benchmarks (docs/performance.md explains the table). bench-smoke runs each
# one once with tiny counts, only to keep them building and running.
.PHONY: bench-build bench bench-smoke

# The Python host's benchmark needs numpy: the first of these interpreters
# that has it (Debian's python3-numpy serves /usr/bin/python3).
BENCH_PYTHON = $(firstword $(foreach p,python3 /usr/bin/python3,\
	$(shell $(p) -c 'import numpy' 2>/dev/null && echo $(p))) python3)
RANDOM_WALK = $(CURDIR)/scripts/with-display.sh $(BENCH_PYTHON) $(CURDIR)/bench/random_walk.py \
	--library $(CURDIR)/build-bench/libskyvane.so
POINT_MEMORY = $(CURDIR)/scripts/with-display.sh $(BENCH_PYTHON) $(CURDIR)/bench/point_memory.py \
	--library $(CURDIR)/build-bench/libskyvane.so

bench-build:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVANE_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target skyvane_bench skyvane

bench: bench-build
	cd build-bench && $(CURDIR)/scripts/with-display.sh ./skyvane_bench
	$(RANDOM_WALK)
	$(POINT_MEMORY)

bench-smoke: bench-build
	cd build-bench && $(CURDIR)/scripts/with-display.sh ./skyvane_bench --smoke
	$(RANDOM_WALK) --smoke
	$(POINT_MEMORY) --smoke
